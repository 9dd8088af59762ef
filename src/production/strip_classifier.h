// The five stripboard classes: interior or exterior, by day or by night.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

struct SceneBreakdown;

enum class StripColorType { dayInt, dayExt, nightInt, nightExt, other };

/// The five classes in legend order.
[[nodiscard]] const std::vector<StripColorType> &allStripColorTypes();
[[nodiscard]] QString rawValue(StripColorType type);
/// The legend text: "Day INT", "Night EXT", "Other" ...
[[nodiscard]] QString label(StripColorType type);
[[nodiscard]] std::optional<StripColorType> stripColorTypeFromRaw(const QString &raw);

namespace StripClassifier {

/// Classifies a scene from its INT/EXT text and time of day only.
[[nodiscard]] StripColorType classify(const SceneBreakdown &breakdown);
[[nodiscard]] StripColorType classify(const QString &intExt, const QString &timeOfDay);

} // namespace StripClassifier

} // namespace tolvex
