// A stretch of text by character offsets, shared by the editor, its view model and the searches.
#pragma once

#include <QtGlobal>

namespace tolvex {

/// A character range in UTF-16 code units.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    [[nodiscard]] qsizetype end() const { return location + length; }
    /// At least one character in common; ranges that only touch share none.
    [[nodiscard]] bool sharesCharacterWith(const TextRange &other) const
    {
        return location < other.end() && other.location < end();
    }
    /// Every character of `other` lies inside this range.
    [[nodiscard]] bool holds(const TextRange &other) const
    {
        return location <= other.location && other.end() <= end();
    }
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

} // namespace tolvex
