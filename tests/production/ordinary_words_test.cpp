// Words that tell no scene from another weigh nothing when two scene texts are compared.
#include "production/ordinary_words.h"

#include <QString>

#include <algorithm>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using SceneLikeness::OrdinaryWords;

SceneLikeness::WordPairs body(const char *text)
{
    return SceneLikeness::bodyWordsOf(QString::fromUtf8(text));
}

/// Whether two texts share a hash that tells them apart.
bool shareTelling(const OrdinaryWords &ordinary, const SceneLikeness::WordPairs &a, const SceneLikeness::WordPairs &b)
{
    const SceneLikeness::WordPairs telling = ordinary.telling(b);
    return std::ranges::any_of(ordinary.telling(a), [&](quint32 hash) { return std::ranges::binary_search(telling, hash); });
}

TEST(OrdinaryWords, TextsSharingOnlyOrdinaryWordsShareNothingThatTellsThemApart)
{
    const OrdinaryWords common;
    const OrdinaryWords speakers({QStringLiteral("ANNA"), QStringLiteral("MRS. BLAKE (V.O.)")});
    const OrdinaryWords kitchen = common.with(u"INT. KITCHEN - DAY");
    struct Case
    {
        const char *what;
        const OrdinaryWords &ordinary;
        const char *then;
        const char *now;
        bool alike;
    };
    const Case cases[] = {
        {"only \"the\" and \"on\"", common, "The kettle whistles on the stove.", "Bob pours the coffee on the table.", false},
        {"a word that tells them apart", common, "The kettle whistles on the stove.", "The kettle boils.", true},
        {"a word kept between two changed", common, "Ada chops onions.", "Ada dices the onions.", true},
        {"a speaker's name, any case", speakers, "ANNA\nThe kettle's hot.", "Anna\nNew faces tonight.", false},
        {"a speaker's name of two words", speakers, "MRS. BLAKE\nSit.", "Mrs Blake\nStand.", false},
        {"a name no one speaks tells", common, "ANNA\nThe kettle's hot.", "ANNA\nNew faces tonight.", true},
        {"the heading's place", kitchen, "Smoke fills the kitchen.", "Bob cleans the kitchen floor.", false},
        {"another heading's place tells", common, "Smoke fills the kitchen.", "Bob cleans the kitchen floor.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shareTelling(c.ordinary, body(c.then), body(c.now)), c.alike);
    }
}

// What a text keeps once ordinary words are left out: its other words, and every pair in which
// one of them stands, so that "the kettle" still tells a kettle from a stove.
TEST(OrdinaryWords, TellingHashesKeepEveryPairWithATellingWord)
{
    const OrdinaryWords speakers({QStringLiteral("ANNA")});
    EXPECT_EQ(speakers.telling(body("ANNA\nThe kettle.")).size(), 2u) << "kettle, the kettle";
    EXPECT_EQ(speakers.telling(body("ANNA\nThe.")), SceneLikeness::WordPairs());
    // A copy made before bodies were kept holds its heading: the heading's words, the start of
    // the scene and the speaker pair with each other, and only "the kettle" is left.
    const SceneLikeness::WordPairs withHeading = SceneLikeness::wordPairsOf(u"INT. KITCHEN - DAY", u"ANNA\nThe kettle.");
    EXPECT_EQ(speakers.with(u"INT. KITCHEN - DAY").telling(withHeading).size(), 1u);
    EXPECT_EQ(speakers.telling(withHeading).size(), 5u) << "the heading's pairs tell when it is not set aside";
}

// A long scene's sketch holds a sample of its hashes; with ordinary ones set aside the estimate
// still reads a revision as far more alike than another scene. A pair of two common words ("is
// there") is a phrase of the scene's: it weighs, though alone it tells nothing apart.
TEST(OrdinaryWords, ASketchOfALongSceneStillEstimatesItsTellingWords)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("the word%1 of ").arg(i);
    QString revised = text;
    revised.replace(QStringLiteral("word7 "), QStringLiteral("changed "));
    QString other;
    for (int i = 0; i < 200; ++i)
        other += QStringLiteral("the other%1 of ").arg(i);
    const OrdinaryWords common;
    const SceneLikeness::WordPairs sketch = SceneLikeness::sketchOf(SceneLikeness::bodyWordsOf(text));
    ASSERT_TRUE(SceneLikeness::isPartial(sketch));
    EXPECT_GT(common.likenessToSketch(sketch, SceneLikeness::bodyWordsOf(revised)).likeness, 0.8);
    EXPECT_LT(common.likenessToSketch(sketch, SceneLikeness::bodyWordsOf(other)).likeness, 0.05);
    EXPECT_FALSE(shareTelling(common, SceneLikeness::bodyWordsOf(text), SceneLikeness::bodyWordsOf(other)));

    const OrdinaryWords speaker({QStringLiteral("ANNA")});
    const SceneLikeness::WordPairs asked = body("ANNA\nWho is there at this hour?");
    const SceneLikeness::WordPairs askedAgain = body("ANNA\nWho is there at this time?");
    EXPECT_FALSE(shareTelling(speaker, asked, askedAgain));
    EXPECT_GT(speaker.likenessToSketch(asked, askedAgain).likeness, 0.0) << "the phrase weighs";
}

} // namespace
} // namespace tolvex
