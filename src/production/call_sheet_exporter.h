// Call sheets as one Markdown document: title, credit line and one section per shooting day.
#pragma once

#include "production/call_sheet.h"

#include <QString>

namespace tolvex::CallSheetExporter {

/// A field counts when present and not blank once spaces and tabs are trimmed; what is printed
/// is always the full text. Lines are joined by line feeds, none at the end. Every day after the
/// first is preceded by a page-break line, so each day starts a page of its own.
[[nodiscard]] QString markdown(const CallSheet &sheet);

/// The day as its heading names it: "Day N", followed by " — " and the label when the label
/// is not already "Day N"; the label alone for a day without a number.
[[nodiscard]] QString dayHeading(const CallSheetDay &day);

/// The lines of one day: heading with date, call line, pages line, scenes, cast by tier, notes.
[[nodiscard]] QString dayBlock(const CallSheetDay &day);

/// Scene number, heading text, length and cast, those that apply, joined by " · ".
[[nodiscard]] QString sceneLine(const CallSheetScene &scene);

/// "Lead", "Supporting", "Recurring", "Guest Star", "Day Player", "Featured", "Background",
/// "Voice Only", "Unassigned".
[[nodiscard]] QString tierLabel(CastingTier tier);

} // namespace tolvex::CallSheetExporter
