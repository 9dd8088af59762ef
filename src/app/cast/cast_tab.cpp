#include "app/cast/cast_tab.h"

#include "app/cast/cast_view.h"
#include "app/cast/cast_view_model.h"
#include "app/cast/character_reads.h"
#include "app/document/document.h"
#include "app/document/document_growth.h"
#include "app/kit/menu_commands.h"
#include "app/voices/audition_player.h"
#include "app/voices/live_player_host.h"
#include "app/voices/voice_listing.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/report_cast_rows.h"
#include "app/workspace/window_context.h"
#include "speech/kokoro_asset_locator.h"
#include "speech/tts_voice_router.h"

#include <QSet>

namespace tolvex {

CastTab::CastTab(WindowContext *window) : CastTab(window, nullptr, nullptr, std::make_unique<CharacterReads>())
{
}

CastTab::CastTab(WindowContext *window, std::unique_ptr<SystemVoicePlatform> voices, AuditionPlayer *player,
                 std::unique_ptr<CharacterReads> reads)
    : WindowActionGroup(window)
    // Listed off the window's thread; the row fills in as they arrive. The system's are listed
    // when the tab is first shown: a window that never shows it never opens the speech library.
    , m_voices(voices ? new VoiceListing(std::move(voices), this) : nullptr)
    , m_reads(std::move(reads))
{
    m_viewModel = new CastViewModel(this);
    m_player = player ? player : new AuditionPlayer(this);
    if (!m_player->parent())
        m_player->setParent(this);
    // Neural auditions are rendered by the window's live player, beside its read-aloud.
    if (!m_player->hasLivePlayerSource())
        m_player->setLivePlayerSource([window] { return LivePlayerHost::of(window->widget()); });

    // The view is built when the tab first shows (or someone asks for it).
    window->setTabViewBuilder(AppTab::cast, [this] { buildView(); });
    window->whenDerivedDataRebuilt(this, [this] { refresh(); });
    window->whenActiveTabChanged(this, [this](AppTab tab) {
        if (tab == AppTab::cast)
            refresh();
    });
    connect(window->document(), &Document::changed, this, [this](unsigned parts) {
        // Text changes arrive with the rebuild; profile edits and undo come here.
        if (!(parts & Document::Text))
            refresh();
    });
}

CastTab::~CastTab() = default;

CastView *CastTab::view() const
{
    const_cast<CastTab *>(this)->buildView();
    return m_view;
}

void CastTab::buildView()
{
    WindowContext *host = window();
    if (m_view || !host)
        return;
    if (!m_voices)
        m_voices = &VoiceListing::system();
    connect(m_voices, &VoiceListing::listed, this, [this] {
        // With a rebuild due the row reads the caches when it lands (its refresh fills the row);
        // reading them now would rebuild them on the window's thread.
        if (m_view && window() && !window()->hasPendingRebuild())
            m_view->refreshVoiceRow();
    });
    const auto voiceInputs = [this](const QString &name, const CastProfiles &profiles) {
        VoiceRowInputs inputs;
        const SystemVoicePlatform *voices = m_voices->voices();
        if (!voices) {
            inputs.systemVoicesListing = true;
            return inputs;
        }
        const DerivedData &derived = window()->derived();
        QSet<QString> speaking;
        for (const NameCount &character : derived.characters)
            speaking.insert(character.first);
        const KokoroAssetLocator locator = KokoroAssetLocator::resolve();
        const TTSVoiceRouter router =
            TTSVoiceRouter::make(profiles, speaking, *voices,
                                 window()->document()->value().documentSettings.narratorVoiceTag, locator);
        inputs.resolvedVoice = router.voice(SpeechUnit::speak(QString(), SpeechRole::dialogue, name));
        inputs.installedVoices = router.installedVoices;
        inputs.systemVoicesUnavailable = voices->unavailableReason();
        inputs.languageCode = voices->currentLanguageCode();
        inputs.neuralGroups = KokoroVoiceCatalog::groupedEntries(locator);
        return inputs;
    };
    const auto canExport = [this](const QString &command) { return window()->carriesOut(command); };
    m_view = new CastView(m_viewModel, m_player, m_reads.get(), voiceInputs, canExport);

    connect(m_view, &CastView::profileEdited, this, [this](const QString &name, const CastProfile &profile) {
        storeProfile(name, profile, QStringLiteral("Edit Cast Profile"));
    });
    connect(m_view, &CastView::descriptionDrafted, this, [this](const QString &name, const QString &description) {
        CastProfile profile = window()->document()->value().castProfiles.value(name);
        profile.characterDescription = description;
        storeProfile(name, profile, QStringLiteral("Draft Description"));
    });
    connect(m_view, &CastView::profileRemoved, this, &CastTab::removeProfile);
    connect(m_view, &CastView::exportRequested, this, [](const QString &command) { CommandBus::instance().post(command); });
    host->setTabView(AppTab::cast, m_view);
}

void CastTab::refresh()
{
    WindowContext *host = window();
    if (!m_view || !host || host->activeTab() != AppTab::cast || !host->document())
        return;
    const DerivedData &derived = host->derived();
    CastViewInputs inputs;
    inputs.characters = derived.characters;
    // A part added in the Breakdown is called on the call sheets like any other: it needs a
    // performer and a tier as much as a speaking one, though it has no line.
    for (const QString &name : breakdownOnlyCast(derived))
        inputs.characters.emplace_back(name, 0);
    inputs.characterSceneIndex = derived.characterSceneIndex;
    for (const SceneBreakdown &scene : derived.breakdowns) {
        for (const QString &name : scene.cast)
            inputs.speakersInScenes.insert(name);
    }
    inputs.parse = derived.parse;
    inputs.storedProfiles = host->document()->value().castProfiles;
    m_view->setInputs(inputs);
}

void CastTab::storeProfile(const QString &name, const CastProfile &profile, const QString &actionName)
{
    Document *document = window() ? window()->document() : nullptr;
    if (!document)
        return;
    TolvexDocument value = document->value();
    value.castProfiles.insert(name, profile);
    // The profiles are one file of the document: past its size the next open would set every
    // profile aside. The view is given the profiles back as they stand.
    if (!DocumentGrowth::apply(*document, value, actionName, window()->prompts(),
                               QStringLiteral("The profile wasn\u2019t saved")))
        refresh();
}

void CastTab::removeProfile(const QString &name)
{
    Document *document = window() ? window()->document() : nullptr;
    if (!document)
        return;
    TolvexDocument value = document->value();
    value.castProfiles.remove(name);
    document->setValue(value, QStringLiteral("Remove Profile"));
    if (m_viewModel->selectedCharacter() == name)
        m_viewModel->setSelectedCharacter(std::nullopt);
}

} // namespace tolvex
