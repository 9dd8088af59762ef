/*
 * Supplies the default set of services and runs the deep-read token count through it. The set is
 * built once, on first use, and shared by reference, so replacing a member affects later callers.
 */
#include "app/reader/reader_services.h"

#include "app/reader/analysis_settings.h"
#include "grounding/backend_resolver.h"

namespace tolvex {

ReaderServices ReaderServices::platformDefaults()
{
    ReaderServices services;
    services.cloud = std::make_shared<ClaudeCloudService>(ClaudeCloudService::configuredBaseURL());
    services.secrets = std::make_shared<KeychainSecretStore>();
    // Resolved at each call, not when the set is built.
    services.onDeviceBackend = []() -> std::shared_ptr<const LLMBackend> {
        return BackendResolver::resolve(false, false);
    };
    services.now = [] { return QDateTime::currentDateTime(); };
    services.cloudAllowed = [] { return AnalysisSettings::cloudEnabled(); };
    return services;
}

ReaderServices &ReaderServices::shared()
{
    static ReaderServices services = platformDefaults();
    return services;
}

void countDeepReadTokensInBackground(QObject *guard, ClaudeModel model, std::shared_ptr<const std::atomic<bool>> cancel,
                                     const QString &script, const GroundingPack &pack,
                                     std::function<void(Outcome<CostEstimate>)> done)
{
    // The set is copied on the calling thread, so a later change to the shared one can't affect
    // this count. The key is read inside the job because that may block.
    runInBackground<CostEstimate>(
        guard,
        [services = ReaderServices::shared(), model, cancel = std::move(cancel), script, pack] {
            return services.cloud->countDeepReadTokens(services.keyedRequest(model, cancel), script, pack);
        },
        std::move(done));
}

} // namespace tolvex
