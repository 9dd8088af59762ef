/*
 * Answers the command that opens the document settings: it gathers the document's current settings
 * and the voices into a sheet's inputs, presents that sheet through the window, and writes a saved
 * copy back into the document. The sheet calls back through the functions in those inputs, so the
 * document, the voice platform and this group must stay alive while it does so. The audition
 * player is made once and kept between presentations, while the neural voice files are looked up
 * again for each one.
 */
#include "app/document_settings/document_settings_actions.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/document_settings/document_settings_sheet.h"
#include "app/kit/menu_commands.h"
#include "app/voices/audition_player.h"
#include "app/voices/live_player_host.h"
#include "app/voices/voice_choices.h"
#include "app/workspace/window_context.h"
#include "core/title_page_hidden_text.h"
#include "speech/kokoro_asset_locator.h"
#include "speech/system_speech_synthesizer.h"

#include <QFileInfo>
#include <QLocale>
#include <QPointer>

namespace tolvex {

namespace {

/// George narrates only when the neural voices can speak; otherwise a reading falls back to a
/// system voice, and the sheet names that one.
bool georgeInstalled(const KokoroAssetLocator &locator)
{
    // The engine being available is not enough: George's own voice file has to exist too.
    return locator.isAvailable() && QFileInfo::exists(locator.voiceBinDirectory + QStringLiteral("/bm_george.bin"));
}

} // namespace

DocumentSettingsActions::DocumentSettingsActions(WindowContext *window)
    : DocumentSettingsActions(window, std::make_unique<EspeakVoicePlatform>())
{
}

DocumentSettingsActions::DocumentSettingsActions(WindowContext *window, std::unique_ptr<SystemVoicePlatform> voices)
    : WindowActionGroup(window), m_voices(std::move(voices))
{
}

// Defined here because the header only forward-declares SystemVoicePlatform, and the unique_ptr
// needs the complete type to delete it.
DocumentSettingsActions::~DocumentSettingsActions() = default;

QStringList DocumentSettingsActions::commands() const
{
    return {QString::fromLatin1(Commands::openDocumentSettings)};
}

// A missing window counts as not handled, which is why openSheet and scriptName can use window()
// unchecked.
bool DocumentSettingsActions::handleCommand(const QString &name)
{
    if (name != QLatin1String(Commands::openDocumentSettings) || !window())
        return false;
    openSheet();
    return true;
}

QString DocumentSettingsActions::scriptName() const
{
    // The suggested save name wins over the title; with neither, the sheet is headed "Untitled".
    const TolvexDocument &value = window()->document()->value();
    if (!value.suggestedSaveName.isEmpty())
        return value.suggestedSaveName;
    const QString title = TitlePageHiddenText::plainLine(value.titlePage.title);
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

AuditionPlayer *DocumentSettingsActions::auditionPlayer()
{
    if (!m_player)
        m_player = new AuditionPlayer(this);
    // A player that already has a source keeps it. Otherwise the source looks up the window's live
    // player at each call through a guarded pointer, so it answers null once the window is gone.
    if (!m_player->hasLivePlayerSource()) {
        WindowContextPointer host = window();
        m_player->setLivePlayerSource([host]() -> KokoroLivePlayer * { return host ? LivePlayerHost::of(host->widget()) : nullptr; });
    }
    return m_player;
}

void DocumentSettingsActions::openSheet()
{
    WindowContext *host = window();
    Document *document = host->document();
    // Resolved afresh for each presentation, so a finished voice download shows at once.
    const KokoroAssetLocator locator = KokoroAssetLocator::resolve();
    const bool george = georgeInstalled(locator);
    const SystemVoicePlatform *voices = m_voices.get();

    DocumentSettingsSheet::Inputs inputs;
    inputs.scriptName = scriptName();
    inputs.currentSettings = [document] { return document->value().documentSettings; };
    inputs.kokoroGroups = KokoroVoiceCatalog::groupedEntries(locator);
    inputs.systemVoices =
        systemVoiceGroups(voices->installedVoices(), voices->currentLanguageCode(), QLocale().name());
    inputs.systemVoicesUnavailable = voices->unavailableReason();
    inputs.narratorVoice = [voices, george](const QString &tag) { return currentNarratorVoice(tag, george, *voices); };
    inputs.livePlayer = [this] { return auditionPlayer()->livePlayer(); };
    inputs.audition = [this, voices](const NarratorVoice &narrator) {
        const Voice voice{narrator.provider, narrator.identifier};
        // Looked up only for a system voice; a neural one is passed on with no system voice.
        std::optional<SystemVoice> systemVoice;
        if (voice.provider != QString::fromUtf16(KokoroVoiceCatalog::kokoroProvider))
            systemVoice = voices->voiceWithIdentifier(voice.identifier);
        const QString name = VoiceChoices::voiceName(voice, voices->installedVoices());
        return auditionPlayer()->audition(QStringLiteral("Hi. I'm %1, and I'll be your narrator.").arg(name), voice,
                                          narratorAuditionLabel(), systemVoice);
    };
    auto *sheet = new DocumentSettingsSheet(std::move(inputs));
    connect(sheet, &DocumentSettingsSheet::saved, this, [document](const DocumentSettings &settings) {
        // The value is read at saving, not at opening, so changes made to other parts of the
        // document in between are kept.
        TolvexDocument value = document->value();
        value.documentSettings = settings;
        document->setValue(value, tr("Document Settings"));
    });
    host->present(sheet);
}

} // namespace tolvex
