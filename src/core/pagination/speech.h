// What a speech is on the page: its cue and the dialogue, asides and lyrics under it, each with
// the height it is placed by.
#pragma once

#include "core/fountain_element.h"
#include "core/pagination/page_lines.h"

#include <vector>

namespace tolvex::pagination {

/// Dialogue, asides and lyrics: what goes under a cue.
[[nodiscard]] inline bool isSpeechPart(FountainElementType type)
{
    return type == FountainElementType::dialogue || type == FountainElementType::parenthetical
           || type == FountainElementType::lyrics;
}

[[nodiscard]] inline FountainElementType typeOf(const FountainElement &element) { return element.type; }
[[nodiscard]] inline FountainElementType typeOf(const FountainElement *element) { return element->type; }

/// Where the speech whose cue is at `cue` ends among `elements` (pointers or values).
template<typename Elements>
[[nodiscard]] size_t speechEnd(const Elements &elements, size_t cue)
{
    size_t end = cue + 1;
    while (end < elements.size() && isSpeechPart(typeOf(elements[end])))
        ++end;
    return end;
}

/// A speech as it is placed: its cue first, then its parts, each with its height.
struct Speech
{
    std::vector<const FountainElement *> parts;
    std::vector<int> heights;

    [[nodiscard]] int total() const
    {
        int sum = 0;
        for (const int height : heights)
            sum = checkedSum(sum, height);
        return sum;
    }
};

} // namespace tolvex::pagination
