/*
 * Checks a parsed script against itself, its cast profiles and its shoot schedule, and reports
 * what does not fit together along with a few metrics. analyze runs the checks one after another;
 * each reads its input without changing it and returns its own list of findings, which are joined
 * and then sorted. Most script checks start from headingsOf and tie their findings to a place
 * through headingFinding. Results gathered in hash containers are sorted, or kept in script or
 * schedule order, so that the same input gives the same report. The time-of-day vocabulary is the
 * one state kept between calls, built on first use and constant afterwards.
 */
#include "scriptci/consistency_engine.h"

#include "core/page_geometry.h"
#include "core/pagination_engine.h"
#include "core/platform_fonts.h"
#include "core/runtime_estimator.h"
#include "core/text.h"
#include "core/tts_mapper.h"
#include "core/undrawable_characters.h"
#include "production/breakdown_engine.h"
#include "scriptci/script_text.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tolvex {

namespace {

using Check = ConsistencyFinding::Check;
using Severity = ConsistencyFinding::Severity;

// The number of scenes a schedule finding names before it only counts the rest.
constexpr int sceneListLimit = 8;

const QString openQuote = QStringLiteral("\u201C");
const QString closeQuote = QStringLiteral("\u201D");

// The order used wherever hash iteration would otherwise decide the outcome: sorted names, the
// vocabulary, and ties between spellings.
bool standardLess(const QString &a, const QString &b)
{
    const int order = text::compareCanonical(a, b);
    // Canonically equal but differently encoded texts still need one fixed order.
    return order != 0 ? order < 0 : a < b;
}

QStringList sortedStandard(QStringList names)
{
    std::sort(names.begin(), names.end(), standardLess);
    return names;
}

QString plural(qsizetype count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

// Collects the headings among the top-level elements in script order; elements inside dual columns
// are not searched. The pointers lead into `parsed`, so they hold only while its elements stay
// unchanged.
std::vector<const FountainElement *> headingsOf(const ParsedFountain &parsed)
{
    std::vector<const FountainElement *> headings;
    for (const FountainElement &element : parsed.elements) {
        if (element.type == FountainElementType::sceneHeading)
            headings.push_back(&element);
    }
    return headings;
}

// Builds a finding that belongs to one heading. The trimmed heading text and source range are
// stored in the finding, so it does not depend on the element pointer the checks work with.
ConsistencyFinding headingFinding(Check check, Severity severity, QString title, QString detail,
                                  const FountainElement &heading)
{
    ConsistencyFinding finding{check, severity, std::move(title), std::move(detail)};
    finding.sceneHeading = heading.text.trimmed();
    finding.sourceRange = heading.sourceRange;
    return finding;
}

// The hyphen, the en dash and the em dash; canonicalSlug treats the same three as one.
bool isDash(QChar c)
{
    return c == u'-' || c == QChar(0x2013) || c == QChar(0x2014);
}

/// The user-perceived characters of a text, each in canonical composition.
QStringList graphemes(const QString &text)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at position 0 and returns -1 past the last boundary, so an empty text
    // yields no pieces. An "E" followed by a combining acute accent comes out as the single piece
    // "É", equal to the precomposed letter, and so costs one edit, not two.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        pieces << text::canonical(text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

// Counts the fewest insertions, deletions, replacements and swaps of neighbours that turn `a` into
// `b`, where a swapped pair is not edited again. Cell (i, j) holds the cost of turning the first i
// characters of `a` into the first j of `b`, so the answer stands in the last cell. "CA" to "ABC"
// therefore costs 3, since swapping first and then inserting between the two is not allowed.
int osaDistanceOf(const QStringList &a, const QStringList &b)
{
    const qsizetype rows = a.size();
    const qsizetype columns = b.size();
    if (rows == 0)
        return int(columns);
    if (columns == 0)
        return int(rows);
    // The table is one flat vector, row after row, with an extra row and column for the empty
    // prefix.
    const qsizetype width = columns + 1;
    std::vector<int> d(size_t((rows + 1) * width), 0);
    const auto at = [&d, width](qsizetype i, qsizetype j) -> int & { return d[size_t(i * width + j)]; };
    // Reaching the empty prefix from i characters takes i deletions; the loop below it fills the
    // row for insertions in the same way.
    for (qsizetype i = 0; i <= rows; ++i)
        at(i, 0) = int(i);
    for (qsizetype j = 0; j <= columns; ++j)
        at(0, j) = int(j);
    for (qsizetype i = 1; i <= rows; ++i) {
        for (qsizetype j = 1; j <= columns; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // In order: delete a character of `a`, insert one of `b`, or replace one, which is
            // free when the two are equal.
            int best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // A swap of neighbours costs 1 on top of the cell two back in both directions. For
            // "NIGTH" and "NIGHT" the last cell takes (3, 3), which is 0, plus 1; without this
            // step the result would be 2. The bounds on i and j keep the lookups two back inside
            // the lists.
            if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, at(i - 2, j - 2) + 1);
            at(i, j) = best;
        }
    }
    return at(rows, columns);
}

// A vocabulary word with its characters beside it, so that timeOfDayFindings can compare lengths
// and distances without cutting the word again for each heading.
struct VocabularyWord
{
    QString word;
    QStringList characters;
};

/// The vocabulary in one fixed order, so that the suggestion for a tie never changes between
/// runs, with each word already cut into characters.
const std::vector<VocabularyWord> &orderedVocabulary()
{
    static const std::vector<VocabularyWord> words = [] {
        const QSet<QString> &set = ConsistencyEngine::standardTimesOfDay();
        QStringList sorted(set.cbegin(), set.cend());
        std::sort(sorted.begin(), sorted.end(), standardLess);
        std::vector<VocabularyWord> result;
        for (const QString &word : sorted)
            result.push_back({word, graphemes(word)});
        return result;
    }();
    return words;
}

/// A scene number that is a whole decimal number: optional sign, ASCII digits, 64-bit range.
std::optional<qint64> integerSceneNumber(const QString &number)
{
    qsizetype digitsFrom = 0;
    if (number.startsWith(u'+') || number.startsWith(u'-'))
        digitsFrom = 1;
    // Catches both the empty string and a sign with no digits after it.
    if (number.size() == digitsFrom)
        return std::nullopt;
    // Checked by hand because toLongLong also accepts blanks around a number. "-7" passes, while
    // "12A" is not an integer here.
    for (qsizetype i = digitsFrom; i < number.size(); ++i) {
        const char16_t c = number.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = number.toLongLong(&ok, 10);
    // Only the range can still fail at this point: 9223372036854775808, one above the largest
    // 64-bit value, gives no number.
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

// Metrics and findings are independent of each other. The character check uses the body font of
// the same standard page geometry that computeMetrics paginates with.
ConsistencyReport ConsistencyEngine::analyze(const ParsedFountain &parsed, const CastProfiles &castProfiles,
                                             const Schedule &schedule)
{
    ConsistencyReport report;
    report.metrics = computeMetrics(parsed);
    const auto append = [&report](std::vector<ConsistencyFinding> findings) {
        for (ConsistencyFinding &finding : findings)
            report.findings.push_back(std::move(finding));
    };
    append(cueCastFindings(parsed, castProfiles));
    append(sluglineFindings(parsed));
    append(timeOfDayFindings(parsed));
    append(sceneNumberFindings(parsed));
    append(scheduleDriftFindings(parsed, schedule));
    const PageGeometry geometry = PageGeometry::standard();
    append(undrawableCharacterFindings(parsed, PlatformFontResolver::font(geometry.bodyFontName, geometry.bodyFontSize)));
    // Sorted last, because the findings arrive grouped by check.
    sortFindings(report.findings);
    return report;
}

namespace {

/// Every text a page prints, each with the scene heading above it (none before the first scene).
template<typename Visit>
void forEachPrintedText(const ParsedFountain &parsed, Visit &&visit)
{
    // Title page texts come first and are passed with a null heading, so a visitor must be ready
    // for null. Empty fields are visited too.
    const TitlePageInfo &title = parsed.titlePage;
    for (const QString *field : {&title.title, &title.credit, &title.author, &title.source, &title.contact,
                                 &title.draftDate, &title.copyright, &title.notes, &title.episode, &title.revision})
        visit(*field, nullptr);
    for (const TitlePageField &field : title.customFields) {
        visit(field.key, nullptr);
        visit(field.value, nullptr);
    }
    const FountainElement *heading = nullptr;
    // The lambda is handed to itself as `self` because a lambda cannot call itself by name; that
    // is how it descends into dual columns.
    auto element = [&](const FountainElement &e, auto &&self) -> void {
        // Updated before the visit, so a heading's own text is reported under that heading and not
        // under the scene before it. The value carries over to the elements that follow until the
        // next heading.
        if (e.type == FountainElementType::sceneHeading)
            heading = &e;
        visit(e.text, heading);
        for (const auto *column : {&e.left, &e.right}) {
            if (*column) {
                for (const FountainElement &child : **column)
                    self(child, self);
            }
        }
    };
    for (const FountainElement &e : parsed.elements)
        element(e, element);
}

} // namespace

// Reports each character once for the whole script, however many texts hold it, in the order of
// first appearance.
std::vector<ConsistencyFinding> ConsistencyEngine::undrawableCharacterFindings(const ParsedFountain &parsed,
                                                                               const QFont &bodyFont)
{
    struct Found
    {
        UndrawableCharacter character;
        const FountainElement *heading = nullptr;
    };
    std::vector<Found> found;
    forEachPrintedText(parsed, [&](const QString &text, const FountainElement *heading) {
        for (const UndrawableCharacter &character : UndrawableCharacters::find(text, bodyFont)) {
            const auto same = std::find_if(found.begin(), found.end(), [&](const Found &f) {
                return f.character.codePoint == character.codePoint;
            });
            // Only the count grows; the place stays that of the first occurrence. A character
            // found twice on the title page and three times in a later scene is reported with a
            // count of 5 and no scene.
            if (same != found.end())
                same->character.count += character.count;
            else
                found.push_back({character, heading});
        }
    });

    std::vector<ConsistencyFinding> findings;
    for (const Found &f : found) {
        QString title = QStringLiteral("No installed font can print ") + f.character.name();
        QString detail = QStringLiteral("The script holds this character %1 and every copy would print as an "
                                        "empty box. Install a font that covers it, or replace it.")
                             .arg(f.character.count == 1 ? QStringLiteral("once")
                                                         : QStringLiteral("%1 times").arg(f.character.count));
        // headingFinding needs a real heading, so a character first met before any scene gets a
        // finding without a place.
        if (f.heading)
            findings.push_back(headingFinding(Check::undrawableCharacter, Severity::warning, std::move(title),
                                              std::move(detail), *f.heading));
        else
            findings.emplace_back(Check::undrawableCharacter, Severity::warning, std::move(title), std::move(detail));
    }
    return findings;
}

ConsistencyMetrics ConsistencyEngine::computeMetrics(const ParsedFountain &parsed)
{
    ConsistencyMetrics metrics;
    const auto pages = PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), false);
    metrics.totalPages = int(pages.size());
    metrics.hasTitlePage = !parsed.titlePage.isEmpty();
    // The title page is counted as one page: 95 pages with a title page leave 94 for the body. The
    // lower bound keeps the count from falling to -1 when pagination returns no pages. The runtime
    // estimate below is based on this number.
    metrics.bodyPages = metrics.hasTitlePage ? std::max(0, metrics.totalPages - 1) : metrics.totalPages;
    metrics.sceneCount = int(headingsOf(parsed).size());
    metrics.runtimeEstimate = RuntimeEstimator::band(parsed.elements, metrics.bodyPages);
    // The names come as a set, so a character counts once however many cues they have.
    metrics.speakingCharacters = int(TTSMapper::characterNamesFromCues(parsed).size());
    return metrics;
}

// Compares cues and profiles in both directions: filled-in profiles that no cue uses, one finding
// each, and speakers who have no profile, gathered under a single finding.
std::vector<ConsistencyFinding> ConsistencyEngine::cueCastFindings(const ParsedFountain &parsed,
                                                                   const CastProfiles &castProfiles)
{
    const QSet<QString> speaking = TTSMapper::characterNamesFromCues(parsed);
    std::vector<ConsistencyFinding> findings;

    QStringList orphans;
    for (auto it = castProfiles.cbegin(); it != castProfiles.cend(); ++it) {
        // A profile nobody filled in is what the cast tab leaves behind; it is no evidence of a cut.
        if (!speaking.contains(it.key()) && !(it.value() == CastProfile()))
            orphans << it.key();
    }
    // The names were collected in the container's own order and are sorted here for a stable
    // report.
    for (const QString &name : sortedStandard(orphans)) {
        findings.push_back({Check::orphanCastProfile, Severity::warning,
                            QStringLiteral("Cast profile not in script: ") + name,
                            openQuote + name + closeQuote
                                    + QStringLiteral(" has a cast profile but no speaking cue in the current script "
                                                     "\u2014 renamed or cut? The profile is kept; reconcile it in "
                                                     "the Cast tab.")});
    }

    // A document without any profile has not started casting; listing every speaker would be noise.
    if (castProfiles.isEmpty())
        return findings;
    QStringList unprofiled;
    for (const QString &name : speaking) {
        // Only the key is looked up, so a blank profile is enough to keep a speaker off this list,
        // although the loop above passes blank profiles over.
        if (!castProfiles.contains(name))
            unprofiled << name;
    }
    if (unprofiled.isEmpty())
        return findings;
    // One parent carries the count and each speaker becomes a child, so a large cast does not
    // flood the report with separate entries.
    ConsistencyFinding parent{Check::cueWithoutCastProfile, Severity::info,
                              QString::number(unprofiled.size()) + QStringLiteral(" speaking character")
                                      + plural(unprofiled.size()) + QStringLiteral(" without a cast profile"),
                              QStringLiteral("These have dialogue but no cast profile. Expand to add profiles in "
                                             "the Cast tab. (Bit parts can be skipped.)")};
    for (const QString &name : sortedStandard(unprofiled)) {
        ConsistencyFinding child{Check::cueWithoutCastProfile, Severity::info, name,
                                 QStringLiteral("Has dialogue but no cast profile.")};
        // The bare name is also kept in its own field, so a reader of the finding need not take it
        // from the title.
        child.castCharacter = name;
        parent.children.push_back(std::move(child));
    }
    findings.push_back(std::move(parent));
    return findings;
}

// Groups headings that differ only in what canonicalSlug evens out, then reports those that depart
// from the group's most common spelling. Three times "INT. KITCHEN - DAY" and once "Int. Kitchen —
// Day" share the key "INT.KITCHEN-DAY", and the single one is reported.
std::vector<ConsistencyFinding> ConsistencyEngine::sluglineFindings(const ParsedFountain &parsed)
{
    const auto headings = headingsOf(parsed);
    if (headings.size() < 2)
        return {};

    // Groups in the order their key first appears, so that the result does not depend on hashing.
    QHash<QString, qsizetype> groupIndex;
    // groupIndex maps a key to its position in this vector, so groups may be appended but must not
    // be reordered or removed while the loop runs.
    std::vector<std::vector<const FountainElement *>> groups;
    for (const FountainElement *heading : headings) {
        const QString key = canonicalSlug(heading->text);
        const auto found = groupIndex.constFind(key);
        if (found != groupIndex.cend()) {
            groups[size_t(*found)].push_back(heading);
            continue;
        }
        groupIndex.insert(key, qsizetype(groups.size()));
        groups.push_back({heading});
    }

    std::vector<ConsistencyFinding> findings;
    for (const auto &group : groups) {
        // Spellings are compared after trimming, so blanks around a heading do not make a variant.
        QHash<QString, int> counts;
        for (const FountainElement *heading : group)
            ++counts[heading->text.trimmed()];
        if (counts.size() < 2)
            continue;
        const QString canonicalSpelling = mostCommonSpelling(counts);
        // Each deviating heading gets its own finding, so a variant used twice is reported at both
        // places.
        for (const FountainElement *heading : group) {
            const QString spelling = heading->text.trimmed();
            if (spelling == canonicalSpelling)
                continue;
            findings.push_back(headingFinding(
                    Check::sluglineVariant, Severity::warning, QStringLiteral("Slugline variant: ") + spelling,
                    QStringLiteral("Spelled differently from ") + openQuote + canonicalSpelling + closeQuote
                            + QStringLiteral(" at the same location. Make scene headings for one place consistent."),
                    *heading));
        }
    }
    return findings;
}

// Reports a last heading part that is not in the vocabulary but lies exactly one edit from a word
// in it, as "NIGTH" does from "NIGHT". Parts further away are taken as something other than a time
// and pass without a finding.
std::vector<ConsistencyFinding> ConsistencyEngine::timeOfDayFindings(const ParsedFountain &parsed)
{
    const QSet<QString> &vocabulary = standardTimesOfDay();
    std::vector<ConsistencyFinding> findings;
    for (const FountainElement *heading : headingsOf(parsed)) {
        const std::optional<QString> word = timeOfDayToken(heading->text);
        if (!word || vocabulary.contains(*word))
            continue;
        const QStringList characters = graphemes(*word);
        // Stays at the maximum when no word is close enough in length, which the test for exactly
        // 1 after the loop then rejects.
        int nearestDistance = std::numeric_limits<int>::max();
        QString nearest;
        for (const VocabularyWord &candidate : orderedVocabulary()) {
            // Lengths two or more apart are at least two edits apart: never the one-edit typo this
            // looks for, and a long heading would otherwise cost a large table per word.
            if (std::abs(characters.size() - candidate.characters.size()) > 1)
                continue;
            const int distance = osaDistanceOf(characters, candidate.characters);
            // Strictly less, so on a tie the earlier word in the fixed order stays: "DAYN" is one
            // edit from both "DAWN" and "DAY".
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = candidate.word;
            }
        }
        if (nearestDistance != 1)
            continue;
        const QString trimmedHeading = heading->text.trimmed();
        findings.push_back(headingFinding(Check::timeOfDayTypo, Severity::warning,
                                          QStringLiteral("Possible time-of-day typo: ") + *word,
                                          openQuote + *word + closeQuote + QStringLiteral(" in ") + openQuote
                                                  + trimmedHeading + closeQuote + QStringLiteral(" looks like a typo of ")
                                                  + openQuote + nearest + closeQuote + u'.',
                                          *heading));
    }
    return findings;
}

