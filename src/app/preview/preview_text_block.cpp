// Measuring and drawing goes through QTextLayout so the preview wraps exactly as it draws.
#include "app/preview/preview_text_block.h"

#include "core/text.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <memory>

namespace tolvex::preview {

namespace {

// Stacks lines from y = 0 until the text runs out. Measuring and drawing share this routine, so
// equal widths and fonts give equal line breaks.
std::unique_ptr<QTextLayout> laidOut(const AttributedText &text, double width, const QFont &fallbackFont,
                                     Qt::Alignment alignment)
{
    // The first run's font also serves characters outside the runs; the fallback counts only when
    // there are none.
    const QFont base = text.formats.isEmpty() ? fallbackFont : text.formats.first().format.font();
    // A field of several lines keeps them: QTextLayout breaks a line only at a line separator.
    QString shown = text.text;
    // One character replaces one, so the ranges of the runs still fit.
    shown.replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(shown, pagePointFont(base));
    layout->setFormats(text.formats);
    QTextOption option(alignment);
    // A word wider than the line is broken inside rather than running past it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

} // namespace

QFont pagePointFont(QFont font)
{
    // A font already sized in pixels reports -1 here and passes unchanged, so converting twice
    // does no harm. 11.5 points round to 12 pixels, 0.3 to the minimum of 1.
    if (font.pointSizeF() > 0)
        font.setPixelSize(qMax(1, qRound(font.pointSizeF())));
    return font;
}

AttributedText plainAttributed(const QString &text, const QFont &font)
{
    AttributedText result;
    result.text = text;
    if (!text.isEmpty()) {
        QTextCharFormat format;
        format.setFont(font);
        result.formats.append({0, int(text.size()), format});
    }
    return result;
}

// Builds the result from the runs alone, so they must cover the text in order, without gaps or
// overlaps.
AttributedText uppercasedAttributed(const AttributedText &text)
{
    AttributedText result;
    for (const QTextLayout::FormatRange &range : text.formats) {
        const QString upper = text::uppercased(text.text.mid(range.start, range.length));
        // The start is the length built so far: if "Straße" (6) grows to "STRASSE" (7), the next
        // run moves from 6 to 7.
        result.formats.append({int(result.text.size()), int(upper.size()), range.format});
        result.text += upper;
    }
    if (text.formats.isEmpty())
        result.text = text::uppercased(text.text);
    return result;
}

AttributedText inPagePoints(AttributedText text)
{
    for (QTextLayout::FormatRange &range : text.formats)
        range.format.setFont(pagePointFont(range.format.font()));
    return text;
}

QSizeF measuredSize(const AttributedText &text, double width, const QFont &fallbackFont)
{
    const auto layout = laidOut(inPagePoints(text), width, fallbackFont, Qt::AlignLeft);
    double widest = 0;
    double height = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        widest = qMax(widest, line.naturalTextWidth());
        height += line.height();
    }
    return {qMin(widest, width), height};
}

void drawPlacedText(QPainter &painter, const PlacedText &block, const QColor &ink)
{
    if (block.background)
        painter.fillRect(block.backgroundRect, *block.background);
    // Checked after the fill, so a block without text still shows its background.
    if (block.text.isEmpty())
        return;
    const auto layout = laidOut(inPagePoints(block.text), block.width, QFont(), block.lineAlignment);
    painter.save();
    // The pen colours only runs without a foreground of their own.
    painter.setPen(ink);
    layout->draw(&painter, block.origin);
    painter.restore();
}

} // namespace tolvex::preview
