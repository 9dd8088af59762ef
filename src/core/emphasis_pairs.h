// Which emphasis markers of a text open and close a pair, read from the characters around them.
#pragma once

#include "core/fountain_inline_formatter.h"

#include <QStringView>

#include <vector>

namespace tolvex {

class InlineLiterals;

/// One matched pair of emphasis markers: both markers are `width` characters of the same kind.
struct EmphasisPair
{
    InlineStyle kind = InlineStyle::Plain;
    qsizetype open = 0;    ///< UTF-16 offset of the opening marker
    qsizetype close = 0;   ///< UTF-16 offset of the closing marker
    qsizetype width = 1;

    [[nodiscard]] qsizetype end() const { return close + width; }
    friend bool operator==(const EmphasisPair &, const EmphasisPair &) = default;
};

/// Markers pair as delimiter runs do in Markdown (CommonMark): a run of "*", "_" or "+" (or
/// exactly two "~") opens only where it leans on the word after it (left-flanking: no space
/// after it, and no punctuation after it unless space or punctuation stands before it) and
/// closes only where it leans on the word before it; a closer pairs with the nearest opener of
/// its kind, and what the rules cannot pair prints as text. So "2 + 2", "C++", "4* of 5*",
/// "* * *" and "NAME ______" keep every character.
///
/// A "*" run with a letter or digit on both sides neither opens nor closes, so "f*ck", "f**k",
/// "2*3*4" and "a*b + c*d" keep their asterisks, while "*word*" and "**words**" at a word's
/// edges pair.
///
/// "_" and "+" never mark inside a word either: they open only at the start of a word (nothing but
/// punctuation before them back to a space, an apostrophe, a dash or a slash) and close only at
/// its end, so "snake_case", "shot._V1_AL_.jpg" and "a+b+c" are characters while
/// "_this_/_that_" underlines both words. Between two punctuation marks ("^_^", "-_-", "[_]")
/// they are text too, unless a quotation mark or bracket leans them onto a word: "(_"quote"_)"
/// underlines the quotation. A character of a script written without spaces (Chinese,
/// Japanese, Thai …) stands at a word's edge, so "他说_非常_重要" underlines its middle.
///
/// Markers pair within one line: a line break ends every run left open before it, so the "*"
/// of "She *walks" and of "slowly* home." on the next line print as typed, as the editor, which
/// styles a line at a time, draws them.
///
/// Characters `literals` flags (escaped, in-word) are never markers. Pairs nest: the result is
/// ordered by opening marker, an outer pair before the pairs inside it; "***" around a text is
/// one bold italic pair of width 3.
namespace EmphasisPairs {

/// Stands where a note was taken out of a line, printed as nothing: a marker beside it leans on
/// it as on punctuation, so "**Stop [[louder?]]**" is bold and "*Go.*[[cut?]]" italic, and a word
/// may start or end at it. A note that ran over lines takes its line breaks with it: the words
/// around it print on one line, and the markers around it pair there, as they do once the note
/// is gone from the Fountain file ("He *runs [[far\naway]] fast*" prints "runs fast" in
/// italics). A noncharacter, never meant as text.
inline constexpr QChar notePlaceholder = QChar(0xFDD0);

/// Whether `c` stands where a note was taken out.
[[nodiscard]] constexpr bool isNotePlaceholder(QChar c)
{
    return c == notePlaceholder;
}

/// Whether `c` ends the line the markers before it pair in.
[[nodiscard]] constexpr bool endsLine(QChar c)
{
    return c == u'\n';
}

[[nodiscard]] std::vector<EmphasisPair> find(QStringView text, const InlineLiterals &literals);

/// Whether `c` is a character that may be a marker.
[[nodiscard]] constexpr bool isMarkerCharacter(QChar c)
{
    return c == u'*' || c == u'_' || c == u'~' || c == u'+';
}

} // namespace EmphasisPairs
} // namespace tolvex
