#include "core/line_shapes/title_key_shape.h"

#include "core/fountain_patterns.h"
#include "core/regex.h"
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
    if (c == u' ' || c == u'_' || c == u'-' || c == u'.' || c == u'\'' || c == u'\u2019')
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit: return true;
    default: return QChar::isLetter(c);
    }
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
    if (colon >= line.size() || (line[colon] != u':' && line[colon] != u'\uFF1A'))
        return std::nullopt;
    // "INT. HOUSE: KITCHEN - DAY" is a scene heading, whatever its colon.
    if (line.first(colon).contains(u'.') && detail::matchesSceneHeadingPattern(text::trimmedView(line)))
        return std::nullopt;
    static const Regex valuePattern(u"^\\s*(.*)$");
    const QStringView rest = line.mid(colon + 1);
    const auto match = valuePattern.firstMatch(rest);
    if (!match)
        return std::nullopt;
    const auto [start, end] = match->groups[0];
    return KeyValue{line.first(colon), rest.mid(start, end - start)};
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
