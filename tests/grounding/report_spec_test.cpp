// The report catalog, the prompt every report sends, and the redirect of paperwork requests.
#include "grounding/report_spec.h"

#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;

TEST(ReportCatalog, BuiltInAndCustomSpecs)
{
    // The ids are compared as a list because position matters: other tests take their report with
    // cloud()[0].
    QStringList cloudIds;
    for (const auto &spec : ReportCatalog::cloud()) {
        cloudIds << spec.id;
        EXPECT_EQ(spec.tier, ReportSpec::Tier::cloud);
        EXPECT_EQ(spec.grounding, ReportSpec::Grounding::fullScript);
    }
    EXPECT_EQ(cloudIds, (QStringList{"continuity", "structure", "voice", "character-arc"}));
    // Equal addresses show that each call returns a reference to the same list, not a new copy.
    EXPECT_EQ(&ReportCatalog::cloud(), &ReportCatalog::cloud());
    // Stops the test if the size is wrong, since the next lines index both entries.
    ASSERT_EQ(ReportCatalog::afmLight().size(), 2u);
    EXPECT_EQ(ReportCatalog::afmLight()[0].grounding, ReportSpec::Grounding::perScene);
    EXPECT_EQ(ReportCatalog::afmLight()[1].grounding, ReportSpec::Grounding::perCharacter);

    // The user's text becomes the prompt template untrimmed, with its outer spaces.
    const ReportSpec custom = ReportCatalog::custom(QStringLiteral("  a tone memo  "));
    EXPECT_EQ(custom, (ReportSpec{QStringLiteral("custom"), QStringLiteral("Custom Report"), ReportSpec::Tier::cloud,
                                  ReportSpec::Grounding::fullScript, QStringLiteral("  a tone memo  "),
                                  ReportSpec::Kind::custom}));
}

TEST(ReportPrompt, InstructionWithAndWithoutUnit)
{
    // Counts UTF-8 bytes, not characters, so changing the contract's length means updating this
    // number.
    EXPECT_EQ(ReportPrompt::honestyContract().toUtf8().size(), 419);
    const ReportSpec spec = ReportCatalog::afmLight()[0];
    const QString head = ReportPrompt::honestyContract() + QStringLiteral("\n\nReport: Scene Digest\n")
                         + spec.promptTemplate;
    EXPECT_EQ(ReportPrompt::instruction(spec), head);
    // An empty unit behaves like no unit: the "Analyze only" part is left out.
    EXPECT_EQ(ReportPrompt::instruction(spec, QString()), head);
    // A unit that has text is appended as it is, spaces included.
    EXPECT_EQ(ReportPrompt::instruction(spec, QStringLiteral(" unit ")),
              head + QStringLiteral("\n\nAnalyze only this unit:\n unit "));
}

// Matching ignores case but needs whole words: "broadcasting" does not count as "casting", nor
// "doodle" as "dood", and the plural "call sheets" finds nothing. In the second case "schedule"
// stands first in the request, yet the call sheet path is returned, so position in the text does
// not decide.
TEST(ReportPrompt, TabularRedirectMatchesWholeWordsInTableOrder)
{
    const struct
    {
        const char *request;
        std::optional<QString> path;
    } cases[] = {
        {"Make me a Call Sheet for day 3", QStringLiteral("Reports → Scheduling → Call Sheets")},
        {"a schedule and a call sheet", QStringLiteral("Reports → Scheduling → Call Sheets")},
        {"all the call sheets please", std::nullopt},
        {"callsheets", std::nullopt},
        {"the broadcasting angle", std::nullopt},
        {"casting notes for the lead", QStringLiteral("Reports → Casting")},
        {"is there a dood?", QStringLiteral("Reports → Scheduling")},
        {"doodle on the stripboards", std::nullopt},
        {"SHOT LIST for act one", QStringLiteral("Reports → Camera")},
        {"a pull list", QStringLiteral("Reports → Breakdown")},
        {"location list", QStringLiteral("Reports → Locations")},
        {"a one-page tone memo for the director", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportPrompt::tabularRedirect(QString::fromUtf8(c.request)), c.path) << c.request;
}
