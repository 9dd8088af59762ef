// A line read for its shape as it prints: what a boneyard hides on it stands aside.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tolvex::line_shapes {

/// The trimmed line without the boneyards that open and close on it, trimmed again: "CUT TO:
/// /* or DISSOLVE */" reads as "CUT TO:" and "BOB /* was TOM */" as "BOB", as they print.
/// Nullopt when the line holds no boneyard that closes on it (a mark left open stays text of
/// the line, and so does the shape it gives it).
[[nodiscard]] std::optional<QString> shownWithoutBoneyards(QStringView trimmed);

} // namespace tolvex::line_shapes
