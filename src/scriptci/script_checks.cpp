/*
 * Runs a set of checks over a script report and works out what changed since a stored baseline.
 * build ties the two together: runChecks gives the verdicts, delta the changes, and
 * BuildReport::passed sums up the verdicts without counting advisory ones. A Baseline keeps the
 * same digest of the scenes that delta draws from the current report, namely maps keyed by scene
 * number and parallel lists for the scenes without one, so the earlier script itself is not
 * needed. Scenes whose number came or went are matched by heading in pairedScenes, with scene
 * texts to choose among repeats where both sides can supply them. The results go to JSON and back,
 * and a baseline that lacks the heading and index fields still loads, with coarser answers from
 * delta.
 */
#include "scriptci/script_checks.h"

#include "core/decoding_error.h"
#include "core/json_coding.h"
#include "core/regex.h"
#include "core/text.h"
#include "production/word_weights.h"
#include "scriptci/script_text.h"
#include "scriptci/sequence_diff.h"
#include "scriptci/stored_int.h"

#include <QHash>
#include <QSet>
#include <QJsonArray>

#include <algorithm>
#include <unordered_map>

namespace tolvex::ScriptCI {

namespace {

// The prefixes are in upper case, so the heading is raised first and "int. house" counts as a
// slugline.
bool beginsWithSlugline(const QString &heading)
{
    const QString upper = text::uppercased(heading);
    return std::any_of(sluglinePrefixes().begin(), sluglinePrefixes().end(),
                       [&upper](const QString &prefix) { return upper.startsWith(prefix); });
}

QString escapedItem(const QString &item)
{
    QString out;
    out.reserve(item.size() + 2);
    out += u'"';
    for (const QChar qc : item) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\0': out += QLatin1String("\\0"); break;
        default:
            // Control characters all lie in the BMP, so code units are enough here.
            if (c < 0x20 || (c >= 0x7F && c < 0xA0))
                out += QLatin1String("\\u{") + QString::number(uint(c), 16) + u'}';
            else
                out += qc;
        }
    }
    out += u'"';
    return out;
}

// Takes the list by value, so the caller's own order is left alone unless the result is assigned
// back.
QStringList sortedByScalars(QStringList list)
{
    std::sort(list.begin(), list.end(), scalarLess);
    return list;
}

/// Number -> start page of the numbered scenes; a repeated number keeps its last scene.
QMap<QString, int> startPagesByNumber(const ScriptReport &report)
{
    QMap<QString, int> pages;
    for (const ScriptReport::Scene &scene : report.scenes) {
        if (!scene.number.isEmpty())
            pages.insert(scene.number, scene.startPage);
    }
    return pages;
}

// Keeps the last scene of a repeated number, as startPagesByNumber and sceneIndexByNumberOf do.
// The three must agree on this: page, heading and index looked up under one number then describe
// the same scene.
QMap<QString, QString> headingsByNumberOf(const ScriptReport &report)
{
    QMap<QString, QString> headings;
    for (const ScriptReport::Scene &scene : report.scenes) {
        if (!scene.number.isEmpty())
            headings.insert(scene.number, scene.heading);
    }
    return headings;
}

QMap<QString, int> sceneIndexByNumberOf(const ScriptReport &report)
{
    QMap<QString, int> indexes;
    for (const ScriptReport::Scene &scene : report.scenes) {
        if (!scene.number.isEmpty())
            indexes.insert(scene.number, scene.index);
    }
    return indexes;
}

/// The scenes without a number, in script order.
std::vector<const ScriptReport::Scene *> unnumberedScenesOf(const ScriptReport &report)
{
    // The pointers lead into report.scenes, so they hold only while the report lives and its scene
    // list is not changed.
    std::vector<const ScriptReport::Scene *> scenes;
    for (const ScriptReport::Scene &scene : report.scenes) {
        if (scene.number.isEmpty())
            scenes.push_back(&scene);
    }
    return scenes;
}

QStringList unnumberedHeadingsOf(const ScriptReport &report)
{
    QStringList headings;
    for (const ScriptReport::Scene *scene : unnumberedScenesOf(report))
        headings << scene->heading;
    return headings;
}

// Walks the same scenes as unnumberedHeadingsOf, so entry k here and entry k there belong to one
// scene. SceneSide relies on that when it asks for a text by position.
QList<int> unnumberedSceneIndexesOf(const ScriptReport &report)
{
    QList<int> indexes;
    for (const ScriptReport::Scene *scene : unnumberedScenesOf(report))
        indexes << scene->index;
    return indexes;
}

