/*
 * Carries out the panels' cloud requests by building a short-lived backend for each call and
 * forwarding the arguments to it. The key, model and cancellation flag come from the request,
 * while the base address is the one thing the service keeps. Results and exceptions pass through
 * unchanged. Report requests use CloudReportBackend; the other calls go through the private
 * backend() helper.
 */
#include "app/reader/cloud_service.h"

#include "grounding/cloud_report_backend.h"

namespace tolvex {

QUrl ClaudeCloudService::configuredBaseURL()
{
    const QString configured = qEnvironmentVariable("TOLVEX_ANTHROPIC_BASE_URL");
    const QUrl url(configured);
    // The scheme is tested separately because a bare host name such as localhost parses as a valid
    // relative URL; without a scheme it could not be called, so the default address is used.
    if (configured.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return AnthropicClient::defaultBaseURL();
    return url;
}

// Built anew for each call, so a changed key or model takes effect with the next request.
ClaudeBackend ClaudeCloudService::backend(const CloudRequest &request) const
{
    return ClaudeBackend{AnthropicClient(request.apiKey, m_baseURL, request.cancellation), request.model};
}

ClaudeBackend::KeyStatus ClaudeCloudService::checkKey(const CloudRequest &request) const
{
    return backend(request).validateKey();
}

CostEstimate ClaudeCloudService::countDeepReadTokens(const CloudRequest &request, const QString &scriptText,
                                                     const GroundingPack &pack) const
{
    return backend(request).estimateCost(scriptText, pack);
}

DeepCoverage ClaudeCloudService::deepRead(const CloudRequest &request, const QString &scriptText,
                                          const GroundingPack &pack) const
{
    return backend(request).deepCoverage(scriptText, pack);
}

QString ClaudeCloudService::ask(const CloudRequest &request, const QString &question, const QString &scriptText,
                                const GroundingPack &pack, const std::vector<QATurn> &earlierTurns,
                                const QString &savedReportsDigest, bool includeScript) const
{
    return backend(request).ask(question, scriptText, pack, earlierTurns, savedReportsDigest, includeScript);
}

QString ClaudeCloudService::reviseProjectBrief(const CloudRequest &request, const QString &scriptText,
                                               const GroundingPack &pack, const std::vector<QATurn> &turns,
                                               const QString &currentBrief) const
{
    return backend(request).proposeBriefUpdate(scriptText, pack, turns, currentBrief);
}

CostEstimate ClaudeCloudService::countReportTokens(const CloudRequest &request,
                                                   const std::vector<ReportRequest> &requests,
                                                   const GroundingPack &pack) const
{
    const CloudReportBackend backend(request.apiKey, request.model, m_baseURL, request.cancellation);
    CostEstimate estimate{request.model, 0, 0};
    // Every request is counted by a call of its own, one after another. Three requests give the
    // sum of three input counts plus three times maxOutputTokens; an empty list leaves both
    // figures at 0. An exception from one count abandons the whole estimate.
    for (const ReportRequest &each : requests) {
        estimate.inputTokens += backend.countInputTokens(each.instruction, each.scriptText, pack);
        estimate.estimatedOutputTokens += CloudReportBackend::maxOutputTokens;
    }
    return estimate;
}

std::shared_ptr<const ReportBackend> ClaudeCloudService::reportBackend(const CloudRequest &request) const
{
    return std::make_shared<CloudReportBackend>(request.apiKey, request.model, m_baseURL, request.cancellation);
}

} // namespace tolvex
