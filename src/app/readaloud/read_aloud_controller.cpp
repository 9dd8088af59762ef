#include "app/readaloud/read_aloud_controller.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/kit/export_jobs.h"
#include "app/kit/menu_commands.h"
#include "app/readaloud/kokoro_asset_provisioner.h"
#include "app/readaloud/kokoro_download_banner.h"
#include "app/voices/live_player_host.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/editor_view_model.h"
#include "app/workspace/window_context.h"
#include "core/cast_alias_resolver.h"
#include "core/title_page_hidden_text.h"
#include "core/tts_mapper.h"
#include "document/tolvex_document.h"
#include "production/export_naming.h"
#include "speech/audio_file_error.h"
#include "speech/espeak_program.h"
#include "speech/kokoro_asset_locator.h"
#include "speech/kokoro_live_player.h"
#include "speech/kokoro_synthesizer.h"
#include "speech/multi_provider_export.h"
#include "speech/rehearsal_filter.h"
#include "speech/system_speech_queue.h"
#include "speech/tts_export_engine.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tolvex {

namespace {

namespace C = Commands;

/// The Read Aloud sheet's title, said by the sheet that stands in for it while the caches follow.
QString readAloudTitle()
{
    return QStringLiteral("Read Aloud");
}

std::unique_ptr<QueuedSpeechSynthesizer> systemSpeechQueue()
{
    return std::make_unique<SystemSpeechQueue>(std::make_unique<EspeakSpeechSynthesizer>(),
                                               std::make_unique<AudioOutputSink>());
}

/// True when some spoken line of `units` would be read by a system voice: every line when the
/// neural voices are not installed, else the lines routed to a system voice.
bool needsSystemVoices(const std::vector<SpeechUnit> &units, const TTSVoiceRouter &router)
{
    const bool neural = router.needsKokoro(units) && KokoroAssetLocator::resolve().isAvailable();
    const QString system = QString::fromUtf16(TTSVoiceRouter::systemProvider);
    return std::any_of(units.begin(), units.end(), [&](const SpeechUnit &unit) {
        return unit.isSpeech() && (!neural || router.voice(unit).provider == system);
    });
}

/// The export's outcome as the alert shows it; none for a cancel.
std::optional<QString> failureMessage(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TTSExportError &error) {
        if (error.kind() == TTSExportError::Kind::cancelled)
            return std::nullopt;
        return error.description().isEmpty() ? QStringLiteral("Export failed.") : error.description();
    } catch (const AudioFileError &error) {
        return error.description();
    } catch (const PipelineError &error) {
        return error.description();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("Export failed.");
}

/// Records `units` to `path` on the calling thread, tagged with `metadata`; throws what the
/// export failed with.
void record(const std::vector<SpeechUnit> &units, const TTSVoiceRouter &router, bool cue, const QString &path,
            const AudioMetadata &metadata, const std::function<void(int, int)> &progress,
            SystemSpeechSynthesizer &system, const std::atomic_bool *cancelled)
{
    const KokoroAssetLocator locator = KokoroAssetLocator::resolve();
    if (router.needsKokoro(units) && locator.isAvailable()) {
        const KokoroSynthesizer kokoro = locator.makeSynthesizer();
        MultiProviderExport::Sources sources;
        sources.resolveVoice = [&router](const SpeechUnit &unit) { return router.voice(unit); };
        sources.kokoro = &kokoro;
        sources.phonemizerLocation = locator.venvLocation();
        sources.voicePackFor = [&locator](const Voice &voice) -> std::optional<QString> {
            return locator.voicePackPath(voice.identifier);
        };
        sources.systemVoiceFor = [&router](const Voice &voice) -> std::optional<SystemVoice> {
            if (voice.identifier.isEmpty())
                return std::nullopt;
            for (const SystemVoice &installed : router.installedVoices) {
                if (installed.identifier == voice.identifier)
                    return installed;
            }
            return std::nullopt;
        };
        sources.system = &system;
        MultiProviderExport::exportAudio(units, sources, path, cue, progress, cancelled);
    } else {
        // Without the neural assets every voice is a system voice; no download starts.
        TTSExportEngine engine(system);
        engine.exportAudio(
            units, [&router](const SpeechUnit &unit) { return router.systemVoice(unit); }, path, cue, progress,
            cancelled);
    }
    try {
        AudioMetadata::apply(metadata, path);
    } catch (const AudioFileError &) {
        // The recording stays, untagged.
    }
}

} // namespace

