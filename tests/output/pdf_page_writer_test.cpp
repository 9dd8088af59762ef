// The PDF page writer: page boxes, the top-down point space, fonts and the atomic file write.
#include "output/pdf_page_writer.h"

#include "pdf_reading.h"

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using testing::findWord;
using testing::loadPdf;
using testing::pageSize;

// The limits on word boxes in the tests below rest on this face at 12 points. A larger size would
// push the boxes past the 16-point height limit and lower the tops of the words.
QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    return font;
}

/// Draws `text` with the top of its line at (x, y).
std::function<void(QPainter &)> textAt(const QString &text, double x, double y)
{
    // The captures are copies because the page list stores this drawer and the writer runs it
    // later, when the caller's temporary string is already gone.
    return [=](QPainter &painter) {
        // Set on every call, so a drawer doesn't depend on the font an earlier one left on the
        // same painter.
        painter.setFont(testFont());
        painter.drawText(QRectF(x, y, 300, 40), Qt::AlignLeft | Qt::AlignTop, text);
    };
}

// Writes three pages of different sizes in one file, then reads both the page boxes and the word
// positions back through poppler. A size carried over from the page before would show in the size
// checks, a flipped or scaled space in the word checks.
TEST(PdfPageWriter, EachPageKeepsItsOwnBoxAndDrawsTopDownInPoints)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    const QList<PDFContextWriter::Page> pages = {
        {QRectF(0, 0, 612, 792),
         [](QPainter &painter) {
             // Two heights on one page tell the direction of the y axis: measured from the bottom,
             // 50 would land near 742 and 700 near 92 on this 792-point page.
             textAt(QStringLiteral("Upper"), 100, 50)(painter);
             textAt(QStringLiteral("Lower"), 100, 700)(painter);
         }},
        {QRectF(0, 0, 792, 612), textAt(QStringLiteral("Wide"), 600, 500)},
        {QRectF(0, 0, 300, 400), textAt(QStringLiteral("Small"), 20, 30)},
    };
    ASSERT_TRUE(PDFContextWriter::write(path, pages));

    const auto document = loadPdf(path);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), 3);
    EXPECT_EQ(pageSize(*document, 0), QSizeF(612, 792));
    EXPECT_EQ(pageSize(*document, 1), QSizeF(792, 612));
    EXPECT_EQ(pageSize(*document, 2), QSizeF(300, 400));

    struct Case { int page; QString word; QPointF topLeft; };
    const Case cases[] = {
        {0, QStringLiteral("Upper"), {100, 50}},
        {0, QStringLiteral("Lower"), {100, 700}},
        {1, QStringLiteral("Wide"), {600, 500}},
        {2, QStringLiteral("Small"), {20, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const QRectF box = findWord(*document, c.page, c.word).box;
        // findWord gives an empty box for a word it can't find, so this stops the test before a
        // missing word is measured as if it sat at (0, 0).
        ASSERT_FALSE(box.isEmpty());
        EXPECT_NEAR(box.left(), c.topLeft.x(), 1.5);
        // The word box starts a little below the top of the line (the font's leading).
        EXPECT_GE(box.top(), c.topLeft.y() - 0.5);
        // With the check above, the top of "Upper" has to fall between 49.5 and 56. The height
        // limit then catches text that starts in the right place but is drawn too large.
        EXPECT_LE(box.top(), c.topLeft.y() + 6);
        EXPECT_LE(box.height(), 16);
    }
}

TEST(PdfPageWriter, CallsEachDrawerOnceInPageOrder)
{
    QTemporaryDir dir;
    QStringList calls;
    QList<PDFContextWriter::Page> pages;
    // Each drawer copies its name, since the loop variable is gone when the writer runs it, but
    // shares the one call list, which has to outlive the write. A drawer run twice, skipped or out
    // of turn changes the list.
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        pages.append({QRectF(0, 0, 612, 792), [&calls, name](QPainter &) { calls.append(name); }});

    ASSERT_TRUE(PDFContextWriter::write(dir.filePath(QStringLiteral("order.pdf")), pages));
    EXPECT_EQ(calls, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// An empty page list counts as success: the result is a readable file with one 612 by 792 page and
// no words on it.
TEST(PdfPageWriter, NoPagesStillGivesOneBlankLetterPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.pdf"));
    ASSERT_TRUE(PDFContextWriter::write(path, {}));

    const auto document = loadPdf(path);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), 1);
    EXPECT_EQ(pageSize(*document, 0), QSizeF(612, 792));
    EXPECT_TRUE(testing::pageWords(*document, 0).isEmpty());
}

// The temporary folder exists but "missing/folder" in it does not, so the write must report false.
// The flag shows that the failure comes before a drawer has run, not after the pages were drawn.
TEST(PdfPageWriter, UnwritableDestinationFailsWithoutDrawing)
{
    QTemporaryDir dir;
    bool drew = false;
    const QList<PDFContextWriter::Page> pages = {
        {QRectF(0, 0, 612, 792), [&drew](QPainter &) { drew = true; }}};

    EXPECT_FALSE(PDFContextWriter::write(dir.filePath(QStringLiteral("missing/folder/out.pdf")), pages));
    EXPECT_FALSE(drew);
}

TEST(PdfPageWriter, ReplacesAnExistingFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    {
        // The inner block closes this file, which flushes the old bytes to disk before the writer
        // replaces them.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(200000, 'x'));
    }
    ASSERT_TRUE(PDFContextWriter::write(path, {{QRectF(0, 0, 612, 792), textAt(QStringLiteral("New"), 72, 72)}}));

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // A lone "x" is normal in a PDF, in "xref" for one, so the check looks for a run of 64, which
    // a leftover piece of the old content would contain.
    EXPECT_FALSE(bytes.contains(QByteArray(64, 'x')));
    const auto document = loadPdf(path);
    ASSERT_TRUE(document);
    EXPECT_FALSE(findWord(*document, 0, QStringLiteral("New")).box.isEmpty());
}

TEST(PdfPageWriter, EmbedsTheFontsItDrawsWith)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fonts.pdf"));
    const QList<PDFContextWriter::Page> pages = {
        {QRectF(0, 0, 612, 792), [](QPainter &painter) {
             textAt(QStringLiteral("Sans"), 72, 72)(painter);
             // Where this family isn't installed Qt substitutes another, and the test still holds,
             // because it asks only that the fonts used are embedded, not which they are.
             QFont courier(QStringLiteral("Courier Prime"));
             courier.setPointSizeF(12);
             painter.setFont(courier);
             painter.drawText(QPointF(72, 200), QStringLiteral("INT. HOUSE - DAY"));
         }}};
    ASSERT_TRUE(PDFContextWriter::write(path, pages));

    const auto document = loadPdf(path);
    ASSERT_TRUE(document);
    const QList<Poppler::FontInfo> fonts = document->fonts();
    // Without this, an empty font list would pass the loop below unchecked.
    ASSERT_FALSE(fonts.isEmpty());
    for (const Poppler::FontInfo &font : fonts) {
        SCOPED_TRACE(font.name().toStdString());
        EXPECT_TRUE(font.isEmbedded());
    }
}

