// Telling apart scenes that repeat a heading: which scenes count as repeats and how the heading
// reads on paper.
#include "production/repeated_headings.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

SceneKey key(const char *heading, std::optional<QString> number, qint64 occurrence)
{
    return SceneKey{QString::fromUtf8(heading), std::move(number), occurrence};
}

TEST(RepeatedHeadings, OnlySameHeadingAndSameNumberCountAsRepeats)
{
    const QList<SceneKey> keys{
        key("INT. KITCHEN - DAY", std::nullopt, 0),
        key("EXT. YARD - DAY", std::nullopt, 0),
        key("INT. KITCHEN - DAY", std::nullopt, 1),
        key("INT. KITCHEN - DAY", QStringLiteral("4"), 0),   // numbered: its own scene
        key("INT. KITCHEN - DAY", QString(), 0),             // an empty number differs from none
        key("INT. KITCHEN - DAY", std::nullopt, 2),
        key("int. kitchen - day", std::nullopt, 0),           // headings compare exactly
    };
    EXPECT_EQ(RepeatedHeadings::sameHeadingCounts(keys), (QList<qint64>{3, 1, 3, 1, 1, 3, 1}));
    EXPECT_TRUE(RepeatedHeadings::sameHeadingCounts({}).isEmpty());
}

TEST(RepeatedHeadings, OnlyRepeatsAreMarked)
{
    const QString heading = QStringLiteral("INT. KITCHEN - DAY");
    EXPECT_EQ(RepeatedHeadings::distinct(heading, 0, 1), heading);
    EXPECT_EQ(RepeatedHeadings::distinct(heading, 0, 3), QStringLiteral("INT. KITCHEN - DAY (1 of 3)"));
    EXPECT_EQ(RepeatedHeadings::distinct(heading, 2, 3), QStringLiteral("INT. KITCHEN - DAY (3 of 3)"));
}

} // namespace
} // namespace tolvex
