/*
 * Derives from a document what its views and exports read: parse, pages, breakdowns, lists of
 * scenes, characters and locations, runtime and the check report. rebuild does the whole chain in
 * order, since later steps read earlier results, and skips parsing and pagination when text and
 * title page are unchanged. titlePageChanged and breakdownOverridesChanged are narrower updates
 * that work on what a rebuild has left. carriedForward starts the next object with the caches and
 * the session's baseline, so that its rebuild can reuse them.
 */
#include "app/workspace/derived_data.h"

#include "production/export_naming.h"
#include "output/document_export_data.h"

#include "core/fountain_parser.h"
#include "core/page_geometry.h"
#include "core/runtime_estimator.h"
#include "core/text.h"
#include "core/title_page_hidden_text.h"
#include "document/scene_pairing.h"
#include "document/scene_rekey.h"
#include "document/tolvex_document.h"
#include "production/breakdown_engine.h"
#include "production/scene_key.h"
#include "scriptci/script_report.h"

#include <QCollator>

#include <algorithm>

namespace tolvex {

namespace {

// rebuild and titlePageChanged both paginate through here, so their pages are always made with the
// same geometry and options.
std::vector<PaginatedPage> paginate(const ParsedFountain &parsed)
{
    return PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), false);
}

// One counter for each thread: a rebuild on a worker thread does not show in the count read on
// another.
thread_local quint64 rebuildsHere = 0;

} // namespace

// Returns one breakdown for each scene heading, in script order, and reuses those whose key was
// seen in the previous call.
std::vector<SceneBreakdown> SceneBreakdownCache::build(const ParsedFountain &parsed)
{
    // A scene's breakdown reads only its heading and the elements up to the next heading. The
    // re-parse hands over the elements of scenes an edit left alone, ids and all, so a scene
    // whose elements carry the same ids as last time has the same breakdown.
    const std::vector<FountainElement> &elements = parsed.elements;
    std::vector<SceneBreakdown> result;
    QHash<quint64, SceneBreakdown> kept;
    // Elements before the first heading belong to no scene and are passed over. With headings at 2
    // and 5 among 8 elements, the scenes are [2, 5) and [5, 8).
    size_t start = 0;
    while (start < elements.size() && elements[start].type != FountainElementType::sceneHeading)
        ++start;
    while (start < elements.size()) {
        size_t end = start + 1;
        while (end < elements.size() && elements[end].type != FountainElementType::sceneHeading)
            ++end;
        // The key starts from the element count and takes in each id in turn. Multiplying before
        // each XOR makes the order of the ids matter as well as their values.
        quint64 key = end - start;
        for (size_t i = start; i < end; ++i)
            key = key * 1000003u ^ qHash(elements[i].id);
        const auto found = m_scenes.constFind(key);
        if (found != m_scenes.cend()) {
            result.push_back(*found);
        } else {
            ParsedFountain scene;
            scene.elements.assign(elements.begin() + std::ptrdiff_t(start), elements.begin() + std::ptrdiff_t(end));
            std::vector<SceneBreakdown> built = BreakdownEngine::build(scene);
            // An empty result still takes its place, so that position i in the list remains the
            // i-th heading. Scene indexes elsewhere count on that.
            result.push_back(built.empty() ? SceneBreakdown{} : std::move(built.front()));
        }
        kept.insert(key, result.back());
        start = end;
    }
    // Only keys met in this pass are kept, so scenes that were edited or deleted do not pile up in
    // the cache.
    m_scenes = std::move(kept);
    return result;
}

