// What the production records still hold for scenes that were deleted from the script: the
// breakdown tab says so instead of letting the work vanish without a word.
#pragma once

#include "production/breakdown_override_data.h"
#include "production/shot_list.h"

#include <QStringList>

namespace tolvex::DeletedSceneRecords {

/// One line per deleted scene that still has a breakdown correction or planned shots, in
/// heading order: "INT. KITCHEN - DAY (deleted): breakdown correction, 2 shots". Empty when
/// every record belongs to a scene of the script.
[[nodiscard]] QStringList summary(const BreakdownOverrides &overrides, const ShotList &shots);

} // namespace tolvex::DeletedSceneRecords
