// The cast grid PDF: column widths, row heights, pagination and the pages read back with poppler.
#include "output/cast_grid_pdf_exporter.h"

#include "pdf_reading.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

namespace tolvex {
namespace {

using testing::loadPdf;
using testing::pageText;

// The start value has to be 0.0: std::accumulate adds in the type of its start value, and an int 0
// would cut off the fraction at every step.
double sum(const QList<double> &widths) { return std::accumulate(widths.begin(), widths.end(), 0.0); }

TEST(CastGridPDFExporter, ColumnWidths)
{
    // Flex index 5 is past the only column, so it is brought back to 0, and that column takes the
    // full 720 points between the side margins.
    EXPECT_EQ(CastGridPDFExporter::columnWidths({"Name"}, {{"JANE"}}, 5, true), QList<double>{720});

    // Fourteen long columns: every other column is capped at 180, then all are scaled to share 600.
    const QString longText = QString("word ").repeated(60);
    const QStringList headers(14, "Header");
    const std::vector<QStringList> rows{QStringList(14, longText)};
    const QList<double> crowded = CastGridPDFExporter::columnWidths(headers, rows, 9, false);
    ASSERT_EQ(crowded.size(), 14);
    // Thirteen columns at the cap of 180 would need 2340 points. The flex column keeps 120 of the
    // 720, and the others are scaled down to 600 / 13, about 46.2 each.
    EXPECT_NEAR(crowded.at(9), 120, 1e-9);
    for (qsizetype i = 0; i < 14; ++i) {
        if (i != 9) {
            EXPECT_NEAR(crowded.at(i), 600.0 / 13, 1e-9) << i;
        }
    }

    // A few short columns leave the rest to the flex column; an all-empty column is 10 wide.
    const QList<double> roomy = CastGridPDFExporter::columnWidths({"Name", "Description", ""},
                                                                  {{"JANE", longText, ""}}, 1, true);
    ASSERT_EQ(roomy.size(), 3);
    EXPECT_DOUBLE_EQ(roomy.at(2), 10);
    EXPECT_GT(roomy.at(0), 10);
    EXPECT_LT(roomy.at(0), 180);
    // Whatever the two other columns do not use goes to the flex column, so the widths add up to
    // the full 720 again.
    EXPECT_DOUBLE_EQ(sum(roomy), 720);

    // An index outside the columns is moved to the nearest valid one: -1 to 0 and 7 to 2. With
    // one-letter headers and no rows the flex column gets nearly all the width, so the widest
    // column shows which one was chosen.
    const struct
    {
        qsizetype flex;
        qsizetype widest;
    } clamps[] = {{-1, 0}, {0, 0}, {7, 2}};
    for (const auto &c : clamps) {
        const QList<double> widths = CastGridPDFExporter::columnWidths({"A", "B", "C"}, {}, c.flex, false);
        EXPECT_EQ(std::max_element(widths.begin(), widths.end()) - widths.begin(), c.widest) << c.flex;
    }
}

TEST(CastGridPDFExporter, RowHeights)
{
    const QList<double> widths{100, 620};
    // A row is its tallest cell plus 12 points of padding, so oneLine - 12 is the height of a
    // single line, used as the unit below.
    const double oneLine = CastGridPDFExporter::rowHeight({"JANE", "Short"}, widths, true, false);
    EXPECT_GT(oneLine, 12);
    EXPECT_EQ(CastGridPDFExporter::rowHeight({"", ""}, widths, false, false), oneLine) << "at least one line";
    const double wrapped = CastGridPDFExporter::rowHeight({QString("word ").repeated(40), "x"}, widths, true, false);
    // Forty words cannot fit on three lines in a column 100 points wide, so the row must be higher
    // than three lines plus one padding.
    EXPECT_GT(wrapped, 3 * (oneLine - 12) + 12);
    EXPECT_EQ(CastGridPDFExporter::rowHeight({"JANE", "x", QString("word ").repeated(40)}, widths, true, false),
              oneLine)
        << "cells past the last width are ignored";
    // A number equals its own ceiling only when it is whole, so this holds for the text height
    // once the 12 points of padding are taken off.
    EXPECT_EQ(wrapped - 12, std::ceil(wrapped - 12)) << "cell heights are whole points";
}

TEST(CastGridPDFExporter, TitleBlock)
{
    // A missing subtitle and an empty one count the same: with no title either, the block takes no
    // room at all.
    EXPECT_EQ(CastGridPDFExporter::titleBlockHeight(QString(), std::nullopt), 0);
    EXPECT_EQ(CastGridPDFExporter::titleBlockHeight(QString(), QString()), 0);
    const double subtitleOnly = CastGridPDFExporter::titleBlockHeight(QString(), QString("Standard"));
    const double titleOnly = CastGridPDFExporter::titleBlockHeight("Night Shift", std::nullopt);
    const double both = CastGridPDFExporter::titleBlockHeight("Night Shift", QString("Standard"));
    EXPECT_GT(subtitleOnly, 10);
    EXPECT_GT(titleOnly, subtitleOnly) << "13-point bold title";
    // Each height includes the same fixed 10 points. With both texts present that share is counted
    // once, so it is taken off each part and added back a single time.
    EXPECT_DOUBLE_EQ(both, (titleOnly - 10) + (subtitleOnly - 10) + 10);
}

/// A one-cell row `height` points high whose lines end every `line` points (none: no lines known).
CastGridPDFExporter::RowLines row(double height, double line = 0)
{
    CastGridPDFExporter::RowLines lines;
    lines.height = height;
    if (line > 0) {
        QList<double> bottoms;
        // Lines fill the height less 12 points of padding: row(912, 10) has 900 points of text and
        // so 90 bottoms. The tiny allowance keeps rounding from dropping a last line that ends
        // exactly at the edge.
        for (double bottom = line; bottom <= height - 12 + 1e-9; bottom += line)
            bottoms.append(bottom);
        lines.cellLineBottoms = {bottoms};
    }
    return lines;
}

/// Each page as (row, height) pairs.
QList<QList<std::pair<qsizetype, double>>> shape(const QList<QList<CastGridPDFExporter::RowSlice>> &pages)
{
    // Row and height are enough to compare pages; where a slice starts inside its row is left out.
    QList<QList<std::pair<qsizetype, double>>> result;
    for (const auto &page : pages) {
        QList<std::pair<qsizetype, double>> rows;
        for (const auto &slice : page)
            rows.append({slice.row, slice.height});
        result.append(rows);
    }
    return result;
}

TEST(CastGridPDFExporter, Pagination)
{
    // Header 20 and no title: the first row starts at 36 + 20 + 6 = 62, leaving 514 above 576.
    const struct
    {
        const char *label;
        QList<CastGridPDFExporter::RowLines> rows;
        // Taken from the first page only. With 100 points of title the first row starts at 162 and
        // has 414 points, while later pages keep the full 514.
        double titleBlock;
        // Each slice of a divided row has its own 12 points of padding. The 1012-point row has 100
        // lines: 40 fit under the title (412), 50 on the next page (512) and 10 remain (112). A
        // row that would fit on a page of its own is not divided, even with known lines: the
        // 500-point row stays whole under the 20-point title.
        QList<QList<std::pair<qsizetype, double>>> pages;
    } cases[] = {
        {"no rows", {}, 30, {{}}},
        {"rows reaching the limit exactly stay", {row(500), row(14)}, 0, {{{0, 500}, {1, 14}}}},
        {"half a point over moves", {row(500), row(14.5)}, 0, {{{0, 500}}, {{1, 14.5}}}},
        {"title block pushes the first page", {row(500, 10)}, 20, {{{0, 500}}}},
        {"title block then a second row", {row(500), row(14)}, 20, {{{0, 500}}, {{1, 14}}}},
        {"following pages start without the title", {row(514), row(514), row(514)}, 100,
         {{{0, 514}}, {{1, 514}}, {{2, 514}}}},
        // 90 lines of 10 points: 40 fit under the first row (402 points of text room), 50 fill
        // the next page, and the row after them moves on.
        {"a row taller than a page starts where it stands and goes on", {row(100), row(912, 10), row(50)}, 0,
         {{{0, 100}, {1, 412}}, {{1, 512}}, {{2, 50}}}},
        {"a first row taller than a page starts under the title", {row(1012, 10)}, 100,
         {{{0, 412}}, {{0, 512}}, {{0, 112}}}},
        {"a row without known lines is placed whole", {row(100), row(900)}, 0, {{{0, 100}}, {{1, 900}}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shape(CastGridPDFExporter::paginate(c.rows, 20, c.titleBlock)), c.pages) << c.label;
}

TEST(CastGridPDFExporter, ARowTallerThanAPageGoesOnWithoutLosingALine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.pdf");
    QStringList notes;
    for (int i = 1; i <= 150; ++i)
        notes << QStringLiteral("note%1").arg(i, 3, 10, QChar(u'0'));
    // The tall row stands between two short ones, so the test also covers a row that starts
    // partway down a page and a row that follows where it ends.
    const std::vector<QStringList> rows{{"ANNA", "Lead"}, {"BEN", notes.join(u'\n')}, {"CARL", "Extra"}};
    ASSERT_TRUE(CastGridPDFExporter::exportPdf({"Name", "Notes"}, rows, 1, true, "Night Shift", std::nullopt, path));
    const auto document = loadPdf(path);
    ASSERT_NE(document, nullptr);
    ASSERT_GE(document->numPages(), 3);
    QStringList words;
    for (int page = 0; page < document->numPages(); ++page) {
        for (const testing::PdfWord &word : testing::pageWords(*document, page)) {
            EXPECT_LE(word.box.bottom(), CastGridPDFExporter::bottomLimit + 2) << word.text.toStdString();
            words << word.text;
        }
        // The notes themselves are written in lower case, so "Notes" can only come from the header
        // row, which must be repeated on every page.
        EXPECT_TRUE(pageText(*document, page).contains("Notes")) << page;
    }
    // Exactly one: a line lost at a page break would count 0, and one repeated on the next page 2.
    for (const QString &note : notes)
        EXPECT_EQ(words.count(note), 1) << note.toStdString();
    EXPECT_EQ(words.count("CARL"), 1);
}

TEST(CastGridPDFExporter, WritesLandscapePagesWithTheHeaderOnEach)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.pdf");
    std::vector<QStringList> rows;
    for (int i = 1; i <= 60; ++i)
        rows.push_back({QStringLiteral("ROLE%1").arg(i), QStringLiteral("Description of role %1").arg(i)});
    ASSERT_TRUE(CastGridPDFExporter::exportPdf({"Name", "Description"}, rows, 1, true, "Night Shift",
                                               QString("Standard · Whole script"), path));
    const auto document = loadPdf(path);
    ASSERT_NE(document, nullptr);
    ASSERT_GE(document->numPages(), 2);
    QString all;
    for (int page = 0; page < document->numPages(); ++page) {
        EXPECT_EQ(testing::pageSize(*document, page), QSizeF(792, 612));
        const QString text = pageText(*document, page);
        EXPECT_TRUE(text.contains("Name")) << page;
        EXPECT_TRUE(text.contains("Description")) << page;
        // Compares two booleans, so it demands the title on the first page and forbids it on the
        // others.
        EXPECT_EQ(text.contains("Night Shift"), page == 0) << page;
        all += text;
    }
    // The character after the number is part of the search, because "ROLE1" alone would also match
    // ROLE10 to ROLE19. Either a line break or a space may follow, depending on how poppler lays
    // out the text, and together they must give one match.
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(all.count(QStringLiteral("ROLE%1\n").arg(i)) + all.count(QStringLiteral("ROLE%1 ").arg(i)), 1) << i;

    const QString empty = dir.filePath("empty.pdf");
    // No rows is not an error as long as there is a header: the result is one page holding just
    // the header row.
    ASSERT_TRUE(CastGridPDFExporter::exportPdf({"Role"}, {}, 0, false, QString(), std::nullopt, empty));
    const auto headerOnly = loadPdf(empty);
    ASSERT_NE(headerOnly, nullptr);
    EXPECT_EQ(headerOnly->numPages(), 1);
    EXPECT_TRUE(pageText(*headerOnly, 0).contains("Role"));
}

TEST(CastGridPDFExporter, WordsWiderThanTheirColumnBreakInsteadOfBeingCut)
{
    // Fourteen columns of long text squeeze every column below the width of its header word.
    // Each word is drawn whole, over as many lines as it needs, inside its own column.
    const QStringList headers{"Performer", "Unassigned", "Scene", "Pages", "Gender", "Age", "Tier",
                              "Notes", "Agent", "Phone", "Email", "Union", "Height", "Availability"};
    std::vector<QStringList> rows{QStringList(headers.size(), QString("word ").repeated(30))};
    rows.push_back(headers); // the same words in body cells, regular rather than bold
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.pdf");
    ASSERT_TRUE(CastGridPDFExporter::exportPdf(headers, rows, 7, false, QString(), std::nullopt, path));
    // Calculated from the same arguments as the export, so the test knows where each column lies
    // on the page.
    const QList<double> widths = CastGridPDFExporter::columnWidths(headers, rows, 7, false);
    const auto document = loadPdf(path);
    ASSERT_NE(document, nullptr);

    // What each column shows, in reading order, joined without the breaks.
    QList<QString> header(headers.size());
    QList<QString> body(headers.size());
    const QList<double> scales = CastGridPDFExporter::columnTextScales(headers, rows, widths, false);
    // The header's height depends on the text scales, so they are passed in here to find where the
    // header ends and the body begins.
    const double headerHeight = CastGridPDFExporter::rowHeight(headers, widths, false, true, scales);
    for (int page = 0; page < document->numPages(); ++page) {
        for (const testing::PdfWord &word : testing::pageWords(*document, page)) {
            double left = CastGridPDFExporter::margin;
            qsizetype column = 0;
            // Walks right from the margin until the word starts before the next column's left
            // edge. The half point allows for rounding, and stopping at the last column keeps the
            // index in range.
            while (column + 1 < widths.size() && word.box.left() >= left + widths.at(column) - 0.5)
                left += widths.at(column++);
            const double textRight = left + widths.at(column) - 10;
            EXPECT_LE(word.box.right(), textRight + 0.5) << word.text.toStdString();
            // The export has neither title nor subtitle, so the header row starts right at the top
            // margin and anything below its height is body text.
            const bool inHeader = page == 0 && word.box.top() < CastGridPDFExporter::margin + headerHeight;
            (inHeader ? header : body)[column] += word.text;
        }
    }
    ASSERT_EQ(document->numPages(), 1);
    for (qsizetype column = 0; column < headers.size(); ++column) {
        EXPECT_EQ(header.at(column), headers.at(column));
        // The body column first collects the repeated "word" cells and then the row of header
        // words, so the header word has to be its ending.
        EXPECT_TRUE(body.at(column).endsWith(headers.at(column))) << body.at(column).toStdString();
    }
}

TEST(CastGridPDFExporter, CrowdedColumnsShrinkTheirTextRatherThanSplitAWord)
{
    // Fourteen columns of long text leave each column narrower than its header word.
    const QStringList headers{"Performer", "Unassigned", "Scenes", "Pages", "Gender", "Age", "Tier",
                              "Notes", "Agent", "Phone", "Email", "Union", "Height", "Cover"};
    std::vector<QStringList> rows{QStringList(headers.size(), QString("word ").repeated(30))};
    rows.push_back(headers);
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.pdf");
    ASSERT_TRUE(CastGridPDFExporter::exportPdf(headers, rows, 7, false, QString(), std::nullopt, path));
    const auto document = loadPdf(path);
    ASSERT_NE(document, nullptr);
    // A second page would repeat the header row and spoil the count of two below, so the test
    // stops here if there is one.
    ASSERT_EQ(document->numPages(), 1);
    QStringList words;
    for (const testing::PdfWord &word : testing::pageWords(*document, 0))
        words << word.text;
    // Each word stands whole twice: in the header row and in the body row that repeats it.
    for (const QString &header : headers)
        EXPECT_EQ(words.count(header), 2) << header.toStdString() << " in " << words.join(u'|').toStdString();
}

TEST(CastGridPDFExporter, Failures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.pdf");
    // Without headers there is no grid to draw: the export must fail even though a row is given,
    // and must leave no file behind.
    EXPECT_FALSE(CastGridPDFExporter::exportPdf({}, {{"JANE"}}, 0, true, "T", std::nullopt, path));
    EXPECT_FALSE(QFile::exists(path));
    // Here the input is valid and only the target folder is missing, so the failure comes from
    // writing.
    EXPECT_FALSE(CastGridPDFExporter::exportPdf({"Name"}, {}, 0, true, "T", std::nullopt,
                                                dir.filePath("missing/grid.pdf")));
}

} // namespace
} // namespace tolvex
