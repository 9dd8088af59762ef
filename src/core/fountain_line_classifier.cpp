#include "core/fountain_line_classifier.h"

#include "core/fountain_parser.h"
#include "core/fountain_patterns.h"
#include "core/fountain_notes.h"
#include "core/regex.h"
#include "core/text.h"

#include <QStringView>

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

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

/// "^[A-Za-z][A-Za-z0-9 _-]*?:" found in the line: the key characters run up to a colon, which
/// may be the fullwidth "：" of CJK input.
bool matchesTitleKey(QStringView line)
{
    if (line.isEmpty() || !isAsciiLetter(line[0]))
        return false;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u':' || c == u'\uFF1A')
            return true;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u' ' && c != u'_' && c != u'-')
            return false;
    }
    return false;
}

/// "^\s+\S" found in the line.
bool matchesIndented(QStringView line)
{
    if (line.isEmpty() || !line[0].isSpace())
        return false;
    static const Regex pattern(u"^\\s+\\S");
    return pattern.contains(line);
}

/// The lines of the text at every "\n", each without a "\r" that ends it before the "\n".
std::vector<QStringView> editorLines(const QString &text)
{
    std::vector<QStringView> lines;
    const QStringView view(text);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = view.indexOf(u'\n', start);
        if (end < 0) {
            lines.push_back(view.mid(start));
            return lines;
        }
        QStringView line = view.mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.push_back(line);
        start = end + 1;
    }
}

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
    const std::vector<QStringView> lines = editorLines(text);
    std::vector<LineType> types;
    types.reserve(lines.size());

    bool inTitlePage = mayOpenWithTitlePage;
    bool inBoneyard = false;
    bool previousBlank = true;
    bool inDialogue = false;

    // Lines that belong to the element of an earlier line: a parenthetical that goes on to the
    // line closing it, or the lines a note opened on a heading or in action runs on. The page
    // reads them as part of that element, so they are drawn as it is.
    qsizetype continuedUntil = -1;
    LineType continuedType = LineType::action;
    FountainNotes::OpeningScan openings(text);

    for (size_t index = 0; index < lines.size(); ++index) {
        const QStringView line = lines[index];
        const QStringView t = text::trimmedView(line);

        if (qsizetype(index) <= continuedUntil) {
            types.push_back(continuedType);
            continue;
        }
        if (inBoneyard) {
            types.push_back(LineType::boneyard);
            inBoneyard = !t.contains(u"*/");
            continue;
        }
        if (inTitlePage && t.isEmpty()) {
            types.push_back(LineType::blank);
            inTitlePage = false;
            previousBlank = true;
            continue;
        }
        if (inTitlePage && (matchesTitleKey(line) || matchesIndented(line))) {
            types.push_back(LineType::title);
            continue;
        }
        // Any other line ends the title page for good.
        inTitlePage = false;

        LineType type = LineType::action;
        bool keepsPreviousBlank = false;
        bool keepsDialogue = false;
        // Two spaces keep an empty line inside a speech, and the speech goes on after it.
        if (inDialogue && line.size() == 2 && line[0].isSpace() && line[1].isSpace()) {
            types.push_back(LineType::dialogue);
            continue;
        }
        if (t.isEmpty()) {
            types.push_back(LineType::blank);
            previousBlank = true;
            inDialogue = false;
            continue;
        }
        if (detail::startsWithLiteral(t, u"/*")) {
            type = LineType::boneyard;
            // Closed on its own line, whether at its end or before more text.
            inBoneyard = !detail::endsWithLiteral(t, u"*/") && t.indexOf(u"*/", 2) < 0;
        } else if (FountainNotes::isWholeNote(t)) {
            type = LineType::note;
            keepsDialogue = true;
        } else if (detail::isForcedSceneHeading(t) || detail::matchesSceneHeadingPattern(t)) {
            type = LineType::scene;
        } else if (detail::matchesSectionTest(line)) {
            type = LineType::section;
            keepsDialogue = true;
        } else if (detail::matchesSynopsisTest(line)) {
            type = LineType::synopsis;
            keepsDialogue = true;
        } else if (detail::matchesPageBreakTest(t)) {
            type = LineType::pagebreak;
            keepsPreviousBlank = keepsDialogue = true;
        } else if (t.startsWith(u'>') && !t.endsWith(u'<')) {
            type = LineType::transition;
        } else if (t.startsWith(u'>')) {
            type = LineType::centered;
            keepsDialogue = true;
        } else if (t.endsWith(u':') && detail::isUpperCase(t) && detail::containsAsciiCapital(t)
                   && text::uppercased(t.toString()).endsWith(u"TO:")) {
            type = LineType::transition;
        } else if (t.startsWith(u'~') && !detail::startsWithLiteral(t, u"~~")) {
            type = LineType::lyrics;
            keepsPreviousBlank = keepsDialogue = true;
        } else if (t.startsWith(u'!')) {
            type = LineType::action;
        } else if (inDialogue) {
            // As the page reads a speech: a line opening with "(" or "（" is a parenthetical,
            // closed or not, and one that wraps goes on to the line that closes it.
            type = LineType::dialogue;
            if (detail::isOpeningBracket(t.front())) {
                type = LineType::parenthetical;
                if (!detail::isClosingBracket(t.back())) {
                    continuedUntil = detail::parentheticalEnd(lines, qsizetype(index), qsizetype(lines.size()));
                    continuedType = type;
                }
            }
            keepsPreviousBlank = keepsDialogue = true;
        } else if (index + 1 < lines.size() && !detail::isBlankLine(lines[index + 1]) && previousBlank
                   && (t.startsWith(u'@') || FountainParser::isCharacterCue(t))) {
            type = LineType::character;
            inDialogue = true;
            keepsDialogue = true;
        }
        if ((type == LineType::scene || type == LineType::action) && openings.holdsOpening(line)) {
            const qsizetype end = FountainNotes::closingLine(lines, qsizetype(index), qsizetype(lines.size()));
            if (end > qsizetype(index)) {
                continuedUntil = end;
                continuedType = type;
            }
        }
        types.push_back(type);
        if (!keepsPreviousBlank)
            previousBlank = false;
        if (!keepsDialogue)
            inDialogue = false;
    }
    return types;
}

} // namespace tolvex
