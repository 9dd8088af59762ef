// The Claude model table and the cost shown before a paid run.
#include "grounding/claude_model.h"

#include "test_printers.h"

#include "enum_round_trip.h"

#include <gtest/gtest.h>

using namespace tolvex;

TEST(ClaudeModel, RawValuesAreExactApiIds)
{
    testsupport::expectRawValuesRoundTrip(allClaudeModels(), claudeModelFromRaw,
                                          {"claude-sonnet-4-5", "Claude-Sonnet-4-6", " claude-opus-4-8", "", "sonnet"});
    EXPECT_EQ(rawValue(ClaudeModel::haiku), QStringLiteral("claude-haiku-4-5-20251001"));
    EXPECT_EQ(allClaudeModels(), (std::vector{ClaudeModel::sonnet, ClaudeModel::opus, ClaudeModel::haiku}));
}

TEST(CostEstimate, DollarsAndDisplayRoundUpToTheCent)
{
    const struct
    {
        ClaudeModel model;
        int input, output;
        double dollars;
        const char *display;
    } cases[] = {
        {ClaudeModel::sonnet, 100'000, 2'000, 0.33, "≈ $0.33"},
        {ClaudeModel::opus, 100'000, 2'000, 1.65, "≈ $1.65"},
        {ClaudeModel::haiku, 1'000, 2'000, 0.011, "≈ $0.02"},
        {ClaudeModel::sonnet, 3'334, 0, 0.010002, "≈ $0.02"},
        {ClaudeModel::sonnet, 10'000, 0, 0.03, "≈ $0.03"},
        {ClaudeModel::haiku, 100, 0, 0.0001, "< $0.01"},
        {ClaudeModel::opus, 0, 0, 0, "$0.00"},
    };
    for (const auto &c : cases) {
        const CostEstimate estimate{c.model, c.input, c.output};
        EXPECT_NEAR(estimate.dollars(), c.dollars, 1e-12) << c.display;
        EXPECT_EQ(estimate.display(), QString::fromUtf8(c.display)) << c.input;
    }
}
