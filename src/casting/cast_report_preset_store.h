// Remembers the cast-list export choices across documents: the last columns, the last layout and
// the user's own named presets, in the application settings.
#pragma once

#include "casting/cast_report_spec.h"

#include <QList>

class QSettings;

namespace tolvex::CastReportPresetStore {

/// The settings keys.
inline constexpr char lastSpecKey[] = "castReport.lastSpec";
inline constexpr char layoutKey[] = "castReport.layout";
inline constexpr char userPresetsKey[] = "castReport.userPresets";

// Each operation reads or writes `settings`; the overloads without it use the application's
// default settings. None of them fails: unreadable values read as the defaults.

/// The stored spec (compact JSON bytes) or the Standard preset when absent, not bytes or
/// unreadable. The stored value is left as it is.
[[nodiscard]] CastReportSpec loadLastSpec(QSettings &settings);
[[nodiscard]] CastReportSpec loadLastSpec();
void saveLastSpec(QSettings &settings, const CastReportSpec &spec);
void saveLastSpec(const CastReportSpec &spec);

/// Grid only for the exact text "grid"; sectioned otherwise.
[[nodiscard]] CastReportLayout loadLayout(QSettings &settings);
[[nodiscard]] CastReportLayout loadLayout();
void saveLayout(QSettings &settings, CastReportLayout layout);
void saveLayout(CastReportLayout layout);

/// The saved presets in stored order; an unreadable entry is skipped, the others are returned.
[[nodiscard]] QList<CastReportSpec> userPresets(QSettings &settings);
[[nodiscard]] QList<CastReportSpec> userPresets();

/// Saves under the report spec's name, replacing a preset of that exact name and moving it to the end.
/// The built-in names ("Standard", the role sheet's, "Custom") are refused silently; an empty
/// name is accepted. Unreadable entries are kept as stored; a stored value that is no list at all
/// is replaced by the new preset alone.
void saveUserPreset(QSettings &settings, const CastReportSpec &spec);
void saveUserPreset(const CastReportSpec &spec);

} // namespace tolvex::CastReportPresetStore