ReadAloudController::ReadAloudController(WindowContext *window)
    : WindowActionGroup(window)
{
    m_provisioner = new KokoroAssetProvisioner(this);

    // The controls end the sidebar's column; the download banner runs along the content's
    // bottom edge, shown only while there is something to say.
    m_toolbar = new ReadAloudToolbar(window->widget());
    m_banner = new KokoroDownloadBanner(m_provisioner, window->widget());
    if (!window->placeReadAloudControls(m_toolbar))
        m_toolbar->hide();
    if (!window->setBottomBanner(m_banner))
        m_banner->hide();

    // What is read comes from the caches: the buttons that start reading wait for them to follow
    // the keys, rather than rebuild them here.
    connect(m_toolbar, &ReadAloudToolbar::playSmartRequested, this,
            [this] { onCurrentCaches(QStringLiteral("readAloud.playSmart"), {}, [this] { playSmart(); }); });
    connect(m_toolbar, &ReadAloudToolbar::pauseResumeRequested, this, &ReadAloudController::pauseResume);
    connect(m_toolbar, &ReadAloudToolbar::stopRequested, this, &ReadAloudController::stopReadAloud);
    connect(m_toolbar, &ReadAloudToolbar::optionsRequested, this,
            [this] {
                onCurrentCaches(QStringLiteral("readAloud.options"), readAloudTitle(), [this] { presentSheet(); });
            });
    setSpeechQueue(systemSpeechQueue());
    attachLivePlayer(LivePlayerHost::of(window->widget()));
    // The models load and the phonemizer starts before the writer asks for a reading.
    if (KokoroAssetLocator::resolve().isAvailable())
        m_live->prewarm();
}

void ReadAloudController::setLivePlayer(std::unique_ptr<KokoroLivePlayer> player)
{
    attachLivePlayer(LivePlayerHost::replace(window()->widget(), std::move(player)));
}

void ReadAloudController::attachLivePlayer(KokoroLivePlayer *player)
{
    m_live = player;
    connect(player, &KokoroLivePlayer::stateChanged, this, [this, player](KokoroLivePlayer::State state) {
        refreshToolbar();
        // A reading fails while it plays, with the writer maybe typing on: told without a key.
        if (state == KokoroLivePlayer::State::failed && window())
            window()->prompts().showNotice({liveFailureText(player->failureMessage()), {}, window()->document()});
    });
    refreshToolbar();
}

QString ReadAloudController::nothingToExportTitle()
{
    return QStringLiteral("Nothing to Export");
}

QString ReadAloudController::nothingToExportText(const ExportSelection &selection)
{
    if (std::holds_alternative<ExportSelection::WholeScript>(selection.value))
        return QStringLiteral("The script has no lines to read aloud yet, so there is no audio to record.");
    return QStringLiteral("The chosen scenes have no lines to read aloud, so there is no audio to record. "
                          "Choose other scenes in Read Aloud.");
}

QString ReadAloudController::liveFailureText(const QString &message)
{
    const QString enginePrefix = QString::fromLatin1(KokoroLivePlayer::engineStartPrefix);
    if (message == enginePrefix + SystemLiveAudioOutput::noDeviceDescription())
        return TTSPlayer::noAudioDeviceMessage();
    if (message.startsWith(enginePrefix))
        return QStringLiteral("The reading can\u2019t be heard: ") + message.mid(enginePrefix.size());
    const QString playbackPrefix = QString::fromLatin1(KokoroLivePlayer::playbackPrefix);
    if (message.startsWith(playbackPrefix))
        return QStringLiteral("The reading stopped: ") + message.mid(playbackPrefix.size());
    if (message == QString::fromLatin1(KokoroLivePlayer::synthesisFailedMessage))
        return QStringLiteral("The Tolvex voices couldn\u2019t speak the script, so the reading stopped.");
    return QStringLiteral("The Tolvex voices couldn\u2019t be loaded, so the reading didn\u2019t start.");
}