/// Scenes of one version, for pairing with another's: each one's heading and, where known, its
/// scene index for asking its text.
struct SceneSide
{
    QStringList headings;
    QList<int> indexes;   ///< empty when unknown
    // Not owned: the function has to outlive this object. In delta it belongs to the caller's
    // SceneTexts.
    const std::function<SceneLikeness::WordPairs(int)> *text = nullptr;

    // The pointer and the function behind it may each be empty, so both are tested. If the lists
    // differ in length, position k no longer leads to the right scene, and the texts of the whole
    // side are given up rather than risk asking for the wrong one.
    [[nodiscard]] bool hasTexts() const { return text && *text && indexes.size() == headings.size(); }
};

/// For each scene of `later`, whether it pairs with one of `earlier` that reads the same heading.
/// Of scenes that repeat a heading, as many pair as both sides have; which ones is decided by
/// their texts where known (the most alike), else by the order they stand in (a longest common
/// subsequence): of two scenes that read the same, the one standing where the earlier one stood
/// is the one that was there, the other is new.
std::vector<bool> pairedScenes(const SceneSide &earlier, const SceneSide &later)
{
    // Both sides share this table, so equal numbers mean equal headings across them. A known
    // heading keeps its number and a new one gets the next free: headings A, B, A become 0, 1, 0.
    QHash<QString, int> symbols;
    const auto intern = [&symbols](const QStringList &headings) {
        std::vector<int> ids;
        ids.reserve(size_t(headings.size()));
        for (const QString &heading : headings)
            ids.push_back(*symbols.insert(heading, symbols.value(heading, int(symbols.size()))));
        return ids;
    };
    const std::vector<int> earlierIds = intern(earlier.headings);
    const std::vector<int> laterIds = intern(later.headings);
    const detail::EditScript script = detail::shortestEditScript(earlierIds, laterIds);
    // What the edit script neither removes nor inserts is the common subsequence, and walking both
    // lists in step recovers its index pairs. With earlier ids 0, 1, later ids 0, 0, 1 and an
    // insertion at 1, the pairs are (0, 0) and (1, 2). Each cursor looks only at its next entry,
    // so removals and insertions have to be in ascending order.
    SceneLikeness::Pairs inOrder;
    {
        size_t removal = 0;
        size_t insertion = 0;
        size_t i = 0;
        size_t j = 0;
        // Once one side runs out, the rest of the other can only be removals or insertions, so
        // there is nothing left to pair.
        while (i < earlierIds.size() && j < laterIds.size()) {
            if (removal < script.removals.size() && script.removals[removal] == qsizetype(i)) {
                ++removal;
                ++i;
            } else if (insertion < script.insertions.size() && script.insertions[insertion] == qsizetype(j)) {
                ++insertion;
                ++j;
            } else {
                inOrder.emplace_back(i++, j++);
            }
        }
    }

    // Scenes grouped by heading: where the later side has no more scenes than the earlier, every
    // one pairs; only a group with more has a choice to make, and only there are texts asked for.
    QHash<int, std::vector<size_t>> earlierBySymbol;
    QHash<int, std::vector<size_t>> laterBySymbol;
    for (size_t i = 0; i < earlierIds.size(); ++i)
        earlierBySymbol[earlierIds[i]].push_back(i);
    for (size_t j = 0; j < laterIds.size(); ++j)
        laterBySymbol[laterIds[j]].push_back(j);
    // A measure compares a text with a text, so texts known on one side alone are of no use.
    const bool texts = earlier.hasTexts() && later.hasTexts();
    // These must stay containers whose elements do not move on growth. The weights are built from
    // pointers into laterTexts, and measure holds references to two entries at once;
    // std::unordered_map keeps both valid through a rehash.
    std::unordered_map<size_t, SceneLikeness::WordPairs> earlierTexts;
    std::unordered_map<size_t, SceneLikeness::WordPairs> laterTexts;
    // Fetches a scene's text on first use and keeps it, since one scene is measured against
    // several others.
    const auto textOf = [](const SceneSide &side, std::unordered_map<size_t, SceneLikeness::WordPairs> &cache,
                           size_t at) -> const SceneLikeness::WordPairs & {
        auto found = cache.find(at);
        if (found == cache.end())
            found = cache.emplace(at, (*side.text)(side.indexes[qsizetype(at)])).first;
        return found->second;
    };
    // Runs parallel to later.headings. An entry left false is a scene without a partner, which
    // delta reports as added or removed.
    std::vector<bool> paired(size_t(later.headings.size()), false);
    std::vector<SceneLikeness::Candidate> candidates;
    for (auto group = laterBySymbol.cbegin(); group != laterBySymbol.cend(); ++group) {
        const std::vector<size_t> &laterGroup = group.value();
        // A heading the earlier side lacks gives an empty list here. The later group is then the
        // larger, no candidates arise, and its scenes stay unpaired.
        const std::vector<size_t> earlierGroup = earlierBySymbol.value(group.key());
        if (laterGroup.size() <= earlierGroup.size()) {
            for (const size_t j : laterGroup)
                paired[j] = true;
            continue;
        }
        // What most of the scenes under this heading now hold (the name of who is in all of
        // them, "the") tells none of them apart.
        SceneLikeness::WordWeights weights;
        if (texts) {
            std::vector<const SceneLikeness::WordPairs *> group;
            for (const size_t j : laterGroup)
                group.push_back(&textOf(later, laterTexts, j));
            weights = SceneLikeness::WordWeights(group);
        }
        // Candidates are formed only within one heading, so scenes with different headings cannot
        // pair. One earlier and two later scenes give two candidates, of which one can win.
        // Without texts they all carry the same default measure, which leaves inOrder to tell them
        // apart.
        for (const size_t i : earlierGroup) {
            for (const size_t j : laterGroup) {
                const SceneLikeness::Measure measure =
                    texts ? weights.measure(textOf(earlier, earlierTexts, i), textOf(later, laterTexts, j))
                          : SceneLikeness::Measure{};
                candidates.push_back({i, j, measure.likeness, measure.margin});
            }
        }
    }
    for (const auto &[i, j] : SceneLikeness::pairMostAlike(std::move(candidates), inOrder))
        paired[j] = true;
    return paired;
}

