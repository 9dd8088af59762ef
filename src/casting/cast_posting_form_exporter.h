// The casting submission posting form: the storyline, then one block per actor in tier sections,
// with a visible marker wherever a required casting field is still missing.
#pragma once

#include "core/cast_breakdown_row.h"
#include "core/title_page_info.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tolvex::CastPostingFormExporter {

/// Written in place of a missing required value.
inline constexpr char16_t requiredMarker[] = u"⚠ required — not set";

/// The whole form. Alias rows count as cue labels but get no block of their own.
[[nodiscard]] QString markdown(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage,
                               const QString &logline, const QString &synopsis);

/// The block of one role, from its canonical row only, ending with an empty line.
void appendRoleBlock(const CastBreakdownRow &row, QStringList &lines);
/// "- **Paying Role**: " and Paid, Unpaid or the marker.
[[nodiscard]] QString payingRoleLine(const CastBreakdownRow &row);
/// "- **label**: value", or the marker when the stored value is empty (blanks count as set).
[[nodiscard]] QString requiredLine(const QString &label, const QString &value);
/// The trimmed ages joined with an en dash, then any warning about the range; the marker when
/// both are empty.
[[nodiscard]] QString ageLine(const CastBreakdownRow &row);
/// Empty unless both ages are whole numbers and the maximum is below the minimum or the span
/// passes 20 years for an adult role (maximum above 17) or 5 for a minor.
[[nodiscard]] QString ageRangeWarning(const QString &minimum, const QString &maximum);
/// Physical and description joined with ". ", followed by the tier tag; none when neither exists.
[[nodiscard]] std::optional<QString> descriptionText(const CastBreakdownRow &row);
/// The tier label in upper case ("GUEST STAR"); none for unassigned.
[[nodiscard]] std::optional<QString> tierTag(CastingTier tier);

} // namespace tolvex::CastPostingFormExporter
