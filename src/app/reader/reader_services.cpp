#include "app/reader/reader_services.h"

#include "grounding/backend_resolver.h"

namespace tolvex {

ReaderServices ReaderServices::platformDefaults()
{
    ReaderServices services;
    services.cloud = std::make_shared<ClaudeCloudService>(ClaudeCloudService::configuredBaseURL());
    services.secrets = std::make_shared<KeychainSecretStore>();
    services.onDeviceBackend = []() -> std::shared_ptr<const LLMBackend> {
        return BackendResolver::resolve(false, false);
    };
    services.now = [] { return QDateTime::currentDateTime(); };
    return services;
}

ReaderServices &ReaderServices::shared()
{
    static ReaderServices services = platformDefaults();
    return services;
}

} // namespace tolvex
