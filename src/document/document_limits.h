// Whether a document, as it stands or as a step is about to make it, would open whole again: the
// limits an open holds a package to, asked before a step grows the document past them.
#pragma once

#include "document/package_measure.h"
#include "document/script_counts.h"
#include "document/script_measure.h"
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

/// The bytes the script's file ("text.md") holds beside a body, for the title page `titlePage`:
/// its block and the blank line after it, as a save writes them, their lines ending in `lineEnd`,
/// the body's own (ScriptLineEnd::of).
[[nodiscard]] qint64 bytesBesideBody(const TitlePageInfo &titlePage,
                                     const std::optional<TitleBlockAsRead> &asRead = std::nullopt,
                                     QStringView lineEnd = u"\n");

/// The script's file as a save writes `body` under `titlePage` (bytesBesideBody beside it): the
/// one measure an open holds a script to and every edit of it goes on from, so that whatever an
/// open lets in has its room told the same way the edits are.
[[nodiscard]] ScriptMeasure writtenMeasure(QStringView body, const TitlePageInfo &titlePage,
                                           const std::optional<TitleBlockAsRead> &asRead = std::nullopt);

/// As problem() for a step that grows what is kept beside the script (a note, a register row, a
/// draft, a shot, a profile, a material): the package `measure`d, its side files and its notes,
/// asked in the same order, the script only for its size (the editor holds it to its lines and
/// counts at every edit). Costs the same however large the document is.
[[nodiscard]] std::optional<QString> problem(const PackageMeasure &measure, const QString &documentName);

/// Why a script file measured `after` would be refused by an open for its size or its lines: the
/// open's message. Given `standing`, the script as it stands before the change, a limit refuses
/// only a change that takes its measure past it and further than it stood: whatever an open let
/// in can be edited, and a change that makes the script smaller is never refused.
[[nodiscard]] std::optional<QString> measureProblem(const ScriptMeasure &after, const QString &documentName,
                                                    const ScriptMeasure *standing = nullptr);

/// Why a script body the editor is about to hold would make its document refused on the next
/// open: its size and lines (as `measure`d, measureProblem), the length of a line, or (when
/// `counted`) its scenes, notes and speaking characters; when it passes, `counts` takes no fewer
/// of each than it holds (its lines' ceiling while that is far from every limit), and `ceiling`
/// that ceiling (ScriptCounts::ceiling). Nothing when it would open.
[[nodiscard]] std::optional<QString> scriptProblem(const QString &body, const ScriptMeasure &measure,
                                                   const QString &documentName, bool counted,
                                                   ScriptCounts *counts = nullptr,
                                                   const ScriptMeasure *standing = nullptr,
                                                   std::optional<ScriptCounts> *ceiling = nullptr);
/// The same with `body` measured here, `besideBody` bytes beside it in its file (bytesBesideBody).
[[nodiscard]] std::optional<QString> scriptProblem(const QString &body, const QString &documentName, bool counted,
                                                   qint64 besideBody = 0, ScriptCounts *counts = nullptr);

/// Whether any of `counts` is near enough its limit for one keystroke to pass it: a line break
/// makes a heading or a cue of a line at most, or joins two lines into a note.
[[nodiscard]] bool nearCountLimits(const ScriptCounts &counts);

/// Whether replacing the `removed` characters at `from` of `body` by `inserted` makes or breaks a
/// note's or a boneyard's marks ("[[", "]]", "/*", "*/"), one character beyond it looked at on
/// either side: such an edit may show or hide any number of lines below it.
[[nodiscard]] bool touchesNoteMarks(const QString &body, qsizetype from, qsizetype removed, QStringView inserted);

/// scriptProblem for `body`, measured `standing` (with the bytes beside it), with the `removed`
/// characters at `from` replaced by `inserted` (a keystroke), looked at only as far as such an
/// edit can reach: the size and lines as the edit moves them (`measured` takes the measure it
/// leaves), the length of the line or lines the edit joins or makes, and, given no fewer than the
/// `counts` of `body`, its scenes, notes and speaking characters when they are near their limits,
/// the edit puts in more than a keystroke does, or it opens or closes a note or boneyard (which
/// can bring back any number of them). Nothing when the script would open. Costs what the edit
/// holds, however long the script: a keystroke of the whole script is counted only near a limit,
/// and text put in (a paste) or a mark only where the counts with the lines around the edit
/// added, or the script's lines, nothing in them taken as hidden (ScriptCounts::ceiling), come
/// past a limit. When the whole script was counted
/// or its lines were, `recounted` (if given) takes those counts: no fewer than it holds.
/// `ceiling`, when given and holding the lines' ceiling of `body` (ScriptCounts::ceiling), is
/// carried to the script the edit leaves, read from the lines around the edit alone; a mark is
/// then judged by it without reading every line of the script again. `besideAfter`, when given,
/// is the bytes beside the body the edit leaves (bytesBesideBody): an edit of the body's first
/// line end spells its title block and the blank line under it anew.
[[nodiscard]] std::optional<QString> editProblem(const QString &body, const ScriptMeasure &standing, qsizetype from,
                                                 qsizetype removed, QStringView inserted, const QString &documentName,
                                                 const std::optional<ScriptCounts> &counts = std::nullopt,
                                                 std::optional<ScriptCounts> *recounted = nullptr,
                                                 ScriptMeasure *measured = nullptr,
                                                 std::optional<ScriptCounts> *ceiling = nullptr,
                                                 std::optional<qint64> besideAfter = std::nullopt);

} // namespace tolvex::DocumentLimits
