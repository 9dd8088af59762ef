/*
 * Cuts text on grapheme boundaries, so a length limit does not separate a letter from its
 * combining marks or break up a joined emoji.
 */
#include "grounding/grounding_text.h"

#include <QTextBoundaryFinder>

namespace tolvex::grounding_text {

QString leftGraphemes(const QString &s, qsizetype count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype taken = 0;
    while (finder.toNextBoundary() != -1) {
        if (++taken == count)
            return s.left(finder.position());
    }
    return s;
}

} // namespace tolvex::grounding_text
