// Which trimmed lines read as a forced page break.
#include "core/line_shapes/page_break_shape.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

TEST(PageBreakShape, TakesThreeMarksOrMoreAndNothingElse)
{
    struct Case
    {
        // The loop trims nothing, so a row must carry no white space at its ends.
        const char *trimmed;
        bool pageBreak;
    };
    // Three marks are the fewest that pass; "== =" has three too, but the space between them makes
    // it false.
    const Case cases[] = {
        {"===", true},
        {"==========", true},
        {"==", false},
        {"=== END", false},
        {"===x", false},
        {"== =", false},
        {"= Summary", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line_shapes::readsAsPageBreak(QString::fromUtf8(c.trimmed)), c.pageBreak) << c.trimmed;
}
