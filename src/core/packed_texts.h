// The texts of a walk's elements set down together in one block of memory they share.
#pragma once

#include "core/fountain_element.h"

#include <vector>

namespace tolvex::PackedTexts {

/// Moves the texts of `elements` that are their own (shared with no other string) into one
/// block, each text a string of its own that shares the block, ended by a null like any other.
/// A long script's parse so makes and frees one block per piece instead of one allocation per
/// element, and the thread that frees them (often not the one that made them) frees a block.
/// A text changed later copies itself out, as any shared string does; the block goes once the
/// last of its texts has. Texts already shared (the names over speeches) stay as they are.
void pack(std::vector<FountainElement> &elements);

} // namespace tolvex::PackedTexts
