// The one place that turns drawing code into a PDF file: pages of points, origin top-left.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace tolvex {

/// Writes PDF files page by page. Every PDF the application produces (screenplay, sides,
/// reports) goes through here, so page boxes, units and the atomic file write are decided once.
class PDFContextWriter
{
public:
    /// One page to write: its media box in points and the code that draws it.
    struct Page
    {
        /// The page box in PDF points; its size is the page size (the origin is not used to shift
        /// the drawing).
        QRectF mediaBox;
        /// Draws the page. Called exactly once while the page is open, with the painter in page
        /// points: (0, 0) is the top-left corner of the page and y grows downward.
        std::function<void(QPainter &)> draw;
    };

    /// The page box used when no page is given: US Letter, 612 x 792 points.
    [[nodiscard]] static QRectF defaultMediaBox() { return {0, 0, 612, 792}; }

    /// Writes one PDF page per entry of `pages`, in order, each with its own media box, fonts
    /// embedded. The file is replaced atomically: on any failure an existing file at `filePath`
    /// is left untouched. With no pages the file still holds one blank US Letter page, because
    /// viewers reject a PDF without pages. Returns false when the file could not be created or
    /// committed; no drawing code runs when the destination cannot be opened.
    [[nodiscard]] static bool write(const QString &filePath, const QList<Page> &pages);

    /// The PDF `write` would write, in memory: for a caller that draws on one thread and writes
    /// the file when, and only if, it still should. Nothing when the drawing failed.
    [[nodiscard]] static std::optional<QByteArray> bytes(const QList<Page> &pages);

    /// Runs `draw` on a painter somebody else owns (a printer) in the same page space that
    /// `write` gives each page: points, origin at the painter's current origin (the page's
    /// top-left corner on a full-page printer), y downward; the painter's state is restored
    /// afterwards. The device must paint at 72 dots per inch (`QPrinter::setResolution(72)`),
    /// because fonts sized in points are resolved against the device: at any other resolution
    /// nothing is drawn and the result is false, rather than a page drawn at the wrong scale.
    [[nodiscard]] static bool drawInPageSpace(QPainter &painter,
                                              const std::function<void(QPainter &)> &draw);
};

} // namespace tolvex
