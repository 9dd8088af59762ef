#include "core/line_shapes/title_key_shape.h"

#include "core/fountain_patterns.h"
#include "core/line_break.h"
#include "core/text.h"

#include <utility>

namespace tolvex::line_shapes {

namespace {

using text::codePointAt;

bool isKeyLetter(char32_t c)
{
    return QChar::isLetter(c);
}

/// Keys are words in any script: letters (with their combining marks) and digits, spaces, "_"
/// and "-", and the "." and apostrophes of names and abbreviations ("Dr. Who", "O'Brien",
/// "Prod. No"). A writer's own field names such as "Réalisateur" or "Режиссёр" are keys like
/// any other.
bool isKeyCharacter(char32_t c)
{
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' '
            || c == u'_' || c == u'-' || c == u'.' || c == u'\'';
    }
    if (c == u'\u2019')
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit: return true;
    default: return QChar::isLetter(c);
    }
}

/// The value after a key's colon: the rest of the line after the white space that opens it, as
/// the pattern "^\s*(.*)$" reads it: its white space is Unicode's White_Space, which is what
/// QChar::isSpace tests, and its line ends are a script's line breaks. A line end ends the value
/// only as the rest's last break ("\r\n" counts as one); a value broken in its middle is none.
std::optional<QStringView> valueAfterColon(QStringView rest)
{
    qsizetype start = 0;
    while (start < rest.size() && rest[start].isSpace())
        ++start;
    qsizetype end = start;
    while (end < rest.size() && !isLineBreak(rest[end]))
        ++end;
    const qsizetype after = rest.size() - end;
    const bool lastBreak = after == 0 || after == 1 || (after == 2 && rest[end] == u'\r' && rest[end + 1] == u'\n');
    if (!lastBreak)
        return std::nullopt;
    return rest.sliced(start, end - start);
}

} // namespace

std::optional<KeyValue> keyValueMatch(QStringView line)
{
    // The key runs to the first colon, so it is found by a scan; only the value part goes
    // through the pattern, which keeps ICU's reading of white space and line ends.
    if (line.isEmpty() || !isKeyLetter(codePointAt(line, 0).first))
        return std::nullopt;
    qsizetype colon = codePointAt(line, 0).second;
    while (colon < line.size()) {
        const auto [c, width] = codePointAt(line, colon);
        if (!isKeyCharacter(c))
            break;
        colon += width;
    }
    // A plural left open in brackets ("Author(s):", "Writer(s):") is the key's word all the same.
    if (line.mid(colon).startsWith(u"(s)", Qt::CaseInsensitive) && QChar::isLetter(line[colon - 1].unicode()))
        colon += 3;
    if (colon >= line.size() || (line[colon] != u':' && line[colon] != u'\uFF1A'))
        return std::nullopt;
    // "INT. HOUSE: KITCHEN - DAY" is a scene heading, whatever its colon.
    if (line.first(colon).contains(u'.') && detail::matchesSceneHeadingPattern(text::trimmedView(line)))
        return std::nullopt;
    const auto value = valueAfterColon(line.mid(colon + 1));
    if (!value)
        return std::nullopt;
    return KeyValue{line.first(colon), *value};
}

std::optional<IndentedKeyValue> indentedKeyValueMatch(QStringView line)
{
    qsizetype indent = 0;
    while (indent < line.size() && text::isSpaceOrTab(line[indent]))
        ++indent;
    if (const auto match = keyValueMatch(line.mid(indent)))
        return IndentedKeyValue{indent, *match};
    return std::nullopt;
}

} // namespace tolvex::line_shapes
