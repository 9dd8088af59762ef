// The sheet in which the writer edits the document's settings: casting-submission texts,
// production credits and the narrator voice. Edits go to a working copy; Save hands the whole
// copy up at once, Cancel drops it.
#pragma once

#include "app/document_settings/narrator_voice.h"
#include "app/voices/voice_picker.h"
#include "core/document_settings.h"
#include "speech/kokoro_voice_catalog.h"

#include <QDialog>

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tolvex {

class KokoroLivePlayer;

class DocumentSettingsSheet : public QDialog
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString scriptName;
        /// The document's settings as they are now: seeds the working copy and is compared with
        /// it for every change, so an edit made elsewhere meanwhile counts.
        std::function<DocumentSettings()> currentSettings;
        std::vector<KokoroVoiceCatalog::Group> kokoroGroups;
        /// The system voices by language, the script's language first.
        std::vector<SystemVoiceGroup> systemVoices;
        /// Why there are no system voices at all (their engine could not be loaded), or none.
        std::optional<QString> systemVoicesUnavailable;
        /// The voice the picker shows and the audition plays for a stored tag.
        std::function<NarratorVoice(const QString &tag)> narratorVoice;
        /// Plays the narrator sample line in a voice; answers why nothing can be heard, or none.
        /// Unset when nothing can play it.
        std::function<std::optional<QString>(const NarratorVoice &)> audition;
        /// The window's live player, which renders neural auditions; its audition state drives
        /// the progress shown in place of the play button. May answer none.
        std::function<KokoroLivePlayer *()> livePlayer;
    };

    explicit DocumentSettingsSheet(Inputs inputs, QWidget *parent = nullptr);

    [[nodiscard]] const DocumentSettings &working() const { return m_working; }
    [[nodiscard]] bool hasChanges() const;

    [[nodiscard]] QLineEdit *loglineField() const { return m_logline; }
    [[nodiscard]] QLineEdit *genreField() const { return m_genre; }
    [[nodiscard]] QPlainTextEdit *synopsisField() const { return m_synopsis; }
    [[nodiscard]] QLineEdit *companyField() const { return m_company; }
    [[nodiscard]] QLineEdit *directorField() const { return m_director; }
    [[nodiscard]] VoicePicker *narratorPicker() const { return m_picker; }
    /// Names the voice an unchosen narrator speaks with.
    [[nodiscard]] QLabel *narratorNote() const { return m_note; }
    [[nodiscard]] QToolButton *auditionButton() const { return m_audition; }
    /// Shown in place of the play button while the narrator's neural audition is synthesized.
    [[nodiscard]] QProgressBar *auditionProgress() const { return m_progress; }
    /// Says why an audition can't be heard.
    [[nodiscard]] QLabel *auditionMessage() const { return m_message; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }

    [[nodiscard]] QSize sizeHint() const override { return {520, 480}; }

signals:
    /// Save was pressed: `settings` replaces the document's settings in one step.
    void saved(const tolvex::DocumentSettings &settings);

private:
    void buildPicker();
    void showSelection();
    void refreshSave();
    void refreshAudition();
    void watchLivePlayer();
    void playAudition();

    Inputs m_inputs;
    DocumentSettings m_working;
    QLineEdit *m_logline = nullptr;
    QLineEdit *m_genre = nullptr;
    QPlainTextEdit *m_synopsis = nullptr;
    QLineEdit *m_company = nullptr;
    QLineEdit *m_director = nullptr;
    VoicePicker *m_picker = nullptr;
    QLabel *m_note = nullptr;
    QToolButton *m_audition = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_message = nullptr;
    QPointer<KokoroLivePlayer> m_watchedLive;
    QPushButton *m_save = nullptr;
};

} // namespace tolvex
