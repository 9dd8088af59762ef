// Writes drawing code as PDF pages through QPdfWriter, then atomically to the file.
#include "output/pdf_page_writer.h"

#include "core/atomic_file.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPaintDevice>
#include <QPdfWriter>
#include <QBuffer>
#include <QSaveFile>

namespace tolvex {

namespace {

/// One device unit per point: with this resolution the painter's coordinates are PDF points.
constexpr int pointsPerInch = 72;

QPageLayout layoutFor(const QRectF &mediaBox)
{
    const QRectF box = mediaBox.isValid() ? mediaBox : PDFContextWriter::defaultMediaBox();
    // Zero margins: the painter's origin is the page corner, not the corner of a printable area.
    // ExactMatch keeps a custom size from being rounded to the nearest named paper size.
    const QPageSize size(box.size(), QPageSize::Point, QString(), QPageSize::ExactMatch);
    // Portrait keeps the width and height as given; Landscape would swap them again.
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

void drawPage(QPainter &painter, const PDFContextWriter::Page &page)
{
    painter.save();
    if (page.draw)
        page.draw(painter);
    painter.restore();
}

} // namespace

bool PDFContextWriter::write(const QString &filePath, const QList<Page> &pages)
{
    QSaveFile destination(filePath);
    if (!destination.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Drawn into memory first: QPdfWriter writes in many small pieces and cannot tell a short
    // write, so the file is written in one checked piece once the PDF is complete.
    const std::optional<QByteArray> drawn = bytes(pages);
    return drawn && writeAllAndCommit(destination, *drawn);
}

std::optional<QByteArray> PDFContextWriter::bytes(const QList<Page> &pages)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setResolution(pointsPerInch);
        writer.setCreator(QString());
        writer.setTitle(QString());
        writer.setPageLayout(layoutFor(pages.isEmpty() ? defaultMediaBox() : pages.first().mediaBox));

        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        // An empty list still ends as one blank page: QPdfWriter always emits the page it began.
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                // The layout set now applies to the page that newPage() opens.
                writer.setPageLayout(layoutFor(pages.at(i).mediaBox));
                writer.newPage();
            }
            drawPage(painter, pages.at(i));
        }
        if (!painter.end())
            return std::nullopt;
    }
    return file.data();
}

bool PDFContextWriter::drawInPageSpace(QPainter &painter,
                                       const std::function<void(QPainter &)> &draw)
{
    const QPaintDevice *device = painter.device();
    if (!device || device->logicalDpiX() != pointsPerInch || device->logicalDpiY() != pointsPerInch)
        return false;
    painter.save();
    if (draw)
        draw(painter);
    painter.restore();
    return true;
}

} // namespace tolvex
