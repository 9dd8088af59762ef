#include "app/cast/gender_suggestions.h"

#include "held_pool.h"
#include "wait_for.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using GenderInference::Suggestion;

std::shared_ptr<const ParsedFountain> scriptSaying(const QString &action)
{
    ParsedFountain parse;
    FountainElement element;
    element.type = FountainElementType::action;
    element.text = action;
    parse.elements.push_back(element);
    return std::make_shared<const ParsedFountain>(std::move(parse));
}

/// Suggestions that tell which script and name they were read from, counting the reads.
struct CountedReads
{
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);

    GenderSuggestions::Suggest suggest() const
    {
        return [count = count](const QString &name, const ParsedFountain &script) -> std::optional<Suggestion> {
            ++*count;
            return Suggestion{GenderOption::female, name + u':' + script.elements.front().text};
        };
    }
};

// Each visit to the tab, each edit of a profile and each return to a character asks again; the
// script is read once per character for as long as the parse is the same object.
TEST(GenderSuggestionsTest, ReadsTheScriptOncePerCharacterAndParse)
{
    for (const bool onPool : {false, true}) {
        SCOPED_TRACE(onPool ? "worked out on the pool" : "worked out at once");
        CountedReads reads;
        GenderSuggestions suggestions(nullptr, reads.suggest());
        if (onPool)
            suggestions.setPoolScriptChars(0);
        const auto parse = scriptSaying(QStringLiteral("Mrs. Alice waits."));
        suggestions.setScript(parse);
        QSignalSpy landed(&suggestions, &GenderSuggestions::landed);

        {
            testing::HeldPool held;
            const GenderSuggestionLookup first = suggestions.lookUp(QStringLiteral("ALICE"));
            EXPECT_EQ(first.pending, onPool);
            (void)suggestions.lookUp(QStringLiteral("ALICE"));
            (void)suggestions.lookUp(QStringLiteral("BOB"));
            (void)suggestions.lookUp(QStringLiteral("ALICE"));
        }
        if (onPool)
            WAIT_FOR_EQ(landed.count(), 2, 10000);
        suggestions.setScript(parse);
        const GenderSuggestionLookup again = suggestions.lookUp(QStringLiteral("ALICE"));
        EXPECT_FALSE(again.pending);
        EXPECT_EQ(again.suggestion->evidence, QStringLiteral("ALICE:Mrs. Alice waits."));
        EXPECT_EQ(reads.count->load(), 2) << "one read for each of ALICE and BOB";

        // A new parse, even one that reads the same, is read again.
        suggestions.setScript(scriptSaying(QStringLiteral("Mrs. Alice waits.")));
        (void)suggestions.lookUp(QStringLiteral("ALICE"));
        if (onPool)
            WAIT_FOR_EQ(landed.count(), 3, 10000);
        EXPECT_EQ(reads.count->load(), 3);
    }
}

// The script may change while a long one's suggestion is worked out: what lands from the old
// parse is dropped, and the character waited for is given the new parse's suggestion.
TEST(GenderSuggestionsTest, ASuggestionFromAnOlderParseIsDroppedAndTheNewOneLands)
{
    CountedReads reads;
    GenderSuggestions suggestions(nullptr, reads.suggest());
    suggestions.setPoolScriptChars(0);
    suggestions.setScript(scriptSaying(QStringLiteral("old")));
    QSignalSpy landed(&suggestions, &GenderSuggestions::landed);
    {
        testing::HeldPool held;
        EXPECT_TRUE(suggestions.lookUp(QStringLiteral("ALICE")).pending);
        suggestions.setScript(scriptSaying(QStringLiteral("new")));
    }
    WAIT_FOR_EQ(landed.count(), 1, 10000);
    ASSERT_TRUE(scriptReadPool().waitForDone(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(reads.count->load(), 2);
    ASSERT_EQ(landed.count(), 1) << "the old parse's suggestion landed too";
    EXPECT_EQ(landed[0][0].toString(), QStringLiteral("ALICE"));
    EXPECT_EQ(landed[0][1].value<std::optional<Suggestion>>()->evidence, QStringLiteral("ALICE:new"));
    EXPECT_EQ(suggestions.lookUp(QStringLiteral("ALICE")).suggestion->evidence, QStringLiteral("ALICE:new"));

    // Back to a short script while waiting: the answer comes at once, still as a landing.
    suggestions.setPoolScriptChars(1'000'000);
    {
        testing::HeldPool held;
        suggestions.setPoolScriptChars(0);
        suggestions.setScript(scriptSaying(QStringLiteral("third")));
        EXPECT_TRUE(suggestions.lookUp(QStringLiteral("BOB")).pending);
        suggestions.setPoolScriptChars(1'000'000);
        suggestions.setScript(scriptSaying(QStringLiteral("fourth")));
        ASSERT_EQ(landed.count(), 2);
        EXPECT_EQ(landed[1][1].value<std::optional<Suggestion>>()->evidence, QStringLiteral("BOB:fourth"));
    }
}

// Regression: a long script's suggestion waited behind the language-model reads of the reader
// panels, whose network requests may hold every request thread for a minute.
TEST(GenderSuggestionsTest, ALongScriptsSuggestionLandsWhileEveryRequestIsSlow)
{
    CountedReads reads;
    GenderSuggestions suggestions(nullptr, reads.suggest());
    suggestions.setPoolScriptChars(0);
    suggestions.setScript(scriptSaying(QStringLiteral("Mrs. Alice waits.")));
    QSignalSpy landed(&suggestions, &GenderSuggestions::landed);
    testing::HeldThreads slowRequests({&requestPool()});
    EXPECT_TRUE(suggestions.lookUp(QStringLiteral("ALICE")).pending);
    WAIT_FOR_EQ(landed.count(), 1, 10000);
    EXPECT_EQ(landed[0][1].value<std::optional<Suggestion>>()->evidence, QStringLiteral("ALICE:Mrs. Alice waits."));
}

} // namespace
} // namespace tolvex
