// The services the reader panels and the settings window work through: the cloud model, the
// secret store holding the key, the on-device model and the clock. One shared set for the
// application; tests put fakes in its place.
#pragma once

#include "app/kit/background_call.h"
#include "app/reader/cloud_service.h"
#include "grounding/api_key_store.h"
#include "grounding/llm_backend.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace tolvex {

/// Thrown inside a request when no key is stored at its start.
struct MissingAPIKey
{
};

/// Thrown inside a request when the cloud features are switched off: nothing is sent.
struct CloudFeaturesOff
{
};

struct ReaderServices
{
    std::shared_ptr<const CloudService> cloud;
    std::shared_ptr<SecretItemStore> secrets;
    /// The on-device model, or nullptr where there is none (always on Linux).
    std::function<std::shared_ptr<const LLMBackend>()> onDeviceBackend;
    std::function<QDateTime()> now;
    /// Whether the person has switched the cloud features on; read at the start of every request.
    std::function<bool()> cloudAllowed;

    /// The application's set: the Messages API, the desktop's Secret Service, the platform's
    /// on-device model and the system clock.
    [[nodiscard]] static ReaderServices &shared();
    [[nodiscard]] static ReaderServices platformDefaults();

    /// Reads the stored key; blocks on the secret store, so call it off the interface thread.
    [[nodiscard]] std::optional<QString> loadKey() const { return APIKeyStore(secrets).load(); }
    /// The one way to a request that leaves the machine: throws CloudFeaturesOff while the cloud
    /// features are switched off (whatever key is stored), MissingAPIKey when no key is stored.
    /// Blocks like loadKey().
    [[nodiscard]] CloudRequest keyedRequest(ClaudeModel model, std::shared_ptr<const std::atomic<bool>> cancel) const
    {
        if (!cloudAllowed || !cloudAllowed())
            throw CloudFeaturesOff{};
        const std::optional<QString> key = loadKey();
        if (!key)
            throw MissingAPIKey{};
        return CloudRequest{*key, model, std::move(cancel)};
    }
};

/// Prices a deep read of `script` with the stored key on a pool thread; `done` gets the estimate
/// or the failure on the interface thread, unless `guard` is gone by then.
void countDeepReadTokensInBackground(QObject *guard, ClaudeModel model, std::shared_ptr<const std::atomic<bool>> cancel,
                                     const QString &script, const GroundingPack &pack,
                                     std::function<void(Outcome<CostEstimate>)> done);

} // namespace tolvex
