// Where text hidden between "/*" and "*/" stands in the lines of a script.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex::line_shapes {

/// The trimmed line opens with a boneyard's mark: "/*", which hides what follows, or a "*/"
/// whose opening mark went missing. Such a line never goes on a paragraph or a speech above it,
/// so what it hides never prints with them.
[[nodiscard]] bool opensWithBoneyardMark(QStringView trimmed);

/// Where the first boneyard mark ("/*" or "*/") at or after `from` starts in `text`, the marks
/// read from `from` on as `boneyardEnd` reads them ("/*/" is one opening mark and a slash); -1
/// when none does.
[[nodiscard]] qsizetype nextBoneyardMark(QStringView text, qsizetype from);

/// Follows a boneyard `depth` marks deep (at least one) through `text` from `from` on: each "/*"
/// opens one more, each "*/" closes one, so a boneyard put around one that holds text already
/// ends with its own mark ("/* a /* b */ c */"). Returns the index just after the mark that
/// closes it, or -1 when it is still open at the end of the text, with `depth` left at how many
/// are.
[[nodiscard]] qsizetype boneyardEnd(QStringView text, qsizetype from, int &depth);

/// Where a boneyard opens in the line without closing on it ("He waits. /* the rest"), past the
/// boneyards that open and close within it, with `depth` set to how many stay open; -1 when none
/// does.
[[nodiscard]] qsizetype unclosedBoneyardOpening(QStringView line, int &depth);

/// The text without the boneyards that open and close within one of its lines: "He waits.
/// /* a cut line */ Then goes." prints "He waits.  Then goes.". Marks that pair across a line
/// break, and a mark left without its partner, stay as they are.
[[nodiscard]] QString withoutBoneyardsInLines(QString text);

} // namespace tolvex::line_shapes
