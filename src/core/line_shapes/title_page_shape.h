// What makes the opening block of a script a title page, and which of its lines belong to an
// entry's value: the page opens only on a key it names, in English or in the writer's language
// ("Title:", "Titel:", "Titre :", "タイトル："), never on keys of any words ("SUPER:",
// "Setting:", "ALICE:").
#pragma once

#include <QList>
#include <QStringView>

namespace tolvex::line_shapes {

using TitleLines = QList<QStringView>;

/// True when the first non-blank line opens a title-page entry and a group of entries from
/// there holds a key the page names (Title, Credit, Author, Source, Draft date, Contact ...,
/// "Titel", "Auteur", "作者" ...: TitlePageKeys). Opening lines with colons in any other words
/// are script: "Mr. Brown's office: late at night.", "場所：東京の駅", "SUPER: Paris, 1920" /
/// "CAPTION: Two days later", "ALICE: Where are we?" / "BOB: Nowhere.".
[[nodiscard]] bool opensWithTitlePage(const TitleLines &lines);

/// The first line that is neither blank nor hidden: a title page may stand under the writer's
/// notes and boneyards, on one line or several ("[[Draft two.]]" / "" / "Title: THE DOOR",
/// "/* old title */", "[[Draft two." / "Send to Anna.]]"); -1 when there is none.
[[nodiscard]] qsizetype firstTitleLine(const TitleLines &lines);

/// Where the note or boneyard that line `index` opens ends, when it stands alone on its lines:
/// the line after it. -1 when the line opens none, when text stands beside its marks, or when it
/// never closes (an open boneyard hides everything after it, a page too).
[[nodiscard]] qsizetype hiddenLinesEnd(const TitleLines &lines, qsizetype index);

/// The start of the last group of title-page entries, from the group at line `first` on, that
/// makes the block a title page by its shape; -1 when none does. Groups are parted by blank
/// lines; each one after the first must open with an entry, and a line that is no entry ends the
/// block. A group is a title page's when it holds a key the page names ("Titel: DIE TÜR" /
/// "Autor: Max Mustermann"); lines with colons in other words open the script ("SUPER: PARIS,
/// 1942" / "CAPTION: TWO YEARS LATER", "Setting: a bare stage." / "Time: now."). Groups before
/// that one ride along with it, plain lines that run a value on under its key included
/// ("Authors: Written by" / "Jane Doe"), and so do groups of plain or indented lines between
/// the page's groups ("Based on the novel" between the author and "Draft date: May 1", as
/// CHARADE's title page sets its source); a group of custom keys after it is the script's own
/// ("SUPER: LOS ANGELES"). A date alone names no page among the writer's own keys ("Lieu :
/// Paris" / "Date : 1920" is a story's place and time), and a line of action among the plain
/// lines ("BLACK SCREEN.", readsAsOpeningAction) opens the script there, whatever follows.
[[nodiscard]] qsizetype lastTitleGroup(const TitleLines &lines, qsizetype first);

/// True when line `index` opens a title-page entry: a key line (which may stand indented)
/// with a value, or a key line without one whose next non-blank line is indented or is itself
/// a key line, or whose very next line holds only spaces or tabs (unless the line reads as a
/// transition), or a key the page names left empty over a plain line (opensValueBelow).
[[nodiscard]] bool isTitlePageStart(const TitleLines &lines, qsizetype index);

/// True when line `index` is an empty line inside a multi-line title-page value: it holds
/// spaces or tabs and nothing else (an empty line still ends the block), and the first line
/// after it that is not such a line is an indented line of text that goes on with the value.
[[nodiscard]] bool isEmptyValueLine(const TitleLines &lines, qsizetype index);

/// True when line `index` is an unindented line inside a multi-line title-page value: it
/// follows a key line or such a line directly, and a key line or an indented value line
/// follows it before any blank line ("Credit: Written by" / "in plain text" / "Author: Jo"),
/// or the key line above is one that opens its value below ("Contact:" / "jane@example.org"
/// / "www.example.org").
[[nodiscard]] bool continuesTitleValue(const TitleLines &lines, qsizetype index);

/// A key the page names with nothing after its colon ("Contact:", "Title:"): the lines right
/// under it are its value, indented or not.
[[nodiscard]] bool opensValueBelow(QStringView line);

/// Where the group of indented lines and title matter at `group` ends: the first line that is
/// blank or neither.
[[nodiscard]] qsizetype plainGroupEnd(const TitleLines &lines, qsizetype group);

/// A line that opens with white space (a tab, a space, any Unicode separator): a line of the
/// value of the key above it.
[[nodiscard]] bool opensIndented(QStringView line);

/// A line that is neither blank, indented, a key line, a heading nor a transition: a title-page
/// value may run on onto it, where it stands among the entries.
[[nodiscard]] bool isPlainTitleLine(QStringView line);

/// A plain line that opens the script rather than running a title page on: a sentence ended by a
/// full stop ("BLACK SCREEN.", "A phone rings in the dark.", "暗転。") or a shot in capitals
/// ("CLOSE ON THE PHONE"). A credit's lines are none ("Based on a story by", "Peter Stone and
/// Marc Behm"), nor are names ending in an initial or an abbreviation ("Peter Stone Jr.").
[[nodiscard]] bool readsAsOpeningAction(QStringView line);

/// A plain line (isPlainTitleLine) that is no line of action: the matter of a title page.
[[nodiscard]] bool isTitleMatter(QStringView line);

/// The first line from `from` on that is not blank, or -1.
[[nodiscard]] qsizetype nextNonBlankLine(const TitleLines &lines, qsizetype from);

} // namespace tolvex::line_shapes
