#include "core/line_shapes/cue_place_shape.h"

#include "core/fountain_notes.h"
#include "core/fountain_patterns.h"
#include "core/line_shapes/boneyard_shape.h"
#include "core/line_shapes/page_break_shape.h"
#include "core/text.h"

#include <algorithm>

namespace tolvex::line_shapes {

bool hidesWholeLine(QStringView trimmed)
{
    // Looked at for the line above every cue: most lines stop at their first character.
    if (trimmed.size() < 4 || (trimmed.front() != u'[' && trimmed.front() != u'/'))
        return false;
    if (trimmed.front() == u'[' && FountainNotes::isWholeNote(trimmed))
        return true;
    return hiddenPieces(trimmed, [](HiddenPiece, QStringView) {});
}

namespace {

/// No cue is looked for under more hidden lines than this: a writer sets a note or two over a
/// speech, and the look runs for every line that may be a cue, which a script of nothing but
/// hidden lines would make cost the square of its length.
constexpr qsizetype kMostHiddenLinesAbove = 16;

/// The line the boneyard that closes at the very end of line `last` opens at the start of, when
/// that line stands in the same paragraph, at `from` or below ("/* cut this" / "and this */");
/// -1 otherwise.
qsizetype boneyardOpeningFor(const QList<QStringView> &lines, qsizetype from, qsizetype last)
{
    for (qsizetype j = last - 1; j >= from; --j) {
        const QStringView opening = text::trimmedView(lines[j]);
        if (opening.isEmpty())
            return -1;
        if (!detail::startsWithLiteral(opening, u"/*"))
            continue;
        // The marks from there on must close it at the end of `last`, and not before; one that
        // closes sooner is a boneyard inside, and the opening is further up.
        int depth = 1;
        for (qsizetype k = j; k <= last; ++k) {
            const QStringView line = k == j ? opening : text::trimmedView(lines[k]);
            if (const qsizetype end = boneyardEnd(line, k == j ? 2 : 0, depth); end >= 0) {
                if (k == last && end == line.size())
                    return j;
                break;
            }
        }
    }
    return -1;
}

/// The line a note of several lines that closes at the very end of line `last` opens at the
/// start of, when that line stands in the same paragraph, at `from` or below ("[[check this" /
/// "and this]]"), and nothing but notes stands between; -1 otherwise. No "[[" stands inside a
/// note, so the nearest line opening with one is where the note that closes on `last` opens.
qsizetype noteOpeningFor(const QList<QStringView> &lines, qsizetype from, qsizetype last)
{
    for (qsizetype j = last - 1; j >= from; --j) {
        const QStringView opening = text::trimmedView(lines[j]);
        if (opening.isEmpty()) {
            // A line of spaces holds a note together, as it holds a speech; an empty one parts it.
            if (lines[j].isEmpty() || lines[j] == u"\r")
                return -1;
            continue;
        }
        if (!detail::startsWithLiteral(opening, u"[["))
            continue;
        // The lines stand in one text, their line breaks between them.
        return FountainNotes::holdsOnlyNotes(QStringView(opening.data(), lines[last].data() + lines[last].size())) ? j : -1;
    }
    return -1;
}

} // namespace

bool cueMayStand(const QList<QStringView> &lines, qsizetype from, qsizetype i)
{
    const qsizetype floor = std::max(from, i - kMostHiddenLinesAbove);
    for (qsizetype k = i; k > from; --k) {
        if (k <= floor)
            return false;   // more hidden lines above than a writer stacks over a speech
        const QStringView above = text::trimmedView(lines[k - 1]);
        if (above.isEmpty())
            return true;
        // Asked of the line above every line that may be a cue: most open and end with none of
        // the marks.
        const QChar mark = above.front();
        if (mark != u'=' && mark != u'[' && mark != u'/' && above.back() != u'/' && above.back() != u']')
            return false;
        if (readsAsPageBreak(above))
            return true;
        if (hidesWholeLine(above))
            continue;
        // A boneyard or a note of several lines, hiding them whole from the start of its first.
        const qsizetype opening = detail::endsWithLiteral(above, u"*/")   ? boneyardOpeningFor(lines, floor, k - 1)
            : detail::endsWithLiteral(above, u"]]")                      ? noteOpeningFor(lines, floor, k - 1)
                                                                           : -1;
        if (opening < 0)
            return false;
        k = opening + 1;
    }
    return true;
}

qsizetype lineUnderCue(const QList<QStringView> &lines, qsizetype i, qsizetype to)
{
    const qsizetype last = std::min(to - 1, i + kMostHiddenLinesAbove);
    for (qsizetype k = i + 1; k <= last; ++k) {
        const QStringView t = text::trimmedView(lines[k]);
        // A blank line ends the speech: there is nothing under the hidden lines for it.
        if (t.isEmpty())
            break;
        if (!hidesWholeLine(t))
            return k;
    }
    return i + 1;
}

qsizetype firstShownLine(const QList<QStringView> &lines, qsizetype from, qsizetype first, qsizetype to)
{
    // A cue may stand on a line exactly when every line between it and the paragraph's opening is
    // hidden whole, so the last such line is the first one shown.
    qsizetype shown = first;
    const qsizetype last = std::min(to - 1, first + kMostHiddenLinesAbove);
    for (qsizetype k = first + 1; k <= last; ++k) {
        // A blank line or a page break ends the paragraph: the lines below it are another's.
        const QStringView above = text::trimmedView(lines[k - 1]);
        if (above.isEmpty() || readsAsPageBreak(above))
            break;
        if (cueMayStand(lines, from, k))
            shown = k;
    }
    return shown;
}

} // namespace tolvex::line_shapes
