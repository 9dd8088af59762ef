// A key that must copy a long script something else holds copies it into memory made ahead on a
// pool thread: the copy is the script exactly, of its own memory, with room for the keys after
// it, and the next room is made once one is taken.
#include "app/kit/script_room.h"

#include "wait_for.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

const QString scene = QStringLiteral("INT. HOUSE - DAY\n\nThe rain goes on.\n\n");

TEST(ScriptRoomTest, AScriptIsCopiedIntoTheRoomMadeAheadAndAnotherIsMade)
{
    const QString script = scene.repeated(20000);
    ScriptRoom room;
    EXPECT_TRUE(room.copyOf(script).isNull()) << "no room is made unasked";

    room.prepare(script.size());
    WAIT_FOR_TRUE(room.isReadyFor(script.size()), 60000);
    QString copy = room.copyOf(script);
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy, script);
    EXPECT_NE(copy.constData(), script.constData()) << "the copy is of its own";
    EXPECT_TRUE(copy.isDetached());

    // A burst of keys after it changes it where it stands.
    const QChar *at = copy.constData();
    for (int key = 0; key < 200; ++key)
        copy.insert(18, u'x');
    EXPECT_EQ(copy.constData(), at) << "the keys after the copy moved it";
    EXPECT_EQ(script, scene.repeated(20000)) << "the script copied is left as it was";

    WAIT_FOR_TRUE(room.isReadyFor(script.size()), 60000);
}

TEST(ScriptRoomTest, ARoomTooSmallForTheScriptIsNotGiven)
{
    struct Case
    {
        const char *name;
        qsizetype preparedFor;
        qsizetype copied;
        bool given;
    };
    const Case cases[] = {
        {"the same length", 100000, 100000, true},
        {"a shorter script", 100000, 50000, true},
        // Regression: made for the script as it stood, a room was refused a few keys later, and
        // another was made at every key.
        {"the script a few keys longer", 1000000, 1000003, true},
        {"the script a long paste longer", 1000000, 1020000, true},
        {"a script grown past the room", 100000, 200000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRoom room;
        room.prepare(c.preparedFor);
        WAIT_FOR_TRUE(room.isReadyFor(c.preparedFor), 60000);
        const QString script(c.copied, u'a');
        const QString copy = room.copyOf(script);
        EXPECT_EQ(!copy.isNull(), c.given);
        if (c.given)
            EXPECT_EQ(copy, script);
    }
}

} // namespace
} // namespace tolvex