// Counts all failures but names at most five. With ten scenes and seven bad headings the detail
// starts "3/10 parse; bad: " and lists the first five. A report without scenes passes.
Check sluglineCheck(const ScriptReport &report)
{
    QStringList failing;
    int failures = 0;
    for (const ScriptReport::Scene &scene : report.scenes) {
        if (beginsWithSlugline(scene.heading))
            continue;
        ++failures;
        // An unnumbered scene is named by its heading: an empty entry would not tell the writer
        // which scene to look at.
        if (failing.size() < 5)
            failing << (scene.number.isEmpty() ? scene.heading : scene.number);
    }
    QString detail = QString::number(report.sceneCount - failures) + u'/' + QString::number(report.sceneCount)
            + QLatin1String(" parse");
    if (failures > 0)
        detail += QLatin1String("; bad: ") + listForm(failing);
    return {QStringLiteral("sluglines parse"), failures == 0, detail, false};
}

// Scenes without a number are skipped, so a script that has none passes with "0 numbered; no
// dupes". Scenes numbered 1, 2, 2 fail with "3 numbered" and a single entry for 2.
Check uniqueNumbersCheck(const ScriptReport &report)
{
    QHash<QString, int> counts;
    int numbered = 0;
    for (const ScriptReport::Scene &scene : report.scenes) {
        if (scene.number.isEmpty())
            continue;
        ++numbered;
        ++counts[scene.number];
    }
    QStringList duplicates;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1)
            duplicates << it.key();
    }
    // QHash iterates in no dependable order; without the sort, the same script could give a
    // different detail text from one run to the next.
    duplicates = sortedByScalars(duplicates);
    QString detail = QString::number(numbered) + QLatin1String(" numbered");
    detail += duplicates.isEmpty() ? QStringLiteral("; no dupes") : QLatin1String("; dupes: ") + listForm(duplicates);
    return {QStringLiteral("scene numbers unique"), duplicates.isEmpty(), detail, false};
}

Check titlePageCheck(const ScriptReport &report)
{
    const QString detail = QString::number(report.sheetCount)
            + (report.sheetCount == 1 ? QLatin1String(" sheet vs ") : QLatin1String(" sheets vs "))
            + QString::number(report.pageCount) + QLatin1String(" body");
    // An empty script has no body and no title page yet: nothing to warn the writer about, and
    // nothing that passed either. The check stands aside, as an advisory one that does not apply.
    if (report.pageCount == 0 && report.sheetCount == 0)
        return {QStringLiteral("title page present"), false, detail + QStringLiteral(" \u2014 nothing to check yet"), true};
    // A title page shows as a sheet beyond the body pages: 91 sheets against 90 body pages pass,
    // 90 against 90 fail.
    return {QStringLiteral("title page present"), report.pageCount < report.sheetCount, detail, false};
}

// Asks for an exact match, so "registry=90, derived=91" fails just as a larger gap would. It is
// not advisory and therefore counts in BuildReport::passed.
Check pageCountCheck(const ScriptReport &report, int expected)
{
    const QString detail = QLatin1String("registry=") + QString::number(expected) + QLatin1String(", derived=")
            + QString::number(report.pageCount);
    return {QStringLiteral("canonical page count in sync"), expected == report.pageCount, detail, false};
}

