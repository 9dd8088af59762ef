// Text rules every engine shares: what "trimmed", "upper case" and "equal" mean for script text.
#pragma once

#include <QString>
#include <QStringView>

#include <utility>

namespace tolvex::text {

/// True for the two characters a Fountain line is trimmed of: space and tab.
[[nodiscard]] constexpr bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

/// Removes spaces and tabs (only those) from both ends. Line breaks and other white space stay.
[[nodiscard]] QString trimmed(QStringView s);
[[nodiscard]] inline QStringView trimmedView(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isSpaceOrTab(s[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

/// Removes spaces and tabs (only those) from the start.
[[nodiscard]] inline QStringView trimmedStartView(QStringView s)
{
    qsizetype begin = 0;
    while (begin < s.size() && isSpaceOrTab(s[begin]))
        ++begin;
    return s.sliced(begin);
}

/// Full Unicode upper-casing, including expansions such as "ß" -> "SS".
[[nodiscard]] QString uppercased(const QString &s);

/// Writes `s` in capitals to `out` (room for `s.size()` units) and returns true where `s` is
/// plain ASCII, whose capitals take no more units; false, with `out` left undefined, otherwise.
/// Lets a text be set down in capitals where it stays, without a string of its own on the way.
[[nodiscard]] bool asciiUppercasedInto(QStringView s, char16_t *out);

/// Full Unicode lower-casing.
[[nodiscard]] QString lowercased(const QString &s);

/// Equality under Unicode canonical equivalence ("é" precomposed equals "e" + U+0301).
[[nodiscard]] bool canonicallyEqual(const QString &a, const QString &b);

/// Canonical composition (NFC), the form used to compare and sort text.
[[nodiscard]] QString canonical(const QString &s);

/// The number of user-perceived characters (extended grapheme clusters).
[[nodiscard]] qsizetype graphemeCount(const QString &s);

/// True when the text holds only white space (or nothing).
[[nodiscard]] bool isBlank(QStringView s);

/// Compares two texts by Unicode code point after canonical composition.
[[nodiscard]] int compareCanonical(const QString &a, const QString &b);

/// Whether `c` belongs to a script written without spaces between words (Chinese, Japanese,
/// Thai, Lao, Khmer, Burmese, Tibetan), where a character stands at the edge of a word.
[[nodiscard]] bool isOfScriptWithoutSpaces(char32_t c);

/// The code point at `index` of `text` and how many UTF-16 units it takes (a lone surrogate
/// stands for itself, one unit).
[[nodiscard]] std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype index);

/// `s` copied into memory of its own, with room past its end: a long script edited in place
/// then takes keystrokes without moving whole to a larger block at the first one that adds.
[[nodiscard]] QString copyWithRoomToGrow(QStringView s);

/// `s` copied into the memory of `buffer` where that is its own and large enough, else as
/// copyWithRoomToGrow copies it: memory written before costs no fresh pages.
[[nodiscard]] QString copiedInto(QString buffer, QStringView s);

} // namespace tolvex::text
