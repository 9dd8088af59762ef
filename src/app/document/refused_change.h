// How the alert names a change of the script that was refused at the limits an open holds a
// document to: the writer is told what did not happen, not only that something did not.
#pragma once

#include <QString>

namespace tolvex::RefusedChange {

/// What the refused change was.
enum class Kind {
    insertion,     ///< typed, pasted or dropped text
    deletion,      ///< Backspace or Delete, with or without Control
    cut,           ///< Cut
    move,          ///< text dragged elsewhere in the script
    replacement,   ///< Replace, Replace All, a spelling correction
    titlePage,     ///< the title page editor's Update Page
    change,        ///< any other change of the editor's text
};

/// The alert's message: "The text wasn’t cut: without it, the script would be past a limit."
[[nodiscard]] QString message(Kind kind);
/// The alert's message for a step known by its name in the Edit menu ("Restore Draft").
[[nodiscard]] QString message(const QString &actionName);

} // namespace tolvex::RefusedChange
