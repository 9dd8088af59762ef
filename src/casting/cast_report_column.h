// The columns a cast report can show, and the labels every casting export writes.
#pragma once

#include "core/cast_breakdown_row.h"

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

/// Declaration order is the canonical order the export sheet lists.
enum class CastReportColumn {
    name,
    tier,
    scenes,
    pages,
    ageMin,
    ageMax,
    gender,
    ethnicity,
    physical,
    description,
    speaks,
    notes,
    union_,   ///< stored as "union"; the trailing underscore only dodges the keyword
    performer,
};

/// The stored name ("ageMin", "union" ...).
[[nodiscard]] QString rawValue(CastReportColumn column);
/// Exactly one of the fourteen stored names; anything else gives nullopt.
[[nodiscard]] std::optional<CastReportColumn> castReportColumnFromRaw(const QString &raw);
/// The default header text ("Age Min", "Union" ...).
[[nodiscard]] QString title(CastReportColumn column);
/// All fourteen columns in canonical order.
[[nodiscard]] const std::vector<CastReportColumn> &allCastReportColumns();

/// The text of a row in a column: labels for tier and gender, the scene count in decimal, the
/// pages as "1 3/8", and the profile texts exactly as stored (exports tidy white space themselves).
[[nodiscard]] QString value(CastReportColumn column, const CastBreakdownRow &row);

/// The label casting exports write for a gender: the stored word, and nothing for unspecified
/// (never the picker's placeholder).
[[nodiscard]] QString genderLabel(GenderOption gender);

} // namespace tolvex
