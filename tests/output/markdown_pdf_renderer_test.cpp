// Markdown reports drawn as themed PDF pages, read back with poppler: pages, furniture, the line
// rules, colours and long reports.
#include "output/markdown_pdf_renderer.h"
#include "core/markdown_page_break.h"
#include "output/report_theme.h"

#include "pdf_reading.h"

#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tolvex {
namespace {

using testing::findWord;
using testing::loadPdf;
using testing::pageLines;
using testing::pageText;
using testing::pageWords;
using testing::PdfWord;

class MarkdownPDFRendererTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    /// Renders and loads the result; fails the test when either step fails.
    std::unique_ptr<Poppler::Document> rendered(const QString &markdown,
                                                const ReportTheme &theme = ReportTheme::report())
    {
        const QString file = path(QStringLiteral("report-%1.pdf").arg(++m_count));
        EXPECT_TRUE(MarkdownPDFRenderer::render(markdown, file, theme));
        auto document = loadPdf(file);
        EXPECT_NE(document, nullptr);
        return document;
    }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

/// `count` numbered paragraphs; the words avoid ligatures ("fi", "fl") that poppler would
/// report as single glyphs.
QString numberedLines(int count, const QString &prefix = QStringLiteral("Row"))
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("%1 %2 ends here").arg(prefix).arg(i, 5, 10, QChar(u'0')));
    return lines.join(u'\n');
}

QString reportWithHeader(int bodyLines)
{
    return QStringLiteral("# Scene Breakdown\n### Draft Two\n## Cast\n") + numberedLines(bodyLines);
}

/// The line poppler finds lowest on the page (the footer when there is one).
QString lastLine(const Poppler::Document &document, int page)
{
    const QStringList lines = pageLines(document, page);
    return lines.isEmpty() ? QString() : lines.last();
}

/// The words whose top lies above `y` (furniture above the text area).
QString textAbove(const Poppler::Document &document, int page, double y)
{
    QStringList words;
    for (const PdfWord &word : pageWords(document, page)) {
        if (word.box.top() < y)
            words.append(word.text);
    }
    return words.join(u' ');
}

