// Page cutting as a whole: title pages, page breaks, the first item's spacing, the corpus pages
// within the body, and every item's id. Each rule of the page has its own table in pagination/.
#include "core/pagination_engine.h"

#include "core/fountain_parser.h"
#include "core/page_geometry.h"
#include "corpus.h"
#include "pagination/page_test_support.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::pagetest;

// An empty title page counts for as little as none at all, while a filled one makes a page of its
// own even with no script behind it. That page holds no items and bodyPageCount leaves it out:
// alone it gives a count of 0, and with one action after it there are two pages and a count of 1.
TEST(PaginationEngine, EmptyScriptsAndTitlePages)
{
    TitlePageInfo title;
    title.title = QStringLiteral("Brick & Steel");
    const auto none = PaginationEngine::paginate({}, std::nullopt, PageGeometry::standard(), false);
    const auto emptyTitle = PaginationEngine::paginate({}, TitlePageInfo(), PageGeometry::standard(), false);
    const auto onlyTitle = PaginationEngine::paginate({}, title, PageGeometry::standard(), false);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(emptyTitle.empty());
    // Stops the test here on a wrong size, since the next lines index into the vector.
    ASSERT_EQ(onlyTitle.size(), 1u);
    EXPECT_EQ(onlyTitle[0].titlePage, title);
    EXPECT_TRUE(onlyTitle[0].items.empty());
    EXPECT_EQ(PaginationEngine::bodyPageCount(onlyTitle), 0);

    const auto withBody = PaginationEngine::paginate({element(Type::action, QStringLiteral("Hi."))}, title,
                                                     PageGeometry::standard(), false);
    ASSERT_EQ(withBody.size(), 2u);
    EXPECT_TRUE(withBody[0].titlePage);
    EXPECT_FALSE(withBody[1].titlePage);
    EXPECT_EQ(PaginationEngine::bodyPageCount(withBody), 1);
}

TEST(PaginationEngine, PageBreaksNeverLeaveAnEmptyPage)
{
    // Four breaks go in and one cut comes out. The first has nothing before it, the third follows
    // another break, and the last has nothing after it, so just the break between the two actions
    // starts a page.
    const auto pages = paginate({element(Type::pageBreak, QString()), element(Type::action, QStringLiteral("One.")),
                                 element(Type::pageBreak, QString()), element(Type::pageBreak, QString()),
                                 element(Type::action, QStringLiteral("Two.")), element(Type::pageBreak, QString())});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(texts(pages[0]), QStringList{QStringLiteral("One.")});
    EXPECT_EQ(texts(pages[1]), QStringList{QStringLiteral("Two.")});
}

TEST(PaginationEngine, FirstItemOfAPageHasNoSpacing)
{
    // Page 1 is full at 648. On page 2 the action takes 12 points, not 24, so a 52-line action
    // still fits after it (12 + 12 + 624 = 648).
    const auto pages = paginate({actionOfLines(54), actionOfLines(1), actionOfLines(52)});
    ASSERT_EQ(pages.size(), 2u);
    // Had the page's first action kept its spacing, the sum would be 24 + 12 + 624 = 660, past the
    // body, and the 52 lines could not have stayed whole beside it.
    EXPECT_EQ(pages[1].items.size(), 2u);
    EXPECT_EQ(usedHeight(pages[1]), 648);
}

TEST(PaginationEngine, NoPageOfTheBenchmarkScriptsRunsPastTheBody)
{
    const QStringList paths = QStringList{testsupport::corpusPath(QStringLiteral("long-120.fountain")),
                                          testsupport::corpusPath(QStringLiteral("long-300.fountain"))}
                              + testsupport::corpusFiles(QStringLiteral("fountain"), {QStringLiteral("*.fountain")});
    int checked = 0;
    for (const QString &path : paths) {
        const QString text = testsupport::corpusText(path);
        // A script that reads as empty is passed over. The count of checked body pages must
        // therefore be above zero at the end, or a run that found no text would pass without
        // testing a page.
        if (text.isEmpty())
            continue;
        const auto parsed = FountainParser::parse(text);
        const auto pages = PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), false);
        for (size_t n = 0; n < pages.size(); ++n) {
            const PaginatedPage &page = pages[n];
            // Title pages carry no items, so the empty-page check below would fail on them.
            if (page.titlePage)
                continue;
            ++checked;
            EXPECT_FALSE(page.items.empty()) << qPrintable(path) << " page " << n;
            EXPECT_LE(usedHeight(page), PaginationEngine::bodyHeight) << qPrintable(path) << " page " << n;
            for (const PaginatedItem &item : page.items)
                EXPECT_FALSE(item.element.text.contains(QStringLiteral("(CONT'D) (CONT'D)"))) << qPrintable(path);
        }
    }
    EXPECT_GT(checked, 0) << "no page paginated from the corpus at " << testsupport::corpusDir().toStdString();
}

TEST(PaginationEngine, EveryItemAndPageOfEveryRunHasAnIdOfItsOwn)
{
    const auto parsed = FountainParser::parse(testsupport::corpusText(QStringLiteral("long-120.fountain")));
    // One set serves both runs, and pages and items share it. An id met twice leaves the set as it
    // was while made still goes up, so the two numbers part.
    QSet<QUuid> seen;
    qsizetype made = 0;
    for (int run = 0; run < 2; ++run) {
        for (const PaginatedPage &page : PaginationEngine::paginate(parsed.elements, parsed.titlePage,
                                                                    PageGeometry::standard(), false)) {
            seen.insert(page.id);
            ++made;
            for (const PaginatedItem &item : page.items) {
                // A null QUuid would fail here, and so would one derived from a name.
                EXPECT_EQ(item.id.version(), QUuid::Random);
                EXPECT_EQ(item.id.variant(), QUuid::DCE);
                seen.insert(item.id);
                ++made;
            }
        }
    }
    // Without this floor an empty parse would pass, as 0 equals 0.
    EXPECT_GT(made, 1000);
    EXPECT_EQ(seen.size(), made);
}
