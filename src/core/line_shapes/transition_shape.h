// When a line reads as a transition: "CUT TO:", "FADE OUT.", "CUT TO BLACK." at a scene's end,
// or one forced with ">".
#pragma once

#include <QStringList>
#include <QStringView>

namespace tolvex::line_shapes {

/// The transitions known by name, which read as such in any case.
[[nodiscard]] const QStringList &knownTransitions();

/// The line, trimmed, is forced with ">" (and is not centered text "> … <"), is in capitals and
/// ends in "TO:", or is a known transition in any case; a note beside it ("CUT TO: [[or
/// DISSOLVE?]]") no part of that. Whether it stands alone, as a transition must, is for the walk
/// to say.
[[nodiscard]] bool readsAsTransition(QStringView line);

} // namespace tolvex::line_shapes
