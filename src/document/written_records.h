// A write of the records made from a value whose records have since followed their scenes into
// the script as it stands: what the writer changed is kept as written, on the scenes it named,
// and what it left alone is where the records went.
#pragma once

#include "document/tolvex_document.h"

namespace tolvex::WrittenRecords {

/// `written`, a value a writer made from `stood`, with the records it left as `stood` held them
/// taken from `followed` (`stood` once its records followed their scenes). A record the writer
/// added or changed names the scenes of the script as it stands, so it is kept as written; one
/// it took out goes; within a day, a note or a register entry it changed, each scene reference
/// it kept follows its scene as the rest do. A value with a script of its own names that
/// script's scenes: what it holds otherwise than `stood` is taken whole. The script and
/// everything not kept by scene are `written`'s.
[[nodiscard]] TolvexDocument ontoFollowed(const TolvexDocument &stood, TolvexDocument written,
                                          const TolvexDocument &followed);

} // namespace tolvex::WrittenRecords
