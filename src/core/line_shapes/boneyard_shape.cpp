#include "core/line_shapes/boneyard_shape.h"

#include "core/fountain_patterns.h"
#include "core/line_break.h"

namespace tolvex::line_shapes {

bool opensWithBoneyardMark(QStringView trimmed)
{
    return detail::startsWithLiteral(trimmed, u"/*") || detail::startsWithLiteral(trimmed, u"*/");
}

qsizetype boneyardEnd(QStringView text, qsizetype from, int &depth)
{
    for (qsizetype at = from; at + 1 < text.size(); ++at) {
        if (text[at] == u'/' && text[at + 1] == u'*') {
            ++depth;
            ++at;
        } else if (text[at] == u'*' && text[at + 1] == u'/') {
            ++at;
            if (--depth == 0)
                return at + 1;
        }
    }
    return -1;
}

qsizetype unclosedBoneyardOpening(QStringView line, int &depth)
{
    for (qsizetype open = line.indexOf(u"/*"); open >= 0;) {
        depth = 1;
        const qsizetype end = boneyardEnd(line, open + 2, depth);
        if (end < 0)
            return open;
        open = line.indexOf(u"/*", end);
    }
    depth = 0;
    return -1;
}

QString withoutBoneyardsInLines(QString text)
{
    qsizetype open = text.indexOf(u"/*");
    while (open >= 0) {
        qsizetype lineEnd = open + 2;
        while (lineEnd < text.size() && !isLineBreak(text[lineEnd].unicode()))
            ++lineEnd;
        int depth = 1;
        const qsizetype end = boneyardEnd(QStringView(text).first(lineEnd), open + 2, depth);
        if (end >= 0) {
            text.remove(open, end - open);
            open = text.indexOf(u"/*", open);
        } else {
            open = text.indexOf(u"/*", open + 2);
        }
    }
    return text;
}

} // namespace tolvex::line_shapes