TEST_F(MarkdownPDFRendererTest, FurnitureFollowsTheTheme)
{
    struct Case
    {
        const ReportTheme &theme;
        QString footerText; // "Page 1 of N" follows it; empty: no footer at all
        QString headerPage2; // empty: no running header
    };
    const Case cases[] = {
        {ReportTheme::report(), QStringLiteral("Page %1 of %2 ✦ Tolvex"),
         QStringLiteral("SCENE BREAKDOWN · DRAFT TWO")},
        {ReportTheme::clean(), QString(), QString()},
        {ReportTheme::manuscript(), QStringLiteral("Page %1 of %2"), QString()},
        {ReportTheme::typewriter(), QStringLiteral("Page %1 of %2"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.theme.id.toStdString());
        const auto document = rendered(reportWithHeader(100), c.theme);
        ASSERT_NE(document, nullptr);
        const int pages = document->numPages();
        ASSERT_GE(pages, 3);
        const double margin = c.theme.geometry.margin;

        // The running header never appears on the first page, and only the report theme has it.
        EXPECT_EQ(textAbove(*document, 0, margin - 20), QString());
        EXPECT_EQ(textAbove(*document, 1, margin - 20), c.headerPage2);

        if (c.footerText.isEmpty()) {
            EXPECT_FALSE(pageText(*document, 0).contains(u"Page"));
            continue;
        }
        EXPECT_EQ(lastLine(*document, 0), c.footerText.arg(1).arg(pages));
        EXPECT_EQ(lastLine(*document, pages - 1), c.footerText.arg(pages).arg(pages));
        // The footer sits below the text area, its right edge on the right margin.
        const PdfWord page = findWord(*document, 0, QStringLiteral("Page"));
        const PdfWord last = pageWords(*document, 0).last();
        EXPECT_GE(page.box.top(), 792 - margin + 20);
        EXPECT_NEAR(last.box.right(), 612 - margin, 2.0);
    }
}

TEST_F(MarkdownPDFRendererTest, RunningHeaderTakesTitleAndHeaderSubtitleOnly)
{
    struct Case
    {
        const char *name;
        QString head;
        QString header;
    };
    const Case cases[] = {
        {"title and subtitle", QStringLiteral("# Cast List\n### Second Draft\n## Leads\n"),
         QStringLiteral("CAST LIST · SECOND DRAFT")},
        {"title alone", QStringLiteral("# Cast List\n## Leads\n"), QStringLiteral("CAST LIST")},
        {"subsection after a section is not the subtitle",
         QStringLiteral("# Cast List\n## Leads\n### Second Draft\n"), QStringLiteral("CAST LIST")},
        {"a second title does not replace the first",
         QStringLiteral("# Cast List\n## Leads\n# Other Title\n"), QStringLiteral("CAST LIST")},
        {"subtitle alone", QStringLiteral("### Second Draft\n## Leads\n"),
         QStringLiteral("SECOND DRAFT")},
        {"neither", QStringLiteral("## Leads\n"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = rendered(c.head + numberedLines(60));
        ASSERT_NE(document, nullptr);
        ASSERT_GE(document->numPages(), 2);
        EXPECT_EQ(textAbove(*document, 0, 52), QString());
        EXPECT_EQ(textAbove(*document, 1, 52), c.header);
    }
}

TEST_F(MarkdownPDFRendererTest, LabelledRowsAlignValuesAndBulletsDoNot)
{
    const ReportTheme &theme = ReportTheme::report();
    const double margin = theme.geometry.margin;
    const double valueColumn = margin + theme.geometry.valueColumn;
    const auto document = rendered(QStringLiteral(
        "- **Budget**: $2M\n"
        "- **Cost** $3M\n"
        "- **Schedule**:\n"
        "- **Notes**: alpha beta gamma delta epsilon zeta theta iota kappa lambda omicron sigma "
        "upsilon omega wraps\n"
        "- one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
        "fifteen sixteen seventeen wraps"));
    ASSERT_NE(document, nullptr);

    const PdfWord budget = findWord(*document, 0, QStringLiteral("Budget"));
    const PdfWord value = findWord(*document, 0, QStringLiteral("$2M"));
    EXPECT_NEAR(budget.box.left(), margin, 1.5);
    EXPECT_NEAR(value.box.left(), valueColumn, 1.5);

    // Without the colon it is a bullet: marker at the margin, the bold label right after it.
    const PdfWord bullet = findWord(*document, 0, QStringLiteral("•"));
    const PdfWord cost = findWord(*document, 0, QStringLiteral("Cost"));
    const PdfWord costValue = findWord(*document, 0, QStringLiteral("$3M"));
    EXPECT_NEAR(bullet.box.left(), margin, 1.5);
    EXPECT_LT(cost.box.left(), margin + 30);
    EXPECT_LT(costValue.box.left(), valueColumn - 20);
    EXPECT_FALSE(pageText(*document, 0).contains(u"**"));

    // An empty value still makes a row.
    EXPECT_NEAR(findWord(*document, 0, QStringLiteral("Schedule")).box.left(), margin, 1.5);

    // Wrapped lines hang at the value column for rows and 14 points in for bullets.
    const QList<PdfWord> words = pageWords(*document, 0);
    std::optional<PdfWord> rowSecondLine;
    std::optional<PdfWord> bulletSecondLine;
    const double notesTop = findWord(*document, 0, QStringLiteral("Notes")).box.top();
    const double bulletTop = findWord(*document, 0, QStringLiteral("one")).box.top();
    for (const PdfWord &word : words) {
        if (!rowSecondLine && word.box.top() > notesTop + 5 && word.box.top() < bulletTop - 5)
            rowSecondLine = word;
        if (!bulletSecondLine && word.box.top() > bulletTop + 5)
            bulletSecondLine = word;
    }
    ASSERT_TRUE(rowSecondLine.has_value());
    ASSERT_TRUE(bulletSecondLine.has_value());
    EXPECT_NEAR(rowSecondLine->box.left(), valueColumn, 1.5);
    EXPECT_NEAR(bulletSecondLine->box.left(), margin + 14, 1.5);
}

// A value typed over several lines printed its "## " line as a new section, its "- " line as a
// new bullet and its "**Fee**:" line as a new row, cutting the item in two.
TEST_F(MarkdownPDFRendererTest, IndentedLinesAfterAnItemAreFurtherLinesOfIt)
{
    const ReportTheme &theme = ReportTheme::report();
    const double margin = theme.geometry.margin;
    struct Case
    {
        QString item;
        double hang;   ///< where the item's own wrapped lines start
        int bullets;
    };
    const Case cases[] = {
        {QStringLiteral("- **Notes**: Check"), margin + theme.geometry.valueColumn, 0},
        {QStringLiteral("- Check"), margin + 14, 1},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.item.toStdString());
        const auto document = rendered(QStringLiteral("# Cues\n## Blue Train\n") + item.item
                                       + QStringLiteral("\n  ## Ask\n  - Call\n  \n  **Fee**: open\n  # Not\n"
                                                        "## Next\nafter"));
        ASSERT_NE(document, nullptr);
        for (const QString &start : {QStringLiteral("##"), QStringLiteral("-"), QStringLiteral("Fee:"),
                                     QStringLiteral("#")})
            EXPECT_NEAR(findWord(*document, 0, start).box.left(), item.hang, 1.5) << start.toStdString();
        const QList<PdfWord> words = pageWords(*document, 0);
        EXPECT_EQ(std::count_if(words.cbegin(), words.cend(), [](const PdfWord &w) { return w.text == u"•"; }),
                  item.bullets);

        // A line back at the margin ends the item: a heading is a heading again.
        const QStringList lines = pageLines(*document, 0);
        EXPECT_TRUE(lines.contains(QStringLiteral("Next"))) << lines.join(u'|').toStdString();
        EXPECT_NEAR(findWord(*document, 0, QStringLiteral("after")).box.left(), margin, 1.5);
    }
}

TEST_F(MarkdownPDFRendererTest, LongReportLosesNoLine)
{
    // Headings, rows, bullets, notes and blank lines between numbered paragraphs, 300 lines.
    QStringList lines{QStringLiteral("# Location Report"), QStringLiteral("### Draft")};
    QStringList expected;
    for (int kind = 0; lines.size() < 300; kind = (kind + 1) % 6) {
        if (kind == 5) {
            lines.append(QString());
            continue;
        }
        const QString id = QStringLiteral("%1").arg(expected.size() + 1, 4, 10, QChar(u'0'));
        expected.append(id);
        const QString prefixes[] = {QStringLiteral("## Section "), QStringLiteral("- **Label**: Value "),
                                    QStringLiteral("- Bullet "), QStringLiteral("*Note "),
                                    QStringLiteral("Paragraph ")};
        const QString suffixes[] = {QString(), QString(), QString(), QStringLiteral("*"),
                                    QStringLiteral(" with words")};
        lines.append(prefixes[kind] + id + suffixes[kind]);
    }
    const auto document = rendered(lines.join(u'\n'));
    ASSERT_NE(document, nullptr);
    ASSERT_GT(document->numPages(), 3);

    struct Found
    {
        int page;
        double top;
        QString id;
    };
    std::vector<Found> found;
    for (int page = 0; page < document->numPages(); ++page) {
        for (const PdfWord &word : pageWords(*document, page)) {
            if (word.text.size() == 4 && word.text.toInt() > 0) {
                found.push_back({page, word.box.top(), word.text});
                // Every line of the body lies inside the text area.
                EXPECT_GE(word.box.top(), 72 - 4);
                EXPECT_LE(word.box.bottom(), 792 - 72 + 0.5);
            }
        }
    }
    // Reading order, not poppler's column order: the row values stand in a column of their own.
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.page != b.page ? a.page < b.page : a.top < b.top - 2;
    });
    QStringList ids;
    for (const Found &f : found)
        ids.append(f.id);
    EXPECT_EQ(ids, expected);
}

