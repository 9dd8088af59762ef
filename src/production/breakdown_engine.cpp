#include "production/breakdown_engine.h"

#include "core/regex.h"
#include "core/text.h"
#include "production/breakdown_category.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdint>

namespace tolvex {

namespace {

constexpr char16_t kPrefixPattern[] = u"^(INT\\./EXT\\.|EXT\\./INT\\.|INT\\.|EXT\\.|EST\\.|I/E\\.)";

/// The keyword table laid out for one pass over a scene's words.
struct KeywordIndex
{
    struct Hit
    {
        int category;   // index into BreakdownCategory::all()
        int keyword;    // index into that category's keywords
    };

    QHash<QString, QList<Hit>> singleWords;
    QList<std::pair<QString, Hit>> phrases;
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
                if (keywords[k].contains(u' ')) {
                    phrases.append({keywords[k], Hit{c, k}});
                } else {
                    singleWords[keywords[k]].append(Hit{c, k});
                    longestWord = std::max(longestWord, keywords[k].size());
                }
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

bool isWordCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    return QChar::isLetterOrNumber(c);
}

/// Marks every single-word keyword that stands as a whole word of `lower`.
void findWords(const QString &lower, const KeywordIndex &index, FoundKeywords &found)
{
    const char16_t *data = reinterpret_cast<const char16_t *>(lower.constData());
    const qsizetype size = lower.size();
    qsizetype i = 0;
    while (i < size) {
        // Skip separators.
        qsizetype start = i;
        while (i < size) {
            char32_t c = data[i];
            qsizetype width = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
                c = QChar::surrogateToUcs4(data[i], data[i + 1]);
                width = 2;
            }
            if (isWordCharacter(c))
                break;
            i += width;
        }
        start = i;
        while (i < size) {
            char32_t c = data[i];
            qsizetype width = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
                c = QChar::surrogateToUcs4(data[i], data[i + 1]);
                width = 2;
            }
            if (!isWordCharacter(c))
                break;
            i += width;
        }
        const qsizetype length = i - start;
        if (length == 0 || length > index.longestWord)
            continue;
        const QString word = QString::fromRawData(lower.constData() + start, length);
        const auto it = index.singleWords.constFind(word);
        if (it == index.singleWords.constEnd())
            continue;
        for (const KeywordIndex::Hit &hit : *it)
            found[size_t(hit.category)] |= std::uint64_t(1) << hit.keyword;
    }
}

BreakdownElements suggestedElements(const QString &rawText)
{
    const KeywordIndex &index = KeywordIndex::instance();
    const QString lower = text::lowercased(rawText);
    FoundKeywords found{};
    findWords(lower, index, found);
    for (const auto &[phrase, hit] : index.phrases) {
        if (lower.contains(phrase))
            found[size_t(hit.category)] |= std::uint64_t(1) << hit.keyword;
    }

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
        breakdown.id = QUuid::createUuid();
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

bool isHyphenOrBlank(QChar c)
{
    return c == u'-' || text::isSpaceOrTab(c);
}

} // namespace

BreakdownEngine::HeadingParts BreakdownEngine::analyzeHeading(const QString &heading)
{
    static const Regex prefix(kPrefixPattern, Regex::CaseInsensitive);
    static const Regex prefixWithBlank(QString::fromUtf16(kPrefixPattern) + QStringLiteral("\\s*"),
                                       Regex::CaseInsensitive);
    static const Regex time(u"-\\s*([A-Z][A-Z ]+?)\\s*$");

    HeadingParts parts;
    if (const auto match = prefix.firstMatch(heading))
        parts.intExt = text::uppercased(match->captured(heading, 1));
    if (const auto match = time.firstMatch(heading))
        parts.timeOfDay = text::trimmed(match->captured(heading, 1));

    QString location = heading;
    if (const auto match = prefixWithBlank.firstMatch(location))
        location.remove(match->start, match->length());
    if (const auto match = time.firstMatch(location)) {
        location.truncate(match->start);
        // The hyphens that set the time apart belong to neither part: "FOOTHILLS--DAY" is the
        // location FOOTHILLS, not "FOOTHILLS-".
        qsizetype end = location.size();
        while (end > 0 && isHyphenOrBlank(location[end - 1]))
            --end;
        location.truncate(end);
    }
    parts.location = text::trimmed(location);
    return parts;
}

QString BreakdownEngine::castName(const QString &cue)
{
    static const Regex parenthesised(u"\\(.*?\\)");
    QString name = cue;
    if (name.contains(u'('))
        name = parenthesised.replaceAll(name, u"");
    name.remove(u'^');
    return text::trimmed(name);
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
