// What a replacement of many stretches of a script, none of them across a line break (a
// character renamed throughout), does to what the limits hold the script to: its measure and
// its lines' ceiling, read off the lines it changes and the lines above them alone, so that a
// rename that matches every few lines of the longest script costs what it changes.
#pragma once

#include "document/script_counts.h"
#include "document/script_measure.h"

#include <QStringView>

#include <optional>
#include <span>

namespace tolvex {

/// The `removed` characters at `from` of a script replaced by `inserted`.
struct LineReplacement
{
    qsizetype from = 0;
    qsizetype removed = 0;
    QStringView inserted;
};

namespace ReplacedLines {

/// What the script is left with.
struct Outcome
{
    ScriptMeasure measure;
    ScriptCounts ceiling;
    /// The length of the longest line a replacement changed, as the script is left.
    qsizetype longestChanged = 0;
};

/// What `body`, measured `measure` and with the lines' ceiling `ceiling` (ScriptCounts::ceiling),
/// is left with once `replacements` are made: in increasing order of `from`, not overlapping,
/// within `body`. The same answers as the script made and read whole. Nothing when one of them
/// takes out or puts in a line break (which moves lines and may pair with a break beside it):
/// then only the whole script tells.
[[nodiscard]] std::optional<Outcome> after(QStringView body, const ScriptMeasure &measure,
                                           const ScriptCounts &ceiling,
                                           std::span<const LineReplacement> replacements);

} // namespace ReplacedLines

} // namespace tolvex