// Advisory in both outcomes, so a vague place cannot fail a build. Headings without a slugline
// prefix are passed over because sluglineCheck already reports them. All hits are counted, but
// only the first three are quoted.
Check locationsCheck(const ScriptReport &report)
{
    QStringList examples;
    int counted = 0;
    for (const ScriptReport::Scene &scene : report.scenes) {
        if (!beginsWithSlugline(scene.heading) || !isUnderspecified(scene.heading))
            continue;
        ++counted;
        if (examples.size() < 3)
            examples << text::uppercased(scene.heading);
    }
    if (counted == 0)
        return {QStringLiteral("locations specified"), true, QStringLiteral("every slugline names a place"), true};
    const QString detail = QString::number(counted) + QLatin1String(" underspecified (e.g. ")
            + examples.join(QStringLiteral(" \u00B7 "))
            + QStringLiteral(") \u2014 consider a name/region for scouting");
    return {QStringLiteral("locations specified"), false, detail, true};
}

// Serves for any map from scene number to int; Baseline::toJson uses it for the scene indexes as
// well as the start pages.
QJsonObject pagesToJson(const QMap<QString, int> &pages)
{
    QJsonObject object;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

// Used only to ask whether any prefix fits, so the order is of no account. The blank in "INT "
// matters: it lets "INT HOUSE" through but not a heading that starts with "INTERIOR".
const QStringList &sluglinePrefixes()
{
    static const QStringList prefixes{QStringLiteral("INT."), QStringLiteral("EXT."), QStringLiteral("EST."),
                                      QStringLiteral("I/E"),  QStringLiteral("INT/EXT"), QStringLiteral("INT "),
                                      QStringLiteral("EXT ")};
    return prefixes;
}

// Here the order matters, because isUnderspecified strips the first prefix that fits. Were "INT."
// ahead of "INT./EXT.", the heading "INT./EXT. ROAD" would leave "/EXT. ROAD", and EXT would pass
// for a specific place name.
const QStringList &locationPrefixes()
{
    static const QStringList prefixes{QStringLiteral("INT./EXT."), QStringLiteral("INT/EXT."),
                                      QStringLiteral("EXT./INT."), QStringLiteral("EST."),
                                      QStringLiteral("I/E."),      QStringLiteral("INT."),
                                      QStringLiteral("EXT."),      QStringLiteral("INT "),
                                      QStringLiteral("EXT ")};
    return prefixes;
}

// Compared with the whole text after the last dash, not word by word, which is why "MOMENTS LATER"
// needs its own entry beside "LATER".
const QSet<QString> &timeOfDayWords()
{
    static const QSet<QString> words{
        QStringLiteral("DAY"),       QStringLiteral("NIGHT"),      QStringLiteral("MORNING"),
        QStringLiteral("EVENING"),   QStringLiteral("AFTERNOON"),  QStringLiteral("DUSK"),
        QStringLiteral("DAWN"),      QStringLiteral("LATER"),      QStringLiteral("CONTINUOUS"),
        QStringLiteral("SAME"),      QStringLiteral("MOMENTS LATER"), QStringLiteral("SUNSET"),
        QStringLiteral("SUNRISE"),
    };
    return words;
}

// Words that decide nothing: they neither make a place specific nor count as naming one. Entries
// must be in upper case, since they are looked up in a heading that has been raised.
const QSet<QString> &fillerWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *word : {"A", "AN", "THE", "SOME", "NEAR", "AT", "OF", "ON", "IN", "BY", "OUTSIDE",
                                 "INSIDE", "OFF", "ALONG", "DOWN", "UP", "TO", "AND", "OLD", "ABANDONED",
                                 "EMPTY", "DARK", "SMALL", "LARGE"})
            set.insert(QLatin1String(word));
        return set;
    }();
    return words;
}

// Looked up one word at a time, hence PARKING and LOT as separate entries. Adding a word here
// makes more headings underspecified, because a single word outside this set and the fillers is
// enough to make a place specific.
const QSet<QString> &genericPlaceWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *word :
             {"MOUNTAIN", "MOUNTAINS", "MOUNTAINSIDE", "ROAD", "HIGHWAY", "FREEWAY", "ROUTE", "BOULEVARD",
              "PATH", "TRAIL", "BRIDGE", "TUNNEL", "OVERPASS", "FOREST", "WOODS", "JUNGLE", "BEACH", "SHORE",
              "COAST", "LAKE", "RIVER", "OCEAN", "SEA", "DESERT", "FIELD", "MEADOW", "HILL", "HILLS", "VALLEY",
              "CLIFF", "CLIFFS", "CAVE", "COUNTRYSIDE", "WILDERNESS", "PARK", "PARKING", "LOT", "HOUSE", "HOME",
              "BUILDING", "WAREHOUSE", "FACTORY", "APARTMENT", "MANSION", "ESTATE", "CABIN", "SHACK", "BARN"})
            set.insert(QLatin1String(word));
        return set;
    }();
    return words;
}

