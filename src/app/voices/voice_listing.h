// The system voices, listed once on a pool thread and kept: asking espeak-ng for its several
// hundred voices takes long enough to be felt in a window, and the list does not change while
// Tolvex runs. What shows the voices asks whether they are listed and hears when they are.
#pragma once

#include "speech/system_voice.h"

#include <QObject>

#include <memory>

namespace tolvex {

class VoiceListing : public QObject
{
    Q_OBJECT

public:
    /// Starts listing the voices of `platform`, which is asked on a pool thread only.
    explicit VoiceListing(std::unique_ptr<SystemVoicePlatform> platform, QObject *parent = nullptr);
    ~VoiceListing() override;

    /// The espeak-ng voices, their listing started by the first call: the first Cast tab shown
    /// starts it, and the library is opened then, not at launch.
    [[nodiscard]] static VoiceListing &system();

    [[nodiscard]] bool isListed() const { return m_listed != nullptr; }
    /// The voices as listed, answering from memory on any thread; null until listed.
    [[nodiscard]] const SystemVoicePlatform *voices() const { return m_listed.get(); }

signals:
    /// The voices are listed: voices() answers from now on.
    void listed();

private:
    std::shared_ptr<const SystemVoicePlatform> m_listed;
};

} // namespace tolvex