TEST_F(MarkdownPDFRendererTest, ReportPastTwoHundredPagesKeepsEveryPage)
{
    // Far beyond the 200 pages a fixed page cap would keep.
    const int lines = 230 * 46;
    const auto document = rendered(numberedLines(lines));
    ASSERT_NE(document, nullptr);
    ASSERT_GT(document->numPages(), 200);
    const int last = document->numPages() - 1;
    EXPECT_TRUE(pageText(*document, last).contains(QStringLiteral("Row %1 ends here").arg(lines)));
    EXPECT_EQ(lastLine(*document, last),
              QStringLiteral("Page %1 of %1 ✦ Tolvex").arg(document->numPages()));
}

TEST_F(MarkdownPDFRendererTest, APageBreakLineStartsANewPageButNeverAnEmptyOne)
{
    const QString pageBreak = MarkdownPageBreak::line();
    const auto document = rendered(QStringLiteral("# Sheets\n## First\nOne\n") + pageBreak + u'\n' + pageBreak
                                   + QStringLiteral("\n## Second\nTwo\n") + pageBreak);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->numPages(), 2);
    EXPECT_TRUE(pageText(*document, 0).contains(QStringLiteral("First")));
    EXPECT_FALSE(pageText(*document, 0).contains(QStringLiteral("Second")));
    EXPECT_TRUE(pageText(*document, 1).contains(QStringLiteral("Two")));
    EXPECT_FALSE(pageText(*document, 1).contains(u'\f'));
}