// Works in two passes over the headings that carry a number: the first finds repeated numbers by
// their exact text, the second finds whole numbers that go backwards. "7" and "07" are therefore
// no duplicates, and as equal values they are not out of order either.
std::vector<ConsistencyFinding> ConsistencyEngine::sceneNumberFindings(const ParsedFountain &parsed)
{
    std::vector<const FountainElement *> numbered;
    for (const FountainElement *heading : headingsOf(parsed)) {
        if (heading->sceneNumber && !heading->sceneNumber->isEmpty())
            numbered.push_back(heading);
    }
    if (numbered.empty())
        return {};

    std::vector<ConsistencyFinding> findings;
    QHash<QString, const FountainElement *> firstUse;
    for (const FountainElement *heading : numbered) {
        const QString &number = *heading->sceneNumber;
        const auto first = firstUse.constFind(number);
        if (first == firstUse.cend()) {
            // The first heading stays in the map, so a third use of a number is also reported
            // against the first one and not against the second.
            firstUse.insert(number, heading);
            continue;
        }
        findings.push_back(headingFinding(
                Check::duplicateSceneNumber, Severity::error, QStringLiteral("Duplicate scene number: ") + number,
                QStringLiteral("Scene number ") + number + QStringLiteral(" is used by more than one heading (")
                        + openQuote + (*first)->text.trimmed() + closeQuote + QStringLiteral(" and ") + openQuote
                        + heading->text.trimmed() + closeQuote + QStringLiteral(")."),
                *heading));
    }

    std::optional<qint64> previous;
    for (const FountainElement *heading : numbered) {
        const std::optional<qint64> value = integerSceneNumber(*heading->sceneNumber);
        // A number such as "12A" is skipped and leaves `previous` as it was, so the whole numbers
        // on either side of it are compared with each other.
        if (!value)
            continue;
        if (previous && *value < *previous) {
            findings.push_back(headingFinding(
                    Check::sceneNumberOutOfOrder, Severity::warning,
                    QStringLiteral("Scene number out of order: ") + QString::number(*value),
                    QStringLiteral("Scene ") + QString::number(*value) + QStringLiteral(" appears after scene ")
                            + QString::number(*previous) + QStringLiteral(" in script order."),
                    *heading));
        }
        // Set even after a step backwards, so one misplaced run gives one finding: in 1, 2, 5, 3,
        // 4 only the 3 is reported, and the 4 is then measured against the 3.
        previous = value;
    }
    return findings;
}

