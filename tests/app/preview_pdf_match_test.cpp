// The preview's pages read back like the screenplay PDF's: the same lines on the same pages at the
// same places, numbered alike, and every line of the body inside the body area.
#include "app/preview/page_view.h"
#include "app/preview/preview_view.h"
#include "core/fountain_parser.h"
#include "core/page_geometry.h"
#include "output/pdf_exporter.h"
#include "../output/pdf_reading.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using testing::PdfWord;

// The exporter and the preview are both given pages made here, so page breaking is the same on
// both sides and the comparison is about how each one draws them.
std::vector<PaginatedPage> pagesOf(const ParsedFountain &parsed)
{
    return PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), false);
}

/// The preview's body pages drawn into a PDF, one page each, so poppler reads both alike.
QString previewAsPdf(const preview::PreviewView &view, const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one painter unit is one point, so the page's own coordinates need no
    // scaling and can be compared directly with those of the exported PDF.
    writer.setResolution(72);
    // Opened after the size, margins and resolution are set, because beginning to paint starts the
    // first page with the settings in force at that moment.
    QPainter painter(&writer);
    bool first = true;
    for (QWidget *widget : view.pageWidgets()) {
        // Page widgets of another kind, such as the title page, give null here and are skipped, so
        // the file holds body pages only.
        const auto *page = dynamic_cast<preview::PageView *>(widget);
        if (!page)
            continue;
        // The writer already has its first page open. Calling newPage before that one is drawn
        // would put a blank page in front and shift each page after it.
        if (!first)
            writer.newPage();
        first = false;
        preview::PageView::drawPage(painter, page->page(), page->pageNumber());
    }
    // The painter is destroyed before the writer, and both are gone once this function returns, so
    // the PDF is complete when the caller loads it.
    return path;
}

/// Words of a page top to bottom, left to right.
QList<PdfWord> wordsInOrder(const Poppler::Document &document, int page)
{
    QList<PdfWord> words = testing::pageWords(document, page);
    std::stable_sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        // Tops at 100 and 101.5 count as one line and are ordered by their left edges, while a
        // word on the next line, 12 points lower, sorts after both.
        if (qAbs(a.box.top() - b.box.top()) > 2.0)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    return words;
}

// The number is drawn from 36 and the body begins at 72. The limit sits 6 points above the body,
// the same allowance the body check makes for tall glyph boxes.
constexpr double numberZone = 66;   // above it only the page number stands

QList<PdfWord> bodyWords(const QList<PdfWord> &words)
{
    QList<PdfWord> body;
    for (const PdfWord &word : words) {
        if (word.box.top() >= numberZone)
            body.append(word);
    }
    return body;
}

// Gives an empty string when nothing stands above the limit, so a page without its number fails
// the comparison.
QString numberOn(const QList<PdfWord> &words)
{
    for (const PdfWord &word : words) {
        if (word.box.top() < numberZone)
            return word.text;
    }
    return {};
}

// These are the only words allowed to stand outside the left and right margins on this page.
QStringList sceneNumbersOn(const PaginatedPage &page)
{
    QStringList numbers;
    for (const PaginatedItem &item : page.items) {
        if (item.element.sceneNumber)
            numbers << *item.element.sceneNumber;
    }
    return numbers;
}

// The parameter is the path of one script, so each script runs and fails as a test of its own.
class PreviewMatchesPdf : public ::testing::TestWithParam<const char *>
{
};

