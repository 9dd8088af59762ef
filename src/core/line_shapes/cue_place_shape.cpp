#include "core/line_shapes/cue_place_shape.h"

#include "core/fountain_notes.h"
#include "core/fountain_patterns.h"
#include "core/line_shapes/boneyard_shape.h"
#include "core/line_shapes/page_break_shape.h"
#include "core/text.h"

namespace tolvex::line_shapes {

bool hidesWholeLine(QStringView trimmed)
{
    // Looked at for the line above every cue: most lines stop at their first character.
    if (trimmed.size() < 4 || (trimmed.front() != u'[' && trimmed.front() != u'/'))
        return false;
    if (trimmed.front() == u'[')
        return FountainNotes::isWholeNote(trimmed);
    if (!detail::startsWithLiteral(trimmed, u"/*"))
        return false;
    int depth = 1;
    return boneyardEnd(trimmed, 2, depth) == trimmed.size();
}

bool cueMayStand(const QList<QStringView> &lines, qsizetype from, qsizetype i)
{
    for (qsizetype k = i; k > from; --k) {
        const QStringView above = text::trimmedView(lines[k - 1]);
        if (above.isEmpty())
            return true;
        // Asked of the line above every line that may be a cue: most open with none of the marks.
        const QChar mark = above.front();
        if (mark != u'=' && mark != u'[' && mark != u'/')
            return false;
        if (readsAsPageBreak(above))
            return true;
        if (!hidesWholeLine(above))
            return false;
    }
    return true;
}

} // namespace tolvex::line_shapes
