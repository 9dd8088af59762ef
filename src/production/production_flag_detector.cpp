/*
 * Scans each scene's action text for keywords that raise a production flag and returns one
 * candidate per scene reference and category. Each action element is lower-cased and split into
 * words once, and a shared word index turns those words into a best rank for each category. A
 * category without a listed word falls back to its phrases, and `period` finally to a year. One
 * set of ids spans the whole script, so the first element that triggers a category in a scene
 * supplies the signal and the quoted phrase.
 */
#include "production/production_flag_detector.h"

#include "core/regex.h"
#include "core/text.h"
#include "production/register_scan.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <array>

namespace tolvex {

namespace {

// Counted in user-perceived characters; a longer phrase is cut and gains an ellipsis on top of the
// 160.
constexpr qsizetype kPhraseLimit = 160;

/// Whole words and substring phrases of one category, each in testing order.
struct CategoryKeywords
{
    // Compared with the output of `scanWords` on lower-cased text, so an entry must be lower case
    // and hold only letters and digits, or it can never match.
    QStringList words;
    // Searched for anywhere in the lower-cased text, so "year-old" is found in "10-year-old".
    // Entries must be lower case but may hold spaces and hyphens.
    QStringList phrases;
};

QStringList list(std::initializer_list<const char *> entries)
{
    QStringList result;
    for (const char *entry : entries)
        result.append(QString::fromLatin1(entry));
    return result;
}

/// Indexed by the category's declaration order.
const std::array<CategoryKeywords, 12> &keywordTables()
{
    // The position of an entry is its category, so reordering either the enum or this table alone
    // would report words under the wrong category. A new category needs an entry here and a larger
    // 12 in each array of this file, since indexing is unchecked.
    static const std::array<CategoryKeywords, 12> tables{{
        {list({"gun", "guns", "pistol", "revolver", "rifle", "shotgun", "handgun", "firearm", "firearms", "gunshot",
                "gunshots", "gunfire", "holster", "magnum"}),
          list({"opens fire", "pulls a gun", "draws his weapon", "draws her weapon", "racks the slide"})},
        {list({"fistfight", "brawl", "punch", "punches", "tackle", "tackles", "wrestles", "grapples", "chokes",
                "headbutt", "chokehold"}),
          list({"throws a punch", "hand-to-hand", "fights off", "knocks him out", "knocks her out"})},
        {list({"motorcycle", "motorbike", "swerves", "skids"}),
          // "t-bones" can never be a whole word (hyphens split words), so it is looked for as text.
          list({"car chase", "high-speed", "speeds away", "tires screech", "rams the", "crashes into",
                "slams on the brakes", "t-bones"})},
        {list({"explosion", "explodes", "explode", "detonates", "detonate", "detonator", "bomb", "grenade",
                "grenades", "fireball", "dynamite", "c4"}),
          list({"blows up", "goes off"})},
        {list({"cgi", "vfx", "hologram", "holographic"}),
          list({"green screen", "greenscreen", "visual effect", "motion capture"})},
        {list({"flames", "flame", "ablaze", "inferno", "wildfire"}),
          list({"on fire", "catches fire", "bursts into flame", "engulfed in", "burning"})},
        {list({"underwater", "drowns", "drowning", "submerged"}),
          list({"into the water", "into the river", "into the ocean", "swept away", "swims"})},
        {list({"rooftop", "ledge", "cliff", "cliffs", "precipice"}),
          list({"off the roof", "over the edge", "dangles from", "hangs from", "falls from", "leaps from",
                "scales the"})},
        {list({"baby", "infant", "toddler", "newborn"}),
          list({"little boy", "little girl", "year-old", "years old"})},
        {list({"dog", "dogs", "horse", "horses", "snake", "snakes"}), list({"on horseback"})},
        {list({"rain", "raining", "downpour", "snow", "snowing", "blizzard", "thunderstorm", "lightning",
                "hailstorm"}),
          list({"in the rain", "heavy rain", "snow falls"})},
        {QStringList(), list({"decades ago", "years earlier", "years ago", "flashback"})},
    }};
    return tables;
}

/// Where each listed word stands: its category and its place in that category's list.
struct WordEntry
{
    FlagCategory category;
    qsizetype rank;
};

// Inverts the word lists, so that one lookup per scanned word serves all categories. A word may
// stand in one category only: `insert` replaces an earlier entry with the same key, so the later
// category would take it over.
const QHash<QString, WordEntry> &wordIndex()
{
    static const QHash<QString, WordEntry> index = [] {
        QHash<QString, WordEntry> entries;
        for (const FlagCategory category : allFlagCategories()) {
            const QStringList &words = keywordTables()[std::size_t(category)].words;
            for (qsizetype rank = 0; rank < words.size(); ++rank)
                entries.insert(words[rank], WordEntry{category, rank});
        }
        return entries;
    }();
    return index;
}

/// Per category, the list rank of the earliest-listed word of the category found in the text.
std::array<qsizetype, 12> bestWordRanks(const QStringList &words)
{
    std::array<qsizetype, 12> best;
    // Rank 0 is a real place in a list, so -1 marks a category without a match.
    best.fill(-1);
    for (const QString &word : words) {
        const auto entry = wordIndex().constFind(word);
        if (entry == wordIndex().cend())
            continue;
        qsizetype &rank = best[std::size_t(entry->category)];
        // List order decides, not text order: in "drops the rifle, grabs a gun" the firearm rank
        // is first 4 and then 0, so the signal is "gun".
        if (rank < 0 || entry->rank < rank)
            rank = entry->rank;
    }
    return best;
}

/// The keyword, phrase or (for `period`) year that triggers the category, or a null text.
QString signalFor(FlagCategory category, const QString &lower, qsizetype wordRank)
{
    const CategoryKeywords &keywords = keywordTables()[std::size_t(category)];
    // A listed word wins over any phrase: "pulls a gun" gives the signal "gun".
    if (wordRank >= 0)
        return keywords.words[wordRank];
    for (const QString &phrase : keywords.phrases) {
        if (lower.contains(phrase))
            return phrase;
    }
    if (category == FlagCategory::period) {
        // Accepts 1800 to 2099 standing alone: "1945" matches, while "2150" and the digits inside
        // "19455" do not. Reached only when no `period` phrase was found.
        static const Regex year(QStringLiteral("\\b(18|19|20)\\d\\d\\b"));
        if (const auto match = year.firstMatch(lower))
            return match->captured(lower);
    }
    // The caller tests `isNull()`, so a miss must stay a null string.
    return {};
}

void scanAction(const QString &text, const QString &sceneRef, const QString &heading,
                QList<ProductionFlagCandidate> &results, QSet<QString> &seen)
{
    // Matching uses the lower-cased copy; the excerpt below is taken from `text`, so a candidate
    // quotes the script with its own capitals.
    const QString lower = text::lowercased(text);
    const std::array<qsizetype, 12> wordRanks = bestWordRanks(scanWords(lower));
    QString phrase;
    for (const FlagCategory category : allFlagCategories()) {
        const QString signal = signalFor(category, lower, wordRanks[std::size_t(category)]);
        if (signal.isNull())
            continue;
        // Built at the first signal and shared by all candidates of this element; elements that
        // trigger nothing skip the work.
        if (phrase.isNull())
            phrase = sourcePhraseExcerpt(text, kPhraseLimit);
        ProductionFlagCandidate candidate{sceneRef, heading, category, signal, phrase};
        const QString id = candidate.id();
        // A scene with gunfire in three action elements gives one firearm candidate, quoting the
        // first. Headings that carry the same scene number share a reference and so count as one
        // scene here.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        results.append(std::move(candidate));
    }
}

} // namespace

QList<ProductionFlagCandidate> ProductionFlagDetector::detect(const ParsedFountain &script)
{
    QList<ProductionFlagCandidate> results;
    QSet<QString> seen;
    forEachSceneAction(script, [&](const QString &text, const QString &sceneRef, const QString &heading) {
        scanAction(text, sceneRef, heading, results, seen);
    });
    return results;
}

} // namespace tolvex
