#include "output/cast_grid_pdf_exporter.h"

#include "output/pdf_page_writer.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tolvex::CastGridPDFExporter {

namespace {

constexpr double kCellPadding = 6;       // above and below the text
constexpr double kCellInset = 10;        // the text box is the column width minus this
constexpr double kMaximumColumn = 180;
constexpr double kMinimumFlex = 120;
constexpr double kSharedWidth = 600;
constexpr double kGapBelowHeader = 6;

/// Text is laid out against a device of 72 dots per inch, the resolution of the PDF pages, so
/// that a point measured is a point drawn.
QPaintDevice *pointDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QFont systemFont(double size, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

const QFont &bodyFont()
{
    static const QFont font = systemFont(10, false);
    return font;
}

const QFont &boldFont()
{
    static const QFont font = systemFont(10, true);
    return font;
}

const QFont &titleFont()
{
    static const QFont font = systemFont(13, true);
    return font;
}

const QFont &cellFont(bool header, bool boldsFirstColumn, qsizetype column)
{
    return header || (boldsFirstColumn && column == 0) ? boldFont() : bodyFont();
}

std::unique_ptr<QTextDocument> layOut(const QString &text, const QFont &font, double width)
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(pointDevice());
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(option);
    document->setPlainText(text);
    document->setTextWidth(width);
    return document;
}

double wrappedHeight(const QString &text, const QFont &font, double width)
{
    return std::ceil(layOut(text, font, width)->size().height());
}

double singleLineWidth(const QString &text, const QFont &font)
{
    return std::ceil(QFontMetricsF(font, pointDevice()).horizontalAdvance(text));
}

double textBoxWidth(double columnWidth) { return std::max(1.0, columnWidth - kCellInset); }

void drawText(QPainter &painter, const QString &text, const QFont &font, const QRectF &box)
{
    const auto document = layOut(text, font, box.width());
    painter.save();
    painter.translate(box.topLeft());
    document->drawContents(&painter, QRectF(QPointF(0, 0), box.size()));
    painter.restore();
}

void drawRule(QPainter &painter, double y, double grey, double width)
{
    painter.save();
    painter.setPen(QPen(QColor::fromRgbF(float(grey), float(grey), float(grey)), width));
    painter.drawLine(QPointF(margin, y), QPointF(margin + usableWidth, y));
    painter.restore();
}

double partHeight(const QString &text, const QFont &font) { return wrappedHeight(text, font, usableWidth); }

struct Grid
{
    QStringList headers;
    std::vector<QStringList> rows;
    QList<double> widths;
    QList<double> rowHeights;
    double headerHeight = 0;
    bool boldsFirstColumn = false;
    QString title;
    std::optional<QString> subtitle;
    double titleBlock = 0;
};

void drawCells(QPainter &painter, const QStringList &cells, const Grid &grid, double y, double height, bool header)
{
    double x = margin;
    for (qsizetype column = 0; column < cells.size() && column < grid.widths.size(); ++column) {
        const double width = grid.widths.at(column);
        drawText(painter, cells.at(column), cellFont(header, grid.boldsFirstColumn, column),
                 QRectF(x, y + kCellPadding, textBoxWidth(width), std::max(1.0, height - 2 * kCellPadding)));
        x += width;
    }
}

void drawPage(QPainter &painter, const Grid &grid, qsizetype pageIndex, std::pair<qsizetype, qsizetype> range)
{
    double y = margin;
    if (pageIndex == 0 && grid.titleBlock > 0) {
        if (!grid.title.isEmpty()) {
            const double height = partHeight(grid.title, titleFont());
            drawText(painter, grid.title, titleFont(), QRectF(margin, margin, usableWidth, height));
            y = margin + height + 2;
        }
        if (grid.subtitle && !grid.subtitle->isEmpty()) {
            const double height = partHeight(*grid.subtitle, bodyFont());
            drawText(painter, *grid.subtitle, bodyFont(), QRectF(margin, y, usableWidth, height));
            y += height;
        }
        y += 10;
    }

    drawCells(painter, grid.headers, grid, y, grid.headerHeight, true);
    y += grid.headerHeight;
    drawRule(painter, y, 0.07, 1.5);

    y += kGapBelowHeader;
    for (qsizetype row = range.first; row < range.second; ++row) {
        const double height = grid.rowHeights.at(row);
        drawCells(painter, grid.rows.at(size_t(row)), grid, y, height, false);
        y += height;
        drawRule(painter, y, 0.8, 0.5);
    }
}

} // namespace

