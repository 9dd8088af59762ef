// Which lines read as transitions.
#include "core/line_shapes/transition_shape.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

TEST(TransitionShape, ReadsTransitionsAndLeavesActionAlone)
{
    struct Case
    {
        const char *line;
        bool expected;
    };
    const Case cases[] = {
        {"CUT TO:", true},
        {"  DISSOLVE TO:  ", true},
        {"LATER TO:", true},
        {"FADE OUT.", true},
        {"CUT TO BLACK.", true},
        {"FADE TO BLACK.", true},
        {"fade to black.", true},
        {"> FADE TO BLACK.", true},
        {"> cut", true},
        {"> THE END <", false},
        {"Cut to the chase:", false},
        {"FADE TO BLACK", false},
        {"TO BLACK.", false},
        {"He cuts to black.", false},
        {"", false},
        // A note beside a transition is the writer's; one that stays open is text of the line.
        {"CUT TO: [[or DISSOLVE?]]", true},
        {"[[check]] FADE OUT.", true},
        {"CUT TO: [[or DISSOLVE?", false},
        {"[[only a note]]", false},
        {"He waits [[CUT TO:]]", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(line_shapes::readsAsTransition(QString::fromUtf8(c.line)), c.expected) << c.line;
}