TEST(PdfPageWriter, PageSpaceOnAPrinterNeedsPointResolution)
{
    // A printer at 72 dpi gets the PDF's page space; at any other resolution point-sized fonts
    // would come out at the wrong scale, so nothing is drawn and the caller hears of it.
    QTemporaryDir dir;
    struct Case { int resolution; bool drawn; };
    // A 12-point font measures 12 device units at 72 dpi but 12 * 1200 / 72 = 200 at 1200 dpi,
    // while page space has one unit per point.
    for (const Case c : {Case{72, true}, Case{1200, false}}) {
        SCOPED_TRACE(c.resolution);
        const QString path = dir.filePath(QStringLiteral("printed-%1.pdf").arg(c.resolution));
        bool result = false;
        {
            QPdfWriter printer(path);
            printer.setResolution(c.resolution);
            // Zero margins put the painter's origin at the corner of the sheet; otherwise the
            // margin would be added to the expected 144 and 300.
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                              QMarginsF(0, 0, 0, 0)));
            // Declared after the printer so that it is destroyed first, which ends the painting
            // and completes the file before it is loaded below.
            QPainter painter(&printer);
            result = PDFContextWriter::drawInPageSpace(painter,
                                                       textAt(QStringLiteral("Printed"), 144, 300));
        }
        EXPECT_EQ(result, c.drawn);
        const auto document = loadPdf(path);
        // The refused case must load too: its page exists but carries no text.
        ASSERT_TRUE(document);
        const QRectF box = findWord(*document, 0, QStringLiteral("Printed")).box;
        EXPECT_EQ(!box.isEmpty(), c.drawn);
        if (c.drawn) {
            EXPECT_NEAR(box.left(), 144, 1.5);
            EXPECT_NEAR(box.top(), 302, 4);
        }
    }
}

} // namespace
} // namespace tolvex
