// What the line under a name says of it by its own marks.
#include "core/line_shapes/under_name_shape.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;
using line_shapes::UnderName;

// A time card, a sound or a sign typed once in a speaker's shape has action under it; a name the
// script says nothing else of has words a speaker says under it.
TEST(UnderNameShape, ReadsSpeechActionAndARunOnSentence)
{
    struct Case
    {
        const char *below;
        UnderName expected;
    };
    const Case cases[] = {
        // Words a speaker says: a question, an exclamation (a shout in capitals too), the first
        // or second person, a greeting or an answer set off by its stop or comma.
        {"Catch me!", UnderName::speech},
        {"WATCH OUT!", UnderName::speech},
        {"Who's there?", UnderName::speech},
        {"I'm here.", UnderName::speech},
        {"Hold my hand.", UnderName::speech},
        {"Tell your mother.", UnderName::speech},
        {"Let\u2019s go.", UnderName::speech},
        {"Hello.", UnderName::speech},
        {"Yes, sir.", UnderName::speech},
        {"\u00BFQu\u00E9 pasa?", UnderName::speech},
        {"\u4F60\u597D\u3002", UnderName::speech},
        {"\u5728\u54EA\u91CC\uFF1F", UnderName::speech},
        // The sentence above going on, whatever follows.
        {"the gate swings shut.", UnderName::runsOn},
        {"glass.", UnderName::runsOn},
        {"dawn!", UnderName::runsOn},
        {"(555) 123-4567 on the door.", UnderName::runsOn},
        // A line of action opens with its subject; the camera's "we" is the action's.
        {"The house is dark.", UnderName::action},
        {"The sign is ignored.", UnderName::action},
        {"Someone has crossed it out.", UnderName::action},
        {"She turns away.", UnderName::action},
        {"We see the harbour.", UnderName::sentence},
        // A sentence that may be either.
        {"Sit down, please.", UnderName::sentence},
        {"Tea's ready.", UnderName::sentence},
        {"Boats at anchor.", UnderName::sentence},
        {"Nobody moves.", UnderName::action},
        {"No one moves.", UnderName::sentence},
        // A direction, the writer's own mark.
        {"(softly)", UnderName::direction},
        {"  (beat)", UnderName::direction},
        // Capitals going on with a line of action, digits, nothing.
        {"DOOR.", UnderName::other},
        {"1920", UnderName::other},
        {"", UnderName::other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(line_shapes::readUnderName(QString::fromUtf8(c.below)), c.expected) << c.below;
}
