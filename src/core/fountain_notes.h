// Where the writer's notes to self ("[[" … "]]") are in a script: one rule for every reader of
// notes, so the editor, the parser, the exports and the page layout always agree.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex {

class Regex;

/// A note runs from "[[" to the nearest "]]" when no other "[[" and no blank line (a line of
/// nothing but spaces and tabs) come between them. A bracket pair without its partner within
/// that reach is text, so a stray "[[" or "]]" never swallows the script around it.
namespace FountainNotes {

/// The note pattern; group 1 is a note's content.
[[nodiscard]] const Regex &pattern();

/// Whether a blank line starts at text[index]: a line break, then only blanks up to the next one.
/// No note runs across one.
[[nodiscard]] bool startsBlankLine(QStringView text, qsizetype index);

/// Whether a note opened by the "[[" just before `contentStart` closes: a "]]" follows before
/// any other "[[" and before a blank line. Scans no further than the paragraph.
[[nodiscard]] bool closes(QStringView text, qsizetype contentStart);

/// Whether the whole of `line` (trimmed of spaces and tabs by the caller) is one note.
[[nodiscard]] bool isWholeNote(QStringView line);

/// `text` with every note, markers and content, removed; nothing else changes.
[[nodiscard]] QString removed(const QString &text);

} // namespace FountainNotes
} // namespace tolvex