ReadAloudController::~ReadAloudController()
{
    m_exportReturn.close();
    if (m_exportCancelled)
        *m_exportCancelled = true;
}

void ReadAloudController::setSpeechQueue(std::unique_ptr<QueuedSpeechSynthesizer> queue)
{
    m_tts = std::make_unique<TTSPlayer>(std::move(queue));
    connect(m_tts.get(), &TTSPlayer::stateChanged, this, &ReadAloudController::refreshToolbar);
    connect(m_tts.get(), &TTSPlayer::outputFailed, this, [this](const QString &message) {
        // The sound can go (headphones pulled out) at any point of a reading.
        if (window())
            window()->prompts().showNotice({message, {}, window()->document()});
    });
    refreshToolbar();
}

QStringList ReadAloudController::commands() const
{
    return {C::readAloudScoped,     C::readAloudPauseResume,          C::readAloudStop,   C::readAloudPlay,
            C::readAloudPlayFromCurrentScene, C::exportReadAloudFile, C::openSelfTapeExport};
}

bool ReadAloudController::handleCommand(const QString &name)
{
    if (name == C::readAloudScoped || name == C::exportReadAloudFile || name == C::openSelfTapeExport)
        presentSheet();
    else if (name == C::readAloudPauseResume)
        pauseResume();
    else if (name == C::readAloudStop)
        stopReadAloud();
    else if (name == C::readAloudPlay)
        readWholeScript();
    else if (name == C::readAloudPlayFromCurrentScene)
        readFromCurrentScene();
    else
        return false;
    return true;
}

bool ReadAloudController::readsCaches(const QString &name) const
{
    return name != QLatin1String(C::readAloudPauseResume) && name != QLatin1String(C::readAloudStop);
}

QString ReadAloudController::sheetTitle(const QString &name) const
{
    const bool opensSheet = name == QLatin1String(C::readAloudScoped) || name == QLatin1String(C::exportReadAloudFile)
                            || name == QLatin1String(C::openSelfTapeExport);
    return opensSheet ? readAloudTitle() : QString();
}

std::pair<std::vector<SpeechUnit>, QSet<QString>> ReadAloudController::speechUnits(const ExportSelection &selection) const
{
    const DerivedData &derived = window()->derived();
    const QSet<QString> characters = TTSMapper::speakingCharacters(derived.parsed());
    if (std::holds_alternative<ExportSelection::WholeScript>(selection.value))
        return {TTSMapper::utterances(derived.parsed(), characters, false), characters};

    const std::vector<ElementRange> ranges = PDFExportScope::sceneElementRanges(derived.parsed().elements);
    const CastAliasResolver aliases(window()->document()->value().castProfiles);
    const std::vector<int> indices =
        PDFExportScope::sceneIndices(selection, int(ranges.size()), derived.breakdownsWithOverrides, aliases);
    ParsedFountain part;
    part.titlePage = derived.parsed().titlePage;
    for (const int index : indices) {
        if (index < 0 || index >= int(ranges.size()))
            continue;
        const auto [first, end] = ranges[size_t(index)];
        part.elements.insert(part.elements.end(), derived.parsed().elements.begin() + first,
                             derived.parsed().elements.begin() + end);
    }
    return {TTSMapper::utterances(part, characters, false), characters};
}

TTSVoiceRouter ReadAloudController::makeVoiceContext(const QSet<QString> &characters) const
{
    const TolvexDocument &document = window()->document()->value();
    return TTSVoiceRouter::make(document.castProfiles, characters, EspeakVoicePlatform(),
                                document.documentSettings.narratorVoiceTag, KokoroAssetLocator::resolve());
}