// True when a place is named by generic words alone, fillers aside. "EXT. OLD MOUNTAIN ROAD -
// NIGHT" loses its prefix and its time of day, OLD is skipped, MOUNTAIN and ROAD are generic, so
// the answer is true. In "EXT. CEDAR ROAD" the word CEDAR ends the search with false.
bool isUnderspecified(QStringView heading)
{
    // Trimming comes before the prefix test, since startsWith would miss a prefix behind a leading
    // blank.
    QString place = detail::trimmedOfInlineBlanks(text::uppercased(heading.toString())).toString();
    for (const QString &prefix : locationPrefixes()) {
        if (place.startsWith(prefix)) {
            place.remove(0, prefix.size());
            break;
        }
    }
    // Only the last part is considered, and it is cut only when it is a time of day. "INT. HOUSE -
    // KITCHEN - DAY" loses " - DAY" but keeps KITCHEN, which makes it specific. The blanks around
    // the dash are required, so a hyphenated word stays whole.
    const qsizetype dash = place.lastIndexOf(QLatin1String(" - "));
    if (dash >= 0) {
        const QString tail = place.mid(dash + 3).trimmed();
        if (timeOfDayWords().contains(tail))
            place.truncate(dash);
    }

    // Words are runs of letters and apostrophes; digits and punctuation only separate them.
    static const Regex wordPattern(u"[\\p{L}']+");
    // Set once a generic word has been seen. Digits are not part of words, so "EXT. HIGHWAY 9"
    // comes down to HIGHWAY and counts as underspecified.
    bool anyWord = false;
    for (const Regex::Match &match : wordPattern.allMatches(place)) {
        QStringView word = QStringView(place).mid(match.start, match.length());
        // Apostrophes at the ends are quotation marks as far as the lookup goes: 'HOUSE' must be
        // found as HOUSE. One inside a word stays. A run made of apostrophes alone ends up empty
        // and is skipped below.
        while (!word.isEmpty() && word.front() == u'\'')
            word = word.mid(1);
        while (!word.isEmpty() && word.back() == u'\'')
            word.chop(1);
        if (word.isEmpty())
            continue;
        const QString w = word.toString();
        if (fillerWords().contains(w))
            continue;
        if (!genericPlaceWords().contains(w))
            return false;
        anyWord = true;
    }
    // Still false if there were only fillers or no words at all: "INT. - DAY" is left with an
    // empty place and is not reported as vague.
    return anyWord;
}

// Orders scene numbers as text, not by value, so "10" comes before "2". The result does not depend
// on the locale, which keeps stored lists the same on every machine.
bool scalarLess(const QString &a, const QString &b)
{
    // UTF-16 order equals code point order except that surrogates (supplementary characters) must
    // sort after U+E000..U+FFFF; shifting the two ranges at the first difference fixes that.
    const auto rank = [](char16_t c) -> int {
        if (c < 0xD800)
            return c;
        // U+E000..U+FFFF moves down to 0xD800..0xF7FF and the surrogates up to 0xF800..0xFFFF, so
        // no two units share a rank. U+FFFD ranks 0xF7FD, below the lead surrogate 0xD83D at
        // 0xF83D. Two surrogates shift by the same amount and keep their order.
        return c >= 0xE000 ? c - 0x800 : c + 0x2000;
    };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return rank(a[i].unicode()) < rank(b[i].unicode());
    }
    // With no difference in the common part, the shorter one goes first: "12" before "12A". Equal
    // strings give false, as std::sort requires.
    return a.size() < b.size();
}

