// The "Voice" row of the profile form: the voice picker (Auto, neural voices when installed, the
// system voices; the writer types to narrow its long list), the audition button and the help text; for an alias, the checkbox that gives
// it a voice of its own.
#pragma once

#include "core/cast_profile.h"
#include "speech/kokoro_voice_catalog.h"
#include "speech/system_voice.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QToolButton;

namespace tolvex {

class AuditionPlayer;
class VoicePicker;

struct VoiceRowInputs
{
    QString name;
    CastProfile profile;
    Voice resolvedVoice;                          ///< the voice the character is read with now
    std::vector<SystemVoice> installedVoices;
    QString languageCode;
    std::vector<KokoroVoiceCatalog::Group> neuralGroups;   ///< installed neural voices only
    /// Why the system voices cannot speak (their engine is missing); none when they can.
    std::optional<QString> systemVoicesUnavailable;
    /// The system voices are still being listed: the voice the character is read with is not
    /// known yet, and nothing is offered that the writer could choose in its place.
    bool systemVoicesListing = false;
};

class VoiceRow : public QWidget
{
    Q_OBJECT

public:
    explicit VoiceRow(AuditionPlayer *player, QWidget *parent = nullptr);

    void setInputs(const VoiceRowInputs &inputs);

    [[nodiscard]] VoicePicker *picker() const { return m_picker; }
    [[nodiscard]] QToolButton *playButton() const { return m_play; }
    [[nodiscard]] QCheckBox *ownVoiceBox() const { return m_ownVoice; }
    [[nodiscard]] QLabel *helpLabel() const { return m_help; }
    [[nodiscard]] QLabel *auditionMessage() const { return m_message; }
    /// What the picker shows while the system voices are being listed.
    [[nodiscard]] static QString listingText();
    /// Shown in place of the play symbol while this character's neural audition is synthesized.
    [[nodiscard]] QProgressBar *auditionProgress() const { return m_progress; }

    /// Speaks the audition line for the character in its resolved voice.
    void playAudition();

signals:
    /// The user chose a voice (none: Auto, or the alias box unticked).
    void preferredVoiceChosen(const std::optional<tolvex::Voice> &voice);

private:
    void rebuildPicker();
    void pickerActivated(int index);
    /// The play button as the live player's audition state has it for this character.
    void refreshAuditionButton();
    void watchLivePlayer();
    [[nodiscard]] QString auditionKey() const;

    AuditionPlayer *m_player = nullptr;
    VoiceRowInputs m_inputs;
    QCheckBox *m_ownVoice = nullptr;
    QWidget *m_pickerLine = nullptr;
    VoicePicker *m_picker = nullptr;
    QToolButton *m_play = nullptr;
    QProgressBar *m_progress = nullptr;
    QPointer<QObject> m_watchedLive;
    QLabel *m_help = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace tolvex
