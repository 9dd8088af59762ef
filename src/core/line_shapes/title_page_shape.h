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
/// The last line that reading what line `index` opens (hiddenLinesEnd) looks at: `index` itself
/// when it opens nothing, lines.size() when the note or boneyard runs on to the end unclosed.
/// What a title block decides by reaches that far below it.
[[nodiscard]] qsizetype hiddenLinesReach(const TitleLines &lines, qsizetype index);

/// The start of the last group of the title page opening at line `first`; -1 when the opening
/// is no title page. Groups are parted by blank lines. The page is the opening groups that open
/// with a key it names ("Titel: DIE TÜR" / "Autor: Max Mustermann"); every line of such a group
/// is the page's, indented or not, whatever it ends in ("14 Elm Rd.", "From a story by Ana
/// Lind."), up to a heading or a transition. Keys of other words open the script ("SUPER:
/// PARIS, 1942" / "CAPTION: TWO YEARS LATER", "Setting: a bare stage." / "Time: now."), and a
/// date alone names no page among the writer's own keys ("Lieu : Paris" / "Date : 1920").
/// A group without such a key joins the page when all its lines are indented and a key the page
/// names follows it (CHARADE's "Based on a story by" set off between the author and the date),
/// or when a later group, before any line of the script, holds a key that only a title page uses
/// ("STORY BY" / "ANA LIND AND" / "OMAR SY" over "Contact: ..."); a card's key ("Date:",
/// "Notes:") pulls nothing else in above it, so an opening "OVER BLACK" over "Notes: shot on
/// film" is the script's. At the
/// opening, a group of the writer's own keys rides along with a key the page names below it
/// ("seed:" over "TITLE: X"). The first group that does neither ends the page.
[[nodiscard]] qsizetype lastTitleGroup(const TitleLines &lines, qsizetype first);

/// The line after the title page opening at line `first` (lastTitleGroup): the blank line under
/// its last group, the heading or transition that ends that group, or the end; -1 when there is
/// no title page.
[[nodiscard]] qsizetype titlePageEnd(const TitleLines &lines, qsizetype first);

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

/// A line that opens with white space (a tab, a space, any Unicode separator): a line of the
/// value of the key above it.
[[nodiscard]] bool opensIndented(QStringView line);

/// A line that is neither blank, indented, a key line, a heading, a transition, a page break, a
/// section nor a synopsis: a title-page value may run on onto it, where it stands among the
/// entries.
[[nodiscard]] bool isPlainTitleLine(QStringView line);

/// The first line from `from` on that is not blank, or -1.
[[nodiscard]] qsizetype nextNonBlankLine(const TitleLines &lines, qsizetype from);

} // namespace tolvex::line_shapes