std::vector<ConsistencyFinding> ConsistencyEngine::scheduleDriftFindings(const ParsedFountain &parsed,
                                                                         const Schedule &schedule)
{
    // Without shoot days there is nothing to drift from; otherwise each scene would be reported as
    // missing.
    if (schedule.days.isEmpty())
        return {};
    // Scenes are matched by key, so a scene whose key has changed shows up on both sides: the new
    // key as missing and the old one as orphaned.
    const QList<SceneKey> current = SceneKey::keysForScenes(BreakdownEngine::build(parsed));
    const QSet<SceneKey> currentSet(current.cbegin(), current.cend());
    QList<SceneKey> scheduled;
    for (const ShootDay &day : schedule.days)
        scheduled += day.sceneRefs;
    const QSet<SceneKey> scheduledSet(scheduled.cbegin(), scheduled.cend());

    std::vector<ConsistencyFinding> findings;
    // Collected by walking the script, so the scenes are named in script order.
    QList<SceneKey> missing;
    for (const SceneKey &key : current) {
        if (!scheduledSet.contains(key))
            missing << key;
    }
    if (!missing.isEmpty()) {
        ConsistencyFinding finding{Check::scheduleMissingScene, Severity::warning,
                                   QString::number(missing.size()) + QStringLiteral(" scene") + plural(missing.size())
                                           + QStringLiteral(" not on the shoot schedule"),
                                   QStringLiteral("Added since the schedule was built: ")
                                           + joinedSceneList(missing, sceneListLimit)
                                           + QStringLiteral(". Open the Schedule tab \u2192 Add Missing Scenes.")};
        finding.navTab = QStringLiteral("schedule");
        findings.push_back(std::move(finding));
    }

    QList<SceneKey> orphaned;
    // Keeps a scene that several shoot days refer to from being listed and counted more than once.
    QSet<SceneKey> seen;
    for (const SceneKey &key : scheduled) {
        if (currentSet.contains(key) || seen.contains(key))
            continue;
        seen.insert(key);
        orphaned << key;
    }
    if (!orphaned.isEmpty()) {
        ConsistencyFinding finding{
                Check::scheduleOrphanScene, Severity::warning,
                QString::number(orphaned.size()) + QStringLiteral(" scheduled scene") + plural(orphaned.size())
                        + QStringLiteral(" no longer in the script"),
                QStringLiteral("The schedule references scenes that aren't in the current script (deleted or "
                               "renumbered): ")
                        + joinedSceneList(orphaned, sceneListLimit) + QStringLiteral(". Open the Schedule tab to reconcile.")};
        finding.navTab = QStringLiteral("schedule");
        findings.push_back(std::move(finding));
    }
    return findings;
}

