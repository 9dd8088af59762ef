#include "output/document_lines.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace tolvex::DocumentLines {

namespace {

/// Line edges meet exactly where a cut was made; this much slack absorbs rounding.
constexpr double kSlack = 0.5;

template<typename Visit>
void forEachLine(const QTextDocument &document, Visit &&visit)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i)
            visit(*layout, layout->lineAt(i));
    }
}

} // namespace

QList<double> bottoms(const QTextDocument &document)
{
    QList<double> result;
    forEachLine(document, [&](const QTextLayout &layout, const QTextLine &line) {
        result.append(layout.position().y() + line.y() + line.height());
    });
    return result;
}

void draw(QPainter &painter, const QTextDocument &document, double from, double to)
{
    painter.save();
    painter.setPen(paperInk());
    forEachLine(document, [&](const QTextLayout &layout, const QTextLine &line) {
        const double top = layout.position().y() + line.y();
        if (top + kSlack < from || top + line.height() > to + kSlack)
            return;
        line.draw(&painter, QPointF(layout.position().x(), layout.position().y() - from));
    });
    painter.restore();
}

QColor paperInk()
{
    return QColor(Qt::black);
}

void drawOnPaper(QPainter &painter, const QTextDocument &document, const QRectF &clip)
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, paperInk());
    painter.save();
    painter.setPen(paperInk());
    if (clip.isValid()) {
        painter.setClipRect(clip, Qt::IntersectClip);
        context.clip = clip;
    }
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace tolvex::DocumentLines