void ReadAloudController::startReadAloud(const std::vector<SpeechUnit> &units, const QSet<QString> &characters)
{
    // Play on a scope with nothing to say would otherwise do nothing and say nothing.
    if (units.empty()) {
        window()->prompts().showError(QStringLiteral("Nothing to Read"),
                                      QStringLiteral("There are no lines to read aloud here yet. Write some, or "
                                                     "choose other scenes in Read Aloud."));
        return;
    }
    const TTSVoiceRouter router = makeVoiceContext(characters);
    if (router.needsKokoro(units)) {
        if (m_live && KokoroAssetLocator::resolve().isAvailable()) {
            // Without the program that spells their text the neural voices would say nothing at
            // all: the reading does not start and the cause is told.
            if (!EspeakProgram::find()) {
                window()->prompts().showError(EspeakProgram::missingMessage());
                return;
            }
            // Lines routed to a system voice would play as silence without its engine: the
            // reading does not start and the cause is told, as the audio export tells it.
            if (const std::optional<QString> reason = m_tts->unavailableReason();
                reason && needsSystemVoices(units, router)) {
                window()->prompts().showError(*reason);
                return;
            }
            m_tts->stop();
            m_live->speak(units, [router](const SpeechUnit::SpokenText &line) {
                return router.voice(SpeechUnit::speak(line.text, line.role, line.character));
            });
            return;
        }
        // Missing assets are fetched while the system voices read.
        m_provisioner->startIfNeeded();
    }
    if (m_live)
        m_live->stop();
    m_tts->speak(units, router);
}

void ReadAloudController::readWholeScript()
{
    const auto [units, characters] = speechUnits(ExportSelection::wholeScript());
    startReadAloud(units, characters);
}

void ReadAloudController::readFromCurrentScene()
{
    const std::optional<int> scene = window()->cursorSceneIndex();
    if (!scene)
        return;
    const DerivedData &derived = window()->derived();
    const QSet<QString> characters = TTSMapper::speakingCharacters(derived.parsed());
    startReadAloud(TTSMapper::utterancesInScenes(derived.parsed(), *scene, characters, false), characters);
}

void ReadAloudController::onCurrentCaches(const QString &key, const QString &title, std::function<void()> run)
{
    WindowContext *w = window();
    if (!w)
        return;
    if (title.isEmpty())
        w->whenDerivedCurrent(this, key, CachesFor::theChoice, std::move(run));
    else
        w->openWhenDerivedCurrent(this, key, title, std::move(run));
}

void ReadAloudController::playSmart()
{
    if (window()->cursorSceneIndex())
        readFromCurrentScene();
    else
        readWholeScript();
}

void ReadAloudController::pauseResume()
{
    if (m_live && m_live->isActive())
        m_live->togglePause();
    else
        m_tts->togglePause();
}

void ReadAloudController::stopReadAloud()
{
    if (m_live)
        m_live->stop();
    m_tts->stop();
}

QStringList ReadAloudController::sheetCharacters() const
{
    // Most lines first; equal counts keep the list's order.
    std::vector<NameCount> characters = window()->derived().characters;
    std::stable_sort(characters.begin(), characters.end(),
                     [](const NameCount &a, const NameCount &b) { return a.second > b.second; });
    QStringList names;
    for (const NameCount &character : characters)
        names.append(character.first);
    return names;
}

std::vector<SceneRow> ReadAloudController::sceneRows() const
{
    const DerivedData &derived = window()->derived();
    std::vector<SceneRow> rows;
    for (size_t i = 0; i < derived.breakdownsWithOverrides.size(); ++i) {
        const SceneBreakdown &scene = derived.breakdownsWithOverrides[i];
        const QString number = scene.sceneNumber.value_or(QString::number(i + 1));
        rows.push_back({int(i), number + QStringLiteral(" · ") + scene.heading});
    }
    return rows;
}

