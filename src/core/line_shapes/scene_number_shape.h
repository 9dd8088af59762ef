// Where a scene heading carries the scene's number: between two "#" at its end ("#12#", "# 1A #").
#pragma once

#include <QString>

#include <optional>

namespace tolvex::line_shapes {

/// A heading's words and the number written at its end.
struct NumberedHeading
{
    QString heading;
    std::optional<QString> number;
};

/// The heading without the "#…#" that ends it (white space after the marks aside), and the
/// number the marks hold, trimmed: "INT. CAR - DAY # 12 #" is scene 12. Marks that hold only
/// spaces go with no number; "#" marks anywhere else, or with nothing between them, stay part
/// of the heading.
[[nodiscard]] NumberedHeading withoutSceneNumber(QString heading);

} // namespace tolvex::line_shapes
