// The text of an element as a page prints it: the characters drawn and the face of each.
#pragma once

#include "core/fountain_element.h"
#include "core/sung_lines.h"

#include <QString>

#include <vector>

namespace tolvex {

/// One stretch of printed text drawn in one face of the body font.
struct PrintedRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const PrintedRun &, const PrintedRun &) = default;
};

/// What a page draws of an element's text. Pagination measures this and the page drawers draw
/// it, so that what is counted is what is drawn.
struct PrintedText
{
    QString text;
    /// Stretches of one face, in order, covering `text` without gaps.
    std::vector<PrintedRun> runs;

    /// What an element of `type` prints of `written`: in capitals where the kind is set in
    /// capitals, without notes and without the markers of matched emphasis pairs, each character
    /// in its kind's face with the bold and italic of the pairs around it. A note element prints
    /// its text as written, bracketed by "[[ " and " ]]", in italics.
    [[nodiscard]] static PrintedText of(FountainElementType type, const QString &written);

    /// The text as the kind writes it before its inline markup is read: in capitals where the
    /// kind is set in capitals. Offsets into `text` are cut in this text
    /// (`FountainInlineFormatter::split`).
    [[nodiscard]] static QString shown(FountainElementType type, const QString &written);

    /// The first `length` code units of the printed text, in their faces.
    [[nodiscard]] PrintedText left(qsizetype length) const;

    /// Plain text in one face.
    [[nodiscard]] static PrintedText plain(const QString &text, bool bold = false, bool italic = false);

    friend bool operator==(const PrintedText &, const PrintedText &) = default;
};

/// How the page reads the lines of this kind: the lines of a speech and of an action paragraph
/// may be sung ("~": "(all sing:)" / "~Happy birthday to you"), and print as lyrics do; every
/// other kind prints its lines as written.
[[nodiscard]] LineMarks lineMarksOf(FountainElementType type);

/// Whether the page sets this kind in capitals: scene headings, cues and transitions.
[[nodiscard]] bool isSetUppercased(FountainElementType type);
/// Whether the page sets this kind in the bold face: scene headings, cues and transitions.
[[nodiscard]] bool isSetBold(FountainElementType type);
/// Whether the page sets this kind in the italic face: lyrics and notes.
[[nodiscard]] bool isSetItalic(FountainElementType type);

} // namespace tolvex
