// The fast paths of the line count: a text whose every code unit is one character one cell wide
// is filled line by line without looking for where characters end, and plain ASCII a line's end
// at a time. Nearly every element of a script takes one of them on every keystroke.
#pragma once

#include <QStringView>

#include <optional>

namespace tolvex::pagination {

/// How the one-pass line counter reads a text.
struct PlainReading
{
    /// Whether a note's bracket or an emphasis marker sends the text to the general path.
    bool markupIsUnusual = false;
    /// Whether only ASCII takes the fast path (capitals of other letters may take more cells).
    bool asciiOnly = false;
};

/// What a text is to the fast path of the line counter.
enum class Plainness {
    mixed,          ///< holds a character outside printable ASCII, or a markup character
    oneParagraph,   ///< plain ASCII without a line break
    paragraphs,     ///< plain ASCII with line breaks
};

/// Whether every code unit of `text` is printable ASCII, a tab or a line break, and no markup
/// character (one cell wide whatever the reading), and whether a line break is among them.
[[nodiscard]] Plainness plainnessOf(QStringView text);

/// The lines of `text` in a column of `columns` characters as ColumnLineBreaks fills them, for a
/// text whose every code unit is a character of its own taking one cell: every "\n" ends a line,
/// an empty text has no lines and a final "\n" adds none. Nullopt as soon as a character needs
/// the general path. `plainness` is plainnessOf(text).
[[nodiscard]] std::optional<int> plainLines(QStringView text, int columns, PlainReading reading, Plainness plainness);
[[nodiscard]] std::optional<int> plainLines(QStringView text, int columns, PlainReading reading);

} // namespace tolvex::pagination