TEST_P(PreviewMatchesPdf, SameLinesOnTheSamePagesInsideTheBody)
{
    // Corpus scripts by their path in the corpus; the project's own fixtures after "data:".
    const QString name = QString::fromLatin1(GetParam());
    // The prefix "data:" is five characters long, and mid(5) leaves the path that follows it.
    QFile file(name.startsWith(QStringLiteral("data:"))
                   ? QDir(QStringLiteral(TOLVEX_TEST_DATA_DIR)).filePath(name.mid(5))
                   : QDir(QStringLiteral(TOLVEX_CORPUS_DIR)).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam();
    const ParsedFountain parsed = FountainParser::parse(QString::fromUtf8(file.readAll()));
    const std::vector<PaginatedPage> pages = pagesOf(parsed);
    // Either 0 or 1, and used below as the offset between body pages and pages of the exported
    // PDF. The check for an empty list has to come first, as front() needs an element.
    const int titlePages = pages.empty() || !pages.front().titlePage ? 0 : 1;

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString printed = scratch.filePath(QStringLiteral("script.pdf"));
    ASSERT_TRUE(PDFExporter::export_(pages, printed, PageGeometry::standard(), TitlePageLayout::standard(),
                                     HeaderFooterStyle::standard(), std::nullopt, std::nullopt, {}));
    const preview::PreviewView view(pages, parsed, 0);
    const auto pdf = testing::loadPdf(printed);
    const auto shown = testing::loadPdf(previewAsPdf(view, scratch.filePath(QStringLiteral("preview.pdf"))));
    ASSERT_TRUE(pdf && shown);
    const int bodyPages = int(pages.size()) - titlePages;
    // The preview's file lacks the title page and the exported one has it, hence the two different
    // counts. Both must hold before pages are paired by index.
    ASSERT_EQ(shown->numPages(), bodyPages);
    ASSERT_EQ(pdf->numPages(), int(pages.size()));

    const PageGeometry geometry = PageGeometry::standard();
    // A glyph box reaches above its line where the face is tall (Cyrillic and Chinese fall back to
    // whatever fonts the machine has); a line set above the margin would stand a whole line higher.
    const double bodyTop = geometry.topMargin - 6;
    const double bodyBottom = geometry.pageHeight - geometry.bottomMargin + 6;
    const double bodyLeft = geometry.leftMargin - 1;
    // The side limits allow one point for rounding and for glyph boxes that reach slightly past
    // their column.
    const double bodyRight = geometry.pageWidth - geometry.rightMargin + 1;
    for (int n = 0; n < bodyPages; ++n) {
        SCOPED_TRACE(::testing::Message() << GetParam() << " body page " << n + 1);
        const QList<PdfWord> previewWords = wordsInOrder(*shown, n);
        // With a title page, body page 0 is page 1 of the exported PDF. Without one the two
        // indexes are equal.
        const QList<PdfWord> pdfWords = wordsInOrder(*pdf, n + titlePages);
        // Body pages count from 1 whether or not a title page stands in front of them.
        EXPECT_EQ(numberOn(previewWords), QString::number(n + 1) + u'.');
        const QList<PdfWord> previewBody = bodyWords(previewWords);
        const QList<PdfWord> pdfBody = bodyWords(pdfWords);
        // The loop below indexes both lists with the same counter, so unequal lengths have to end
        // the test here.
        ASSERT_EQ(previewBody.size(), pdfBody.size());
        const QStringList sceneNumbers = sceneNumbersOn(pages[size_t(n + titlePages)]);
        for (qsizetype w = 0; w < previewBody.size(); ++w) {
            const PdfWord &mine = previewBody[w];
            const PdfWord &theirs = pdfBody[w];
            // Ends the test at the first differing word, since the pairs after it would probably
            // be out of step and only repeat the failure.
            ASSERT_EQ(mine.text, theirs.text) << "word " << w;
            EXPECT_NEAR(mine.box.top(), theirs.box.top(), 0.5) << mine.text.toStdString();
            EXPECT_NEAR(mine.box.left(), theirs.box.left(), 0.5) << mine.text.toStdString();
            EXPECT_GE(mine.box.top(), bodyTop) << mine.text.toStdString();
            EXPECT_LE(mine.box.bottom(), bodyBottom) << mine.text.toStdString();
            // Reaching past either side is enough. A heading numbered 12A puts that word in both
            // margins, and each copy must be found among the page's scene numbers.
            const bool inMargin = mine.box.left() < bodyLeft || mine.box.right() > bodyRight;
            if (inMargin) {
                EXPECT_TRUE(sceneNumbers.contains(mine.text)) << mine.text.toStdString() << " past the margins";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, PreviewMatchesPdf,
                         ::testing::Values("long-120.fountain", "fountain/aw-samples-my_living_memory.fountain",
                                           "fountain/aw-samples-printing_trouble.fountain",
                                           "fountain/aw-test-test.fountain",
                                           // Elements taller than a page and a heading longer in
                                           // capitals: continued, and every line kept, alike.
                                           "data:screenplay/overlong_elements.fountain"));

TEST(PreviewPage, ALineBreakInsideAnElementStartsANewTwelvePointLine)
{
    // A single newline keeps both sentences in one action element. A blank line between them would
    // make two elements with a gap in between.
    const ParsedFountain parsed = FountainParser::parse(QStringLiteral("INT. HALL - DAY\n\nA short beat.\nLonger now.\n"));
    const std::vector<PaginatedPage> pages = pagesOf(parsed);
    ASSERT_EQ(pages.size(), 1u);
    const preview::PreviewView view(pages, parsed, 0);
    QTemporaryDir scratch;
    const auto shown = testing::loadPdf(previewAsPdf(view, scratch.filePath(QStringLiteral("preview.pdf"))));
    ASSERT_TRUE(shown);
    const PdfWord beat = testing::findWord(*shown, 0, QStringLiteral("beat."));
    const PdfWord longer = testing::findWord(*shown, 0, QStringLiteral("Longer"));
    ASSERT_FALSE(beat.text.isEmpty());
    ASSERT_FALSE(longer.text.isEmpty());
    // One line height and no more: a separate action element would add its own 12 point gap and
    // stand 24 points lower.
    EXPECT_NEAR(longer.box.top() - beat.box.top(), 12, 0.5);
    EXPECT_NEAR(longer.box.left(), PageGeometry::standard().leftMargin, 1);
}

} // namespace
} // namespace tolvex
