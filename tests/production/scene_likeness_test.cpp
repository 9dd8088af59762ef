// How alike two versions of a scene read, and which scenes pair when several are alike.
#include "production/scene_likeness.h"

#include <QString>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using SceneLikeness::Candidate;
using SceneLikeness::Pairs;

SceneLikeness::WordPairs pairsOf(const char *body, const char *heading = "INT. KITCHEN - DAY")
{
    return SceneLikeness::wordPairsOf(QString::fromUtf8(heading), QString::fromUtf8(body));
}

TEST(SceneLikeness, TextsAreComparedByTheirWordsInOrder)
{
    const char *scene = "ANNA\nThe kettle is on.\n";
    struct Case
    {
        const char *name;
        SceneLikeness::WordPairs other;
        double low;
        double high;
    };
    const Case cases[] = {
        {"the same text", pairsOf(scene), 1, 1},
        {"only case, spacing and punctuation differ", pairsOf("anna -- the KETTLE   is on!"), 1, 1},
        {"one word changed", pairsOf("ANNA\nThe kettle is off.\n"), 0.5, 0.8},
        {"the same words in another order", pairsOf("ANNA\nOn is the kettle.\n"), 0.3, 0.6},
        {"another scene under the same heading", pairsOf("BEN\nToast burns.\n"), 0.2, 0.4},
        {"another heading, the same body", pairsOf(scene, "EXT. YARD - NIGHT"), 0.3, 0.6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double likeness = SceneLikeness::likeness(pairsOf(scene), c.other);
        EXPECT_GE(likeness, c.low);
        EXPECT_LE(likeness, c.high);
        EXPECT_EQ(SceneLikeness::likeness(c.other, pairsOf(scene)), likeness);
    }
}

// A sketch holds a short scene whole, and estimates a long one within what counts as equally
// alike: a long scene with a line changed still reads far more like itself than like a scene
// that shares half of its text.
TEST(SceneLikeness, ASketchEstimatesTheLikenessOfTheWholeText)
{
    const auto words = [](int from, int to) {
        QString text;
        for (int i = from; i < to; ++i)
            text += QStringLiteral("word%1 ").arg(i);
        return text;
    };
    const auto pairs = [](const QString &body) { return SceneLikeness::wordPairsOf(u"INT. HALL - NIGHT", body); };
    const SceneLikeness::WordPairs shortScene = pairs(words(0, 20));
    EXPECT_EQ(SceneLikeness::sketchOf(shortScene), shortScene);
    EXPECT_EQ(SceneLikeness::likenessToSketch(SceneLikeness::sketchOf(shortScene), pairs(words(0, 18))),
              SceneLikeness::likeness(shortScene, pairs(words(0, 18))));

    const SceneLikeness::WordPairs longScene = pairs(words(0, 1000));
    const SceneLikeness::WordPairs sketch = SceneLikeness::sketchOf(longScene);
    ASSERT_EQ(sketch.size(), SceneLikeness::sketchSize);
    for (const QString &later : {words(0, 1000), words(0, 990) + QStringLiteral("changed"), words(0, 500) + words(2000, 2500),
                                 words(3000, 4000)}) {
        const SceneLikeness::WordPairs laterPairs = pairs(later);
        EXPECT_NEAR(SceneLikeness::likenessToSketch(sketch, laterPairs), SceneLikeness::likeness(longScene, laterPairs),
                    SceneLikeness::equallyAlike);
    }
}

TEST(SceneLikeness, TheMostAlikePairFirstAndOrderOnlyAmongEquals)
{
    struct Case
    {
        const char *name;
        std::vector<Candidate> candidates;
        Pairs inOrder;
        Pairs expected;
    };
    const Case cases[] = {
        {"the likelier scene wins over heading order", {{0, 0, 0.3}, {0, 1, 0.9}}, {{0, 0}}, {{0, 1}}},
        {"heading order decides between equals", {{0, 0, 0.55}, {0, 1, 0.6}}, {{0, 0}}, {{0, 0}}},
        {"without an order, the earlier scene of equals", {{0, 1, 0.5}, {0, 0, 0.5}}, {}, {{0, 0}}},
        {"each scene pairs once, the best pair first", {{0, 0, 0.9}, {1, 0, 0.95}, {1, 1, 0.2}, {0, 1, 0.3}}, {},
         {{1, 0}, {0, 1}}},
        {"a preferred pair plainly less alike waits its turn", {{0, 0, 0.8}, {1, 0, 0.1}, {1, 1, 0.05}},
         {{1, 0}, {0, 1}}, {{0, 0}, {1, 1}}},
        {"nothing to pair", {}, {{0, 0}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SceneLikeness::pairMostAlike(c.candidates, c.inOrder), c.expected);
    }
}

// Regression: a one-liner revised by two words ("Ada chops onions." to "Ada dices the onions.",
// likeness 0.20) lost to a new one-liner that shares one word ("Ada eats toast.", 0.11): any two
// likenesses within 0.1 were called a tie, and heading order chose. A count over every word is
// as alike only when the same words were kept; an estimate from a long scene's sketch is alike
// within its error.
TEST(SceneLikeness, OrderDecidesOnlyBetweenLikenessesAlikeForTheirLength)
{
    const auto body = [](const char *text) { return SceneLikeness::bodyWordsOf(QString::fromUtf8(text)); };
    const auto candidate = [](size_t now, const SceneLikeness::Measure &measure) {
        return Candidate{0, now, measure.likeness, measure.margin};
    };
    const SceneLikeness::WordPairs onions = body("Ada chops onions.");
    const SceneLikeness::Measure toast = SceneLikeness::measure(onions, body("Ada eats toast."));
    const SceneLikeness::Measure diced = SceneLikeness::measure(onions, body("Ada dices the onions."));
    const SceneLikeness::Measure dicedAgain = SceneLikeness::measure(onions, body("Ada dices the red onions."));
    const SceneLikeness::Measure estimate{diced.likeness, SceneLikeness::equallyAlike};
    struct Case
    {
        const char *name;
        std::vector<Candidate> candidates;
        Pairs expected;   ///< heading order prefers the first scene, 0
    };
    const Case cases[] = {
        {"one word kept more wins", {candidate(0, toast), candidate(1, diced)}, {{0, 1}}},
        {"the same words kept, order decides", {candidate(0, dicedAgain), candidate(1, diced)}, {{0, 0}}},
        {"an estimate is alike within its error", {candidate(0, toast), candidate(1, estimate)}, {{0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SceneLikeness::pairMostAlike(c.candidates, {{0, 0}}), c.expected);
    }
}

} // namespace
} // namespace tolvex
