// Printing the script: page range and rectangles, and printed pages that match the PDF export.
#include "print/script_print_view.h"

#include "core/fountain_parser.h"
#include "output/pdf_exporter.h"

#include "cast_list_title_page.h"
#include "pdf_reading.h"

#include <QFile>
#include <QPageRanges>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Checks that a ScriptPrintView stacks its pages in one tall view and that printing it gives the
// pages PDFExporter writes. Corpus scripts or small hand-made pages are paginated where needed,
// wrapped by standardView and printed through printToPdf. The files are then read back with
// loadPdf and compared by page count, size, lines or single words. Each test that writes files
// makes its own temporary folder, so no state passes between tests.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads must sit in the
// namespace of the Qt types, which the Qt macros open when Qt is built with one. A failed
// rectangle comparison then shows x, y, width and height.
inline void PrintTo(const QRectF &rect, std::ostream *out)
{
    *out << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height()
         << ')';
}
QT_END_NAMESPACE

namespace tolvex {
namespace {

using testing::findWord;
using testing::loadPdf;
using testing::pageLines;
using testing::pageSize;

// The filled titlePage optional is what tells this page from a body page; it carries a title and
// no items.
PaginatedPage titlePage(const QString &title)
{
    PaginatedPage page;
    TitlePageInfo info;
    info.title = title;
    page.titlePage = info;
    return page;
}

PaginatedPage bodyPage()
{
    return PaginatedPage{};
}

// Takes the pages by value and moves them into the view, so callers can keep their own vector for
// the export or for later checks.
ScriptPrintView standardView(std::vector<PaginatedPage> pages,
                             const TitlePageLayout &layout = TitlePageLayout::standard())
{
    return ScriptPrintView(std::move(pages), PageGeometry::standard(), layout,
                           HeaderFooterStyle::standard());
}

TEST(ScriptPrintView, PagesStackFromTheTopOfTheView)
{
    // A4 in points: narrower than the 612 point body page but taller than its 792, so width and
    // height are tested in opposite directions.
    TitlePageLayout a4 = TitlePageLayout::standard();
    a4.pageWidth = 595;
    a4.pageHeight = 842;
    struct Case
    {
        const char *name;
        ScriptPrintView view;
        int pageCount;
        QRectF frame;
        std::vector<QRectF> rects; // pages 1 … pageCount + 1 (the last one is out of range)
    };
    // The y axis points up, so page 1 has the largest y. Three pages of 792 give a frame of 2376,
    // and the first starts at 2376 - 792 = 1584. With the A4 title page the frame takes the wider
    // 612 and the height 842 + 792, and the title page sits at y = 792, above the one body page.
    // An empty view still has a frame of one page, though its page count is 0.
    const Case cases[] = {
        {"title and two body pages",
         standardView({titlePage(QStringLiteral("T")), bodyPage(), bodyPage()}), 3,
         QRectF(0, 0, 612, 2376),
         {QRectF(0, 1584, 612, 792), QRectF(0, 792, 612, 792), QRectF(0, 0, 612, 792), QRectF()}},
        {"no pages keeps one body page", standardView({}), 0, QRectF(0, 0, 612, 792), {QRectF()}},
        {"a smaller, taller title page",
         standardView({titlePage(QStringLiteral("T")), bodyPage()}, a4), 2,
         QRectF(0, 0, 612, 842 + 792),
         {QRectF(0, 792, 595, 842), QRectF(0, 0, 612, 792), QRectF()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.view.pageCount(), c.pageCount);
        EXPECT_EQ(c.view.frame(), c.frame);
        for (std::size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_EQ(c.view.rectForPage(int(i) + 1), c.rects.at(i)) << "page " << i + 1;
        // Page numbers start at 1, so 0 is out of range just as pageCount + 1 is, and both give a
        // null rectangle.
        EXPECT_EQ(c.view.rectForPage(0), QRectF());
    }
}

// A file that cannot be opened gives a null string and no failure here, so the tests check the
// pages they get before comparing anything.
QString corpusText(const char *name)
{
    QFile file(QStringLiteral(TOLVEX_CORPUS_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

std::vector<PaginatedPage> paginatedCorpus(const char *name)
{
    const ParsedFountain parsed = FountainParser::parse(corpusText(name));
    return PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(),
                                      false);
}

// The printer lives only for this call and is gone before a caller loads the file. The result is
// the view's own report of whether it printed.
bool printToPdf(const ScriptPrintView &view, const QString &file)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return view.print(printer);
}

TEST(ScriptPrintView, PrintedPagesMatchTheScreenplayPdf)
{
    QTemporaryDir dir;
    for (const char *script : {"long-120.fountain", "fountain/aw-samples-brick_and_steel.fountain"}) {
        SCOPED_TRACE(script);
        const std::vector<PaginatedPage> pages = paginatedCorpus(script);
        // A single page would leave the comparison below with almost nothing to prove.
        ASSERT_GT(pages.size(), 1u);
        const QString exported = dir.filePath(QStringLiteral("export.pdf"));
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        // The empty last argument is the set of revised element ids; with none given, the export
        // carries no marks that paper would lack.
        ASSERT_TRUE(PDFExporter::export_(pages, exported, PageGeometry::standard(),
                                         TitlePageLayout::standard(), HeaderFooterStyle::standard(),
                                         std::nullopt, std::nullopt, {}));
        ASSERT_TRUE(printToPdf(standardView(pages), printed));

        const auto pdf = loadPdf(exported);
        const auto paper = loadPdf(printed);
        ASSERT_NE(pdf, nullptr);
        ASSERT_NE(paper, nullptr);
        // The counts must agree before the loop, which uses one index for both documents. Here
        // each paginated page also takes exactly one sheet.
        ASSERT_EQ(paper->numPages(), pdf->numPages());
        ASSERT_EQ(paper->numPages(), int(pages.size()));
        for (int page = 0; page < pdf->numPages(); ++page) {
            SCOPED_TRACE(page + 1);
            EXPECT_EQ(pageSize(*paper, page), pageSize(*pdf, page));
            EXPECT_EQ(pageLines(*paper, page), pageLines(*pdf, page));
        }
    }
}

TEST(ScriptPrintView, ATitlePageTallerThanItsPaperPrintsItsSheetsAsThePdfDoes)
{
    std::vector<PaginatedPage> pages = PaginationEngine::paginate(
        FountainParser::parse(QStringLiteral("INT. PIER - NIGHT\n\nRain.")).elements, testing::castListTitlePage(),
        PageGeometry::standard(), true);
    // Pagination gives one title page and one body page however long the title page is. The sheets
    // beyond these two come from spreading the title page when it is drawn.
    ASSERT_EQ(pages.size(), 2u);
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("export.pdf"));
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    ASSERT_TRUE(PDFExporter::export_(pages, exported, PageGeometry::standard(), TitlePageLayout::standard(),
                                     HeaderFooterStyle::standard(), std::nullopt, std::nullopt, {}));
    const ScriptPrintView view = standardView(pages);
    ASSERT_TRUE(printToPdf(view, printed));
    const auto pdf = loadPdf(exported);
    const auto paper = loadPdf(printed);
    ASSERT_NE(pdf, nullptr);
    ASSERT_NE(paper, nullptr);
    ASSERT_GE(paper->numPages(), 3);
    ASSERT_EQ(paper->numPages(), pdf->numPages());
    // The view counts sheets of paper, not paginated pages: at least 3 here, from 2 pages.
    EXPECT_EQ(view.pageCount(), paper->numPages());
    for (int page = 0; page < pdf->numPages(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_EQ(pageLines(*paper, page), pageLines(*pdf, page));
    }
    // The body is the last sheet, so the one before it is the end of the title page. With 3 sheets
    // that is index 1. Finding the word there shows that the tail of the title page was not cut
    // off.
    EXPECT_TRUE(pageLines(*paper, paper->numPages() - 2).join(u' ').contains(QStringLiteral("NOTEWORD3")));
}

TEST(ScriptPrintView, TitlePageTakesNoNumberAndPaperShowsNoRevisionMarks)
{
    const std::vector<PaginatedPage> pages = paginatedCorpus("long-120.fountain");
    ASSERT_TRUE(pages.front().titlePage.has_value());
    ASSERT_GT(pages.size(), 3u);
    // Every element counts as revised, so the marked export has marks to show on whichever page is
    // looked at.
    QSet<QUuid> revised;
    for (const PaginatedPage &page : pages) {
        for (const PaginatedItem &item : page.items)
            revised.insert(item.element.id);
    }

    QTemporaryDir dir;
    const QString marked = dir.filePath(QStringLiteral("marked.pdf"));
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    ASSERT_TRUE(PDFExporter::export_(pages, marked, PageGeometry::standard(),
                                     TitlePageLayout::standard(), HeaderFooterStyle::standard(),
                                     std::nullopt, std::nullopt, revised));
    ASSERT_TRUE(printToPdf(standardView(pages), printed));
    const auto withMarks = loadPdf(marked);
    const auto paper = loadPdf(printed);
    ASSERT_NE(withMarks, nullptr);
    ASSERT_NE(paper, nullptr);

    // Printed page 3 is body page 2, the first that shows its number.
    EXPECT_TRUE(findWord(*paper, 1, QStringLiteral("1.")).text.isEmpty());
    // Page indexes start at 0 here, so index 2 is the third sheet.
    EXPECT_EQ(findWord(*paper, 2, QStringLiteral("2.")).text, QStringLiteral("2."));
    // The export of the same pages does show the mark on this sheet, which gives its absence from
    // paper a meaning.
    EXPECT_FALSE(findWord(*withMarks, 2, QStringLiteral("*")).text.isEmpty());
    EXPECT_TRUE(findWord(*paper, 2, QStringLiteral("*")).text.isEmpty());
}

TEST(ScriptPrintView, PrintsOnlyThePagesChosenInThePrintDialog)
{
    // The print dialog's "Pages" field reaches the job as the printer's page ranges, counted in
    // sheets of paper from the title page: those pages print, and no other.
    const std::vector<PaginatedPage> pages = paginatedCorpus("long-120.fountain");
    ASSERT_TRUE(pages.front().titlePage.has_value());
    const ScriptPrintView view = standardView(pages);
    const int last = view.pageCount();
    // The fixed ranges reach page 6, so the script must be longer than that.
    ASSERT_GT(last, 6);
    QTemporaryDir dir;
    const QString everything = dir.filePath(QStringLiteral("all.pdf"));
    ASSERT_TRUE(printToPdf(view, everything));
    const auto all = loadPdf(everything);
    ASSERT_NE(all, nullptr);

    // With 10 pages, the run past the end asks for 9 to 30 and prints 9 and 10, while 11 to 13
    // prints nothing.
    const struct
    {
        const char *name;
        QList<QPair<int, int>> ranges;
        std::vector<int> printed;   ///< pages from 1, in order; empty: nothing prints
    } cases[] = {
        {"every page", {}, {}},
        {"the title page alone", {{1, 1}}, {1}},
        {"a run of body pages", {{3, 5}}, {3, 4, 5}},
        {"two runs", {{2, 2}, {5, 6}}, {2, 5, 6}},
        {"a run past the last page", {{last - 1, last + 20}}, {last - 1, last}},
        {"pages the script does not have", {{last + 1, last + 3}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = dir.filePath(QStringLiteral("range.pdf"));
        // The cases share one file name. A file left by the case before would make the check that
        // nothing was written fail.
        QFile::remove(file);
        printer.setOutputFileName(file);
        QPageRanges ranges;
        for (const auto &[from, to] : c.ranges)
            ranges.addRange(from, to);
        printer.setPageRanges(ranges);
        std::vector<int> expected = c.printed;
        // No ranges means no choice was made, so the empty list in the table becomes 1 to last.
        // The case with ranges outside the script keeps its empty list.
        if (c.ranges.isEmpty()) {
            for (int page = 1; page <= last; ++page)
                expected.push_back(page);
        }
        EXPECT_EQ(view.print(printer), !expected.empty());
        if (expected.empty()) {
            EXPECT_FALSE(QFile::exists(file)) << "nothing to print makes no blank sheet";
            continue;
        }
        const auto paper = loadPdf(file);
        ASSERT_NE(paper, nullptr);
        ASSERT_EQ(paper->numPages(), int(expected.size()));
        // Sheet i holds page expected[i] of the full print, less 1 for the index: for the runs 2
        // and 5 to 6, sheet index 1 is page 5, at index 4.
        for (int i = 0; i < paper->numPages(); ++i)
            EXPECT_EQ(pageLines(*paper, i), pageLines(*all, expected.at(size_t(i)) - 1)) << "sheet " << i + 1;
    }
}

TEST(ScriptPrintView, NothingToPrintOrNowhereToPrintFails)
{
    QTemporaryDir dir;
    // An empty view has a frame on screen but no page to print, so print returns false.
    EXPECT_FALSE(printToPdf(standardView({}), dir.filePath(QStringLiteral("empty.pdf"))));
    // Here there is a page, but the folder of the output file does not exist, so the failure to
    // write must come back as false.
    EXPECT_FALSE(printToPdf(standardView({bodyPage()}),
                            dir.filePath(QStringLiteral("missing/folder/printed.pdf"))));
}

} // namespace
} // namespace tolvex
