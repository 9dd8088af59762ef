// Which lines a boneyard on them changes, and what they read as without it.
#include "core/line_shapes/shown_line_shape.h"

#include <gtest/gtest.h>

using namespace tolvex;

TEST(ShownLineShape, TakesOutOnlyTheBoneyardsThatCloseOnTheLine)
{
    struct Case
    {
        const char *trimmed;
        std::optional<QString> shown;
    };
    const Case cases[] = {
        {"BOB /* was TOM */", u"BOB"_qs},
        {"CUT TO: /* or DISSOLVE */", u"CUT TO:"_qs},
        {"/* then */ ANNA (V.O.)", u"ANNA (V.O.)"_qs},
        {"ANNA /* a /* b */ c */ (O.S.)", u"ANNA  (O.S.)"_qs},
        // A mark that nothing on the line closes is the line's own text.
        {"BOB /* the rest", std::nullopt},
        {"Ratio 2/*3", std::nullopt},
        {"CUT TO: */", std::nullopt},
        {"BOB", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line_shapes::shownWithoutBoneyards(QString::fromUtf8(c.trimmed)), c.shown) << c.trimmed;
}
