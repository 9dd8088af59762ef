// Whether an API key is stored, as the panels and the settings window show it. The secret store
// is only ever touched off the interface thread; the answer arrives through `changed`.
#pragma once

#include "grounding/api_key_store.h"

#include <QObject>

#include <functional>
#include <optional>

namespace tolvex {

class ApiKeyState : public QObject
{
    Q_OBJECT

public:
    [[nodiscard]] static ApiKeyState &instance();

    /// The last known answer; false until the first look-up has come back.
    [[nodiscard]] bool hasKey() const { return m_hasKey.value_or(false); }
    [[nodiscard]] bool isKnown() const { return m_hasKey.has_value(); }

    /// Looks in the secret store again and emits `changed` with the answer.
    void refresh();
    /// Saves the key (trimmed, control characters refused); `done` gets the outcome after the
    /// state has followed it.
    void save(const QString &typed, std::function<void(KeySaveResult)> done);
    /// Deletes the stored key; the state says "no key" whatever the store answered.
    void remove(std::function<void()> done = {});

    /// Forgets the last answer (tests start each case from an unknown state).
    void reset() { m_hasKey.reset(); }

signals:
    void changed();

private:
    ApiKeyState() = default;
    void setHasKey(bool hasKey);

    std::optional<bool> m_hasKey;
};

} // namespace tolvex
