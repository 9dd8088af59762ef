// Which lines read as character cues, and what their names are.
#include "core/line_shapes/cue_shape.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

TEST(CueShape, ReadsNamesAndLeavesShotsAndWrappedActionAlone)
{
    struct Case
    {
        const char *line;
        bool expected;
    };
    const Case cases[] = {
        {"BOB", true},
        {"MRS. O'HARA (V.O.)", true},
        {"DR. NO", true},
        {"JEAN-LUC", true},
        {"ANNA - OLDER", true},
        {"BOB ^", true},
        {"A", true},
        {"THE", true},
        {"MAN IN BLACK", true},
        {"MANN IN VOICE OVER (COUSIN BRUCIE)", true},
        {"PASSER BY", true},
        {"JOSÉ", true},
        {"ジョン（声）", true},
        // Shots in capitals.
        {"INSERT - SEAT BELT AND SMOKING SIGNS", false},
        {"INSERT PHOTO", false},
        {"ANGLE ON THE DOOR", false},
        {"ANGLE - THE DOOR", false},
        {"CLOSE ON STRIKER", false},
        {"CLOSEUP - HIS HAND", false},
        {"WIDE - THE RUNWAY", false},
        {"BACK TO STRIKER", false},
        {"RUMACK'S POV", false},
        {"ELAINE'S P.O.V.", false},
        // Action hard-wrapped in capitals.
        {"WE WATCH THE", false},
        {"NIGHT, AT THE", false},
        {"HUNCHBACK GO ABOUT HIS DAY:", false},
        {"LATER,", false},
        // Not names at all.
        {"Bob", false},
        {"CUT TO:", false},
        {"INT. HOUSE", false},
        {"123", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(line_shapes::readsAsCue(QString::fromUtf8(c.line)), c.expected) << c.line;
}

TEST(CueShape, NamesLeaveOutExtensionsAndNotes)
{
    const auto name = [](const char16_t *line) { return line_shapes::cueName(line).name; };
    EXPECT_EQ(name(u"WILL (V.O.) (CONT'D)"), u"WILL"_qs);
    EXPECT_EQ(name(u"ELIZABETH[[check the spelling]]"), u"ELIZABETH"_qs);
    EXPECT_EQ(line_shapes::cueName(u"ジョン（声）（続き）").extension, u"（声）（続き）"_qs);
    EXPECT_EQ(line_shapes::forcedCaselessName(u"@京野"), std::optional(u"京野"_qs));
    EXPECT_EQ(line_shapes::forcedCaselessName(u"@Ann-Marie"), std::nullopt);
}
