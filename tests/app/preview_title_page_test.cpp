// The title page's blocks on its paper, and the Title Page tab's click.
#include "app/preview/title_page_page_layout.h"
#include "app/preview/title_page_page_view.h"
#include "core/platform_fonts.h"

#include "../support/cast_list_title_page.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tolvex::preview {
namespace {

// The literal positions expected below hold for this layout: text column from x 108 to 540, title
// top at 252, credit block starting at 288, bottom row at 648. A change to its measures means
// reworking those numbers.
const TitlePageLayout &standard() { return TitlePageLayout::standard(); }

// Matches a block's whole text exactly and gives the first hit, or null when none matches, so
// callers assert the pointer before using it. The result points into the caller's vector, which
// must stay alive and unmodified while it is used.
const PlacedText *blockWithText(const std::vector<PlacedText> &blocks, const QString &text)
{
    for (const PlacedText &block : blocks)
        if (block.text.text == text)
            return &block;
    return nullptr;
}

// Builds a title page from pairs of member pointer and value, so a case names just the fields it
// sets; the rest keep their defaults.
TitlePageInfo page(std::initializer_list<std::pair<QString TitlePageInfo::*, QString>> fields)
{
    TitlePageInfo info;
    for (const auto &[field, value] : fields)
        info.*field = value;
    return info;
}

// The block starts at 288, a set line adds 14, and source and episode bring one padding of 14
// between them, however many of the two are set.
TEST(TitlePageLayoutBlocks, CreditBlockBottomCountsOnlyTheLinesThatAreSet)
{
    struct Case
    {
        const char *name;
        TitlePageInfo info;
        double bottom;
    };
    // Worked through: credit, author and source give 288 + 3 * 14 + 14 = 344; episode alone 288 +
    // 14 + 14 = 316; source with episode 288 + 2 * 14 + 14 = 330. A single space is not empty, so
    // that author still takes its line and gives 302.
    const Case cases[] = {
        {"empty", TitlePageInfo(), 288},
        {"credit author source", page({{&TitlePageInfo::credit, "by"}, {&TitlePageInfo::author, "A"},
                                       {&TitlePageInfo::source, "S"}}), 344},
        {"episode alone has the padding", page({{&TitlePageInfo::episode, "E"}}), 316},
        {"source and episode share one padding", page({{&TitlePageInfo::source, "S"}, {&TitlePageInfo::episode, "E"}}), 330},
        {"a field of spaces counts", page({{&TitlePageInfo::author, " "}}), 302},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(creditBlockBottom(c.info, standard()), c.bottom) << c.name;
}

TEST(TitlePageLayoutBlocks, EmptyPageDrawsOnlyUntitledAtTheTitleTop)
{
    const auto blocks = layoutTitlePage(TitlePageInfo(), standard());
    // Must be an assert, since the lines after it index the first block.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].text.text, "UNTITLED");
    EXPECT_DOUBLE_EQ(blocks[0].origin.y(), 252);
    EXPECT_DOUBLE_EQ(blocks[0].origin.x(), 108);
    // The title spans the whole text column: 108 + 432 = 540, the right edge that the date is
    // checked against further down.
    EXPECT_DOUBLE_EQ(blocks[0].width, 432);
    EXPECT_TRUE(blocks[0].text.formats.first().format.font().bold());
}

TEST(TitlePageLayoutBlocks, FieldsKeepTheirCaseAndEmphasisIsStyledNotShown)
{
    const TitlePageInfo info = page({{&TitlePageInfo::title, "the *long* way"},
                                     {&TitlePageInfo::author, "Ann Lee[[check spelling]]"},
                                     {&TitlePageInfo::source, "based on _a story_"}});
    const auto blocks = layoutTitlePage(info, standard());
    // The title is the exception to keeping case: it is upper-cased, and its asterisks become
    // formatting instead of text.
    ASSERT_TRUE(blockWithText(blocks, "THE LONG WAY"));
    EXPECT_TRUE(blockWithText(blocks, "Ann Lee")) << "inline notes are dropped";
    const PlacedText *source = blockWithText(blocks, "based on a story");
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->text.formats.first().format.font().italic());
    // The source line box starts after credit-less author (288 + 14) and the source padding (14).
    EXPECT_NEAR(source->origin.y(), 316, 2);
}

// Format runs are stored as start and length, so they must be computed against the upper-cased
// text. The sharp s becomes SS, which makes the first run 8 characters instead of 7; offsets taken
// before upper-casing would begin the underline one character early, on the space before NO.
TEST(TitlePageLayoutBlocks, UpperCasingThatLengthensTheTitleKeepsEachRunOnItsWords)
{
    const auto blocks = layoutTitlePage(page({{&TitlePageInfo::title, QString::fromUtf8("stra\u00dfe _no_ *way*")}}), standard());
    const AttributedText &title = blocks.front().text;
    ASSERT_EQ(title.text, "STRASSE NO WAY");
    // The four runs are the plain first word with its space, the underlined NO, the plain space,
    // and the italic WAY, which is why the last one checked has index 3.
    ASSERT_EQ(title.formats.size(), 4);
    const auto runText = [&](int i) { return title.text.mid(title.formats[i].start, title.formats[i].length); };
    EXPECT_EQ(runText(0), "STRASSE ");
    EXPECT_EQ(runText(1), "NO");
    EXPECT_TRUE(title.formats[1].format.fontUnderline());
    EXPECT_EQ(runText(3), "WAY");
    EXPECT_TRUE(title.formats[3].format.font().italic());
}

TEST(TitlePageLayoutBlocks, CustomFieldsFollowTheCreditBlock)
{
    TitlePageInfo info;
    info.customFields = {{"Format", "Feature"}, {"Genre", "Drama"}};
    const auto blocks = layoutTitlePage(info, standard());
    const PlacedText *format = blockWithText(blocks, "Format: Feature");
    const PlacedText *genre = blockWithText(blocks, "Genre: Drama");
    ASSERT_TRUE(format && genre);
    // With no credit lines set, the credit block ends at 288 and the first custom field starts 18
    // below it. The tolerance of 2 leaves room for the font's placement within its line.
    EXPECT_NEAR(format->origin.y(), 306, 2);
    EXPECT_NEAR(genre->origin.y() - format->origin.y(), 14, 0.01);
}

TEST(TitlePageLayoutBlocks, BottomRowPutsContactLeftDateRightAndNotesBelow)
{
    const TitlePageInfo info = page({{&TitlePageInfo::contact, "Agent\nPhone"},
                                     {&TitlePageInfo::draftDate, "May 1"},
                                     {&TitlePageInfo::revision, "Blue"},
                                     {&TitlePageInfo::notes, "Private"}});
    const auto blocks = layoutTitlePage(info, standard());
    const PlacedText *contact = blockWithText(blocks, "Agent\nPhone");
    ASSERT_TRUE(contact);
    EXPECT_DOUBLE_EQ(contact->origin.x(), 108);
    EXPECT_DOUBLE_EQ(contact->origin.y(), 648);
    // The contact column ends at 108 + 204 = 312, so long contact lines wrap before they can reach
    // the right-hand part of the row.
    EXPECT_DOUBLE_EQ(contact->width, 204);
    const PlacedText *date = blockWithText(blocks, "May 1");
    const PlacedText *revision = blockWithText(blocks, "Blue");
    ASSERT_TRUE(date && revision);
    // Checks the right edge, not the origin, because the block's width may depend on the font
    // found on the platform.
    EXPECT_NEAR(date->origin.x() + date->width, 540, 0.01);
    EXPECT_NEAR(revision->origin.x() + revision->width, 540, 0.01);
    EXPECT_DOUBLE_EQ(date->origin.y(), 648);
    EXPECT_GT(revision->origin.y(), date->origin.y() + 4);
    const PlacedText *notes = blockWithText(blocks, "Private");
    ASSERT_TRUE(notes);
    EXPECT_DOUBLE_EQ(notes->origin.y(), 704);
    EXPECT_EQ(notes->lineAlignment, Qt::AlignHCenter);

    const auto dateOnly = layoutTitlePage(page({{&TitlePageInfo::draftDate, "Today"}}), standard());
    // An empty title still draws UNTITLED, so the date is the second block and sits at index 1.
    ASSERT_EQ(dateOnly.size(), 2u);
    EXPECT_NEAR(dateOnly[1].origin.x() + dateOnly[1].width, 540, 0.01);
}

TEST(TitlePageLayoutBlocks, AFieldOfSeveralLinesKeepsThemAndTheNextFieldStartsBelow)
{
    const QFont body = PlatformFontResolver::font(standard().bodyFontName, standard().bodyFontSize);
    const TitlePageInfo info = page({{&TitlePageInfo::author, "Ann Author\nBen Author"},
                                     {&TitlePageInfo::source, "A story"},
                                     {&TitlePageInfo::contact, "ann@example.com\n555 0100"}});
    const auto blocks = layoutTitlePage(info, standard());
    const PlacedText *contact = blockWithText(blocks, "ann@example.com\n555 0100");
    ASSERT_TRUE(contact);
    // One line's height is measured from the resolved font, not assumed to be 14, since the
    // platform may supply a different face. The width of 1000 keeps the sample from wrapping.
    const double line = measuredSize(plainAttributed("X", body), 1000, body).height();
    EXPECT_NEAR(measuredSize(contact->text, contact->width, body).height(), 2 * line, 0.5)
        << "the contact's lines are run together";
    const PlacedText *author = blockWithText(blocks, "Ann Author\nBen Author");
    const PlacedText *source = blockWithText(blocks, "A story");
    ASSERT_TRUE(author && source);
    // The source must clear both author lines and its own padding: 2 * 14 + 14 = 42, less half a
    // unit for rounding.
    EXPECT_GE(source->origin.y() - author->origin.y(), 2 * standard().creditLineSpacing + standard().sourceTopPadding - 0.5);
}

TEST(TitlePageLayoutBlocks, LongNotesMoveUpWithTheBottomRowToStayOnThePage)
{
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("Note line %1 of the producer's notes.").arg(i);
    const TitlePageInfo info = page({{&TitlePageInfo::notes, lines.join(u'\n')}, {&TitlePageInfo::draftDate, "May 1"}});
    const auto blocks = layoutTitlePage(info, standard());
    const QFont body = PlatformFontResolver::font(standard().bodyFontName, standard().bodyFontSize);
    const PlacedText *notes = blockWithText(blocks, lines.join(u'\n'));
    const PlacedText *date = blockWithText(blocks, "May 1");
    ASSERT_TRUE(notes && date);
    const double bottom = notes->origin.y() + measuredSize(notes->text, notes->width, body).height();
    // Notes normally start at 704, as the short ones above do. Twelve lines have to start higher
    // for their measured foot to stay above the bottom margin.
    EXPECT_LE(bottom, standard().pageHeight - standard().bottomMargin + 0.5);
    // The 14 stands for the date's own line, so the date has to move up along with the notes and
    // not merely start above them.
    EXPECT_LT(date->origin.y() + 14, notes->origin.y()) << "the date stays above the notes";
}

TEST(TitlePageView, ATitlePageTallerThanItsPaperGoesOnOverSheetsWithoutOverlap)
{
    const auto numbered = [](const QString &word, int count) {
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << QStringLiteral("%1 %2").arg(word).arg(i);
        return lines.join(u'\n');
    };
    // Four cast entries fit on one sheet, as the last check of the loop confirms, so the overflow
    // in these two cases comes from the field that is replaced.
    TitlePageInfo longContact = testing::castListTitlePage(4);
    longContact.contact = numbered(QStringLiteral("Player"), 37);
    TitlePageInfo longTitle = testing::castListTitlePage(4);
    longTitle.title = numbered(QStringLiteral("Title"), 32);
    const std::pair<const char *, TitlePageInfo> cases[] = {
        {"a cast list among the custom fields", testing::castListTitlePage()},
        {"a cast list as the contact block", longContact},
        {"a title of 32 lines", longTitle},
    };
    for (const auto &[name, info] : cases) {
        SCOPED_TRACE(name);
        TitlePageView view(info);
        ASSERT_GE(view.sheets().size(), 2u) << "the page needs a second sheet";
        // The first sheet keeps the whole title page as its data, even though its paper draws just
        // the part that fits.
        EXPECT_EQ(view.page(), view.sheets().front());
        EXPECT_EQ(view.page()->titlePage(), info);

        const QFont body = PlatformFontResolver::font(standard().bodyFontName, standard().bodyFontSize);
        QStringList shown;
        for (std::size_t sheet = 0; sheet < view.sheets().size(); ++sheet) {
            SCOPED_TRACE(sheet);
            const std::vector<PlacedText> &blocks = view.sheets().at(sheet)->blocks();
            std::vector<QRectF> boxes;
            for (const PlacedText &block : blocks) {
                // Line breaks are folded into spaces before splitting, so a field cut between two
                // sheets yields the same words as an uncut one.
                shown << block.text.text.simplified().split(u' ', Qt::SkipEmptyParts);
                const QSizeF size = measuredSize(block.text, block.width, body);
                // The height is measured from the text because a placed block carries a width but
                // no height.
                boxes.emplace_back(block.origin, QSizeF(block.width, size.height()));
                EXPECT_LE(boxes.back().bottom(), standard().pageHeight - standard().bottomMargin + 0.5)
                    << block.text.text.left(40).toStdString();
            }
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    // Blocks side by side in the bottom row share lines but not columns.
                    EXPECT_FALSE(boxes.at(i).adjusted(0, 1, 0, -1).intersects(boxes.at(j).adjusted(0, 1, 0, -1))
                                 && qAbs(boxes.at(i).left() - boxes.at(j).left()) < 1)
                        << blocks.at(i).text.text.left(30).toStdString() << " over "
                        << blocks.at(j).text.text.left(30).toStdString();
                }
            }
        }
        // Both word lists are sorted since sheet order need not match field order. Comparing them
        // with duplicates kept catches a word lost at a sheet break as well as one drawn twice.
        QStringList expected = testing::titlePageWords(info);
        shown.sort();
        expected.sort();
        EXPECT_EQ(shown, expected);

