// Default file names of every export: the document title, what the export is, the extension.
#pragma once

#include <QString>

#include <optional>

namespace tolvex::ExportNaming {

/// "<title> - <suffix>.<extension>", e.g. "Pilot - Scene Breakdown.pdf"; "Untitled.csv" for an
/// empty title and no suffix.
///
/// The title is used as written (surrounding spaces included) unless nothing is left of it once
/// inline markup, notes and white space are gone; then it is "Untitled". A suffix left empty or
/// blank once its line breaks become spaces is left out. `extension` comes without its dot.
///
/// The result is always a plain, visible file name: "/" becomes "-", line breaks and tabs
/// become spaces, other control characters are dropped, and leading dots are removed from the
/// title (a title of dots alone is "Untitled").
[[nodiscard]] QString fileName(const QString &title, const std::optional<QString> &suffix, const QString &extension);

} // namespace tolvex::ExportNaming
