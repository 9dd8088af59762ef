// Finding a phrase in the script the way the find bar asks for it: with or without letter case,
// anywhere or only as whole words, over as many lines as it spans.
#pragma once

#include "app/write/inline_markup.h"

#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace tolvex {

struct FindOptions
{
    bool matchCase = false;
    /// A match may not have a letter or digit joined to it on either side where the phrase
    /// itself begins or ends with one: "Ann" is not found in "Anna", but is in "Ann's".
    bool wholeWords = false;

    friend bool operator==(const FindOptions &, const FindOptions &) = default;
};

/// A line break in a query matches any one line break of the text ("\r\n", "\n", "\r", U+2028 or
/// U+2029), whatever kind the query holds: a script whose lines end in several ways (pasted from
/// elsewhere, edited on several systems) is searched line for line, and lines copied from a
/// program of other line ends are found. A match is therefore not always as long as its query.
namespace TextSearch {

/// Every match of `query` in `text`, left to right and never overlapping; none for an empty query.
[[nodiscard]] std::vector<TextRange> matches(QStringView text, QStringView query, FindOptions options);
/// The first match of `query` that starts at or after `from` and before `to`: `matches` read a
/// stretch at a time, each stretch from the end of the last match found before it.
[[nodiscard]] std::optional<TextRange> firstMatchBetween(QStringView text, QStringView query, FindOptions options,
                                                         qsizetype from, qsizetype to);
/// Whether `range` of `text` is a match of `query` in its own right.
[[nodiscard]] bool isMatch(QStringView text, QStringView query, FindOptions options, const TextRange &range);
/// The first match that starts at or after `from`, wrapping around to the start.
[[nodiscard]] std::optional<TextRange> next(QStringView text, QStringView query, FindOptions options, qsizetype from);
/// The last match that ends at or before `before`, wrapping around to the end.
[[nodiscard]] std::optional<TextRange> previous(QStringView text, QStringView query, FindOptions options,
                                                qsizetype before);
/// How many matches there are and which of them starts at `location` (1-based; 0 when none).
[[nodiscard]] std::pair<int, int> position(QStringView text, QStringView query, FindOptions options,
                                           qsizetype location);
/// What `replacement` becomes in place of `matched`. A search that ignores letter case keeps the
/// case of what it replaces: a match in capitals gets capitals ("BOB" to "ROBERT", so a cue stays
/// a cue), one in small letters gets small letters and one with a capital first gets a capital
/// first. A replacement with capitals of its own beyond its first letter ("TV", "McKay") keeps
/// them unless the match is in capitals. With Match Case the replacement goes in as typed.
[[nodiscard]] QString replacementFor(QStringView matched, const QString &replacement, FindOptions options);

} // namespace TextSearch

} // namespace tolvex
