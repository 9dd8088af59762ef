#include "production/breakdown_engine.h"

#include "core/cue_name.h"
#include "core/fountain_notes.h"
#include "core/fresh_uuid.h"
#include "core/regex.h"
#include "core/text.h"
#include "production/breakdown_category.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <unordered_map>

namespace tolvex {

namespace {

/// The prefix with its period, or without one before a blank ("INT KITCHEN", "I/E CAR"), as the
/// parser reads a heading.
constexpr char16_t kPrefixPattern[] = u"^((?:INT\\.?/EXT|EXT\\.?/INT|INT|EXT|EST|I/E)(?:\\.|(?=\\s)))";

constexpr qsizetype kLongestPackedWord = 12;

/// A word of 1 to 12 ASCII lower-case letters as a number (5 bits a letter); 0 for any other
/// word. Looking words up by this number spares hashing the text of every word of every scene.
quint64 packedWord(const char16_t *data, qsizetype length)
{
    if (length == 0 || length > kLongestPackedWord)
        return 0;
    quint64 key = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = data[i];
        if (c < u'a' || c > u'z')
            return 0;
        key |= quint64(c - u'a' + 1) << (5 * i);
    }
    return key;
}

size_t filterSlot(quint64 key)
{
    return size_t((key * 0x9E3779B97F4A7C15ull) >> 50);
}

/// 0 to 25 for the ASCII lower-case letter at `at`, 26 for anything else or past the end.
size_t letterSlot(QStringView text, qsizetype at)
{
    if (at >= text.size() || text[at] < u'a' || text[at] > u'z')
        return 26;
    return size_t(text[at].unicode() - u'a');
}

/// The keyword table laid out for one pass over a scene's words.
struct KeywordIndex
{
    struct Hit
    {
        int category;   // index into BreakdownCategory::all()
        int keyword;    // index into that category's keywords
    };

    std::unordered_map<quint64, QList<Hit>> packedWords;
    /// One bit per filterSlot() of a packed keyword: most words of a scene are no keyword, and
    /// a clear bit says so without a map lookup.
    std::bitset<1 << 14> packedFilter;
    /// Single-word keywords that do not pack (none in the table today).
    QHash<QString, QList<Hit>> otherWords;
    struct Phrase
    {
        QString text;
        qsizetype space;   // where its first space is
        Hit hit;
    };
    /// Multi-word keywords by the letter after their first space ('a' to 'z'), the rest at 26.
    std::array<QList<Phrase>, 27> phrasesByNextLetter;
    /// Per category, keyword indices in ascending text order, so found items come out sorted.
    QList<QList<int>> sortedKeywords;
    qsizetype longestWord = 0;

