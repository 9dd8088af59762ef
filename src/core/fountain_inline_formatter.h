// Inline markup inside an element's text: emphasis markers and notes to self.
#pragma once

#include "core/sung_lines.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex {

/// The kind of a pair of emphasis markers: "***", "**", "*", "_", "~~", "+".
enum class InlineStyle { Plain, BoldItalic, Bold, Italic, Underline, Strikethrough, Highlight };

/// The looks of a run of inline text. A pair inside a pair adds its look to the outer one's, so
/// "_**A**_" is bold and underlined.
struct InlineStyles
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool highlight = false;

    /// The looks of a run inside one pair of `kind` (none for `Plain`).
    [[nodiscard]] static InlineStyles of(InlineStyle kind) { return InlineStyles().with(kind); }
    /// These looks with the look of a pair of `kind` added.
    [[nodiscard]] InlineStyles with(InlineStyle kind) const;
    [[nodiscard]] bool isPlain() const { return *this == InlineStyles(); }

    friend bool operator==(const InlineStyles &, const InlineStyles &) = default;
};

/// A piece of text with its looks.
struct InlineRun
{
    InlineStyles styles;
    QString text;

    friend bool operator==(const InlineRun &, const InlineRun &) = default;
};

/// A text cut in two pieces that print, one after the other, what the whole prints.
struct InlineSplit
{
    QString head;
    QString tail;

    friend bool operator==(const InlineSplit &, const InlineSplit &) = default;
};

/// Interprets emphasis markers ("***", "**", "*", "_", "~~", "+") and notes ("[[…]]").
///
/// A marker is emphasis only where it can open or close a pair, by the characters around it
/// (EmphasisPairs): "*italic*", "_two words_" and "**_x_**" are styled, while "2 + 2", "C++",
/// "4*", "* * *", "NAME ______" and "snake_case" print every character the writer typed. Pairs
/// nest, so a run carries the looks of every pair around it ("_***both***_" is bold, italic and
/// underlined). A marker character escaped with a backslash prints as itself and never pairs
/// (InlineLiterals); the escaping backslash prints nothing. Notes (found as FountainNotes says)
/// are removed before any pairing; in what prints (`plainText`, `runs`, `split`) a note that
/// stands alone on its lines takes those lines with it, so it leaves no blank line behind.
class FountainInlineFormatter
{
public:
    /// The words without notes and without the markers of every matched pair, nested ones
    /// included: "_**BRICK**_" is "BRICK". Every title, heading and label shown without its
    /// markup goes through this.
    /// With `LineMarks::sung` (a speech's text), a line the writer opens with "~" loses its mark.
    [[nodiscard]] static QString plainText(const QString &text, LineMarks marks = LineMarks::none);

    /// `plainText` on one line: the text's lines trimmed and joined with a space, blank ones
    /// left out ("Night\nFerry" is "Night Ferry"). What names a script in a window title, a sheet,
    /// a file or a print job, where a title page's line break has no place.
    [[nodiscard]] static QString plainLine(const QString &text);

    /// The text without notes, cut into runs of one set of looks each. Runs are never empty, so
    /// an empty pair ("****") leaves nothing; neighbouring runs differ in their looks. With
    /// `LineMarks::sung` (a speech's text), a line the writer opens with "~" prints as a lyric
    /// does: without its mark, in italics.
    [[nodiscard]] static std::vector<InlineRun> runs(const QString &text, LineMarks marks = LineMarks::none);

    /// The printed lines of `text` that the writer marks as sung, as `marks` reads them, counted
    /// from 0 in `plainText(text, marks)`, in order: where a lyric's words stand in what prints.
    [[nodiscard]] static std::vector<qsizetype> sungLineNumbers(const QString &text, LineMarks marks);

    /// Cuts `text` before the printed character at `printedOffset` (a UTF-16 offset into
    /// `plainText(text)`, between 1 and its length - 1) into two texts that print the two parts
    /// with the looks they have in the whole: the pairs open at the cut are closed at the end of
    /// the head and opened again at the start of the tail, and the notes are left out of both.
    /// Nothing when the offset is out of range or no such pair of texts exists (a marker left
    /// unpaired in the whole would pair with one of the added markers). `marks` as for `runs`: a
    /// sung line cut at its start keeps its mark in the tail; one cut inside has no such pair.
    [[nodiscard]] static std::optional<InlineSplit> split(const QString &text, qsizetype printedOffset,
                                                          LineMarks marks = LineMarks::none);

    /// Whether two lists of runs print the same characters in the same looks, the looks of blanks
    /// aside (an underlined space where a line ends shows nothing): how markup written by the
    /// program, which keeps its markers off the blanks, is checked against the text it stands for.
    [[nodiscard]] static bool printsAlike(const std::vector<InlineRun> &a, const std::vector<InlineRun> &b);

    /// The contents of the notes, in order, trimmed of spaces and tabs (an empty note counts).
    [[nodiscard]] static QStringList notes(const QString &text);

    /// The text with every note, markers and content, removed; nothing else changes.
    [[nodiscard]] static QString removeNotes(const QString &text);

    /// Whether the text holds a note: whether `removeNotes` takes anything out.
    [[nodiscard]] static bool holdsNote(QStringView text);
};

} // namespace tolvex