// Gives ["1", "2A"] for two items and [] for none.
QString listForm(const QStringList &items)
{
    QStringList quoted;
    quoted.reserve(items.size());
    for (const QString &item : items)
        quoted << escapedItem(item);
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

// Uses the same helpers that delta applies to the current report, so both sides treat repeated and
// missing numbers alike. A change to one of those helpers also changes how baselines already
// stored compare with new reports.
Baseline::Baseline(const ScriptReport &report)
    : pageCount(report.pageCount)
    , sceneCount(report.sceneCount)
    , runtimeBand(report.runtimeBand)
    , scenePages(startPagesByNumber(report))
    , headingsByNumber(headingsByNumberOf(report))
    , unnumberedHeadings(unnumberedHeadingsOf(report))
    , sceneIndexByNumber(sceneIndexByNumberOf(report))
    , unnumberedSceneIndexes(unnumberedSceneIndexesOf(report))
{
}

// The order of the checks is fixed. Without an expected page count its check is left out
// altogether rather than passed or failed; an expected count of 0 is still a value and is checked.
std::vector<Check> runChecks(const ScriptReport &report, std::optional<int> expectedPageCount)
{
    std::vector<Check> checks{sluglineCheck(report), uniqueNumbersCheck(report), titlePageCheck(report)};
    if (expectedPageCount)
        checks.push_back(pageCountCheck(report, *expectedPageCount));
    checks.push_back(locationsCheck(report));
    return checks;
}

// Sorts scene numbers into five lists. A number found only now is numbered if it pairs with a
// scene the baseline had unnumbered, else added; one found only in the baseline is unnumbered if
// its scene still stands without a number, else removed; one found in both is moved if its start
// page differs. No baseline gives nullopt, which stays distinct from a delta with nothing in it.
std::optional<Delta> delta(const ScriptReport &report, const std::optional<Baseline> &baseline,
                           const SceneTexts &texts)
{
    if (!baseline)
        return std::nullopt;
    const QMap<QString, int> current = startPagesByNumber(report);
    Delta result;
    result.pagesFrom = baseline->pageCount;
    result.pagesTo = report.pageCount;
    result.scenesFrom = baseline->sceneCount;
    result.scenesTo = report.sceneCount;
    result.bandFrom = baseline->runtimeBand;
    result.bandTo = report.runtimeBand;
    // A number that appeared on a scene that was there unnumbered, or went from a scene that is
    // still there, numbers or clears a scene; it neither adds nor removes one. Scenes are paired
    // by heading, and by text among those that repeat one, so a new scene that repeats an old
    // heading is the one reported added.
    const QMap<QString, QString> headingByNumber = headingsByNumberOf(report);
    const QMap<QString, int> indexByNumber = sceneIndexByNumberOf(report);
    QStringList freshNumbers;
    // freshNumbers, fresh.headings and fresh.indexes grow together, so position k means the same
    // scene in all three and in the pairing result.
    SceneSide fresh{{}, {}, &texts.current};
    QSet<QString> seen;
    for (const ScriptReport::Scene &scene : report.scenes) {
        if (scene.number.isEmpty() || seen.contains(scene.number))
            continue;
        seen.insert(scene.number);
        const auto before = baseline->scenePages.constFind(scene.number);
        if (before == baseline->scenePages.cend()) {
            freshNumbers << scene.number;
            // Taken from the maps and not from the scene at hand: under a repeated number the loop
            // stops at the first scene, while the maps and the compared page describe the last.
            fresh.headings << headingByNumber.value(scene.number);
            fresh.indexes << indexByNumber.value(scene.number);
        } else if (before.value() != current.value(scene.number)) {
            // Moved refers to the start page, not to the order of scenes. A scene pushed from page
            // 12 to 13 by longer text before it is listed too.
            result.moved << scene.number;
        }
    }
    const SceneSide unnumberedThen{baseline->unnumberedHeadings, baseline->unnumberedSceneIndexes, &texts.baseline};
    // The fresh numbers are the later side, as the answer is wanted for them. If the baseline had
    // one unnumbered scene under a heading and two fresh numbers now carry it, one becomes
    // numbered and the other added.
    const std::vector<bool> wasThere = pairedScenes(unnumberedThen, fresh);
    for (qsizetype k = 0; k < freshNumbers.size(); ++k)
        (wasThere[size_t(k)] ? result.numbered : result.added) << freshNumbers[k];

    // The numbers gone, in the order their scenes stood (by start page, then by number).
    QStringList goneNumbers;
    for (auto it = baseline->scenePages.cbegin(); it != baseline->scenePages.cend(); ++it) {
        if (!current.contains(it.key()))
            goneNumbers << it.key();
    }
    // The map hands out its keys as text, "10" before "2". Pairing without texts goes by the order
    // in which scenes stand, so that order has to be restored first.
    std::stable_sort(goneNumbers.begin(), goneNumbers.end(), [&baseline](const QString &a, const QString &b) {
        const int pageA = baseline->scenePages.value(a);
        const int pageB = baseline->scenePages.value(b);
        return pageA != pageB ? pageA < pageB : scalarLess(a, b);
    });
    SceneSide gone{{}, {}, &texts.baseline};
    for (const QString &number : goneNumbers) {
        gone.headings << baseline->headingsByNumber.value(number);
        // A number with no stored index adds nothing, which leaves indexes shorter than headings
        // and makes hasTexts false. A default of 0 would instead fetch the text of some other
        // scene.
        if (baseline->sceneIndexByNumber.contains(number))
            gone.indexes << baseline->sceneIndexByNumber.value(number);
    }
    const SceneSide unnumberedNow{unnumberedHeadingsOf(report), unnumberedSceneIndexesOf(report), &texts.current};
    // The roles are swapped against the call above: today's unnumbered scenes act as the earlier
    // side, because the result has one entry per scene of the second argument and the question is
    // about the gone numbers.
    const std::vector<bool> stillThere = pairedScenes(unnumberedNow, gone);
    for (qsizetype k = 0; k < goneNumbers.size(); ++k) {
        // A baseline stored before headings were kept cannot tell a cleared number from a removed scene.
        const bool cleared = stillThere[size_t(k)] && baseline->headingsByNumber.contains(goneNumbers[k]);
        (cleared ? result.unnumbered : result.removed) << goneNumbers[k];
    }
    // The pairing worked in script order; the lists leave in text order, so equal changes give
    // equal output.
    result.added = sortedByScalars(result.added);
    result.removed = sortedByScalars(result.removed);
    result.moved = sortedByScalars(result.moved);
    result.numbered = sortedByScalars(result.numbered);
    result.unnumbered = sortedByScalars(result.unnumbered);
    return result;
}

BuildReport build(const ScriptReport &report, const std::optional<Baseline> &baseline,
                  std::optional<int> expectedPageCount, const SceneTexts &texts)
{
    return {report, runChecks(report, expectedPageCount), delta(report, baseline, texts)};
}

// Builds the report from the script text and passes no scene texts on, so the other overload falls
// back on its default for them.
BuildReport build(const QString &fountain, const std::optional<Baseline> &baseline,
                  std::optional<int> expectedPageCount)
{
    return build(ScriptReport::build(fountain, false), baseline, expectedPageCount);
}

// A failed advisory check does not count, and an empty list of checks passes.
bool BuildReport::passed() const
{
    return std::all_of(checks.begin(), checks.end(), [](const Check &c) { return c.ok || c.advisory; });
}

QJsonObject Check::toJson() const
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("ok"), ok},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("advisory"), advisory}};
}