    static const KeywordIndex &instance()
    {
        static const KeywordIndex index;
        return index;
    }

private:
    KeywordIndex()
    {
        const QList<BreakdownCategory> &categories = BreakdownCategory::all();
        for (int c = 0; c < categories.size(); ++c) {
            const QStringList &keywords = categories[c].keywords;
            QList<int> order;
            for (int k = 0; k < keywords.size(); ++k) {
                order.append(k);
                const QString &keyword = keywords[k];
                if (const qsizetype space = keyword.indexOf(u' '); space >= 0) {
                    phrasesByNextLetter[letterSlot(keyword, space + 1)].append({keyword, space, Hit{c, k}});
                    continue;
                }
                longestWord = std::max(longestWord, keyword.size());
                const quint64 key =
                    packedWord(reinterpret_cast<const char16_t *>(keyword.constData()), keyword.size());
                if (key) {
                    packedWords[key].append(Hit{c, k});
                    packedFilter.set(filterSlot(key));
                }
                else
                    otherWords[keyword].append(Hit{c, k});
            }
            std::sort(order.begin(), order.end(), [&](int a, int b) {
                return text::compareCanonical(keywords[a], keywords[b]) < 0;
            });
            sortedKeywords.append(order);
        }
    }
};

/// One bit per keyword of each category (no category has more than 64 keywords).
using FoundKeywords = std::array<std::uint64_t, 14>;

constexpr std::array<bool, 128> kAsciiWordCharacters = [] {
    std::array<bool, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    return table;
}();

void markWord(const QString &lower, qsizetype start, qsizetype length, quint64 key,
              const KeywordIndex &index, FoundKeywords &found)
{
    if (length > index.longestWord)
        return;
    const QList<KeywordIndex::Hit> *hits = nullptr;
    if (key) {
        if (!index.packedFilter.test(filterSlot(key)))
            return;
        const auto it = index.packedWords.find(key);
        if (it != index.packedWords.end())
            hits = &it->second;
    } else if (!index.otherWords.isEmpty()) {
        const auto it = index.otherWords.constFind(QString::fromRawData(lower.constData() + start, length));
        if (it != index.otherWords.constEnd())
            hits = &*it;
    }
    if (!hits)
        return;
    for (const KeywordIndex::Hit &hit : *hits)
        found[size_t(hit.category)] |= std::uint64_t(1) << hit.keyword;
}

/// Marks the multi-word keywords whose first space is the space at `at` of `lower`. Every
/// occurrence of a phrase has its first space on a space of the text, so visiting the spaces
/// finds them all, and at each only the phrases whose next letter matches are compared.
void findPhrasesAt(QStringView lower, qsizetype at, const KeywordIndex &index, FoundKeywords &found)
{
    const auto tryPhrases = [&](const QList<KeywordIndex::Phrase> &phrases) {
        for (const KeywordIndex::Phrase &phrase : phrases) {
            const qsizetype start = at - phrase.space;
            // The letter before the space rules out most phrases before a whole comparison.
            if (start < 0 || start + phrase.text.size() > lower.size()
                || (phrase.space > 0 && lower[at - 1] != phrase.text[phrase.space - 1]))
                continue;
            if (lower.mid(start, phrase.text.size()) == phrase.text)
                found[size_t(phrase.hit.category)] |= std::uint64_t(1) << phrase.hit.keyword;
        }
    };
    const size_t slot = letterSlot(lower, at + 1);
    tryPhrases(index.phrasesByNextLetter[slot]);
    if (slot != 26)
        tryPhrases(index.phrasesByNextLetter[26]);
}

/// Marks every keyword found in `lower`: single words where they stand as a whole word (a maximal
/// run of letters, numbers in the Unicode sense and "_"), phrases anywhere. One pass that packs
/// each word as it goes and tries the phrases at each space.
void findKeywords(const QString &lower, const KeywordIndex &index, FoundKeywords &found)
{
    const char16_t *data = reinterpret_cast<const char16_t *>(lower.constData());
    const qsizetype size = lower.size();
    qsizetype wordStart = -1;
    quint64 key = 0;   // packedWord() of the word so far, 0 once it cannot pack
    for (qsizetype i = 0; i < size;) {
        char32_t c = data[i];
        qsizetype width = 1;
        bool isWord = false;
        if (c < 0x80) {
            isWord = kAsciiWordCharacters[c];
        } else {
            if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
                c = QChar::surrogateToUcs4(data[i], data[i + 1]);
                width = 2;
            }
            isWord = QChar::isLetterOrNumber(c);
        }
        if (isWord) {
            if (wordStart < 0) {
                wordStart = i;
                key = 0;
            }
            const qsizetype position = i - wordStart;
            if (c >= u'a' && c <= u'z' && position < kLongestPackedWord && (position == 0 || key))
                key |= quint64(c - u'a' + 1) << (5 * position);
            else
                key = 0;
        } else {
            if (wordStart >= 0) {
                markWord(lower, wordStart, i - wordStart, key, index, found);
                wordStart = -1;
            }
            if (c == u' ')
                findPhrasesAt(lower, i, index, found);
        }
        i += width;
    }
    if (wordStart >= 0)
        markWord(lower, wordStart, size - wordStart, key, index, found);
}

