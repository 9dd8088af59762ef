// The page's measure: 12-point lines in a 648-point body, and sums of heights that must never
// wrap round.
#pragma once

#include <QtGlobal>

#include <limits>

namespace tolvex::pagination {

inline constexpr int bodyHeight = 648;
inline constexpr int lineHeight = 12;
/// Below this much room a speech is never split: "(MORE)" and one line would not fit.
inline constexpr int minimumSplitRoom = 60;

/// a + b; a height that would overflow ends the program rather than place text off the page.
inline int checkedSum(int a, int b)
{
    int sum = 0;
    if (qAddOverflow(a, b, &sum))
        qFatal("PaginationEngine: height overflows");
    return sum;
}

/// A count of lines made on 64 bits, as an int.
inline int checkedLines(qint64 lines)
{
    if (lines > std::numeric_limits<int>::max())
        qFatal("PaginationEngine: height overflows");
    return int(lines);
}

/// 12 points for each of `lines` lines.
inline int heightOfLines(int lines)
{
    int height = 0;
    if (qMulOverflow(lines, lineHeight, &height))
        qFatal("PaginationEngine: height overflows");
    return height;
}

/// Whole 7.2-point characters that fit in `width` points (at least 1).
inline int charactersPerLine(int width)
{
    // 0.6 em of a 12-point font is 7.2 points, so width / 7.2 = width * 5 / 36 whole characters.
    return qMax(1, int(qint64(width) * 5 / 36));
}

} // namespace tolvex::pagination