const QSet<QString> &ConsistencyEngine::standardTimesOfDay()
{
    // Words must be in capitals with single spaces, since timeOfDayToken returns its word in
    // capitals and the lookup is exact. The typo check draws its suggestions from this same set.
    static const QSet<QString> words{
        QStringLiteral("DAY"),        QStringLiteral("NIGHT"),         QStringLiteral("MORNING"),
        QStringLiteral("AFTERNOON"),  QStringLiteral("EVENING"),       QStringLiteral("DUSK"),
        QStringLiteral("DAWN"),       QStringLiteral("NOON"),          QStringLiteral("MIDNIGHT"),
        QStringLiteral("SUNRISE"),    QStringLiteral("SUNSET"),        QStringLiteral("CONTINUOUS"),
        QStringLiteral("LATER"),      QStringLiteral("MOMENTS LATER"), QStringLiteral("SAME"),
        QStringLiteral("SAME TIME"),  QStringLiteral("NIGHTTIME"),     QStringLiteral("DAYTIME"),
        QStringLiteral("LATE NIGHT"), QStringLiteral("EARLY MORNING"), QStringLiteral("MAGIC HOUR"),
    };
    return words;
}

// Makes a grouping key, not a text to show. Dashes are unified and blanks removed before the ends
// are trimmed, so a trailing " —" or " ." disappears as well; dots and dashes inside the heading
// stay.
QString ConsistencyEngine::canonicalSlug(const QString &heading)
{
    QString slug = text::uppercased(heading.trimmed());
    slug.replace(QChar(0x2013), u'-');
    slug.replace(QChar(0x2014), u'-');
    slug.remove(u' ');
    slug.remove(u'\t');
    const auto isEndMark = [](QChar c) { return c == u'.' || c == u'-'; };
    qsizetype start = 0;
    qsizetype end = slug.size();
    while (start < end && isEndMark(slug.at(start)))
        ++start;
    while (end > start && isEndMark(slug.at(end - 1)))
        --end;
    return slug.mid(start, end - start);
}