BreakdownElements suggestedElements(const QString &rawText)
{
    const KeywordIndex &index = KeywordIndex::instance();
    const QString lower = text::lowercased(rawText);
    FoundKeywords found{};
    findKeywords(lower, index, found);

    BreakdownElements elements;
    const QList<BreakdownCategory> &categories = BreakdownCategory::all();
    for (int c = 0; c < categories.size(); ++c) {
        if (categories[c].id == u"cast")
            continue;
        QStringList items;
        for (int k : index.sortedKeywords[c]) {
            if (found[size_t(c)] & (std::uint64_t(1) << k))
                items.append(categories[c].keywords[k]);
        }
        elements.insert(categories[c].id, items);
    }
    return elements;
}

QStringList sortedCast(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        if (const int c = text::compareCanonical(a, b))
            return c < 0;
        return a < b;   // canonically equal spellings still get one fixed order
    });
    return names;
}

/// The scene being read.
struct SceneBuilder
{
    const FountainElement *heading = nullptr;
    QStringList cast;   // distinct names in order of appearance
    QString rawText;

    void add(const FountainElement &element)
    {
        if (element.type == FountainElementType::character) {
            const QString name = BreakdownEngine::castName(element.text);
            if (!name.isEmpty() && !cast.contains(name))
                cast.append(name);
        }
        if (!element.text.isEmpty()) {
            rawText += u' ';
            rawText += element.text;
        }
    }

    [[nodiscard]] SceneBreakdown finish() const
    {
        const BreakdownEngine::HeadingParts parts = BreakdownEngine::analyzeHeading(heading->text);
        SceneBreakdown breakdown;
        breakdown.id = freshUuid();
        breakdown.heading = heading->text;
        breakdown.sceneNumber = heading->sceneNumber;
        breakdown.intExt = parts.intExt;
        breakdown.timeOfDay = parts.timeOfDay;
        breakdown.location = parts.location;
        breakdown.cast = sortedCast(cast);
        breakdown.elements = suggestedElements(rawText);
        return breakdown;
    }
};

/// A hyphen, or the en or em dash a word processor makes of " - " as the writer types.
bool isDash(QChar c)
{
    return c == u'-' || c == u'\u2013' || c == u'\u2014';
}

bool isHyphenOrBlank(QChar c)
{
    return isDash(c) || text::isSpaceOrTab(c);
}

/// The heading as it prints: without the notes the writer left in it ("INT. HOUSE [[which one?]]
/// - DAY"), each with the blanks it leaves doubled, so that a note names no place of its own, and
/// one after the time ("- DAY [[check]]") hides no time.
QString withoutNotes(const QString &heading)
{
    QString bare = heading;
    const std::vector<Regex::Match> notes = FountainNotes::pattern().allMatches(heading);
    // From the last, so that the places of those before hold.
    for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
        qsizetype from = note->start;
        // The blanks before it go when blanks, or the heading's end, follow it.
        if (note->end == bare.size() || text::isSpaceOrTab(bare[note->end])) {
            while (from > 0 && text::isSpaceOrTab(bare[from - 1]))
                --from;
        }
        bare.remove(from, note->end - from);
    }
    return bare;
}

/// The prefix as the headings that write every period have it: "INT KITCHEN" and "INT. KITCHEN"
/// are one place, and "INT/EXT" reads "INT./EXT.".
QString periodPrefix(QString capitals)
{
    capitals.remove(u'.');
    if (capitals == u"I/E")
        return QStringLiteral("I/E.");
    return capitals.split(u'/').join(QStringLiteral("./")) + u'.';
}

} // namespace

