// Where the writer's notes to self ("[[" … "]]") are in a script: one rule for every reader of
// notes, so the editor, the parser, the exports and the page layout always agree.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex {

class Regex;

/// A note runs from "[[" to the nearest "]]" when no other "[[" and no empty line come between
/// them. A bracket pair without its partner within that reach is text, so a stray "[[" or "]]"
/// never swallows the script around it. A line that holds only spaces is not empty: writers keep
/// an element whole across it (the two-space line), and a note inside the element with it. A
/// backslash before the first bracket ("\[[") makes it a bracket that prints, so no note opens
/// there.
namespace FountainNotes {

/// The note pattern; group 1 is a note's content.
[[nodiscard]] const Regex &pattern();

/// Where the next "[[" that may open a note starts, at or after `from`: one whose first bracket
/// no backslash escapes (backslashes before it pair off, so "\\[[" opens one). -1 when none.
[[nodiscard]] qsizetype nextOpening(QStringView text, qsizetype from);

/// Whether an empty line starts at text[index]: two line ends in a row, of whatever kind ("\n"
/// then "\n" or "\r", or "\r" then "\r"; the "\n" of a Windows line end is where it is seen).
/// No note runs across one.
[[nodiscard]] bool startsBlankLine(QStringView text, qsizetype index);

/// Whether a note opened by the "[[" just before `contentStart` closes: a "]]" follows before
/// any other "[[" and before a blank line. Scans no further than the paragraph.
[[nodiscard]] bool closes(QStringView text, qsizetype contentStart);

/// Whether a "[[" on `line` is left open at its end: no "]]" follows it on the line before
/// another "[[" does.
[[nodiscard]] bool leavesOpen(QStringView line);

/// What a line does to a note that an earlier line left open.
enum class Continuation {
    closes,      ///< a "]]" on the line closes it
    continues,   ///< the note goes on past the line
    breaks,      ///< an empty line or another "[[" comes first: the opening was text
};
[[nodiscard]] Continuation continuation(QStringView line);

/// The index of the line that closes a note left open at the end of lines[from], searching no
/// further than `to`; -1 when no note is left open there or it never closes.
template <typename Lines>
[[nodiscard]] qsizetype closingLine(const Lines &lines, qsizetype from, qsizetype to)
{
    if (!leavesOpen(lines[from]))
        return -1;
    for (qsizetype k = from + 1; k < to; ++k) {
        switch (continuation(lines[k])) {
        case Continuation::closes:
            return k;
        case Continuation::breaks:
            return -1;
        case Continuation::continues:
            break;
        }
    }
    return -1;
}

/// Whether `c` parts two notes side by side on a line as a blank does: a space, a tab, or a
/// no-break space, which a word processor types for a space and no one tells apart from one.
/// Notes so parted fill their line alone ("[[a]] [[b]]"). At a line's edges a no-break space is
/// text, as everywhere else: it holds its width on the page.
[[nodiscard]] constexpr bool isBlankBetweenNotes(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x00A0) || c == QChar(0x2007) || c == QChar(0x202F);
}

/// Whether the whole of `line` (trimmed of spaces and tabs by the caller) is one note.
[[nodiscard]] bool isWholeNote(QStringView line);

/// Whether `span`, with no empty line in it, holds nothing but notes and the white space between
/// them ("[[a]] [[b]]", or a note of several lines). Each note runs to the nearest "]]" with no
/// "[[" before it, as the note pattern reads them; told by hand, as the look runs for every line
/// that may be a cue under one.
[[nodiscard]] bool holdsOnlyNotes(QStringView span);

/// `text` with every note, markers and content, removed; nothing else changes.
[[nodiscard]] QString removed(const QString &text);

} // namespace FountainNotes
} // namespace tolvex