// A master schedule's page that began inside a day listed its scenes under no day name.
TEST_F(MarkdownPDFRendererTest, APageThatBeginsInsideASectionNamesItAgainWhenTheThemeSaysSo)
{
    // Day 1 runs over two pages and a half; Day 2 opens a page of its own after a page break
    // and runs on; Day 3 starts at the top of a page by itself.
    QStringList lines{QStringLiteral("# Master Schedule"), QStringLiteral("## Day 1 \u2014 Hall"),
                      QStringLiteral("### Scenes")};
    for (int i = 1; i <= 90; ++i)
        lines << QStringLiteral("- Hallscene %1 (1/8)").arg(i);
    lines << MarkdownPageBreak::line() << QStringLiteral("## Day 2");
    for (int i = 1; i <= 50; ++i)
        lines << QStringLiteral("- Yardscene %1 (1/8)").arg(i);
    ReportTheme continued = ReportTheme::report();
    continued.furniture.continuedSectionHeadings = true;
    const auto document = rendered(lines.join(u'\n'), continued);
    ASSERT_NE(document, nullptr);
    ASSERT_GE(document->numPages(), 5);
    // The first line of each page's text, below the running header.
    const auto firstLine = [](const Poppler::Document &pdf, int page) {
        const QStringList shown = pageLines(pdf, page);
        return shown.value(shown.value(0) == QStringLiteral("MASTER SCHEDULE") ? 1 : 0);
    };
    QStringList firstLines;
    for (int page = 0; page < document->numPages(); ++page)
        firstLines << firstLine(*document, page);
    EXPECT_EQ(firstLines[0], QStringLiteral("Master Schedule"));
    EXPECT_EQ(firstLines[1], QStringLiteral("Day 1 \u2014 Hall (continued)"));
    EXPECT_EQ(firstLines[2], QStringLiteral("Day 1 \u2014 Hall (continued)"));
    EXPECT_EQ(firstLines[3], QStringLiteral("Day 2")) << "a page break ends the section it was in";
    EXPECT_EQ(firstLines[4], QStringLiteral("Day 2 (continued)"));
    // Every scene is drawn once, in order, none lost to the repeated headings.
    QStringList scenes;
    for (int page = 0; page < document->numPages(); ++page) {
        for (const QString &line : pageLines(*document, page)) {
            if (line.contains(QStringLiteral("scene ")))
                scenes << line.section(u' ', 1, 2);
        }
    }
    EXPECT_EQ(scenes.size(), 140);
    EXPECT_EQ(scenes.value(90), QStringLiteral("Yardscene 1"));

    const auto plain = rendered(lines.join(u'\n'));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(firstLine(*plain, 1).contains(QStringLiteral("Hallscene"))) << "other reports run on as before";
}

