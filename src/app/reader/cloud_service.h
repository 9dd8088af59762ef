// What the reader panels ask of the cloud model, behind one interface so that the panels can be
// driven by a fake in tests. Every call blocks until the answer is in: run it with
// runInBackground, never on the interface thread.
#pragma once

#include "grounding/claude_backend.h"
#include "grounding/report_generator.h"

#include <QUrl>

#include <atomic>
#include <memory>

namespace tolvex {

/// Who asks, with which model, and the flag that ends the request when its panel closes.
struct CloudRequest
{
    QString apiKey;
    ClaudeModel model = ClaudeModel::sonnet;
    std::shared_ptr<const std::atomic<bool>> cancellation;
};

class CloudService
{
public:
    virtual ~CloudService() = default;

    [[nodiscard]] virtual ClaudeBackend::KeyStatus checkKey(const CloudRequest &request) const = 0;
    /// The deep read's input counted by the service, priced with all the output it may be billed.
    [[nodiscard]] virtual CostEstimate countDeepReadTokens(const CloudRequest &request, const QString &scriptText,
                                                           const GroundingPack &pack) const = 0;
    [[nodiscard]] virtual DeepCoverage deepRead(const CloudRequest &request, const QString &scriptText,
                                                const GroundingPack &pack) const = 0;
    [[nodiscard]] virtual QString ask(const CloudRequest &request, const QString &question, const QString &scriptText,
                                      const GroundingPack &pack, const std::vector<QATurn> &earlierTurns,
                                      const QString &savedReportsDigest, bool includeScript) const = 0;
    [[nodiscard]] virtual QString reviseProjectBrief(const CloudRequest &request, const QString &scriptText,
                                                     const GroundingPack &pack, const std::vector<QATurn> &turns,
                                                     const QString &currentBrief) const = 0;
    /// The price of a cloud report: the input of each of its requests counted by the service, with
    /// the output each request assumes.
    [[nodiscard]] virtual CostEstimate countReportTokens(const CloudRequest &request,
                                                         const std::vector<ReportRequest> &requests,
                                                         const GroundingPack &pack) const = 0;
    /// The backend a cloud report's requests go to.
    [[nodiscard]] virtual std::shared_ptr<const ReportBackend> reportBackend(const CloudRequest &request) const = 0;
};

/// The Anthropic Messages API at `baseURL`.
class ClaudeCloudService final : public CloudService
{
public:
    explicit ClaudeCloudService(QUrl baseURL = AnthropicClient::defaultBaseURL()) : m_baseURL(std::move(baseURL)) {}

    /// The address the application talks to: the public API, or the one in the environment
    /// variable TOLVEX_ANTHROPIC_BASE_URL (a development aid for trying the panels against a
    /// local stand-in server).
    [[nodiscard]] static QUrl configuredBaseURL();

    [[nodiscard]] ClaudeBackend::KeyStatus checkKey(const CloudRequest &request) const override;
    [[nodiscard]] CostEstimate countDeepReadTokens(const CloudRequest &request, const QString &scriptText,
                                                   const GroundingPack &pack) const override;
    [[nodiscard]] DeepCoverage deepRead(const CloudRequest &request, const QString &scriptText,
                                        const GroundingPack &pack) const override;
    [[nodiscard]] QString ask(const CloudRequest &request, const QString &question, const QString &scriptText,
                              const GroundingPack &pack, const std::vector<QATurn> &earlierTurns,
                              const QString &savedReportsDigest, bool includeScript) const override;
    [[nodiscard]] QString reviseProjectBrief(const CloudRequest &request, const QString &scriptText,
                                             const GroundingPack &pack, const std::vector<QATurn> &turns,
                                             const QString &currentBrief) const override;
    [[nodiscard]] CostEstimate countReportTokens(const CloudRequest &request, const std::vector<ReportRequest> &requests,
                                                 const GroundingPack &pack) const override;
    [[nodiscard]] std::shared_ptr<const ReportBackend> reportBackend(const CloudRequest &request) const override;

private:
    [[nodiscard]] ClaudeBackend backend(const CloudRequest &request) const;

    QUrl m_baseURL;
};

} // namespace tolvex