void ReadAloudController::presentSheet()
{
    if (m_sheet)
        return;
    auto *sheet = new ReadAloudSheet(sheetCharacters(), sceneRows(), window()->cursorSceneIndex(),
                                     window()->derived().runtimeEstimate);
    m_sheet = sheet;
    connect(sheet, &ReadAloudSheet::cancelRequested, sheet, &QDialog::accept);
    connect(sheet, &ReadAloudSheet::playRequested, this, [this, sheet](const ReadAloudRequest &request) {
        sheet->accept();
        onCurrentCaches(QStringLiteral("readAloud.play"), {}, [this, request] { playReadAloud(request); });
    });
    connect(sheet, &ReadAloudSheet::exportRequested, this, [this, sheet](const ReadAloudRequest &request) {
        sheet->accept();
        onCurrentCaches(QStringLiteral("readAloud.export"), QStringLiteral("Export Read Aloud"),
                        [this, request] { exportReadAloudAudio(request); });
    });
    window()->present(sheet);
}

void ReadAloudController::playReadAloud(const ReadAloudRequest &request)
{
    auto [units, characters] = speechUnits(request.selection);
    if (request.mutedRole && !request.mutedRole->isEmpty())
        units = RehearsalFilter::apply(units, *request.mutedRole, !request.dropAction);
    startReadAloud(units, characters);
}

AudioMetadata ReadAloudController::exportMetadata(const QString &path) const
{
    const TolvexDocument &document = window()->document()->value();
    const TitlePageInfo &page = document.titlePage;
    const QString title = TitlePageHiddenText::plainText(page.title);
    AudioMetadata metadata;
    metadata.title = page.title.isEmpty() ? QFileInfo(path).completeBaseName() : title;
    metadata.artist = TitlePageHiddenText::plainText(page.author.isEmpty() ? page.credit : page.author);
    metadata.album = title;
    if (const std::optional<Attachment> cover = document.attachments.coverArt()) {
        const auto file = document.assetFiles.find(cover->filename);
        if (file != document.assetFiles.end() && file->second.isFile()) {
            try {
                metadata.artworkData = file->second.readContents();
            } catch (const FileError &) {
                // Changed or removed on disk since the document was opened: no artwork.
            }
        }
    }
    return metadata;
}

void ReadAloudController::exportReadAloudAudio(const ReadAloudRequest &request)
{
    if (m_exportProgress)
        return;
    auto [units, characters] = speechUnits(request.selection);
    const bool readerTrack = request.mutedRole && !request.mutedRole->isEmpty();
    if (readerTrack)
        units = RehearsalFilter::apply(units, *request.mutedRole, !request.dropAction);
    const bool anythingToRecord = std::any_of(units.begin(), units.end(), [](const SpeechUnit &unit) {
        return unit.isSpeech() || unit.rehearsalGapSeconds();
    });
    if (!anythingToRecord) {
        // Asking where to save a file that could hold nothing would only puzzle the writer.
        window()->prompts().showError(nothingToExportTitle(), nothingToExportText(request.selection));
        return;
    }
    const TTSVoiceRouter router = makeVoiceContext(characters);
    const bool cue = request.cueTone && readerTrack;
    // A recording the neural voices cannot speak, for want of the program that spells their text,
    // failed after the save panel (or quietly took the system voices): say it now.
    if (router.needsKokoro(units) && KokoroAssetLocator::resolve().isAvailable() && !EspeakProgram::find()) {
        window()->prompts().showError(EspeakProgram::missingMessage());
        return;
    }
    // A recording whose lines need the system voices while their engine is missing could only
    // fail after the save panel, under a cause that is not the real one: say it now.
    if (const std::optional<QString> reason = m_tts->unavailableReason(); reason && needsSystemVoices(units, router)) {
        window()->prompts().showError(*reason);
        return;
    }

    const QString suggested =
        ExportNaming::fileName(window()->derived().exportTitle(window()->document()->value()),
                               readerTrack ? QStringLiteral("Reader Track") : QStringLiteral("Read Aloud"),
                               QStringLiteral("m4a"));
    ExportPanel panel;
    panel.title = readerTrack ? QStringLiteral("Export Reader Track") : QStringLiteral("Export Read Aloud");
    panel.suggestedName = suggested;
    panel.extension = QStringLiteral("m4a");
    panel.typeName = QStringLiteral("MPEG-4 audio");
    panel.message = readerTrack ? QStringLiteral("Save the self-tape reader track (everyone but ") + *request.mutedRole
                                      + QStringLiteral(") as an .m4a file.")
                                : QStringLiteral("Save the read-aloud audio as an .m4a file.");
    // The panel settles the final name, extension included, before it asks about replacing.
    const std::optional<ExportChoice> chosen = window()->prompts().chooseExportLocation(panel);
    if (!chosen || chosen->path.isEmpty())
        return;
    const QString path = withExtension(chosen->path, QStringLiteral("m4a"));

    m_exportProgress = TTSExportProgress{0, 1};
    auto *sheet = new TTSExportProgressSheet(*m_exportProgress);
    m_progressSheet = sheet;
    connect(sheet, &TTSExportProgressSheet::cancelRequested, this, &ReadAloudController::cancelReadAloudExport);
    window()->present(sheet);
    refreshToolbar();

    // Everything the recording needs from the window is taken here, on its thread.
    const AudioMetadata metadata = exportMetadata(path);
    std::shared_ptr<SystemSpeechSynthesizer> system =
        m_exportSynthesizer ? m_exportSynthesizer() : std::make_unique<EspeakSpeechSynthesizer>();
    m_exportCancelled = std::make_shared<std::atomic_bool>(false);
    // The work outlives this controller when the window closes meanwhile: its progress goes
    // through a way back that closes as the controller goes, never through a pointer to it.
    const ReturnPath back = m_exportReturn;
    const auto progress = [this, back](int step, int total) {
        back.post([this, step, total] { updateExportProgress(step, total); });
    };
    // On the exports' pool, which the end of the process waits for: a quit begun meanwhile
    // stops the recording at its next buffer or line and waits for it to remove its unfinished
    // file, so nothing of it is left beside the writer's files.
    runExport<bool>(
        this,
        [units, router, cue, path, metadata, progress, system,
         cancelled = m_exportCancelled](const ExportTicket &ticket) {
            const auto write = [&] { record(units, router, cue, path, metadata, progress, *system, cancelled.get()); };
            if (!ticket.writeUnlessQuitting(write, cancelled))
                throw TTSExportError::cancelled();
            return true;
        },
        [this, path](Outcome<bool> outcome) { finishExport(path, outcome.error); });
}

