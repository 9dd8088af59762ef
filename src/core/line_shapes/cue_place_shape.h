// Where a character cue may stand: where the speech above, if any, has ended. Fountain parts a
// speech from what comes before it by a blank line; a page break parts it too, and so do the
// writer's notes and boneyards on lines of their own, which print nothing and hide nothing of
// the blank line above them ("" / "[[punch this up]]" / "JOHN" / "Hello.").
#pragma once

#include "core/fountain_notes.h"
#include "core/line_shapes/boneyard_shape.h"

#include <QList>
#include <QStringView>

#include <utility>
#include <vector>

namespace tolvex::line_shapes {

/// What the writer hides on a line: a note to self or a boneyard that closes on it.
enum class HiddenPiece { note, boneyard };

/// Whether the trimmed line is nothing but notes and boneyards that close on it, with blanks
/// between them ("[[a]] [[b]]", "/* cut */ [[why?]]", "[[a]] /* b */"). When it is, `visit` is
/// handed each piece in order with what it holds (a note's words, untrimmed, or what a boneyard
/// hides); when it is not, `visit` is never called.
template<typename Visit>
bool hiddenPieces(QStringView trimmed, Visit visit);

/// The trimmed line is hidden whole: one note ("[[check]]"), one boneyard that closes on it
/// ("/* cut */"), or several side by side.
[[nodiscard]] bool hidesWholeLine(QStringView trimmed);

/// A cue may stand on line `i` of `lines`, whose lines from `from` on are a script's body (nothing
/// stands before line `from` but a blank line or the start of the body): at `from`, under a blank
/// line or a page break, or under lines hidden whole that stand so themselves: a note or a
/// boneyard on its line, or a boneyard or a note that opens at the start of a line and closes at
/// the end of a later one of the same paragraph ("/* cut this" / "and this */", "[[check this" /
/// "and this]]").
[[nodiscard]] bool cueMayStand(const QList<QStringView> &lines, qsizetype from, qsizetype i);

/// The line a cue on line `i` of `lines` stands over, as its speech shows it: the first line under
/// it, below the writer's lines hidden whole (a note or a boneyard alone on its line), before
/// line `to`. What a name's shape leaves open is decided by the words it is over, whether or not
/// a note stands between ("REPORTER:" / "[[check]]" / "Are you there?"); the line right under it
/// when the speech shows nothing more.
[[nodiscard]] qsizetype lineUnderCue(const QList<QStringView> &lines, qsizetype i, qsizetype to);

/// The first line of the paragraph that opens on line `first` (below a blank line, a page break
/// or line `from`) that the writer's hidden lines leave showing: the line a cue of the paragraph
/// stands on, below lines [first, result) hidden whole. `first` itself when nothing hides it, and
/// never `to` or past it.
[[nodiscard]] qsizetype firstShownLine(const QList<QStringView> &lines, qsizetype from, qsizetype first, qsizetype to);

template<typename Visit>
bool hiddenPieces(QStringView trimmed, Visit visit)
{
    // Read whole before any piece is handed on, so that a line that fails half way hands none.
    std::vector<std::pair<HiddenPiece, QStringView>> pieces;
    // A no-break space parts two pieces as a space does; at the line's edges it is text.
    if (trimmed.isEmpty() || FountainNotes::isBlankBetweenNotes(trimmed.front())
        || FountainNotes::isBlankBetweenNotes(trimmed.back()))
        return false;
    qsizetype at = 0;
    while (at < trimmed.size()) {
        if (FountainNotes::isBlankBetweenNotes(trimmed[at])) {
            ++at;
            continue;
        }
        const QStringView rest = trimmed.sliced(at);
        if (rest.startsWith(u"[[")) {
            // A note runs to the nearest "]]" with no "[[" before it.
            const qsizetype close = trimmed.indexOf(u"]]", at + 2);
            const qsizetype reopen = trimmed.indexOf(u"[[", at + 2);
            if (close < 0 || (reopen >= 0 && reopen < close))
                return false;
            pieces.emplace_back(HiddenPiece::note, trimmed.sliced(at + 2, close - at - 2));
            at = close + 2;
            continue;
        }
        if (rest.startsWith(u"/*")) {
            int depth = 1;
            const qsizetype end = boneyardEnd(trimmed, at + 2, depth);
            if (end < 0)
                return false;
            pieces.emplace_back(HiddenPiece::boneyard, trimmed.sliced(at + 2, end - 2 - at - 2));
            at = end;
            continue;
        }
        return false;
    }
    if (pieces.empty())
        return false;
    for (const auto &[piece, held] : pieces)
        visit(piece, held);
    return true;
}

} // namespace tolvex::line_shapes