// Returns the spelling with the highest count and, on a tie, the one standardLess puts first, so
// hash order has no influence. With two spellings used twice each, the same one wins on every run.
// An empty table gives an empty string.
QString ConsistencyEngine::mostCommonSpelling(const QHash<QString, int> &counts)
{
    QString best;
    int bestCount = std::numeric_limits<int>::min();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount || (it.value() == bestCount && standardLess(it.key(), best))) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

std::optional<QString> ConsistencyEngine::timeOfDayToken(const QString &heading)
{
    // The last piece starts after the last dash; fewer than two non-empty pieces means no word.
    qsizetype pieces = 0;
    qsizetype pieceStart = 0;
    QStringView lastPiece;
    // Runs one step past the last character so that the end of the heading closes the final piece
    // just as a dash would. "INT. KITCHEN - DAY" gives "INT. KITCHEN " and " DAY", hence the word
    // "DAY".
    for (qsizetype i = 0; i <= heading.size(); ++i) {
        if (i < heading.size() && !isDash(heading.at(i)))
            continue;
        // Pieces of no length are not counted, so a double dash acts as one and a heading that
        // merely ends in a dash keeps a single piece.
        if (i > pieceStart) {
            ++pieces;
            lastPiece = QStringView(heading).mid(pieceStart, i - pieceStart);
        }
        pieceStart = i + 1;
    }
    if (pieces < 2)
        return std::nullopt;
    const QString word = text::uppercased(detail::trimmedOfInlineBlanks(lastPiece).toString());
    // A piece can consist of blanks alone, as after the dash in "INT. KITCHEN - ", and then holds
    // no word.
    if (word.isEmpty())
        return std::nullopt;
    return word;
}

