// Which lines read as scene headings, by their shape rather than their case alone.
#include "core/line_shapes/scene_heading_shape.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;
using line_shapes::HeadingReading;

TEST(SceneHeadingShape, ReadsHeadingsByTheirShape)
{
    struct Case
    {
        const char *line;
        HeadingReading expected;
    };
    const Case cases[] = {
        // Headings that stand even with action right under them.
        {"INT. HOUSE - DAY", HeadingReading::firm},
        {"INT HOUSE", HeadingReading::firm},
        {"INT.CABIN.DAY", HeadingReading::firm},
        {"EXT. 7-ELEVEN - NIGHT", HeadingReading::firm},
        {"INT./EXT. CAR - MOVING", HeadingReading::firm},
        {"I/E. CAR", HeadingReading::firm},
        {".the beach", HeadingReading::firm},
        {"int. hall - night #1#", HeadingReading::firm},
        {"int. teenager's room, computer screen, door in same place in frame", HeadingReading::firm},
        {"INT/EXT. Vehicle-Bar-Day", HeadingReading::firm},
        {"EXT. Nuit. Campement millitaire médieval.", HeadingReading::firm},
        {"int house - night", HeadingReading::firm},
        {"int hall #1#", HeadingReading::firm},
        {"EXT. CHURCH - DAY [[Shorter?]]", HeadingReading::firm},
        // A prefix typed in capitals without its full stop, over words in lower case.
        {"INT - This is not", HeadingReading::setOff},
        {"EXT Nacht", HeadingReading::setOff},
        // Prose and code that open with a prefix's letters.
        {"int the back, a cook sings.", HeadingReading::none},
        {"int count = 0;", HeadingReading::none},
        {"Ext garden", HeadingReading::none},
        {"Est. 1887, the diner sign flickers.", HeadingReading::none},
        {"Est. 1887", HeadingReading::none},
        {"EST. 1887", HeadingReading::none},
        {"int the back - a cook sings.", HeadingReading::none},
        {"Ext. 4512 rings twice.", HeadingReading::none},
        {"int. 7-eleven - night", HeadingReading::firm},
        {"INTERCUT WITH:", HeadingReading::none},
        {"Esther waits.", HeadingReading::none},
        {"INT...", HeadingReading::none},
        {"...and then", HeadingReading::none},
        {"", HeadingReading::none},
    };
    for (const auto &c : cases)
        EXPECT_EQ(line_shapes::readSceneHeading(QString::fromUtf8(c.line)), c.expected) << c.line;
}
