// What a script or cast-list export covers, how actor sides mark a character, and the text form
// of the sides highlight colour a document keeps.
#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

enum class ExportMode { wholeScript, sceneRange, individual, byCharacter };

[[nodiscard]] QString rawValue(ExportMode mode);
/// Exact raw values only ("wholeScript" ...); any other text gives nothing.
[[nodiscard]] std::optional<ExportMode> exportModeFromRaw(const QString &raw);
/// "Whole Script", "Scene Range", "Individual", "By Character".
[[nodiscard]] QString label(ExportMode mode);
[[nodiscard]] const std::vector<ExportMode> &allExportModes();
[[nodiscard]] QJsonValue toJson(ExportMode mode);
/// Throws DecodingError for anything but a known raw value.
[[nodiscard]] ExportMode exportModeFromJson(const QJsonValue &value);

enum class SidesTreatment { none, highlight };

[[nodiscard]] QString rawValue(SidesTreatment treatment);
[[nodiscard]] std::optional<SidesTreatment> sidesTreatmentFromRaw(const QString &raw);
[[nodiscard]] QString label(SidesTreatment treatment);
[[nodiscard]] const std::vector<SidesTreatment> &allSidesTreatments();
[[nodiscard]] QJsonValue toJson(SidesTreatment treatment);
[[nodiscard]] SidesTreatment sidesTreatmentFromJson(const QJsonValue &value);

/// A colour in the sRGB colour space, each component from 0 to 1.
struct RgbaColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    friend bool operator==(const RgbaColor &, const RgbaColor &) = default;
};

/// "#FFCC0040": a yellow at about a quarter opacity, the highlight of every new document.
[[nodiscard]] QString defaultSidesHighlightColorHex();

/// Reads "#RRGGBBAA" or "#RRGGBB" (the "#" optional, either letter case, spaces and tabs around
/// allowed; six digits are opaque). Any other text gives the default colour. Never fails.
[[nodiscard]] RgbaColor highlightColor(const QString &hex);

/// "#RRGGBBAA" in upper case, always eight digits. Components outside 0...1 are clamped so the
/// stored text stays readable.
[[nodiscard]] QString hexString(const RgbaColor &color);

} // namespace tolvex
