// A heading is kept with the block that follows it.
#include "core/pagination/heading_keep.h"

#include "core/pagination_engine.h"
#include "page_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using namespace tolvex::pagetest;

// Lays out short scripts with paginate and looks at which page each scene heading lands on and
// which scene index it carries. A heading goes to the next page when the block after it would not
// fit below it on the 648-point page. The index counts headings through the whole script, across
// page breaks.
TEST(HeadingKeep, HeadingMovesWithTheBlockThatFollowsIt)
{
    const FountainElement heading = element(Type::sceneHeading, QStringLiteral("EXT. ROAD - NIGHT"));
    // y = 612: heading and one action need 612 + 12 + 12 + 24 = 660, so the heading moves on.
    const auto moved = paginate({actionOfLines(51), heading, element(Type::action, QStringLiteral("Cars."))});
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1].items.front().element.type, Type::sceneHeading);
    // With nothing laid out after it, or a page break next, the heading alone fits (636).
    for (const auto &after : {std::vector<FountainElement>{},
                              std::vector<FountainElement>{element(Type::pageBreak, QString()),
                                                           element(Type::action, QStringLiteral("Cars."))}}) {
        // Built afresh for each ending, so the page break of one does not reach the other.
        std::vector<FountainElement> script = {actionOfLines(51), heading};
        script.insert(script.end(), after.begin(), after.end());
        const auto pages = paginate(script);
        EXPECT_EQ(pages[0].items.back().element.type, Type::sceneHeading);
    }
}

TEST(HeadingKeep, SceneHeadingsAreNumberedInScriptOrderAcrossPages)
{
    // The first heading and its action use 12 + 12 + 600 = 624 points. "INT. B" with its gap would
    // end at 648, leaving no room for its action, so it opens page two.
    const auto pages = paginate({element(Type::sceneHeading, QStringLiteral("INT. A")), actionOfLines(50),
                                 element(Type::sceneHeading, QStringLiteral("INT. B")), actionOfLines(50),
                                 element(Type::pageBreak, QString()),
                                 element(Type::sceneHeading, QStringLiteral("INT. C"))});
    std::vector<int> indexes;
    for (const PaginatedPage &page : pages) {
        for (const PaginatedItem &item : page.items) {
            if (item.element.type == Type::sceneHeading)
                indexes.push_back(item.sceneIndex.value_or(-1));
            else
                EXPECT_FALSE(item.sceneIndex);
        }
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pages.size(), 3u);
}
