// What a word weighs in telling a script's scenes apart, counted in the script itself.
#include "production/word_weights.h"

#include <QString>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using SceneLikeness::WordWeights;

/// The hash of `word` standing on its own in a scene's body.
quint32 wordHash(const QString &word)
{
    const SceneLikeness::WordPairs hashes = SceneLikeness::bodyWordsOf(word);
    EXPECT_EQ(hashes.size(), 1u);
    return hashes.front();
}

TEST(WordWeights, AWordWeighsLessTheMoreScenesHoldItAndNothingWhereMostDo)
{
    const QStringList french{QStringLiteral("La bouilloire siffle sur le feu."), QStringLiteral("Ada coupe les oignons pour la soupe."),
                             QStringLiteral("Bob lit le journal près de la fenêtre."), QStringLiteral("La pluie tombe sur le toit."),
                             QStringLiteral("Eve balaie.")};
    std::vector<SceneLikeness::WordPairs> bodies;
    for (const QString &text : french)
        bodies.push_back(SceneLikeness::bodyWordsOf(text));
    std::vector<const SceneLikeness::WordPairs *> all;
    for (const SceneLikeness::WordPairs &body : bodies)
        all.push_back(&body);
    const WordWeights weights(all);
    const auto weight = [&weights](const char *word) { return weights.of(wordHash(QString::fromUtf8(word))); };

    EXPECT_EQ(weight("la"), 0.0) << "four scenes of five";
    EXPECT_EQ(weight("le"), 0.0) << "three of five";
    EXPECT_GT(weight("sur"), 0.0) << "two of five";
    EXPECT_GT(weight("bouilloire"), weight("sur"));
    EXPECT_EQ(weight("café"), weight("bouilloire")) << "a word no scene holds weighs as one only one holds";

    // In a script of one scene its words are still its own.
    const SceneLikeness::WordPairs one = SceneLikeness::bodyWordsOf(u"Ada chops onions.");
    EXPECT_GT(WordWeights({&one}).of(wordHash(QStringLiteral("ada"))), 0.0);
    // In a script of two, a word both hold weighs nothing.
    const SceneLikeness::WordPairs two = SceneLikeness::bodyWordsOf(u"Ada eats toast.");
    EXPECT_EQ(WordWeights({&one, &two}).of(wordHash(QStringLiteral("ada"))), 0.0);
}

// A later text holds a share of the earlier one's own weight: one word of many is a small share,
// and so is a word the script's scenes all hold, in any language.
TEST(WordWeights, TheShareOfASceneItsRevisionHoldsIsCountedByWeight)
{
    const SceneLikeness::WordPairs kettle = SceneLikeness::bodyWordsOf(u"The kettle whistles on the stove. Nobody comes.");
    const SceneLikeness::WordPairs coffee = SceneLikeness::bodyWordsOf(u"Bob pours coffee. Nobody notices.");
    const SceneLikeness::WordPairs rewritten =
        SceneLikeness::bodyWordsOf(u"The kettle whistles and whistles on the stove. Nobody comes, so Bob lifts it.");
    const SceneLikeness::WordPairs rain = SceneLikeness::bodyWordsOf(u"Rain on the tin roof.");
    const WordWeights weights({&coffee, &rain});
    ASSERT_GT(weights.of(wordHash(QStringLiteral("nobody"))), 0.0);
    EXPECT_LT(weights.compare(kettle, coffee).share, SceneLikeness::tellingShare);
    EXPECT_GT(weights.compare(kettle, rewritten).share, 0.5);
    EXPECT_EQ(weights.compare(kettle, kettle).measure.likeness, 1.0);
    const SceneLikeness::WordPairs none;
    EXPECT_EQ(weights.compare(none, none).measure.likeness, 1.0) << "two empty texts are alike";
}

} // namespace
} // namespace tolvex