// Cuts both texts into user-perceived characters first, so an accented letter counts as one.
// timeOfDayFindings calls osaDistanceOf directly because its words are already cut.
int ConsistencyEngine::osaDistance(const QString &a, const QString &b)
{
    return osaDistanceOf(graphemes(a), graphemes(b));
}

QString ConsistencyEngine::sceneKeyLabel(const SceneKey &key)
{
    if (!key.sceneNumber || key.sceneNumber->isEmpty())
        return key.heading;
    return key.heading + QStringLiteral(" (#") + *key.sceneNumber + u')';
}

QString ConsistencyEngine::joinedSceneList(const QList<SceneKey> &keys, int limit)
{
    // A negative limit counts as 0, and the list is never read past its end.
    const qsizetype shown = std::min(keys.size(), qsizetype(std::max(limit, 0)));
    QStringList labels;
    for (qsizetype i = 0; i < shown; ++i)
        labels << sceneKeyLabel(keys.at(i));
    QString joined = labels.join(QStringLiteral("; "));
    // With 11 scenes and a limit of 8, eight labels are followed by "; … (+3 more)".
    if (shown < keys.size())
        joined += QStringLiteral("; \u2026 (+") + QString::number(keys.size() - shown) + QStringLiteral(" more)");
    return joined;
}

} // namespace tolvex
