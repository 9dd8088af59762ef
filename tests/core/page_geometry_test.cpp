// The standard page, page numbering, title-page metrics and the body page's column table.
#include "core/page_geometry.h"
#include "core/platform_fonts.h"

#include <QFontInfo>
#include <gtest/gtest.h>

using namespace tolvex;
using Type = FountainElementType;

TEST(PageGeometry, StandardPageIsUsLetterWithA648PointBody)
{
    const PageGeometry &page = PageGeometry::standard();
    EXPECT_EQ(page.pageWidth, 612);
    EXPECT_EQ(page.pageHeight, 792);
    EXPECT_EQ(page.leftMargin, 108);
    EXPECT_EQ(page.rightMargin, 72);
    EXPECT_EQ(page.bodyFontName, QStringLiteral("Courier Prime"));
    EXPECT_EQ(page.bodyHeight(), 648);
    EXPECT_EQ(page.lineHeight(), 12);
    EXPECT_EQ(page, PageGeometry());
}

TEST(PageGeometry, LineHeightTruncatesTheFontSize)
{
    PageGeometry page;
    page.bodyFontSize = 12.9;
    EXPECT_EQ(page.lineHeight(), 12);
}

TEST(PageGeometry, AbsentGutterDiffersFromZeroGutterAndColoursCompare)
{
    PageGeometry withGutter;
    withGutter.revisionGutter = 0.0;
    EXPECT_NE(withGutter, PageGeometry::standard());

    PageGeometry coloured;
    coloured.pageColor = QColor(Qt::white);
    EXPECT_NE(coloured, PageGeometry::standard());
    PageGeometry sameColour = coloured;
    EXPECT_EQ(coloured, sameColour);
    EXPECT_EQ(qHash(coloured), qHash(sameColour));
}

TEST(PageGeometry, BodyFontOfAMissingFamilyFallsBackToAFixedPitchFontAtTheSameSize)
{
    PageGeometry page;
    page.bodyFontName = QStringLiteral("No Such Font");
    page.bodyFontSize = 14;
    const QFont font = page.bodyFont();
    EXPECT_TRUE(PlatformFontResolver::drawsAtOneAdvance(font)) << QFontInfo(font).family().toStdString();
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 14);
}

TEST(HeaderFooterStyle, PrintsNumbersOnlyFromTheFirstNumberedPage)
{
    const HeaderFooterStyle formatOnly{QStringLiteral("%d."), std::nullopt, std::nullopt, std::nullopt};
    const HeaderFooterStyle oddFormat{QStringLiteral("Page %d of %s %%"), 1, std::nullopt, std::nullopt};
    struct Case
    {
        const char *name;
        HeaderFooterStyle style;
        int page;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"standard, page 1", HeaderFooterStyle::standard(), 1, std::nullopt},
        {"standard, page 2", HeaderFooterStyle::standard(), 2, QStringLiteral("2.")},
        {"standard, page 120", HeaderFooterStyle::standard(), 120, QStringLiteral("120.")},
        {"unnumbered", HeaderFooterStyle::unnumbered(), 2, std::nullopt},
        {"format without first page", formatOnly, 5, std::nullopt},
        {"only one number is filled in", oddFormat, 3, QStringLiteral("Page 3 of %s %")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.style.pageNumberText(c.page), c.expected) << c.name;
    EXPECT_EQ(HeaderFooterStyle::unnumbered(), HeaderFooterStyle());
}

TEST(TitlePageLayout, StandardMetrics)
{
    const TitlePageLayout &layout = TitlePageLayout::standard();
    EXPECT_EQ(TitlePageLayout(), layout);
    EXPECT_EQ(layout.bottomRowTop, 648);
    EXPECT_EQ(layout.contentWidth(), 432);
    EXPECT_EQ(layout.centerX(), 324);
    EXPECT_EQ(layout.rightEdge(), 540);
    TitlePageLayout moved;
    moved.titleTop = 260;
    EXPECT_NE(moved, layout);
}

TEST(PageLayoutTable, ColumnsIndentsAndBlankLines)
{
    struct Row
    {
        Type type;
        int width;
        int indent;
        int blankLines;
    };
    const Row rows[] = {
        {Type::sceneHeading, 430, 0, 1}, {Type::action, 430, 0, 1},
        {Type::character, 250, 168, 1},  {Type::dialogue, 250, 72, 0},
        {Type::parenthetical, 137, 120, 0}, {Type::transition, 430, 0, 1},
        {Type::centered, 430, 0, 1},     {Type::lyrics, 358, 72, 0},
        {Type::section, 430, 0, 0},      {Type::note, 430, 0, 0},
        {Type::more, 430, 0, 0},         {Type::dualDialogue, 430, 0, 0},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(columnWidth(row.type), row.width) << qPrintable(rawValue(row.type));
        EXPECT_EQ(leftIndent(row.type), row.indent) << qPrintable(rawValue(row.type));
        EXPECT_EQ(blankLinesBefore(row.type), row.blankLines) << qPrintable(rawValue(row.type));
    }
}

TEST(PageLayoutTable, NoColumnRunsPastTheRightMargin)
{
    const PageGeometry &page = PageGeometry::standard();
    const int textArea = page.pageWidth - page.leftMargin - page.rightMargin;
    for (Type type : allFountainElementTypes())
        EXPECT_LE(leftIndent(type) + columnWidth(type), textArea) << qPrintable(rawValue(type));
    EXPECT_LE(2 * dualDialogueColumnWidth + dualDialogueColumnGap, textArea);
}
