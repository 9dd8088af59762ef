// Which elements of the current script are new or changed against a reference version.
#pragma once

#include "core/fountain_element.h"

#include <QSet>
#include <QUuid>

#include <vector>

namespace tolvex::RevisionMarks {

/// The ids of the current elements that a printed revision should mark. Elements compare by type
/// and text only (top level; dual-dialogue columns and scene numbers play no part). An element
/// that only moved, its type and text unique to that one removal and insertion, is not marked.
/// An empty reference marks nothing: a script with no earlier draft has no revisions.
[[nodiscard]] QSet<QUuid> changedElementIDs(const std::vector<FountainElement> &baseline,
                                            const std::vector<FountainElement> &current);

} // namespace tolvex::RevisionMarks
