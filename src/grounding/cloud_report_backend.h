// Cloud reports: one report request sent to Claude with the reader conversation's grounding and
// system prompt.
#pragma once

#include "grounding/anthropic_client.h"
#include "grounding/report_generator.h"

namespace tolvex {

class CloudReportBackend final : public ReportBackend
{
public:
    CloudReportBackend(QString apiKey, ClaudeModel model, QUrl baseURL = AnthropicClient::defaultBaseURL(),
                       std::shared_ptr<const std::atomic<bool>> cancellation = {})
        : m_apiKey(std::move(apiKey)), m_model(model), m_baseURL(std::move(baseURL)),
          m_cancellation(std::move(cancellation)) {}

    /// The grounding (with the screenplay, no saved reports) as a cache-marked block and the
    /// instruction as the question; 2048 output tokens. Throws ClaudeBackendError.
    [[nodiscard]] QString generate(const QString &instruction, const QString &scriptText,
                                   const GroundingPack &pack) const override;
    /// The input tokens of the request `generate` sends for the same arguments, counted by the
    /// service. Throws ClaudeBackendError.
    [[nodiscard]] int countInputTokens(const QString &instruction, const QString &scriptText,
                                       const GroundingPack &pack) const;

    /// The output tokens a report asks for at most, which its estimate prices: what may be billed.
    static constexpr int maxOutputTokens = 2048;

private:
    [[nodiscard]] static std::vector<AnthropicClient::Message> messages(const QString &instruction,
                                                                        const QString &scriptText,
                                                                        const GroundingPack &pack);

    QString m_apiKey;
    ClaudeModel m_model;
    QUrl m_baseURL;
    std::shared_ptr<const std::atomic<bool>> m_cancellation;
};

} // namespace tolvex
