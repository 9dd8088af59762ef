/*
 * Lays a table of strings out over PDF pages and draws it, either into a file or into memory.
 * Sizes are settled in one order, each step resting on the last: column widths, then a text scale
 * per column, then the header height and the bottoms of the text lines in each cell, and from
 * these the split into pages. Drawing lays the same text out again instead of keeping the layouts,
 * so measuring and drawing must ask for the same font and box width, or lines would land away from
 * where the page breaks expect them. A finished grid is shared by the painters of its pages.
 */
#include "output/cast_grid_pdf_exporter.h"

#include "core/point_device.h"
#include "output/document_lines.h"
#include "output/pdf_page_writer.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tolvex::CastGridPDFExporter {

namespace {

constexpr double kCellPadding = 6;       // above and below the text
constexpr double kCellInset = 10;        // the text box is the column width minus this
// Counts the inset, so text in a capped column has at most 170 points.
constexpr double kMaximumColumn = 180;
// When the flexible column would get less than this, the other columns are rescaled.
constexpr double kMinimumFlex = 120;
// What the other columns add up to after that rescaling.
constexpr double kSharedWidth = 600;
// Used both by the page breaker and by the drawing; the two must keep adding it at the same place,
// between the header and the first row.
constexpr double kGapBelowHeader = 6;
/// A column's text shrinks at most to this share of its size before a word is split.
constexpr double kSmallestTextScale = 0.5;

QFont systemFont(double size, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

// Built on the first call and kept, so measuring and drawing share one font and a later change of
// the system font has no effect here.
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

// Widths, scales, heights and drawing all choose the face here. A bold word measured in the
// regular face would come out too narrow and could be split when drawn.
const QFont &baseCellFont(bool header, bool boldsFirstColumn, qsizetype column)
{
    return header || (boldsFirstColumn && column == 0) ? boldFont() : bodyFont();
}

QFont scaledFont(QFont font, double scale)
{
    // A scale of 1 leaves the font as it is, so unscaled columns are drawn in the very font they
    // were measured in.
    if (scale < 1)
        font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

/// The cell's font, shrunk by its column's scale (none given: full size).
QFont cellFont(bool header, bool boldsFirstColumn, qsizetype column, const QList<double> &scales)
{
    const QFont &font = baseCellFont(header, boldsFirstColumn, column);
    return column < scales.size() ? scaledFont(font, scales.at(column)) : font;
}

// Every height, line position and drawn text comes from this one layout, which is why a line
// bottom found while measuring can be used later as a cutting point.
std::unique_ptr<QTextDocument> layOut(const QString &text, const QFont &font, double width)
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(pointDevice());
    // Qt's default margin around a document would add to each height and shift the text inside its
    // cell.
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    QTextOption option;
    // Lines break between words; a word wider than its column breaks inside itself rather than
    // running past the column's edge, where the cell's box would cut it off.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    document->setPlainText(text);
    document->setTextWidth(width);
    return document;
}

double wrappedHeight(const QString &text, const QFont &font, double width)
{
    return std::ceil(layOut(text, font, width)->size().height());
}

// Rounded up so that a column made from this width is not a fraction too narrow for the text it
// was measured from.
double singleLineWidth(const QString &text, const QFont &font)
{
    return std::ceil(QFontMetricsF(font, pointDevice()).horizontalAdvance(text));
}

// The inset lies wholly to the right of the text, as cells are drawn from the column's left edge:
// a 106 point column gives a 96 point box. The floor of 1 keeps the width positive for a column
// squeezed to nothing; a negative text width would turn wrapping off in Qt.
double textBoxWidth(double columnWidth) { return std::max(1.0, columnWidth - kCellInset); }

void drawText(QPainter &painter, const QString &text, const QFont &font, const QRectF &box)
{
    const auto document = layOut(text, font, box.width());
    painter.save();
    painter.translate(box.topLeft());
    DocumentLines::drawOnPaper(painter, *document, QRectF(QPointF(0, 0), box.size()));
    painter.restore();
}

// `grey` runs from 0 for black to 1 for white; `y` is the middle of the line.
void drawRule(QPainter &painter, double y, double grey, double width)
{
    painter.save();
    painter.setPen(QPen(QColor::fromRgbF(float(grey), float(grey), float(grey)), width));
    painter.drawLine(QPointF(margin, y), QPointF(margin + usableWidth, y));
    painter.restore();
}

/// Draws the lines of a cell's text from `from` to `to` points below its top, at `topLeft`.
void drawTextPart(QPainter &painter, const QString &text, const QFont &font, const QPointF &topLeft, double width,
                  double from, double to)
{
    // The whole text is laid out, not just the part wanted, so `from` and `to` mean the same
    // places as the line bottoms found by `rowLines`.
    const auto document = layOut(text, font, width);
    painter.save();
    painter.translate(topLeft);
    DocumentLines::draw(painter, *document, from, to);
    painter.restore();
}

double partHeight(const QString &text, const QFont &font) { return wrappedHeight(text, font, usableWidth); }

// All that the pages of one export need, filled in once before the first page is drawn and only
// read after that. `widths` and `scales` have one entry per header.
struct Grid
{
    QStringList headers;
    std::vector<QStringList> rows;
    QList<double> widths;
    QList<double> scales;
    double headerHeight = 0;
    bool boldsFirstColumn = false;
    QString title;
    std::optional<QString> subtitle;
    double titleBlock = 0;
};

void drawCells(QPainter &painter, const QStringList &cells, const Grid &grid, double y, double height, bool header)
{
    double x = margin;
    // Stops at the shorter of the two lists: a short row leaves its last columns blank, and cells
    // beyond the headers are not drawn.
    for (qsizetype column = 0; column < cells.size() && column < grid.widths.size(); ++column) {
        const double width = grid.widths.at(column);
        drawText(painter, cells.at(column), cellFont(header, grid.boldsFirstColumn, column, grid.scales),
                 QRectF(x, y + kCellPadding, textBoxWidth(width), std::max(1.0, height - 2 * kCellPadding)));
        x += width;
    }
}

void drawSlice(QPainter &painter, const Grid &grid, const RowSlice &slice, double y)
{
    const QStringList &cells = grid.rows.at(size_t(slice.row));
    if (slice.isWhole()) {
        drawCells(painter, cells, grid, y, slice.height, false);
        return;
    }
    double x = margin;
    for (qsizetype column = 0; column < cells.size() && column < grid.widths.size(); ++column) {
        const double width = grid.widths.at(column);
        // A cell whose text ended on an earlier page has equal ends here and stays blank, while
        // longer cells beside it go on.
        if (column < slice.from.size() && slice.to.at(column) > slice.from.at(column))
            drawTextPart(painter, cells.at(column), cellFont(false, grid.boldsFirstColumn, column, grid.scales),
                         QPointF(x, y + kCellPadding), textBoxWidth(width), slice.from.at(column), slice.to.at(column));
        x += width;
    }
}

void drawPage(QPainter &painter, const Grid &grid, qsizetype pageIndex, const QList<RowSlice> &slices)
{
    double y = margin;
    // The steps down the page must add up to `titleBlockHeight`, since the page breaker has
    // already reserved exactly that much on the first page.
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

    // Drawn on each page, not only the first; `paginate` takes its height off every page.
    drawCells(painter, grid.headers, grid, y, grid.headerHeight, true);
    y += grid.headerHeight;
    drawRule(painter, y, 0.07, 1.5);

    y += kGapBelowHeader;
    for (const RowSlice &slice : slices) {
        drawSlice(painter, grid, slice, y);
        y += slice.height;
        drawRule(painter, y, 0.8, 0.5);
    }
}

} // namespace

// Gives each column but the flexible one the width of its widest text plus the inset, capped at
// 180, and the flexible one what is left. A widest text of 96 points gives 106; one of 300 gives
// 180. The flexible column's own text is not measured.
QList<double> columnWidths(const QStringList &headers, const std::vector<QStringList> &rows,
                           qsizetype flexColumnIndex, bool boldsFirstColumn)
{
    const qsizetype count = headers.size();
    if (count < 2)
        return QList<double>(count == 1 ? 1 : 0, usableWidth);
    // An index out of range picks the nearest end column instead of failing.
    const qsizetype flex = std::clamp<qsizetype>(flexColumnIndex, 0, count - 1);

    QList<double> widths(count, 0);
    double sum = 0;
    for (qsizetype column = 0; column < count; ++column) {
        if (column == flex)
            continue;
        double widest = headers.at(column).isEmpty() ? 0 : singleLineWidth(headers.at(column), boldFont());
        const QFont &font = baseCellFont(false, boldsFirstColumn, column);
        for (const QStringList &row : rows) {
            if (column < row.size() && !row.at(column).isEmpty())
                widest = std::max(widest, singleLineWidth(row.at(column), font));
        }
        widths[column] = std::min(widest + kCellInset, kMaximumColumn);
        sum += widths[column];
    }
    // The other columns keep their proportions and are brought to 600 points together. With a sum
    // of 800 the scale is 0.75, so a column of 180 becomes 135. `sum` is then taken anew, as the
    // flexible column's width is worked out from it.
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

// Finds for each column the largest tried scale at which its longest words fit on one line, so
// that words are split only when shrinking does not help. It needs the final widths, and one scale
// serves the header and all rows of the column.
QList<double> columnTextScales(const QStringList &headers, const std::vector<QStringList> &rows,
                               const QList<double> &widths, bool boldsFirstColumn)
{
    QList<double> scales;
    for (qsizetype column = 0; column < widths.size(); ++column) {
        const double room = textBoxWidth(widths.at(column));
        // The column's widest word in each of its faces, header in bold.
        std::vector<std::pair<QString, bool>> widest;
        auto consider = [&](const QString &text, bool header) {
            const QFont &font = baseCellFont(header, boldsFirstColumn, column);
            double longest = 0;
            QString word;
            qsizetype start = 0;
            // Runs one place past the end, so that the end of the text closes the last word just
            // as a space would.
            for (qsizetype at = 0; at <= text.size(); ++at) {
                if (at < text.size() && !text.at(at).isSpace())
                    continue;
                const QString candidate = text.mid(start, at - start);
                const double width = candidate.isEmpty() ? 0 : singleLineWidth(candidate, font);
                if (width > longest) {
                    longest = width;
                    word = candidate;
                }
                start = at + 1;
            }
            // Words that already fit are left out. With none collected `fits` holds at once and
            // the column keeps its full size.
            if (longest > room)
                widest.emplace_back(word, header);
        };
        if (column < headers.size())
            consider(headers.at(column), true);
        for (const QStringList &row : rows) {
            if (column < row.size())
                consider(row.at(column), false);
        }
        // Text sizes do not scale exactly with the size asked for, so each step is measured in
        // the font it gives.
        double scale = 1;
        auto fits = [&] {
            for (const auto &[word, header] : widest) {
                if (singleLineWidth(word, scaledFont(baseCellFont(header, boldsFirstColumn, column), scale)) > room)
                    return false;
            }
            return true;
        };
        // Goes down by 0.025 at a time and stops at the smallest scale even if a word is still too
        // wide; the layout then breaks that word. If widths shrank evenly, a 60 point word in a
        // room of 50 would stop at 0.825, giving 49.5.
        while (scale > kSmallestTextScale && !fits())
            scale = std::max(kSmallestTextScale, scale - 0.025);
        scales.append(scale);
    }
    return scales;
}

// The tallest cell sets the height, with padding above and below: text 24 points high gives a row
// of 36.
double rowHeight(const QStringList &cells, const QList<double> &widths, bool boldsFirstColumn, bool header,
                 const QList<double> &scales)
{
    const QFontMetricsF metrics(bodyFont(), pointDevice());
    // Starting from one line of body text keeps a row of empty cells, or of none, from collapsing
    // to its padding.
    double tallest = metrics.ascent() + metrics.descent();
    for (qsizetype column = 0; column < cells.size() && column < widths.size(); ++column) {
        tallest = std::max(tallest, wrappedHeight(cells.at(column), cellFont(header, boldsFirstColumn, column, scales),
                                                  textBoxWidth(widths.at(column))));
    }
    return tallest + 2 * kCellPadding;
}

// A title 16 points high over a subtitle of 12 takes 16 + 2 + 12 + 10 = 40. With neither there is
// no block at all, not even the gap below it.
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

// The bottoms are measured from the top of the text, without the cell's padding, while `height`
// includes it.
RowLines rowLines(const QStringList &cells, const QList<double> &widths, bool boldsFirstColumn,
                  const QList<double> &scales)
{
    RowLines lines;
    lines.height = rowHeight(cells, widths, boldsFirstColumn, false, scales);
    for (qsizetype column = 0; column < cells.size() && column < widths.size(); ++column)
        lines.cellLineBottoms.append(DocumentLines::bottoms(*layOut(
            cells.at(column), cellFont(false, boldsFirstColumn, column, scales), textBoxWidth(widths.at(column)))));
    return lines;
}

namespace {

/// The part of a row that fits in `room` points, going on from `from` in each cell: every cell
/// takes its lines that end within the room.
RowSlice sliceOf(qsizetype row, const RowLines &lines, const QList<double> &from, double room)
{
    RowSlice slice;
    slice.row = row;
    slice.from = from;
    double tallest = 0;
    const double textRoom = room - 2 * kCellPadding;
    for (qsizetype cell = 0; cell < lines.cellLineBottoms.size(); ++cell) {
        // Starting at `from` means that a cell with no line left, or none that fits, does not move
        // and adds nothing to the height.
        double to = from.at(cell);
        for (const double bottom : lines.cellLineBottoms.at(cell)) {
            // Measured from where this part starts, not from the top of the cell. With bottoms at
            // 12, 24, 36 and 48, `from` at 12 and a room of 40, the text room is 28: 36 is taken
            // (24 used), 48 is not (36 needed), and the part is 24 + 12 = 36 high.
            if (bottom > from.at(cell) && bottom - from.at(cell) <= textRoom)
                to = bottom;
        }
        slice.to.append(to);
        tallest = std::max(tallest, to - from.at(cell));
    }
    slice.height = std::ceil(tallest) + 2 * kCellPadding;
    return slice;
}

// A cell without lines counts as finished; otherwise the row goes on until each cell has reached
// its last line.
bool isRowDone(const RowLines &lines, const QList<double> &to)
{
    for (qsizetype cell = 0; cell < lines.cellLineBottoms.size(); ++cell) {
        const QList<double> &bottoms = lines.cellLineBottoms.at(cell);
        if (!bottoms.isEmpty() && to.at(cell) < bottoms.last())
            return false;
    }
    return true;
}

} // namespace

QList<QList<RowSlice>> paginate(const QList<RowLines> &rows, double headerHeight, double titleBlockHeight)
{
    QList<QList<RowSlice>> pages;
    QList<RowSlice> page;
    // Where rows start on a page without a title block; it must match the steps `drawPage` takes
    // down to its first row.
    const double pageTop = margin + headerHeight + kGapBelowHeader;
    double y = titleBlockHeight + pageTop;
    auto closePage = [&] {
        pages.append(page);
        page.clear();
        y = pageTop;
    };
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const RowLines &lines = rows.at(row);
        // A row that fits on an empty page stays whole, even on a first page whose title leaves
        // it a little less room.
        if (lines.height <= bottomLimit - pageTop || lines.cellLineBottoms.isEmpty()) {
            // The check for an empty page avoids leaving a blank one behind when the row is the
            // first on its page.
            if (y + lines.height > bottomLimit && !page.isEmpty())
                closePage();
            // Empty `from` and `to` lists mark a row that is not cut.
            page.append({row, {}, {}, lines.height});
            y += lines.height;
            continue;
        }
        // Taller than any page: it starts where it stands and each page takes the lines that fit.
        QList<double> from(lines.cellLineBottoms.size(), 0);
        // Each pass finishes the row, opens a new page, or moves at least one cell forward, so the
        // loop ends.
        for (;;) {
            const RowSlice slice = sliceOf(row, lines, from, bottomLimit - y);
            if (isRowDone(lines, slice.to)) {
                page.append(slice);
                y += slice.height;
                break;
            }
            // No cell moved, so the space left is too small for even one more line. Trying again
            // on a new page keeps an empty slice off this one.
            if (slice.to == from) {
                if (!page.isEmpty()) {
                    closePage();
                    continue;
                }
                // Not one line fits even on an empty page: the rest is placed as it is.
                const RowSlice rest = sliceOf(row, lines, from, std::numeric_limits<double>::max());
                page.append(rest);
                y += rest.height;
                break;
            }
            page.append(slice);
            closePage();
            // The next page takes up each cell at its own cutting point, as the cells of a row
            // need not break at the same height.
            from = slice.to;
        }
    }
    // Also runs when there are no rows, which gives one page with just the title block and the
    // header.
    pages.append(page);
    return pages;
}

namespace {

QList<PDFContextWriter::Page> gridPages(const QStringList &headers, const std::vector<QStringList> &rows,
                                        qsizetype flexColumnIndex, bool boldsFirstColumn, const QString &title,
                                        const std::optional<QString> &subtitle)
{
    // Each page's painter holds a share of the grid, so it outlives this function for as long as a
    // page may still be drawn.
    auto grid = std::make_shared<Grid>();
    grid->headers = headers;
    grid->rows = rows;
    grid->boldsFirstColumn = boldsFirstColumn;
    grid->title = title;
    grid->subtitle = subtitle;
    grid->widths = columnWidths(headers, rows, flexColumnIndex, boldsFirstColumn);
    grid->scales = columnTextScales(headers, rows, grid->widths, boldsFirstColumn);
    // Needs the widths and scales set just above, since both decide how the header text wraps.
    grid->headerHeight = rowHeight(headers, grid->widths, boldsFirstColumn, true, grid->scales);
    QList<RowLines> lines;
    for (const QStringList &row : rows)
        lines.append(rowLines(row, grid->widths, boldsFirstColumn, grid->scales));
    grid->titleBlock = titleBlockHeight(title, subtitle);

    const auto slices = paginate(lines, grid->headerHeight, grid->titleBlock);
    QList<PDFContextWriter::Page> pages;
    for (qsizetype index = 0; index < slices.size(); ++index) {
        pages.append({QRectF(0, 0, pageWidth, pageHeight),
                      [grid, index, page = slices.at(index)](QPainter &painter) {
                          drawPage(painter, *grid, index, page);
                      }});
    }
    return pages;
}

} // namespace

bool exportPdf(const QStringList &headers, const std::vector<QStringList> &rows, qsizetype flexColumnIndex,
               bool boldsFirstColumn, const QString &title, const std::optional<QString> &subtitle,
               const QString &filePath)
{
    // Without headers there are no columns to lay out, so it fails before anything is written.
    if (headers.isEmpty())
        return false;
    return PDFContextWriter::write(filePath,
                                   gridPages(headers, rows, flexColumnIndex, boldsFirstColumn, title, subtitle));
}

std::optional<QByteArray> pdfBytes(const QStringList &headers, const std::vector<QStringList> &rows,
                                   qsizetype flexColumnIndex, bool boldsFirstColumn, const QString &title,
                                   const std::optional<QString> &subtitle)
{
    if (headers.isEmpty())
        return std::nullopt;
    // Builds the same pages as `exportPdf`, so both give the same layout for the same input.
    return PDFContextWriter::bytes(gridPages(headers, rows, flexColumnIndex, boldsFirstColumn, title, subtitle));
}

} // namespace tolvex::CastGridPDFExporter
