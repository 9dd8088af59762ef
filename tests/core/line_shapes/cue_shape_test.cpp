// Which lines read as character cues, and what their names are.
#include "core/line_shapes/cue_shape.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

// Fountain's own rule makes a cue of any line in capitals over text, and both other Fountain readers
// follow it. The shots, the hard-wrapped action and the quoted signs below depart from it, each for
// the real scripts named beside it; every name beside them keeps its reading.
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
        {"WE", true},
        {"MAN IN BLACK", true},
        {"MANN IN VOICE OVER (COUSIN BRUCIE)", true},
        {"PASSER BY", true},
        {"JOSÉ", true},
        {"ジョン（声）", true},
        // Lettered extras, and names that end in "AN" or a word that looks like a preposition.
        {"GUARD A", true},
        {"GUARD B", true},
        {"NURSE A (O.S.)", true},
        {"TRAN VAN AN", true},
        {"VOICE FROM BEHIND", true},
        {"MAN ACROSS", true},
        {"GIRL IN", true},
        {"POV GUY", true},
        {"WES ANDERSON", true},
        // Placeholders a template fills in with the names, as other Fountain readers have them.
        {"$HOST", true},
        {"$GUEST ^", true},
        {"$BOND.LAST", true},
        {"%GUEST%", true},
        {"{HOST}", true},
        // A nickname in quotes, the speaker of Charade's last reel.
        {"\"BARTHOLOMEW\"", true},
        // The writer's own mark of a speaker: an extension or a caret.
        {"WE WATCH THE (V.O.)", true},
        {"BACK TO BACK ^", true},
        // Shots in capitals, as Airplane! writes them over their action.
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
        // Shots of shooting scripts: the camera's "we", a point of view before what it sees, and
        // a heading broken at its dash.
        {"WE INTERCUT", false},
        {"AND WE FOLLOW", false},
        {"MARY'S POV - THE SCREENS", false},
        {"TEX'S P.O.V. \u2014 THE ROAD", false},
        {"DINING ROOM -", false},
        {"DINING ROOM \u2014", false},
        // Action hard-wrapped in capitals, as two feature scripts break it.
        {"WE WATCH THE", false},
        {"NIGHT, AT THE", false},
        {"HUNCHBACK GO ABOUT HIS DAY:", false},
        {"LATER,", false},
        // A sign or a screen quoted in capitals, as the Cyber Bob scripts write them
        // ("IGNORANCE AND DESPAIR", "YES, SERIOUSLY").
        {"\"OPEN 24 HOURS\"", false},
        {"\u201cNO VACANCY\u201d", false},
        // Not names at all.
        {"Bob", false},
        {"CUT TO:", false},
        {"INT. HOUSE", false},
        {"123", false},
        {"$100", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(line_shapes::readsAsCue(QString::fromUtf8(c.line)), c.expected) << c.line;
}

// A direction under a line the shot rule reads as a shot is the writer's mark of a speaker.
TEST(CueShape, ADirectionUnderANameMakesASpeaker)
{
    struct Case
    {
        const char *line;
        const char *below;
        bool expected;
    };
    const Case cases[] = {
        {"WE WATCH THE", "(beat)", true},
        {"INSERT - THE LETTER", "  (reading)", true},
        {"MARY'S POV - THE SCREENS", "\u0028whispering", true},
        {"BOB", "Hello.", true},
        // What stays: a shot over text or over words that open with a bracket, and no name at all.
        {"WE WATCH THE", "man walk away.", false},
        {"WE WATCH THE", "(555) 123-4567 on the door.", false},
        {"Bob", "(beat)", false},
        {"CUT TO:", "(beat)", false},
        {"INT. HOUSE", "(beat)", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(line_shapes::readsAsCueOver(QString::fromUtf8(c.line), QString::fromUtf8(c.below)), c.expected)
            << c.line << " / " << c.below;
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
