// Where hidden text opens and closes in a script's lines: marks one inside another, marks within
// a line, and marks left without their partner, which hide nothing.
#include "core/line_shapes/boneyard_shape.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

TEST(BoneyardShape, TellsLinesThatOpenWithAMark)
{
    struct Case
    {
        const char *trimmed;
        bool opens;
    };
    const Case cases[] = {
        {"/*", true},
        {"/* cut scene", true},
        {"*/", true},
        {"*/ She runs.", true},
        {"She runs. /* cut", false},
        {"Ratio 2/*3", false},
        {"/ * spaced", false},
        {"* bullet", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line_shapes::opensWithBoneyardMark(QString::fromUtf8(c.trimmed)), c.opens) << c.trimmed;
}

TEST(BoneyardShape, FollowsNestedMarksToTheClosingOne)
{
    struct Case
    {
        const char *text;
        qsizetype from;
        int depth;
        qsizetype end;       ///< index just after the closing mark, or -1
        int depthLeft;       ///< how many stay open when none closes
    };
    const Case cases[] = {
        {"a */ b", 0, 1, 4, 0},
        {"/* a /* b */ c */ d", 2, 1, 17, 0},
        {"/* a /* b */ c", 2, 1, -1, 1},
        {"/* a /* b", 2, 1, -1, 2},
        // Two marks already open need both closings.
        {"x */ y */", 0, 2, 9, 0},
        {"no marks", 0, 1, -1, 1},
    };
    for (const Case &c : cases) {
        int depth = c.depth;
        EXPECT_EQ(line_shapes::boneyardEnd(QString::fromUtf8(c.text), c.from, depth), c.end) << c.text;
        if (c.end < 0) {
            EXPECT_EQ(depth, c.depthLeft) << c.text;
        }
    }
}

// The search runs over many units at a time: a mark counts wherever it stands, among characters
// of a mark that make none, and not where the text ends inside it.
TEST(BoneyardShape, FollowsAMarkWhereverItStands)
{
    for (qsizetype length = 2; length <= 40; ++length) {
        for (qsizetype at = 0; at + 2 <= length; ++at) {
            const auto withMark = [&](QChar filler, const char16_t *mark) {
                QString text(length, filler);
                text[at] = mark[0];
                text[at + 1] = mark[1];
                return text;
            };
            int depth = 1;
            EXPECT_EQ(line_shapes::boneyardEnd(withMark(u'a', u"*/"), 0, depth), at + 2) << length << " at " << at;
            depth = 1;
            EXPECT_EQ(line_shapes::boneyardEnd(withMark(u'*', u"*/"), 0, depth), at + 2)
                << length << " at " << at << " among stars";
            depth = 1;
            EXPECT_EQ(line_shapes::boneyardEnd(withMark(u'a', u"/*"), 0, depth), -1) << length << " at " << at;
            EXPECT_EQ(depth, 2) << length << " at " << at << ": an opening goes one deeper";
        }
        QString cut(length, u'a');
        cut.back() = u'*';
        int depth = 1;
        EXPECT_EQ(line_shapes::boneyardEnd(cut, 0, depth), -1) << length << ": a mark cut by the end";
    }
}

TEST(BoneyardShape, FindsTheOpeningALineLeavesUnclosed)
{
    struct Case
    {
        const char *line;
        qsizetype open;
        int depth;
    };
    const Case cases[] = {
        {"He waits. /* the rest", 10, 1},
        {"/* cut */ He waits. /* the rest", 20, 1},
        {"/* a /* b */", 0, 1},
        {"/* a /* b", 0, 2},
        {"/* cut */ He waits.", -1, 0},
        {"He waits.", -1, 0},
        // A closing mark alone opens nothing.
        {"He waits. */", -1, 0},
    };
    for (const Case &c : cases) {
        int depth = -1;
        EXPECT_EQ(line_shapes::unclosedBoneyardOpening(QString::fromUtf8(c.line), depth), c.open) << c.line;
        EXPECT_EQ(depth, c.depth) << c.line;
    }
}

TEST(BoneyardShape, DropsOnlyMarksThatPairWithinALine)
{
    struct Case
    {
        const char *text;
        const char *printed;
    };
    const Case cases[] = {
        {"He waits. /* a cut line */ Then goes.", "He waits.  Then goes."},
        {"/* a */ b /* c */", " b "},
        {"/* a /* b */ c */ d", " d"},
        // Marks pairing across a line break, or left alone, stay for the walk to judge.
        {"He waits. /* cut\nstill cut */ Then goes.", "He waits. /* cut\nstill cut */ Then goes."},
        {"Ratio 2/*3", "Ratio 2/*3"},
        {"closing */ alone", "closing */ alone"},
        {"/* a */\n/* b */ c", "\n c"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line_shapes::withoutBoneyardsInLines(QString::fromUtf8(c.text)), QString::fromUtf8(c.printed))
            << c.text;
    }
}
