// The lines of a laid-out text document: where they end, and drawing only some of them, so that
// a text taller than a page can be cut between two lines and shown a part per page.
#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;
class QTextDocument;

namespace tolvex::DocumentLines {

/// The bottoms of the document's lines in points below its top, top to bottom.
[[nodiscard]] QList<double> bottoms(const QTextDocument &document);

/// Draws the lines that lie between `from` and `to` (points below the document's top) with the
/// line at `from` placed at the painter's origin. Lines outside are not drawn at all: a line
/// merely clipped away would still be written to the page, and read as its text.
void draw(QPainter &painter, const QTextDocument &document, double from, double to);

/// The ink of text that sets no colour of its own: paper is white whatever the window's theme.
[[nodiscard]] QColor paperInk();

/// Draws the whole document at the painter's origin, inside `clip` when it is valid, with text
/// that sets no colour of its own in `paperInk`. Drawing a document the plain way would take the
/// application palette's text colour, which a dark window theme makes near white.
void drawOnPaper(QPainter &painter, const QTextDocument &document, const QRectF &clip = {});

} // namespace tolvex::DocumentLines