// Page 2 of long-120's Scene Breakdown Sheet opened with scene 4 "(continued)" over nothing but
// scene 5: the blank line after scene 4's last row crossed the bottom and took the heading along.
TEST_F(MarkdownPDFRendererTest, AContinuedHeadingOpensAPageOnlyOverALineOfItsOwnSection)
{
    ReportTheme theme = ReportTheme::report();
    theme.furniture.continuedSectionHeadings = true;
    // The text of a page, its running header and footer left out.
    const auto textLines = [](const Poppler::Document &pdf, int page) {
        QStringList lines = pageLines(pdf, page);
        lines.removeIf([](const QString &line) { return line == u"BREAKDOWN" || line.startsWith(u"Page "); });
        return lines;
    };
    struct Case
    {
        const char *what;
        QString lastOnFirstPage;
        QStringList secondPageOpens;
        int seen = 0;
    };
    Case cases[] = {
        {"scene A's last row ends at the foot", QStringLiteral("Wardrobe Apron"), {"Scene B", "Cast EVE"}},
        {"scene A's last row moves", QStringLiteral("Props Teacup"), {"Scene A (continued)", "Wardrobe Apron"}},
    };
    // Rows ahead of scene A push it down a body line at a time, across the foot of page 1.
    for (int rows = 18; rows <= 34; ++rows) {
        const QString markdown = QStringLiteral("# Breakdown\n## Opening\n") + numberedLines(rows)
                                 + QStringLiteral("\n\n## Scene A\n- **Cast**: ANNA\n- **Props**: Teacup\n"
                                                  "- **Wardrobe**: Apron\n\n## Scene B\n- **Cast**: EVE\n\n");
        const auto document = rendered(markdown, theme);
        ASSERT_NE(document, nullptr);
        if (document->numPages() < 2)
            continue;
        // Wherever a page opens with a continued heading, a line of its own section follows.
        for (int page = 0; page < document->numPages(); ++page) {
            const QStringList lines = textLines(*document, page);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (!lines[i].endsWith(u"(continued)"))
                    continue;
                const QString next = lines.value(i + 1);
                const bool own = lines[i].startsWith(u"Opening") ? next.startsWith(u"Row ")
                                                                 : next == u"Cast ANNA" || next == u"Props Teacup"
                                                                       || next == u"Wardrobe Apron";
                EXPECT_TRUE(own) << rows << " rows, page " << page + 1 << ": " << lines[i].toStdString()
                                 << " over " << next.toStdString();
            }
        }
        const QStringList first = textLines(*document, 0);
        const QStringList second = textLines(*document, 1);
        for (Case &c : cases) {
            if (first.value(first.size() - 1) != c.lastOnFirstPage)
                continue;
            ++c.seen;
            EXPECT_EQ(second.mid(0, 2), c.secondPageOpens) << c.what << ", " << rows << " rows";
        }
    }
    for (const Case &c : cases)
        EXPECT_GT(c.seen, 0) << c.what << ": no row count put it there";
}