        // A shorter page takes back the sheets it no longer needs.
        view.setTitlePage(testing::castListTitlePage(4));
        EXPECT_EQ(view.sheets().size(), 1u);
    }
}

TEST(TitlePageView, SingleClickOnThePageRunsTheActionOnlyWhenOneIsGiven)
{
    // Declared before the view because the action captures it by reference.
    int taps = 0;
    TitlePageView tappable(TitlePageInfo(), [&] { ++taps; });
    tappable.resize(800, 900);
    tappable.show();
    // The click is aimed at the centre of the paper in the page widget's own coordinates, so it
    // lands on the sheet whatever margin surrounds it.
    QTest::mouseClick(tappable.page(), Qt::LeftButton, {}, tappable.page()->paperRect().center().toPoint());
    EXPECT_EQ(taps, 1);

    // Braces are needed here: with parentheses the line would declare a function instead of a
    // view. The count must still be 1 after the second click.
    TitlePageView inert{TitlePageInfo()};
    inert.resize(800, 900);
    inert.show();
    QTest::mouseClick(inert.page(), Qt::LeftButton, {}, inert.page()->paperRect().center().toPoint());
    EXPECT_EQ(taps, 1);
}

TEST(TitlePageView, PaperKeepsItsInkInEveryAppearance)
{
    TitlePagePageView view(page({{&TitlePageInfo::title, "Ink"}}));
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    view.setPalette(dark);
    const QImage image = view.renderPage();
    // The point (20, 20) lies in the margin, clear of text, so it shows the bare paper. A sheet
    // that took its colour from the palette would be black here.
    EXPECT_EQ(image.pixelColor(20, 20).rgb(), Paper::paperColor().rgb());
    bool inkFound = false;
    // Scans the text column across the title's line, which starts at 252, and stops at the first
    // dark pixel. Searching avoids relying on exact glyph shapes, and ink taken from the palette
    // would be white and never fall below 60.
    for (int x = 108; x < 540 && !inkFound; ++x)
        for (int y = 250; y < 270 && !inkFound; ++y)
            inkFound = image.pixelColor(x, y).red() < 60;
    EXPECT_TRUE(inkFound) << "the title is drawn in near-black ink";
}

} // namespace
} // namespace tolvex::preview
