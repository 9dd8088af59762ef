// Everything a document window derives from its script, kept equal to the document: the parse,
// pages, breakdowns with overrides, scene, character and location lists, runtime band,
// navigator rows, sidebar notes and script checks.
#pragma once

#include "app/workspace/notes_extraction.h"
#include "app/workspace/screenplay_navigator.h"
#include "core/cast_profile.h"
#include "core/fountain_element.h"
#include "core/fountain_reparser.h"
#include "core/pagination_engine.h"
#include "document/scene_rekey.h"
#include "document/shown_scenes.h"
#include "production/breakdown_override_data.h"
#include "production/page_eighths.h"
#include "production/scene_breakdown.h"
#include "scriptci/script_checks.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tolvex {

struct TolvexDocument;

struct CharacterSceneRef
{
    int sceneIdx = 0;
    std::optional<QString> sceneNumber;
    QString heading;
    friend bool operator==(const CharacterSceneRef &, const CharacterSceneRef &) = default;
};

struct SceneListEntry
{
    int index = 0;   ///< position of the heading among all parsed elements
    QString heading;
    std::optional<QString> number;
    friend bool operator==(const SceneListEntry &, const SceneListEntry &) = default;
};

using NameCount = std::pair<QString, int>;

/// The scene breakdowns of a parse, built again only for the scenes whose elements changed.
class SceneBreakdownCache
{
public:
    /// What `BreakdownEngine::build` gives for `parsed`.
    [[nodiscard]] std::vector<SceneBreakdown> build(const ParsedFountain &parsed);

private:
    QHash<quint64, SceneBreakdown> m_scenes;   ///< by the ids of a scene's elements
};

/// The caches of one window. A plain value: the window owns one and reads it to draw.
struct DerivedData
{
    /// The parse, shared with the views that keep one (the Preview tab) the way the pages are:
    /// a copy of a long script's parse held the window's thread for tens of milliseconds at each
    /// visit. Never null, and never changed once made: a new title page gets a parse of its own.
    std::shared_ptr<const ParsedFountain> parse = std::make_shared<const ParsedFountain>();
    /// The pages, shared with the views that show them: the Preview tab takes them as they are,
    /// where a copy of a long script's pages held the window's thread for tens of milliseconds.
    /// Never null.
    std::shared_ptr<const std::vector<PaginatedPage>> pages = std::make_shared<const std::vector<PaginatedPage>>();
    /// Each scene's length in eighths, measured on the pages: shared with the tabs that show
    /// lengths (Schedule, Stripboard, the Breakdown's locations), which would otherwise paginate
    /// a long script again on the window's thread. Made with the parse; never null.
    std::shared_ptr<const PageEighthsCalculator> eighths =
        std::make_shared<const PageEighthsCalculator>(ParsedFountain{}, std::vector<PaginatedPage>{});
    std::vector<SceneBreakdown> breakdowns;
    std::vector<SceneBreakdown> breakdownsWithOverrides;
    QMap<QString, std::vector<CharacterSceneRef>> characterSceneIndex;
    std::vector<SceneListEntry> scenes;
    std::vector<NameCount> characters;
    std::vector<NameCount> locations;
    QString runtimeEstimate;
    std::optional<ScriptCI::BuildReport> scriptCIReport;
    std::optional<ScriptCI::Baseline> scriptBaseline;   ///< taken at the first full rebuild
    std::optional<QString> sessionStartText;            ///< the text at the first full rebuild
    /// The scenes of sessionStartText, found the first time the checks ask for one's text.
    std::optional<std::vector<SceneRekey::SceneIdentity>> sessionStartScenes;
    std::vector<int> sceneBoundaries;
    std::vector<NavigatorEntry> navigatorEntries;
    std::vector<NotesPanelView::Note> sidebarInlineNotes;
    /// Keeps the last parse so that the next text re-parses only the scenes its edit touched.
    /// The text is the body alone: the title page is stored apart.
    FountainReparser reparser{FountainReparser::Reading::body};
    SceneBreakdownCache breakdownCache;

    /// Re-derives every cache from the document's text, title page and overrides. The first
    /// call also takes the baseline the script checks compare against. A script that reads as
    /// the one last parsed keeps the parse, pages and lengths it had, the same objects.
    void rebuild(const TolvexDocument &document);
    /// What a rebuild made elsewhere starts from: the state the next rebuild reuses (the last
    /// parse, its pages and lengths, the breakdowns by scene, the checks' baseline) without the caches it
    /// derives again.
    [[nodiscard]] DerivedData carriedForward() const;
    /// How many rebuilds the calling thread has run, counting the pages cut again for a new title
    /// page: which thread the window's caches are derived on.
    [[nodiscard]] static quint64 rebuildsOnThisThread();
    /// Only the title page changed: it replaces the one in the parse and the pages are cut again;
    /// the runtime band, checks and navigator wait for the next text change.
    void titlePageChanged(const TitlePageInfo &titlePage);
    /// Only the overrides changed: re-applies them and rebuilds the character-scene index.
    void breakdownOverridesChanged(const BreakdownOverrides &overrides);

    /// The scenes of the script these caches were made from, for a list made of them to name
    /// its scenes by once the script moved on (Document::sceneAsItStands).
    [[nodiscard]] ShownScenes shownScenes() const { return ShownScenes::of(parsed(), reparser.text()); }
    [[nodiscard]] const ParsedFountain &parsed() const { return *parse; }
    [[nodiscard]] const std::vector<PaginatedPage> &paginatedPages() const { return *pages; }
    /// Pages less the title page, never below 0.
    [[nodiscard]] int bodyPageCount() const;
    /// The runtime band, or "—" when there is none.
    [[nodiscard]] QString runtimeBandText() const;
    /// The scene number of the scene at `index` when it has one, else index + 1 in decimal.
    [[nodiscard]] QString sceneLabel(int index) const;
    /// The document's suggested save name, else the cached title as plain text (trimmed), else
    /// "Untitled", also when the title holds nothing but markup or notes.
    [[nodiscard]] QString exportTitle(const TolvexDocument &document) const;
    [[nodiscard]] QString exportFileName(const TolvexDocument &document, const QString &extension) const;
    /// The document's profiles plus a default profile for every listed character without one.
    [[nodiscard]] CastProfiles reportCastProfiles(const TolvexDocument &document) const;

    [[nodiscard]] static std::vector<SceneBreakdown> applyBreakdownOverrides(
        const std::vector<SceneBreakdown> &breakdowns, const QList<SceneKey> &keys,
        const BreakdownOverrides &overrides);
    [[nodiscard]] static QMap<QString, std::vector<CharacterSceneRef>> buildCharacterSceneIndex(
        const std::vector<SceneBreakdown> &breakdowns);
    [[nodiscard]] static std::vector<SceneListEntry> buildSceneList(const ParsedFountain &parsed);
    /// Cue names without parenthesised extensions, counted as spelled, most cues first.
    [[nodiscard]] static std::vector<NameCount> buildCharacterList(const ParsedFountain &parsed);
    /// Locations grouped without regard to case, most scenes first, "Unknown / Unspecified" last.
    [[nodiscard]] static std::vector<NameCount> buildLocationList(const std::vector<SceneBreakdown> &breakdowns);
};

} // namespace tolvex