TEST_F(MarkdownPDFRendererTest, ForeignMarkupIsDrawnAsItsCharacters)
{
    // Text that reaches reports from a script (scene headings, notes) may look like links,
    // images or HTML: it is drawn, never followed or loaded.
    const QStringList kept = {
        QStringLiteral("![poster](/etc/passwd)"),
        QStringLiteral("[site](https://example.com/x)"),
        QStringLiteral("<img src=\"https://example.com/a.png\">"),
        QStringLiteral("#NoBlank"),
        QStringLiteral("#### Deep heading"),
        QStringLiteral("1. Numbered"),
        QStringLiteral("| a | b |"),
        QStringLiteral("> quoted"),
        QStringLiteral("```"),
        QStringLiteral("*"),
    };
    const auto document = rendered(kept.join(u'\n'));
    ASSERT_NE(document, nullptr);
    const QStringList lines = pageLines(*document, 0);
    for (const QString &line : kept) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(lines.contains(line)) << lines.join(u'\n').toStdString();
    }
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    EXPECT_TRUE(page->links().empty());
}

TEST_F(MarkdownPDFRendererTest, EmptyBodiesAndUnwritableDestinations)
{
    struct Case
    {
        const char *name;
        QString markdown;
        QString file;
        bool ok;
    };
    const Case cases[] = {
        {"empty text", QString(), path(QStringLiteral("empty.pdf")), true},
        {"only a note", QStringLiteral("[[nothing to show]]"), path(QStringLiteral("note.pdf")),
         true},
        {"missing folder", QStringLiteral("# Title"),
         path(QStringLiteral("missing/folder/report.pdf")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarkdownPDFRenderer::render(c.markdown, c.file, ReportTheme::report()), c.ok);
        EXPECT_EQ(QFile::exists(c.file), c.ok);
        if (!c.ok)
            continue;
        // Viewers reject a PDF without pages, so an empty report is one blank page.
        const auto document = loadPdf(c.file);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->numPages(), 1);
        EXPECT_TRUE(pageWords(*document, 0).isEmpty());
    }
}

/// True when some pixel inside `box` (points, on a page rendered at `scale` pixels per point)
/// is within a small distance of `colour`.
bool boxHasColour(const QImage &image, const QRectF &box, double scale, const QColor &colour)
{
    const QRect pixels = QRectF(box.topLeft() * scale, box.size() * scale).toAlignedRect();
    for (int y = qMax(0, pixels.top()); y <= qMin(image.height() - 1, pixels.bottom()); ++y) {
        for (int x = qMax(0, pixels.left()); x <= qMin(image.width() - 1, pixels.right()); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = qAbs(pixel.red() - colour.red())
                                 + qAbs(pixel.green() - colour.green())
                                 + qAbs(pixel.blue() - colour.blue());
            if (distance < 30)
                return true;
        }
    }
    return false;
}

