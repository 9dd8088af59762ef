// Where a heading's scene number stands, beside the "#" marks that are part of the heading.
#include "core/line_shapes/scene_number_shape.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

using namespace tolvex;

TEST(SceneNumberShape, TakesTheNumberBetweenTheClosingMarks)
{
    struct Case
    {
        QString heading;
        QString words;
        std::optional<QString> number;
    };
    const Case cases[] = {
        {u"INT. HOUSE - DAY #12#"_qs, u"INT. HOUSE - DAY"_qs, u"12"_qs},
        {u"INT. HOUSE - DAY #1A#"_qs, u"INT. HOUSE - DAY"_qs, u"1A"_qs},
        {u"INT. CAR - DAY # 12 #  "_qs, u"INT. CAR - DAY"_qs, u"12"_qs},
        {u"EXT. ROAD#I-1.A#"_qs, u"EXT. ROAD"_qs, u"I-1.A"_qs},
        // Only the last pair of marks, at the very end, holds the number.
        {u"INT. ROOM #4 - DAY #7#"_qs, u"INT. ROOM #4 - DAY"_qs, u"7"_qs},
        // Marks around spaces go, with no number.
        {u"EXT. ROAD - NIGHT #  #"_qs, u"EXT. ROAD - NIGHT"_qs, std::nullopt},
        // Marks elsewhere, or with nothing between them, are the heading's.
        {u"INT. ROOM #4 - DAY"_qs, u"INT. ROOM #4 - DAY"_qs, std::nullopt},
        {u"INT. HOUSE #12# LATER"_qs, u"INT. HOUSE #12# LATER"_qs, std::nullopt},
        {u"INT. HOUSE ##"_qs, u"INT. HOUSE ##"_qs, std::nullopt},
        {u"INT. HOUSE"_qs, u"INT. HOUSE"_qs, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto read = line_shapes::withoutSceneNumber(c.heading);
        EXPECT_EQ(read.heading, c.words) << c.heading.toStdString();
        EXPECT_EQ(read.number, c.number) << c.heading.toStdString();
    }
}