void DerivedData::rebuild(const TolvexDocument &document)
{
    ++rebuildsHere;
    // The script as last parsed (keys typed and taken back within the pause, a change that left
    // the text alone) keeps its parse, pages and lengths: the views holding them tell a new parse
    // from theirs by its address, and would otherwise measure the same script again.
    const bool sameScript =
        scriptBaseline && reparser.text() == document.text && parse->titlePage == document.titlePage;
    // The first rebuild always comes in here, because the baseline is not yet set. That test
    // stands first in sameScript, so parse is not dereferenced before a rebuild has filled it.
    if (!sameScript) {
        auto made = std::make_shared<ParsedFountain>(reparser.parse(document.text));
        // The title page comes from the document and must be on the parse before paginate reads
        // it. The parse is filled in completely before it is shared.
        made->titlePage = document.titlePage;
        parse = std::move(made);
        pages = std::make_shared<const std::vector<PaginatedPage>>(paginate(*parse));
        eighths = std::make_shared<const PageEighthsCalculator>(*parse, *pages);
    }
    const ParsedFountain &fresh = *parse;
    // Runs even for an unchanged script; the cache then supplies the scenes.
    breakdowns = breakdownCache.build(fresh);
    // The keys come from the plain breakdowns, before any override is applied. The cast index and
    // the locations below read the result with the overrides in it.
    breakdownsWithOverrides = applyBreakdownOverrides(breakdowns, SceneKey::keysForScenes(breakdowns),
                                                      document.breakdownOverrides);
    characterSceneIndex = buildCharacterSceneIndex(breakdownsWithOverrides);
    scenes = buildSceneList(fresh);
    characters = buildCharacterList(fresh);
    locations = buildLocationList(breakdownsWithOverrides);
    // bodyPageCount() reads parse and pages, so both must already be those of this script.
    runtimeEstimate = RuntimeEstimator::band(fresh.elements, bodyPageCount());
    navigatorEntries = ScreenplayNavigator::buildEntries(fresh, document.text);
    sidebarInlineNotes = NotesPanelView::extractNotes(fresh);

    // Headings without a source range are left out, so this list can be shorter than the scene
    // list and must not be indexed by scene number.
    sceneBoundaries.clear();
    for (const FountainElement &element : fresh.elements) {
        if (element.type == FountainElementType::sceneHeading && element.sourceRange)
            sceneBoundaries.push_back(int(element.sourceRange->start));
    }

    const ScriptReport report = ScriptReport::build(*pages, fresh.elements);
    // The first report becomes the baseline, so the first rebuild compares the script with itself.
    // The text is stored at the same moment because the baseline's scenes are read from it later.
    if (!scriptBaseline) {
        scriptBaseline = ScriptCI::Baseline(report);
        sessionStartText = document.text;
    }
    // Scenes that repeat a heading are told apart by their texts, read only when the checks ask.
    ScriptCI::SceneTexts texts;
    std::optional<std::vector<SceneRekey::SceneIdentity>> currentScenes;
    // Captures locals by reference, so texts must not be used after this call. The scenes are
    // split at the first question and reused for the rest; an index out of range gives no word
    // pairs.
    texts.current = [&](int index) {
        if (!currentScenes)
            currentScenes = SceneRekey::scenesOf(fresh, document.text.size());
        return index >= 0 && size_t(index) < currentScenes->size()
            ? ScenePairing::bodyWordsOf((*currentScenes)[size_t(index)], document.text)
            : SceneLikeness::WordPairs();
    };
    // Unlike the current scenes, these are kept in a member: the session's starting text stays the
    // same, so one split serves later rebuilds too.
    texts.baseline = [this](int index) {
        if (!sessionStartText)
            return SceneLikeness::WordPairs();
        if (!sessionStartScenes)
            sessionStartScenes = SceneRekey::scenesOf(*sessionStartText);
        return index >= 0 && size_t(index) < sessionStartScenes->size()
            ? ScenePairing::bodyWordsOf((*sessionStartScenes)[size_t(index)], *sessionStartText)
            : SceneLikeness::WordPairs();
    };
    scriptCIReport = ScriptCI::build(report, scriptBaseline, std::nullopt, texts);
}

// Parse, pages and lengths are shared, not made again, so a next rebuild with the same script
// keeps their addresses. The lists, the breakdowns and the check report are not carried over; they
// stay empty until that rebuild.
DerivedData DerivedData::carriedForward() const
{
    DerivedData next;
    next.parse = parse;
    next.pages = pages;
    next.eighths = eighths;
    next.reparser = reparser;
    next.breakdownCache = breakdownCache;
    next.scriptBaseline = scriptBaseline;
    next.sessionStartText = sessionStartText;
    next.sessionStartScenes = sessionStartScenes;
    return next;
}

quint64 DerivedData::rebuildsOnThisThread()
{
    return rebuildsHere;
}

// Needs an earlier rebuild, since it copies the existing parse. It counts as a rebuild in
// rebuildsOnThisThread().
void DerivedData::titlePageChanged(const TitlePageInfo &titlePage)
{
    ++rebuildsHere;
    // A view may hold the parse: the new title page goes on a copy. Only a script whose rebuild
    // costs little gets here, so the copy does too.
    auto retitled = std::make_shared<ParsedFountain>(*parse);
    retitled->titlePage = titlePage;
    parse = std::move(retitled);
    // The body's pages, and so the scenes' lengths, are the same under any title page.
    pages = std::make_shared<const std::vector<PaginatedPage>>(paginate(*parse));
}

void DerivedData::breakdownOverridesChanged(const BreakdownOverrides &overrides)
{
    // Starts again from the plain breakdowns and not from the last overridden ones, so an override
    // that was taken back leaves no trace in them.
    breakdownsWithOverrides = applyBreakdownOverrides(breakdowns, SceneKey::keysForScenes(breakdowns), overrides);
    characterSceneIndex = buildCharacterSceneIndex(breakdownsWithOverrides);
}

int DerivedData::bodyPageCount() const
{
    const int count = int(pages->size());
    // With a title page, 99 pages give 98; the lower bound keeps an empty page list at 0 instead
    // of -1.
    return std::max(0, parse->titlePage.isEmpty() ? count : count - 1);
}

QString DerivedData::runtimeBandText() const
{
    return runtimeEstimate.isEmpty() ? QStringLiteral("—") : runtimeEstimate;
}

