// Words that tell no scene from another whatever the script (the names of who speaks, the place
// the heading names) weigh nothing when two scene texts are compared; what is common beyond them
// is counted in the script itself.
#include "production/ordinary_words.h"
#include "production/word_weights.h"

#include <QString>

#include <algorithm>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using SceneLikeness::OrdinaryWords;
using SceneLikeness::WordWeights;

SceneLikeness::WordPairs body(const char *text)
{
    return SceneLikeness::bodyWordsOf(QString::fromUtf8(text));
}

/// Weights counted over the scenes whose bodies are `texts`.
struct ScriptWeights
{
    std::vector<SceneLikeness::WordPairs> bodies;
    WordWeights weights;

    explicit ScriptWeights(std::initializer_list<const char *> texts)
    {
        for (const char *text : texts)
            bodies.push_back(body(text));
        std::vector<const SceneLikeness::WordPairs *> all;
        for (const SceneLikeness::WordPairs &pairs : bodies)
            all.push_back(&pairs);
        weights = WordWeights(all);
    }
};

/// Whether two texts share a hash that tells them apart: not set aside, and weighing.
bool shareTelling(const OrdinaryWords &ordinary, const WordWeights &weights, const SceneLikeness::WordPairs &a,
                  const SceneLikeness::WordPairs &b)
{
    const SceneLikeness::WordPairs telling = ordinary.telling(b);
    return std::ranges::any_of(ordinary.telling(a), [&](quint32 hash) {
        return weights.of(hash) > 0 && std::ranges::binary_search(telling, hash);
    });
}

TEST(OrdinaryWords, TextsSharingOnlyOrdinaryWordsShareNothingThatTellsThemApart)
{
    const OrdinaryWords none;
    const OrdinaryWords speakers({QStringLiteral("ANNA"), QStringLiteral("MRS. BLAKE (V.O.)")});
    const OrdinaryWords kitchen = none.with(u"INT. KITCHEN - DAY");
    const WordWeights even;
    // A script in which most scenes say "the" and "on".
    const ScriptWeights script{"The kettle whistles on the stove.", "Bob pours the coffee on the table.",
                               "Rain on the tin roof.", "Smoke fills the kitchen."};
    struct Case
    {
        const char *what;
        const OrdinaryWords &ordinary;
        const WordWeights &weights;
        const char *then;
        const char *now;
        bool alike;
    };
    const Case cases[] = {
        {"only \"the\" and \"on\", which most scenes hold", none, script.weights, "The kettle whistles on the stove.",
         "Bob pours the coffee on the table.", false},
        {"\"the\" and \"on\" where no scene says how common they are", none, even, "The kettle whistles on the stove.",
         "Bob pours the coffee on the table.", true},
        {"a word that tells them apart", none, script.weights, "The kettle whistles on the stove.", "The kettle boils.",
         true},
        {"a word kept between two changed", none, even, "Ada chops onions.", "Ada dices the onions.", true},
        {"a speaker's name, any case", speakers, even, "ANNA\nThe kettle's hot.", "Anna\nNew faces tonight.", false},
        {"a speaker's name of two words", speakers, even, "MRS. BLAKE\nSit.", "Mrs Blake\nStand.", false},
        {"a name no one speaks tells", none, even, "ANNA\nThe kettle's hot.", "ANNA\nNew faces tonight.", true},
        {"the heading's place", kitchen, script.weights, "Smoke fills the kitchen.", "Bob cleans kitchen floors.", false},
        {"another heading's place tells", none, script.weights, "Smoke fills the kitchen.", "Bob cleans kitchen floors.",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shareTelling(c.ordinary, c.weights, body(c.then), body(c.now)), c.alike);
    }
}

// What a text keeps once ordinary words are left out: its other words, and every pair in which
// one of them stands, so that "the kettle" still tells a kettle from a stove.
TEST(OrdinaryWords, TellingHashesKeepEveryPairWithATellingWord)
{
    const OrdinaryWords speakers({QStringLiteral("ANNA")});
    EXPECT_EQ(speakers.telling(body("ANNA\nThe kettle.")).size(), 4u) << "the, kettle, anna the, the kettle";
    EXPECT_EQ(speakers.telling(body("ANNA")), SceneLikeness::WordPairs());
    // A copy made before bodies were kept holds its heading: the heading's words, the start of
    // the scene and the speaker pair with each other, and only "anna the" and "the kettle" are
    // left.
    const SceneLikeness::WordPairs withHeading = SceneLikeness::wordPairsOf(u"INT. KITCHEN - DAY", u"ANNA\nThe kettle.");
    EXPECT_EQ(speakers.with(u"INT. KITCHEN - DAY").telling(withHeading).size(), 2u);
    EXPECT_EQ(speakers.telling(withHeading).size(), 6u) << "the heading's pairs tell when it is not set aside";
}

// A long scene's sketch holds a sample of its hashes; with what most scenes hold weighing nothing
// the estimate still reads a revision as far more alike than another scene.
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
    const SceneLikeness::WordPairs revisedWords = SceneLikeness::bodyWordsOf(revised);
    const SceneLikeness::WordPairs otherWords = SceneLikeness::bodyWordsOf(other);
    const WordWeights weights({&revisedWords, &otherWords});
    const SceneLikeness::WordPairs sketch = SceneLikeness::sketchOf(SceneLikeness::bodyWordsOf(text));
    ASSERT_TRUE(SceneLikeness::isPartial(sketch));
    EXPECT_GT(weights.compare(sketch, revisedWords).measure.likeness, 0.8);
    EXPECT_LT(weights.compare(sketch, otherWords).measure.likeness, 0.05);
    EXPECT_FALSE(shareTelling(OrdinaryWords(), weights, SceneLikeness::bodyWordsOf(text), otherWords));
}

} // namespace
} // namespace tolvex