void ReadAloudController::updateExportProgress(int step, int total)
{
    if (!m_exportProgress)
        return;
    m_exportProgress = TTSExportProgress{step, total};
    if (m_progressSheet)
        m_progressSheet->setProgress(*m_exportProgress);
}

void ReadAloudController::cancelReadAloudExport()
{
    if (m_exportCancelled)
        *m_exportCancelled = true;
}

void ReadAloudController::finishExport(const QString &, std::exception_ptr failure)
{
    m_exportProgress.reset();
    m_exportCancelled.reset();
    if (m_progressSheet)
        m_progressSheet->finish();
    refreshToolbar();
    if (failure) {
        // A cancelled export leaves no file of its own: the writers only put one in place once
        // it is complete, so whatever was at `path` before is still there.
        const std::optional<QString> message = failureMessage(failure);
        if (message && window())
            window()->prompts().showError(*message);
    }
    emit exportEnded();
}

void ReadAloudController::refreshToolbar()
{
    ReadAloudToolbar::NeuralState neural = ReadAloudToolbar::NeuralState::idle;
    if (m_live) {
        switch (m_live->state()) {
        case KokoroLivePlayer::State::idle: neural = ReadAloudToolbar::NeuralState::idle; break;
        case KokoroLivePlayer::State::preparing: neural = ReadAloudToolbar::NeuralState::preparing; break;
        case KokoroLivePlayer::State::playing: neural = ReadAloudToolbar::NeuralState::playing; break;
        case KokoroLivePlayer::State::paused: neural = ReadAloudToolbar::NeuralState::paused; break;
        case KokoroLivePlayer::State::finished: neural = ReadAloudToolbar::NeuralState::finished; break;
        case KokoroLivePlayer::State::failed: neural = ReadAloudToolbar::NeuralState::failed; break;
        }
    }
    m_toolbar->setStates(neural, m_tts->state(), m_exportProgress.has_value());
}

} // namespace tolvex
