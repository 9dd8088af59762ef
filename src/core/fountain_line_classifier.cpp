#include "core/fountain_line_classifier.h"

#include "core/fountain_parser.h"

namespace tolvex {

namespace {

struct TypeName
{
    LineType type;
    const char16_t *raw;
};

constexpr TypeName kTypeNames[] = {
    {LineType::blank, u"blank"},
    {LineType::title, u"title"},
    {LineType::scene, u"scene"},
    {LineType::character, u"character"},
    {LineType::dialogue, u"dialogue"},
    {LineType::parenthetical, u"parenthetical"},
    {LineType::transition, u"transition"},
    {LineType::centered, u"centered"},
    {LineType::lyrics, u"lyrics"},
    {LineType::section, u"section"},
    {LineType::synopsis, u"synopsis"},
    {LineType::pagebreak, u"pagebreak"},
    {LineType::action, u"action"},
    {LineType::boneyard, u"boneyard"},
    {LineType::note, u"note"},
};

} // namespace

QString rawValue(LineType type)
{
    for (const auto &entry : kTypeNames) {
        if (entry.type == type)
            return QString::fromUtf16(entry.raw);
    }
    return {};
}

std::optional<LineType> lineTypeFromRaw(const QString &raw)
{
    for (const auto &entry : kTypeNames) {
        if (raw == QStringView(entry.raw))
            return entry.type;
    }
    return std::nullopt;
}

std::vector<LineType> FountainLineClassifier::classify(const QString &text)
{
    return classify(text, true);
}

std::vector<LineType> FountainLineClassifier::classifyBody(const QString &body)
{
    return classify(body, false);
}

std::vector<LineType> FountainLineClassifier::classify(const QString &text, bool mayOpenWithTitlePage)
{
    // The page's own reading, line by line: whatever the editor draws as a heading, a cue or a
    // title line is one in the preview, the scene list and the PDF.
    const FountainLineSplit split = FountainParser::splitLines(text);
    const std::vector<LineType> classes = FountainParser::lineClasses(split, mayOpenWithTitlePage);

    // The editor's lines end at "\n" alone (a "\r" before it belonging to the break); the
    // parser also breaks at a lone "\r" and the other line separators, so each editor line
    // takes the class of the parser's line it opens with.
    std::vector<LineType> types;
    types.reserve(size_t(text.count(u'\n') + 1));
    size_t parserLine = 0;
    qsizetype start = 0;
    for (;;) {
        while (parserLine + 1 < size_t(split.offsets.size()) && split.offsets[qsizetype(parserLine) + 1] <= start)
            ++parserLine;
        types.push_back(classes[parserLine]);
        const qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            return types;
        start = end + 1;
    }
}

} // namespace tolvex