QList<double> columnWidths(const QStringList &headers, const std::vector<QStringList> &rows,
                           qsizetype flexColumnIndex, bool boldsFirstColumn)
{
    const qsizetype count = headers.size();
    if (count < 2)
        return QList<double>(count == 1 ? 1 : 0, usableWidth);
    const qsizetype flex = std::clamp<qsizetype>(flexColumnIndex, 0, count - 1);

    QList<double> widths(count, 0);
    double sum = 0;
    for (qsizetype column = 0; column < count; ++column) {
        if (column == flex)
            continue;
        double widest = headers.at(column).isEmpty() ? 0 : singleLineWidth(headers.at(column), boldFont());
        const QFont &font = cellFont(false, boldsFirstColumn, column);
        for (const QStringList &row : rows) {
            if (column < row.size() && !row.at(column).isEmpty())
                widest = std::max(widest, singleLineWidth(row.at(column), font));
        }
        widths[column] = std::min(widest + kCellInset, kMaximumColumn);
        sum += widths[column];
    }
    if (usableWidth - sum < kMinimumFlex) {
        const double scale = sum > 0 ? kSharedWidth / sum : 1;
        sum = 0;
        for (qsizetype column = 0; column < count; ++column) {
            if (column == flex)
                continue;
            widths[column] *= scale;
            sum += widths[column];
        }
    }
    widths[flex] = std::max(0.0, usableWidth - sum);
    return widths;
}

double rowHeight(const QStringList &cells, const QList<double> &widths, bool boldsFirstColumn, bool header)
{
    const QFontMetricsF metrics(bodyFont(), pointDevice());
    double tallest = metrics.ascent() + metrics.descent();
    for (qsizetype column = 0; column < cells.size() && column < widths.size(); ++column) {
        tallest = std::max(tallest, wrappedHeight(cells.at(column), cellFont(header, boldsFirstColumn, column),
                                                  textBoxWidth(widths.at(column))));
    }
    return tallest + 2 * kCellPadding;
}

double titleBlockHeight(const QString &title, const std::optional<QString> &subtitle)
{
    const bool hasTitle = !title.isEmpty();
    const bool hasSubtitle = subtitle && !subtitle->isEmpty();
    if (!hasTitle && !hasSubtitle)
        return 0;
    const double titlePart = hasTitle ? partHeight(title, titleFont()) + 2 : 0;
    const double subtitlePart = hasSubtitle ? partHeight(*subtitle, bodyFont()) : 0;
    return titlePart + subtitlePart + 10;
}

QList<std::pair<qsizetype, qsizetype>> paginate(const QList<double> &rowHeights, double headerHeight,
                                                double titleBlockHeight)
{
    if (rowHeights.isEmpty())
        return {{0, 0}};
    QList<std::pair<qsizetype, qsizetype>> pages;
    double y = titleBlockHeight + margin + headerHeight + kGapBelowHeader;
    qsizetype start = 0;
    for (qsizetype row = 0; row < rowHeights.size(); ++row) {
        y += rowHeights.at(row);
        if (y > bottomLimit && row > start) {
            pages.append({start, row});
            start = row;
            y = headerHeight + margin + kGapBelowHeader + rowHeights.at(row);
        }
    }
    pages.append({start, rowHeights.size()});
    return pages;
}

bool exportPdf(const QStringList &headers, const std::vector<QStringList> &rows, qsizetype flexColumnIndex,
               bool boldsFirstColumn, const QString &title, const std::optional<QString> &subtitle,
               const QString &filePath)
{
    if (headers.isEmpty())
        return false;
    auto grid = std::make_shared<Grid>();
    grid->headers = headers;
    grid->rows = rows;
    grid->boldsFirstColumn = boldsFirstColumn;
    grid->title = title;
    grid->subtitle = subtitle;
    grid->widths = columnWidths(headers, rows, flexColumnIndex, boldsFirstColumn);
    grid->headerHeight = rowHeight(headers, grid->widths, boldsFirstColumn, true);
    for (const QStringList &row : rows)
        grid->rowHeights.append(rowHeight(row, grid->widths, boldsFirstColumn, false));
    grid->titleBlock = titleBlockHeight(title, subtitle);

    const auto ranges = paginate(grid->rowHeights, grid->headerHeight, grid->titleBlock);
    QList<PDFContextWriter::Page> pages;
    for (qsizetype index = 0; index < ranges.size(); ++index) {
        const auto range = ranges.at(index);
        pages.append({QRectF(0, 0, pageWidth, pageHeight),
                      [grid, index, range](QPainter &painter) { drawPage(painter, *grid, index, range); }});
    }
    return PDFContextWriter::write(filePath, pages);
}

} // namespace tolvex::CastGridPDFExporter