// Takes a zero-based index. A scene with its own number shows that; otherwise, or when the index
// is out of range, the position counts from one, so 4 gives "5". Widening before the addition
// keeps the largest int from overflowing.
QString DerivedData::sceneLabel(int index) const
{
    if (index >= 0 && size_t(index) < breakdownsWithOverrides.size()) {
        const auto &number = breakdownsWithOverrides[size_t(index)].sceneNumber;
        if (number)
            return *number;
    }
    return QString::number(qint64(index) + 1);
}

// The call names the namespace because the member would otherwise hide the free function and call
// itself without end.
QString DerivedData::exportTitle(const TolvexDocument &document) const
{
    // The caches hold the document's title page: the title reads the same from either.
    return tolvex::exportTitle(document);
}

QString DerivedData::exportFileName(const TolvexDocument &document, const QString &extension) const
{
    // The title is the person's text; only the naming rule makes it a safe file name.
    return ExportNaming::fileName(exportTitle(document), std::nullopt, extension);
}

// Works on a copy, so the document stays as it is. Characters of the script without a profile get
// an empty one, while existing profiles stay, even for names the script no longer has.
CastProfiles DerivedData::reportCastProfiles(const TolvexDocument &document) const
{
    CastProfiles profiles = document.castProfiles;
    for (const auto &[name, count] : characters) {
        if (!profiles.contains(name))
            profiles.insert(name, CastProfile{});
    }
    return profiles;
}

std::vector<SceneBreakdown> DerivedData::applyBreakdownOverrides(const std::vector<SceneBreakdown> &breakdowns,
                                                                 const QList<SceneKey> &keys,
                                                                 const BreakdownOverrides &overrides)
{
    // Qualified for the same reason as in exportTitle: the unqualified name would find this member
    // again.
    return tolvex::applyBreakdownOverrides(breakdowns, keys, overrides);
}

// Scenes are walked in script order, so each name's references are in that order too. The stored
// index is zero-based and counts scenes.
QMap<QString, std::vector<CharacterSceneRef>> DerivedData::buildCharacterSceneIndex(
    const std::vector<SceneBreakdown> &breakdowns)
{
    QMap<QString, std::vector<CharacterSceneRef>> index;
    for (size_t i = 0; i < breakdowns.size(); ++i) {
        const SceneBreakdown &scene = breakdowns[i];
        for (const QString &name : scene.cast)
            index[name].push_back({int(i), scene.sceneNumber, scene.heading});
    }
    return index;
}

std::vector<SceneListEntry> DerivedData::buildSceneList(const ParsedFountain &parsed)
{
    std::vector<SceneListEntry> list;
    for (size_t i = 0; i < parsed.elements.size(); ++i) {
        const FountainElement &element = parsed.elements[i];
        // The stored number is the heading's place among all elements, not its scene index:
        // headings at elements 2 and 5 are stored as 2 and 5.
        if (element.type == FountainElementType::sceneHeading)
            list.push_back({int(i), element.text, element.sceneNumber});
    }
    return list;
}

// Counts character cues, not scenes. Cues named ANNA, BEN, CARL, BEN give BEN 2, ANNA 1, CARL 1.
std::vector<NameCount> DerivedData::buildCharacterList(const ParsedFountain &parsed)
{
    std::vector<NameCount> counts;   // first-seen order, so equal counts keep script order
    QHash<QString, size_t> position;
    for (const FountainElement &element : parsed.elements) {
        if (element.type != FountainElementType::character)
            continue;
        const QString name = BreakdownEngine::castName(element.text);
        const auto found = position.constFind(name);
        if (found != position.cend()) {
            ++counts[*found].second;
            continue;
        }
        position.insert(name, counts.size());
        counts.emplace_back(name, 1);
    }
    // Sorting moves the rows, so the indexes in position are no longer valid from here on.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const NameCount &a, const NameCount &b) { return a.second > b.second; });
    return counts;
}

std::vector<NameCount> DerivedData::buildLocationList(const std::vector<SceneBreakdown> &breakdowns)
{
    std::vector<NameCount> rows;
    QHash<QString, size_t> position;
    int unknown = 0;
    for (const SceneBreakdown &scene : breakdowns) {
        const QString location = scene.location.trimmed();
        if (location.isEmpty()) {
            ++unknown;
            continue;
        }
        // The uppercased form serves only for matching; the row keeps the spelling met first.
        // "Kitchen" followed by "KITCHEN" gives one row, "Kitchen" with 2.
        const QString key = text::uppercased(location);
        const auto found = position.constFind(key);
        if (found != position.cend()) {
            ++rows[*found].second;
            continue;
        }
        position.insert(key, rows.size());
        rows.emplace_back(location, 1);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&collator](const NameCount &a, const NameCount &b) {
        // Most scenes first, then by name without regard to case.
        if (a.second != b.second)
            return a.second > b.second;
        return collator.compare(a.first, b.first) < 0;
    });
    // Added after the sort, so this row stays last however many scenes it counts.
    if (unknown > 0)
        rows.emplace_back(QStringLiteral("Unknown / Unspecified"), unknown);
    return rows;
}

} // namespace tolvex
