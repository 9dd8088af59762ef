// The lines the writer marks as sung: a line opened with "~" ("~Happy birthday to you") prints as
// a lyric does, in italics without its mark, whether it stands on its own, under a cue or inside
// an action paragraph ("They all sing:" / "~Happy birthday to you").
#pragma once

#include <QStringView>

#include <vector>

namespace tolvex {

/// How the lines of a text are read before its inline markup.
enum class LineMarks {
    none,            ///< every line as written
    sung,            ///< a speech's lines: one that opens with "~" (not "~~", a struck-through pair) is sung
    sungWithWords,   ///< an action's lines: one sung as in a speech, with words after its mark
};

/// One sung line of a text: its mark, the words after it, and the line's end.
struct SungLine
{
    qsizetype mark = 0;    ///< where its "~" stands
    qsizetype words = 0;   ///< where its words start, after the mark and the blanks after it
    qsizetype end = 0;     ///< where the line ends: its line break, or the text's end
};

/// Whether a line opens with the mark of a sung line, as a lyric outside a speech does.
[[nodiscard]] bool opensSungLine(QStringView line);

/// Whether one line of a text read with `marks` is sung: in a speech (`LineMarks::sung`, its
/// lines trimmed) a line opened with the mark, even alone; in an action (`LineMarks::sungWithWords`,
/// the line as written) only with words after it.
[[nodiscard]] bool isSungLine(QStringView line, LineMarks marks);

/// The sung lines of `text`, in order; none when `marks` reads every line as written. A line is
/// sung when it opens with the mark at its very start: the lines of a speech are trimmed. In an
/// action (`LineMarks::sungWithWords`) it needs words after the mark as well.
[[nodiscard]] std::vector<SungLine> sungLines(QStringView text, LineMarks marks);

} // namespace tolvex
