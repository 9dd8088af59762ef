// Small text rules the script checks and diffs share.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex::detail {

/// True for the blanks a heading is trimmed of: every Unicode space separator and the tab, but no
/// line break (a carriage return left on a line stays part of it).
[[nodiscard]] bool isInlineBlank(QChar c);

/// Removes inline blanks (see isInlineBlank) from both ends.
[[nodiscard]] QStringView trimmedOfInlineBlanks(QStringView s);

} // namespace tolvex::detail
