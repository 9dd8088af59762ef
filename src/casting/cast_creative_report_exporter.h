// The creative casting report: each actor's role with the creative side of its profile, in
// sections by the narrative cohort the writer gave it, or by tier without one.
#pragma once

#include "core/cast_breakdown_row.h"
#include "core/title_page_info.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tolvex::CastCreativeReportExporter {

/// Roles are the canonical rows of the alias groups in tier order; a section opens where its
/// first role comes. No counts, pages, union or pay: this report is for the creative team.
[[nodiscard]] QString markdown(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage);

/// The heading and the set creative fields of one role, ending with an empty line.
void appendRoleLines(const CastBreakdownRow &row, QStringList &lines);

} // namespace tolvex::CastCreativeReportExporter
