// How many scenes, notes and speaking characters a script holds, and the limits on them that a
// script is held to before a window is built for it.
#pragma once

#include "core/fountain_element.h"

#include <QString>

#include <optional>

namespace tolvex {

/// The items of a script that the window makes a row or an entry for, one each.
struct ScriptCounts
{
    qsizetype scenes = 0;
    qsizetype notes = 0;       ///< whole-line and inline notes and boneyard blocks, as the sidebar lists them
    qsizetype characters = 0;  ///< distinct names that speak, extensions such as "(V.O.)" left out

    /// Counts `parsed`'s top-level elements (dual-dialogue columns are not visited).
    [[nodiscard]] static ScriptCounts of(const ParsedFountain &parsed);
    /// No fewer of each than `of` counts, for a fraction of its cost: every cue counted as a name
    /// of its own and every "[[" as a note. What a question of being near a limit needs, while
    /// the answer is no.
    [[nodiscard]] static ScriptCounts atMost(const ParsedFountain &parsed);
    /// No fewer of each than `of` counts for the script body `body`, whatever its notes and
    /// boneyards hide: every line that may read as a heading or a cue counted as one, every two
    /// brackets and every boneyard opening as a note. Read off the lines alone, with no parse,
    /// so that a mark typed or taken out (which may show or hide any number of them) is judged
    /// without reading the script again; a line's share depends on it and the line below only.
    /// `atBodyStart`: `body` starts the script, where a byte-order mark is skipped.
    [[nodiscard]] static ScriptCounts ceiling(QStringView body, bool atBodyStart = true);
    /// The share of `line` (without its line break) in ceiling(), `below` being the line under
    /// it, none for the last line of the script. The first line is given without the byte-order
    /// mark the reader skips.
    [[nodiscard]] static ScriptCounts lineCeiling(QStringView line, const QStringView *below);

    ScriptCounts &operator+=(const ScriptCounts &other);
    ScriptCounts &operator-=(const ScriptCounts &other);

    friend bool operator==(const ScriptCounts &, const ScriptCounts &) = default;
};

/// A script body with what it was counted to hold: a later check of that very text takes the
/// counts instead of parsing it again.
struct CountedBody
{
    QString body;
    ScriptCounts counts;
};

namespace FileLimits {

/// The most scenes, notes and speaking characters a document package's script may hold. Opening
/// builds a sidebar row for each, so a script of tens of thousands of tiny scenes would hold the
/// window far longer than its size alone; these keep every shape within seconds and a few hundred
/// megabytes. An ordinary 300-page screenplay has some 400 scenes and 60 speaking parts.
inline constexpr ScriptCounts maximumDocumentCounts{20000, 20000, 8000};

/// The most an imported script may hold: what a document holds, so that a script Tolvex saved
/// and exported imports again. A quarter of it made the export of a long document a file Tolvex
/// refused.
inline constexpr ScriptCounts maximumScriptCounts = maximumDocumentCounts;

/// Throws FileLimitError naming the file, the count and the limit when `counts` are more scenes,
/// notes or speaking characters than `limits`. `fileName` is the name the message gives the file;
/// `documents` words the limit as one on documents rather than on scripts.
void checkCounts(const ScriptCounts &counts, const QString &fileName, const ScriptCounts &limits = maximumScriptCounts,
                 bool documents = false);

/// checkCounts on what `parsed` holds.
void checkScriptCounts(const ParsedFountain &parsed, const QString &fileName,
                       const ScriptCounts &limits = maximumScriptCounts, bool documents = false);

/// checkScriptCounts on `body` (a script without its title page) parsed; returns the counts that
/// passed.
ScriptCounts checkScriptBodyCounts(const QString &body, const QString &fileName,
                                   const ScriptCounts &limits = maximumScriptCounts, bool documents = false);

/// checkScriptBodyCounts, except that a `body` that is the text of `known` is not parsed again:
/// its counts are checked against `limits`.
ScriptCounts checkScriptBodyCounts(const QString &body, const QString &fileName, const ScriptCounts &limits,
                                   bool documents, const std::optional<CountedBody> &known);

} // namespace FileLimits

} // namespace tolvex