TEST_F(MarkdownPDFRendererTest, NotesAsidesAndHeadingsTakeTheirColours)
{
    const ReportTheme &theme = ReportTheme::report();
    const ReportTheme::Palette &palette = theme.palette;
    const auto document = rendered(QStringLiteral(
        "# Title\n"
        "*Runtime (est. 104 min)*\n"
        "*Draft notes*\n"
        "## Cast\n"
        "Total *(derived)*\n"
        "Plain *emphasis*\n"
        "- Bullet"));
    ASSERT_NE(document, nullptr);
    const double scale = 4;
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    const QImage image = page->renderToImage(72 * scale, 72 * scale);

    struct Case
    {
        QString word;
        QColor colour;
        QColor notColour;
    };
    const Case cases[] = {
        {QStringLiteral("Runtime"), palette.gold, palette.secondary},
        {QStringLiteral("notes"), palette.secondary, palette.gold},
        {QStringLiteral("Cast"), palette.accent, palette.ink},
        {QStringLiteral("(derived)"), palette.gold, palette.ink},
        {QStringLiteral("Total"), palette.ink, palette.gold},
        {QStringLiteral("emphasis"), palette.ink, palette.gold},
        {QStringLiteral("•"), palette.accent, palette.ink},
        {QStringLiteral("Bullet"), palette.ink, palette.accent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const PdfWord word = findWord(*document, 0, c.word);
        ASSERT_FALSE(word.text.isEmpty());
        EXPECT_TRUE(boxHasColour(image, word.box, scale, c.colour));
        EXPECT_FALSE(boxHasColour(image, word.box, scale, c.notColour));
    }

    // The masthead bar 16 points above the text, and a hairline under the section heading.
    const double margin = theme.geometry.margin;
    EXPECT_TRUE(boxHasColour(image, QRectF(margin, margin - 16, 300, 2.5), scale, palette.accent));
    const PdfWord cast = findWord(*document, 0, QStringLiteral("Cast"));
    EXPECT_TRUE(boxHasColour(image, QRectF(margin + 200, cast.box.bottom(), 100, 8), scale,
                             palette.hairline));
}

TEST_F(MarkdownPDFRendererTest, CleanThemeDrawsNoBarOrRules)
{
    const auto document = rendered(QStringLiteral("# Title\n## Cast\nText"), ReportTheme::clean());
    ASSERT_NE(document, nullptr);
    const double scale = 4;
    const QImage image = document->page(0)->renderToImage(72 * scale, 72 * scale);
    // Nothing but white around the text: no bar above it, no rule beside the heading.
    const PdfWord cast = findWord(*document, 0, QStringLiteral("Cast"));
    EXPECT_FALSE(boxHasColour(image, QRectF(72, 40, 468, 30), scale, ReportTheme::clean().palette.ink));
    EXPECT_FALSE(boxHasColour(image, QRectF(72 + 200, cast.box.bottom(), 100, 8), scale,
                              ReportTheme::clean().palette.hairline));
}

} // namespace
} // namespace tolvex