// All four keys are required. The values fill the struct by position, so a member added or
// reordered in Check has to be matched here; the two strings, or the two flags, could otherwise
// swap unnoticed.
Check Check::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("script check"));
    return {reader.requiredString(QStringLiteral("name")), reader.requiredBool(QStringLiteral("ok")),
            reader.requiredString(QStringLiteral("detail")), reader.requiredBool(QStringLiteral("advisory"))};
}

namespace {

// Keeps the list order, since each index belongs to the heading at the same position in
// unnumberedHeadings.
QJsonArray indexesToJson(const QList<int> &indexes)
{
    QJsonArray array;
    for (const int index : indexes)
        array.append(index);
    return array;
}

QJsonObject headingsToJson(const QMap<QString, QString> &headings)
{
    QJsonObject object;
    for (auto it = headings.cbegin(); it != headings.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

QJsonObject Baseline::toJson() const
{
    return {{QStringLiteral("pageCount"), pageCount},
            {QStringLiteral("sceneCount"), sceneCount},
            {QStringLiteral("runtimeBand"), runtimeBand},
            {QStringLiteral("scenePages"), pagesToJson(scenePages)},
            {QStringLiteral("headingsByNumber"), headingsToJson(headingsByNumber)},
            {QStringLiteral("unnumberedHeadings"), json::fromStringList(unnumberedHeadings)},
            {QStringLiteral("sceneIndexByNumber"), pagesToJson(sceneIndexByNumber)},
            {QStringLiteral("unnumberedSceneIndexes"), indexesToJson(unnumberedSceneIndexes)}};
}

// The counts, the runtime band and the start pages are required. The headings and indexes may be
// absent and then stay empty: delta reports a vanished number without a stored heading as removed,
// and without indexes it pairs repeated headings by order.
Baseline Baseline::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("script baseline"));
    Baseline baseline;
    baseline.pageCount = detail::requiredStoredInt(reader, QStringLiteral("pageCount"));
    baseline.sceneCount = detail::requiredStoredInt(reader, QStringLiteral("sceneCount"));
    baseline.runtimeBand = reader.requiredString(QStringLiteral("runtimeBand"));
    const QJsonObject pages = reader.requiredObject(QStringLiteral("scenePages"));
    for (auto it = pages.begin(); it != pages.end(); ++it)
        baseline.scenePages.insert(it.key(), detail::storedInt(it.value(), QStringLiteral("scenePages")));
    if (const auto headings = reader.optionalObject(QStringLiteral("headingsByNumber"))) {
        for (auto it = headings->begin(); it != headings->end(); ++it) {
            // QJsonValue::toString gives an empty string for a value of another type, so without
            // this test a damaged heading would be taken in silently and spoil the pairing.
            if (!it.value().isString())
                throw DecodingError(QStringLiteral("script baseline: headingsByNumber holds a value that is not text"));
            baseline.headingsByNumber.insert(it.key(), it.value().toString());
        }
    }
    if (const auto headings = reader.optionalArray(QStringLiteral("unnumberedHeadings")))
        baseline.unnumberedHeadings = json::toStringList(*headings, QStringLiteral("unnumberedHeadings"));
    if (const auto indexes = reader.optionalObject(QStringLiteral("sceneIndexByNumber"))) {
        for (auto it = indexes->begin(); it != indexes->end(); ++it)
            baseline.sceneIndexByNumber.insert(it.key(), detail::storedInt(it.value(), QStringLiteral("sceneIndexByNumber")));
    }
    if (const auto indexes = reader.optionalArray(QStringLiteral("unnumberedSceneIndexes"))) {
        for (const QJsonValue &index : *indexes)
            baseline.unnumberedSceneIndexes << detail::storedInt(index, QStringLiteral("unnumberedSceneIndexes"));
    }
    return baseline;
}

QJsonObject Delta::toJson() const
{
    return {{QStringLiteral("pagesFrom"), pagesFrom},
            {QStringLiteral("pagesTo"), pagesTo},
            {QStringLiteral("scenesFrom"), scenesFrom},
            {QStringLiteral("scenesTo"), scenesTo},
            {QStringLiteral("bandFrom"), bandFrom},
            {QStringLiteral("bandTo"), bandTo},
            {QStringLiteral("added"), json::fromStringList(added)},
            {QStringLiteral("removed"), json::fromStringList(removed)},
            {QStringLiteral("moved"), json::fromStringList(moved)},
            {QStringLiteral("numbered"), json::fromStringList(numbered)},
            {QStringLiteral("unnumbered"), json::fromStringList(unnumbered)}};
}

// The two lists numbered and unnumbered may be absent and are then left empty; the other keys are
// required.
Delta Delta::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("script delta"));
    Delta delta;
    delta.pagesFrom = detail::requiredStoredInt(reader, QStringLiteral("pagesFrom"));
    delta.pagesTo = detail::requiredStoredInt(reader, QStringLiteral("pagesTo"));
    delta.scenesFrom = detail::requiredStoredInt(reader, QStringLiteral("scenesFrom"));
    delta.scenesTo = detail::requiredStoredInt(reader, QStringLiteral("scenesTo"));
    delta.bandFrom = reader.requiredString(QStringLiteral("bandFrom"));
    delta.bandTo = reader.requiredString(QStringLiteral("bandTo"));
    delta.added = json::toStringList(reader.requiredArray(QStringLiteral("added")), QStringLiteral("added"));
    delta.removed = json::toStringList(reader.requiredArray(QStringLiteral("removed")), QStringLiteral("removed"));
    delta.moved = json::toStringList(reader.requiredArray(QStringLiteral("moved")), QStringLiteral("moved"));
    if (const auto numbered = reader.optionalArray(QStringLiteral("numbered")))
        delta.numbered = json::toStringList(*numbered, QStringLiteral("numbered"));
    if (const auto unnumbered = reader.optionalArray(QStringLiteral("unnumbered")))
        delta.unnumbered = json::toStringList(*unnumbered, QStringLiteral("unnumbered"));
    return delta;
}

QJsonObject BuildReport::toJson() const
{
    QJsonArray checkArray;
    for (const Check &check : checks)
        checkArray.append(check.toJson());
    QJsonObject object{{QStringLiteral("report"), report.toJson()}, {QStringLiteral("checks"), checkArray}};
    // The key is left out when there was no baseline to compare with, so that reading gives back
    // an unset delta and not an empty one.
    if (delta)
        object.insert(QStringLiteral("delta"), delta->toJson());
    return object;
}

// Checks and delta are taken as stored and not worked out again from the report, so a report read
// back shows the verdicts of the time it was written.
BuildReport BuildReport::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("build report"));
    BuildReport result;
    result.report = ScriptReport::fromJson(reader.requiredObject(QStringLiteral("report")));
    result.checks = reader.requiredList<std::vector<Check>>(QStringLiteral("checks"));
    if (const auto delta = reader.optionalObject(QStringLiteral("delta")))
        result.delta = Delta::fromJson(*delta);
    return result;
}

} // namespace tolvex::ScriptCI
