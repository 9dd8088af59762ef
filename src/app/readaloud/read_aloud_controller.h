// The window's read-aloud: it turns a scope into speech units, builds the voice routing, hands
// the reading to the system-voice player (or starts the neural voices' download when they are
// wanted and missing), exports readings to M4A with their tags, and hosts the read-aloud
// controls with the download banner at the bottom of the window.
#pragma once

#include "app/kit/return_path.h"
#include "app/readaloud/audio_export_progress_sheet.h"
#include "app/readaloud/read_aloud_sheet.h"
#include "app/readaloud/read_aloud_toolbar.h"
#include "app/workspace/window_action_group.h"
#include "core/speech_unit.h"
#include "speech/audio_metadata.h"
#include "speech/kokoro_live_player.h"
#include "speech/tts_player.h"
#include "speech/tts_voice_router.h"

#include <QPointer>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tolvex {

class KokoroAssetProvisioner;
class KokoroDownloadBanner;

class ReadAloudController : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit ReadAloudController(WindowContext *window);
    ~ReadAloudController() override;

    [[nodiscard]] QStringList commands() const override;
    bool handleCommand(const QString &name) override;
    /// All but pausing and stopping what is being read.
    [[nodiscard]] bool readsCaches(const QString &name) const override;
    /// The scoped reading and the exports open the Read Aloud sheet.
    [[nodiscard]] QString sheetTitle(const QString &name) const override;

    /// The units of a scope and the speaking characters of the whole script.
    [[nodiscard]] std::pair<std::vector<SpeechUnit>, QSet<QString>> speechUnits(const ExportSelection &selection) const;
    [[nodiscard]] TTSVoiceRouter makeVoiceContext(const QSet<QString> &characters) const;
    /// Hands the units to the neural live player when a neural voice is wanted and the neural
    /// assets are installed; otherwise to the system voices, starting the download first when a
    /// neural voice is wanted.
    void startReadAloud(const std::vector<SpeechUnit> &units, const QSet<QString> &characters);

    void readWholeScript();
    /// Nothing without a cursor scene.
    void readFromCurrentScene();
    /// Runs `run` once the window's caches are current (`WindowContext::whenDerivedCurrent`);
    /// `title` names what it opens, if anything (`WindowContext::openWhenDerivedCurrent`).
    void onCurrentCaches(const QString &key, const QString &title, std::function<void()> run);
    void playSmart();
    void pauseResume();
    void stopReadAloud();
    void presentSheet();

    void playReadAloud(const ReadAloudRequest &request);
    /// Asks where to save, then records the scope to M4A off the interface thread with the
    /// progress sheet up; failures are shown in an alert, a cancel removes the file silently.
    void exportReadAloudAudio(const ReadAloudRequest &request);
    void cancelReadAloudExport();

    /// The sheet's inputs as the window gives them.
    [[nodiscard]] QStringList sheetCharacters() const;
    [[nodiscard]] std::vector<SceneRow> sceneRows() const;
    /// Tags for an export to `path`: the title page's title (else the file's base name), the
    /// author (else the credit), the title as album, and the cover-art attachment's bytes.
    [[nodiscard]] AudioMetadata exportMetadata(const QString &path) const;

    [[nodiscard]] TTSPlayer &systemPlayer() const { return *m_tts; }
    [[nodiscard]] KokoroLivePlayer *livePlayer() const { return m_live; }
    /// Puts another live player in the window's place (tests play into memory).
    void setLivePlayer(std::unique_ptr<KokoroLivePlayer> player);
    /// What the alert says when the neural reading fails with `message`.
    [[nodiscard]] static QString liveFailureText(const QString &message);
    /// The alert shown instead of the save panel when the scope holds nothing to record.
    [[nodiscard]] static QString nothingToExportTitle();
    [[nodiscard]] static QString nothingToExportText(const ExportSelection &selection);
    /// Rebuilds the system-voice player on another speech queue (tests play into memory).
    void setSpeechQueue(std::unique_ptr<QueuedSpeechSynthesizer> queue);
    /// What the audio exports' system voices are rendered with from now on, one made for each
    /// export (tests record what they control); espeak-ng otherwise.
    void setExportSynthesizer(std::function<std::unique_ptr<SystemSpeechSynthesizer>()> make)
    {
        m_exportSynthesizer = std::move(make);
    }
    [[nodiscard]] ReadAloudToolbar *toolbar() const { return m_toolbar; }
    [[nodiscard]] KokoroDownloadBanner *banner() const { return m_banner; }
    [[nodiscard]] KokoroAssetProvisioner *provisioner() const { return m_provisioner; }
    [[nodiscard]] ReadAloudSheet *openSheet() const { return m_sheet; }
    [[nodiscard]] TTSExportProgressSheet *progressSheet() const { return m_progressSheet; }
    [[nodiscard]] std::optional<TTSExportProgress> exportProgress() const { return m_exportProgress; }

signals:
    /// An export ended, however it ended.
    void exportEnded();

private:
    void refreshToolbar();
    void attachLivePlayer(KokoroLivePlayer *player);
    void updateExportProgress(int step, int total);
    void finishExport(const QString &path, std::exception_ptr failure);

    std::unique_ptr<TTSPlayer> m_tts;
    QPointer<KokoroLivePlayer> m_live;
    KokoroAssetProvisioner *m_provisioner = nullptr;
    ReadAloudToolbar *m_toolbar = nullptr;
    KokoroDownloadBanner *m_banner = nullptr;
    QPointer<ReadAloudSheet> m_sheet;
    QPointer<TTSExportProgressSheet> m_progressSheet;
    std::optional<TTSExportProgress> m_exportProgress;
    std::shared_ptr<std::atomic_bool> m_exportCancelled;
    std::function<std::unique_ptr<SystemSpeechSynthesizer>()> m_exportSynthesizer;
    /// What an export's thread reports goes back this way.
    ReturnPath m_exportReturn{this};
};

} // namespace tolvex