BreakdownEngine::HeadingParts BreakdownEngine::analyzeHeading(const QString &written)
{
    const QString heading = written.contains(u"[[") ? withoutNotes(written) : written;
    static const Regex prefixWithBlank(QString::fromUtf16(kPrefixPattern) + QStringLiteral("\\s*"),
                                       Regex::CaseInsensitive);
    // The time, after a hyphen or a dash, is in capitals, or, in a script without letter case, a
    // word of one to three letters ("病院-日", "公园 - 夜晚").
    static const Regex time(u"[-\u2013\u2014]\\s*([A-Z][A-Z ]+?|[\\p{Lo}]{1,3})\\s*$");

    HeadingParts parts;
    // The location is the heading without the prefix (and the blanks after it) and without the
    // time. No prefix holds a hyphen, so the time found in the whole heading is the one left
    // once the prefix is gone: one search for each serves all three parts.
    qsizetype locationStart = 0;
    // A writer typing with a Japanese or Chinese input method ends the prefix with a fullwidth or
    // an ideographic full stop ("INT。"); it reads, and is shown, as the period. Each is one code
    // unit, so the offsets found in the copy hold in the heading.
    QString prefixRead = heading;
    prefixRead.replace(QChar(0xFF0E), u'.').replace(QChar(0x3002), u'.');
    // A heading written with full stops for separators ("INT.CABIN.DAY") sets its time off with
    // one too, where no dash does.
    bool stopsSeparate = false;
    // Where a time may start: a prefix written without its period and set off by a dash
    // ("EXT - BOSTON", "EXT -- PIER") has the dash for its period, and the place follows it. After
    // "INT." a dash does open the time ("INT. - DAY": a time, no place).
    qsizetype timeStart = 0;
    if (const auto match = prefixWithBlank.firstMatch(prefixRead)) {
        const QString prefix = match->captured(prefixRead, 1);
        parts.intExt = periodPrefix(text::uppercased(prefix));
        locationStart = match->end;
        timeStart = locationStart;
        stopsSeparate = match->groups[0].second == match->end;
        if (!prefix.endsWith(u'.')) {
            while (timeStart < heading.size() && isHyphenOrBlank(heading[timeStart]))
                ++timeStart;
        }
    }
    qsizetype locationEnd = heading.size();
    if (const auto match = time.firstMatch(heading); match && match->start >= timeStart) {
        parts.timeOfDay = text::trimmed(match->captured(heading, 1));
        // The hyphens that set the time apart belong to neither part: "FOOTHILLS--DAY" is the
        // location FOOTHILLS, not "FOOTHILLS-".
        locationEnd = match->start;
        while (locationEnd > locationStart && isHyphenOrBlank(heading[locationEnd - 1]))
            --locationEnd;
    } else if (stopsSeparate) {
        static const Regex timeAfterStop(u"\\.([A-Z]+)\\s*$");
        if (const auto stop = timeAfterStop.firstMatch(heading); stop && stop->start > locationStart) {
            parts.timeOfDay = stop->captured(heading, 1);
            locationEnd = stop->start;
        }
    }
    // "EXT - BOSTON STREET CORNER - DAY": the dash after the prefix opens no part.
    if (!parts.intExt.isEmpty()) {
        while (locationStart < locationEnd && isHyphenOrBlank(heading[locationStart]))
            ++locationStart;
    }
    parts.location = text::trimmed(QStringView(heading).mid(locationStart, locationEnd - locationStart));
    return parts;
}

QString BreakdownEngine::castName(const QString &cue)
{
    return CueName::of(cue);
}

std::vector<SceneBreakdown> BreakdownEngine::build(const ParsedFountain &script)
{
    std::vector<SceneBreakdown> breakdowns;
    std::optional<SceneBuilder> scene;
    for (const FountainElement &element : script.elements) {
        if (element.type == FountainElementType::sceneHeading) {
            if (scene)
                breakdowns.push_back(scene->finish());
            scene.emplace();
            scene->heading = &element;
            continue;
        }
        if (scene)
            scene->add(element);
    }
    if (scene)
        breakdowns.push_back(scene->finish());
    return breakdowns;
}

} // namespace tolvex
