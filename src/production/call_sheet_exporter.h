// Call sheets as one Markdown document: title, credit line and one section per shooting day.
#pragma once

#include "production/call_sheet.h"

#include <QString>

namespace tolvex::CallSheetExporter {

/// A field counts when present and not blank once spaces and tabs are trimmed; what is printed
/// is always the full text. Lines are joined by line feeds, none at the end.
[[nodiscard]] QString markdown(const CallSheet &sheet);

/// The lines of one day: heading with date, call line, pages line, scenes, cast by tier, notes.
[[nodiscard]] QString dayBlock(const CallSheetDay &day);

/// Scene number, heading text, length and cast, those that apply, joined by " · ".
[[nodiscard]] QString sceneLine(const CallSheetScene &scene);

/// "Lead", "Supporting", "Recurring", "Guest Star", "Day Player", "Featured", "Background",
/// "Voice Only", "Unassigned".
[[nodiscard]] QString tierLabel(CastingTier tier);

} // namespace tolvex::CallSheetExporter
