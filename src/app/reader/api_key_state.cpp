/*
 * Keeps a cached yes or no about the stored key and runs each store access through
 * runInBackground, with a second callback that updates the cache. The workers capture the store
 * and the typed text by value and touch no member.
 */
#include "app/reader/api_key_state.h"

#include "app/kit/background_call.h"
#include "app/reader/reader_services.h"

namespace tolvex {

ApiKeyState &ApiKeyState::instance()
{
    static ApiKeyState *state = new ApiKeyState;   // lives as long as the application
    return *state;
}

void ApiKeyState::setHasKey(bool hasKey)
{
    // Emits even when the answer is the same, so receivers must cope with repeats.
    m_hasKey = hasKey;
    emit changed();
}

void ApiKeyState::refresh()
{
    const auto secrets = ReaderServices::shared().secrets;
    runInBackground<bool>(
        this, [secrets] { return APIKeyStore(secrets).load().has_value(); },
        [this](Outcome<bool> outcome) { setHasKey(outcome.value.value_or(false)); });
}

void ApiKeyState::save(const QString &typed, std::function<void(KeySaveResult)> done)
{
    struct Saved
    {
        KeySaveResult result;
        bool present = false;
    };
    const auto secrets = ReaderServices::shared().secrets;
    runInBackground<Saved>(
        this,
        [secrets, typed] {
            APIKeyStore store(secrets);
            Saved saved{store.save(typed), false};
            // Read back after saving, so the state follows what the store holds, not whether this
            // save succeeded.
            saved.present = store.load().has_value();
            return saved;
        },
        [this, done](Outcome<Saved> outcome) {
            // If the call itself fails, nothing new is known about the store, so the last known
            // answer is kept.
            const Saved saved = outcome.value.value_or(
                Saved{{KeySaveResult::Outcome::storeFailed, QStringLiteral("The key couldn't be saved.")}, hasKey()});
            setHasKey(saved.present);
            if (done)
                done(saved.result);
        });
}

void ApiKeyState::remove(std::function<void()> done)
{
    const auto secrets = ReaderServices::shared().secrets;
    runInBackground<bool>(
        this, [secrets] { return APIKeyStore(secrets).remove(); },
        [this, done](Outcome<bool>) {
            setHasKey(false);
            if (done)
                done();
        });
}

} // namespace tolvex
