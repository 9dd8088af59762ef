// Whether a document, as it stands or as a step is about to make it, would open whole again: the
// limits an open holds a package to, asked before a step grows the document past them.
#pragma once

#include "document/package_measure.h"
#include "document/script_counts.h"
#include "document/tolvex_document.h"

#include <QString>

#include <optional>

namespace tolvex::DocumentLimits {

/// Which of the open's limits are asked.
enum class Reach {
    package,      ///< the package's size and count of files, which materials grow
    refusals,     ///< those an open refuses the whole document for: the script and the package
    everything,   ///< those too for which it sets a side file aside (its size, the review notes)
};

/// Why `document`, saved as `documentName`, would not open whole again: the message an open of
/// it would give for the first limit it is past. Nothing when it would open whole. `written` is
/// the package a save is about to write of it, when there is one; otherwise it is made here.
[[nodiscard]] std::optional<QString> problem(const TolvexDocument &document, const QString &documentName,
                                             Reach reach = Reach::everything, const FileNode *written = nullptr);

/// As problem() for a step that leaves the script as it was (a review note or a register row
/// edited): the package `measure`d, its side files and its notes, asked in the same order, the
/// script only for its size. Costs the same however many notes the document holds.
[[nodiscard]] std::optional<QString> problem(const PackageMeasure &measure, const QString &documentName);

/// Why a script body the editor is about to hold would make its document refused on the next
/// open: its size, its lines, the length of a line, or (when `counted`) its scenes, notes and
/// speaking characters. Nothing when it would open.
[[nodiscard]] std::optional<QString> scriptProblem(const QString &body, const QString &documentName, bool counted);

/// Whether any of `counts` is near enough its limit for one keystroke to pass it: a line break
/// makes a heading or a cue of a line at most, or joins two lines into a note.
[[nodiscard]] bool nearCountLimits(const ScriptCounts &counts);

/// scriptProblem for `body` with the `removed` characters at `from` replaced by `inserted` (a
/// keystroke), looked at only as far as such an edit can reach: the size near its limit, the line
/// count when a line break goes in, the length of the line or lines the edit joins or makes, and,
/// given the `counts` of `body`, its scenes, notes and speaking characters when they are near
/// their limits or the edit opens or closes a note or boneyard (which can bring back any number
/// of them). Nothing when the script would open. Cheap enough for every keystroke.
[[nodiscard]] std::optional<QString> editProblem(const QString &body, qsizetype from, qsizetype removed,
                                                 QStringView inserted, const QString &documentName,
                                                 const std::optional<ScriptCounts> &counts = std::nullopt);

} // namespace tolvex::DocumentLimits
