// The shadow is built from a few widening translucent rounded rectangles, a cheap stand-in for a
// blur that reads the same at this size.
#include "app/preview/paper_sheet.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tolvex::preview {

namespace {

QPainterPath roundedPaper(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, Paper::cornerRadius, Paper::cornerRadius);
    return path;
}

} // namespace

QColor Paper::paperColor()
{
    return QColor::fromRgbF(0.98f, 0.97f, 0.95f);
}

QColor Paper::inkColor()
{
    return QColor::fromRgbF(0.1f, 0.09f, 0.09f);
}

PaperSheet::PaperSheet(QSizeF pageSize, QWidget *parent)
    : QWidget(parent)
    , m_pageSize(pageSize)
{
    setScale(1);
}

QRectF PaperSheet::paperRect() const
{
    return QRectF(QPointF(shadowMargin, shadowMargin), m_pageSize * m_scale);
}

QSize PaperSheet::sizeFor(QSizeF pageSize, double scale)
{
    const QSizeF scaled = pageSize * scale;
    return {int(std::ceil(scaled.width())) + 2 * shadowMargin, int(std::ceil(scaled.height())) + 2 * shadowMargin};
}

void PaperSheet::setScale(double scale)
{
    m_scale = scale;
    setFixedSize(sizeFor(m_pageSize, scale));
    update();
}

QImage PaperSheet::renderPage() const
{
    QImage image(m_pageSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(roundedPaper(QRectF(QPointF(0, 0), m_pageSize)));
    painter.fillRect(QRectF(QPointF(0, 0), m_pageSize), Paper::paperColor());
    paintContent(painter);
    return image;
}

void PaperSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPaper(painter);
    painter.translate(paperRect().topLeft());
    painter.scale(m_scale, m_scale);
    painter.setClipPath(roundedPaper(QRectF(QPointF(0, 0), m_pageSize)));
    paintContent(painter);
}

void PaperSheet::paintPaper(QPainter &painter) const
{
    // The shadow is many translucent fills over the whole sheet; sheets of one size share one
    // drawing of it, so a screenful of pages costs a copy each.
    const double ratio = devicePixelRatioF();
    struct Drawn
    {
        QSize size;
        double ratio = 0;
        QImage pixmap;
    };
    static Drawn drawn;   // an image, not a pixmap: it may outlive the application object
    if (drawn.size != size() || drawn.ratio != ratio) {
        drawn.size = size();
        drawn.ratio = ratio;
        drawn.pixmap = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        drawn.pixmap.setDevicePixelRatio(ratio);
        drawn.pixmap.fill(Qt::transparent);
        QPainter sheet(&drawn.pixmap);
        sheet.setRenderHint(QPainter::Antialiasing);
        const QRectF paper = paperRect();
        const int steps = int(Paper::shadowRadius);
        for (int step = steps; step >= 1; --step) {
            QColor shade(Qt::black);
            shade.setAlphaF(float(Paper::shadowOpacity / steps));
            const double spread = step;
            sheet.fillPath(roundedPaper(paper.translated(0, Paper::shadowOffsetY)
                                            .adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2)),
                           shade);
        }
        sheet.fillPath(roundedPaper(paper), Paper::paperColor());
    }
    painter.drawImage(QPointF(0, 0), drawn.pixmap);
}

} // namespace tolvex::preview