namespace tolvex {
namespace {

/// Every word of every page, with its page index.
struct PlacedWord
{
    int page;
    PdfWord word;
};

std::vector<PlacedWord> allWords(const Poppler::Document &document)
{
    std::vector<PlacedWord> words;
    for (int page = 0; page < document.numPages(); ++page) {
        for (const PdfWord &word : pageWords(document, page))
            words.push_back({page, word});
    }
    return words;
}

/// The pages on which a word with exactly this text stands, in order.
QList<int> pagesOf(const std::vector<PlacedWord> &words, const QString &text)
{
    QList<int> pages;
    for (const PlacedWord &placed : words) {
        if (placed.word.text == text)
            pages.append(placed.page);
    }
    return pages;
}

TEST_F(MarkdownPDFRendererTest, ReportPagesCutNoTextAtTheMargins)
{
    // Long titles make a running header wider than the page; words longer than a line stand in
    // every kind of block. Nothing may be drawn past the side margins, and the long words must
    // still be there, broken over lines rather than cut.
    const QString longWord = QStringLiteral("Antidisestablishmentarianism"
                                            "Pneumonoultramicroscopicsilicovolcanoconiosis"
                                            "Hippopotomonstrosesquippedaliophobia");
    const QString title = QStringLiteral("The Extraordinary And Unbelievably Long Adventures Of The "
                                         "Night Shift And His Cyber Cloud Boss Through The Seasons");
    QStringList lines{QStringLiteral("# ") + title,
                      QStringLiteral("### Production Draft Number Twelve With Blue Revisions"),
                      QStringLiteral("## Heading ") + longWord,
                      QStringLiteral("- **Label**: ") + longWord,
                      QStringLiteral("- **") + longWord + QStringLiteral("**: value"),
                      QStringLiteral("- Bullet ") + longWord,
                      QStringLiteral("*Note ") + longWord + u'*',
                      QStringLiteral("Paragraph ") + longWord};
    lines.append(numberedLines(120));
    const QString markdown = lines.join(u'\n');

    for (const ReportTheme &theme : ReportTheme::all()) {
        SCOPED_TRACE(theme.id.toStdString());
        const auto document = rendered(markdown, theme);
        ASSERT_NE(document, nullptr);
        ASSERT_GE(document->numPages(), 3);
        const double margin = theme.geometry.margin;
        const double right = theme.geometry.pageSize.width() - margin;
        const double bottom = theme.geometry.pageSize.height() - margin;
        QString body; // the words of the text area in drawing order, without the furniture
        for (const PlacedWord &placed : allWords(*document)) {
            EXPECT_GE(placed.word.box.left(), margin - 0.5)
                << placed.page << ' ' << placed.word.text.toStdString();
            EXPECT_LE(placed.word.box.right(), right + 0.5)
                << placed.page << ' ' << placed.word.text.toStdString();
            if (placed.word.box.top() > margin - 4 && placed.word.box.bottom() < bottom + 0.5)
                body += placed.word.text;
        }
        EXPECT_EQ(body.count(longWord), 6);
    }

    // The report theme's running header is shortened with "…" to the width of the text.
    const auto document = rendered(markdown);
    ASSERT_NE(document, nullptr);
    const QString header = textAbove(*document, 1, 52);
    EXPECT_TRUE(header.startsWith(QStringLiteral("THE EXTRAORDINARY"))) << header.toStdString();
    EXPECT_TRUE(header.endsWith(u'…')) << header.toStdString();
}

TEST_F(MarkdownPDFRendererTest, HeadingNeverStandsAloneAtThePageFoot)
{
    // Days shaped like call sheets, separated by a growing number of paragraphs so that every
    // kind of heading falls at every height of the page, the foot included. Each heading stays
    // on the page of the first two lines of text below it.
    QStringList lines{QStringLiteral("# Call Sheets")};
    struct Kept
    {
        QString heading;
        QString first;
        QString second;
    };
    std::vector<Kept> kept;
    for (int day = 1; day <= 45; ++day) {
        const QString id = QString::number(day);
        for (int filler = 0; filler < day % 13; ++filler)
            lines.append(QStringLiteral("Filler %1 of day %2").arg(filler).arg(day));
        lines.append(QStringLiteral("## Day%1 — Monday").arg(id));
        lines.append(QStringLiteral("**Pages:** Pages%1 · **2** scenes").arg(id));
        lines.append(QString());
        lines.append(QStringLiteral("### Scenes%1").arg(id));
        lines.append(QStringLiteral("- **1** · INT. KITCHEN — NIGHT · SceneA%1").arg(id));
        lines.append(QStringLiteral("- **2** · EXT. YARD — DAY · SceneB%1").arg(id));
        lines.append(QString());
        lines.append(QStringLiteral("### Cast%1").arg(id));
        lines.append(QStringLiteral("- **Lead:** CastA%1").arg(id));
        lines.append(QStringLiteral("- **Unassigned:** CastB%1").arg(id));
        kept.push_back({QStringLiteral("Day") + id, QStringLiteral("Pages") + id, QStringLiteral("SceneA") + id});
        kept.push_back({QStringLiteral("Scenes") + id, QStringLiteral("SceneA") + id, QStringLiteral("SceneB") + id});
        kept.push_back({QStringLiteral("Cast") + id, QStringLiteral("CastA") + id, QStringLiteral("CastB") + id});
    }
    const auto document = rendered(lines.join(u'\n'));
    ASSERT_NE(document, nullptr);
    ASSERT_GE(document->numPages(), 4);
    const std::vector<PlacedWord> words = allWords(*document);
    for (const Kept &k : kept) {
        SCOPED_TRACE(k.heading.toStdString());
        const QList<int> heading = pagesOf(words, k.heading);
        ASSERT_EQ(heading.size(), 1);
        EXPECT_EQ(pagesOf(words, k.first), heading);
        EXPECT_EQ(pagesOf(words, k.second), heading);
    }
}

} // namespace
} // namespace tolvex
