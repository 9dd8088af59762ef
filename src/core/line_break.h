// Where a script's lines end, the same for everything that reads one: the parser, the editor,
// the importers and the limits.
#pragma once

#include <QChar>

namespace tolvex {

/// A line feed, vertical tab, form feed, carriage return (a CR LF pair is one end, which the
/// reader joins), NEL, or the Unicode line or paragraph separator.
[[nodiscard]] constexpr bool isLineBreak(char16_t c)
{
    if (c > 0x0D && c < 0x85)   // the printable ASCII of nearly every character, at one test
        return false;
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

[[nodiscard]] constexpr bool isLineBreak(QChar c)
{
    return isLineBreak(c.unicode());
}

} // namespace tolvex
