// The cue that heads the page a speech goes on to: the speaker's cue marked "(CONT'D)", once.
#pragma once

#include "core/fountain_element.h"

namespace tolvex::pagination {

/// The cue `cue` goes on under on the next page. A cue the writer already marked as continued,
/// in any of the ways writers spell it, keeps its text, so it never reads "(CONT) (CONT'D)".
[[nodiscard]] FountainElement continuationCue(const FountainElement &cue);

} // namespace tolvex::pagination
