// Grouping cast rows by alias: canonical rows, alias order, group order, cycles, merged counts.
#include "core/cast_grouping.h"

#include "test_printers.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Builds small cast lists by hand and checks how CastGrouping folds rows linked through aliasOf
// into one group, and how a group's merged counts treat scenes that several rows share. The row
// helper derives its totals from the scenes it is given, so a row's own numbers agree with its
// list, and shape() turns a grouping into short strings so that a whole result, order included, is
// compared in one step. The last two tests leave grouping aside and check the row type itself: its
// tier sort and its scene keys.
CastBreakdownRow row(const QString &name, const QString &aliasOf = {}, std::vector<CastBreakdownRow::Scene> scenes = {})
{
    CastBreakdownRow result;
    result.name = name;
    result.aliasOf = aliasOf;
    for (const auto &scene : scenes)
        result.pageEighths += scene.eighths;
    // The totals are read before the move below, which leaves the parameter in an unspecified
    // state. Repeated scenes count twice here: a row listing s1 twice gets sceneCount 2 and 4
    // eighths, while its group's merged counts must be 1 and 2.
    result.sceneCount = qint64(scenes.size());
    result.scenes = std::move(scenes);
    return result;
}

/// "A" for a group without aliases, "A<-B,C" for one with.
QStringList shape(const CastGrouping &grouping)
{
    QStringList groups;
    for (const auto &group : grouping.groups) {
        QStringList aliases;
        for (const auto &alias : group.aliases)
            aliases << alias.name;
        groups << (aliases.isEmpty() ? group.canonical.name : group.canonical.name + QStringLiteral("<-") + aliases.join(u','));
    }
    return groups;
}

CastBreakdownRow::Scene scene(const QString &heading, std::optional<QString> number, qint64 eighths)
{
    // Leaves occurrence at its default; a test that needs a repeated scene sets it afterwards.
    return {heading, std::move(number), eighths};
}

} // namespace

TEST(CastGrouping, FollowsAliasLinksAmongTheRows)
{
    struct Case
    {
        const char *name;
        std::vector<CastBreakdownRow> rows;
        QStringList expected;
    };
    // A group stands where its first member stood, and links are followed to the end of the chain:
    // C to B to A gives "A<-C,B". A chain that runs into a cycle has no end, so each of its rows
    // stays a group of its own.
    const Case cases[] = {
        {"no rows", {}, {}},
        {"alias after its character", {row("A"), row("B", "A")}, {"A<-B"}},
        {"alias before its character takes the first place", {row("B", "A"), row("C"), row("A")}, {"A<-B", "C"}},
        {"chain collapses to its end, aliases in input order",
         {row("C", "B"), row("B", "A"), row("A")}, {"A<-C,B"}},
        {"two-row cycle: each row its own group", {row("A", "B"), row("B", "A")}, {"A", "B"}},
        {"self link", {row("A", "A")}, {"A"}},
        {"chain into a cycle keeps the starting row", {row("C", "B"), row("B", "A"), row("A", "B")}, {"C", "B", "A"}},
        {"names compare exactly", {row("BOB"), row("ROBERT", "bob")}, {"BOB", "ROBERT"}},
        {"link to a name without a row", {row("ROBERT", "BOBBY"), row("BOB")}, {"ROBERT", "BOB"}},
        {"trailing blank in the link is kept", {row("BOB"), row("ROBERT", "BOB ")}, {"BOB", "ROBERT"}},
        {"duplicate alias name: both rows are aliases", {row("A"), row("B", "A"), row("B", "A")}, {"A<-B,B"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shape(CastGrouping(c.rows)), c.expected) << c.name;
}

TEST(CastGrouping, KeepsRowsUnchangedAndPrefersTheLaterOfTwoSameNamedCanonicalRows)
{
    // Two rows named A compete for one group, with the alias between them; the performer shows
    // which became canonical. The earlier one is dropped from the result, not turned into an
    // alias.
    CastBreakdownRow earlier = row("A");
    earlier.performer = QStringLiteral("First");
    CastBreakdownRow later = row("A");
    later.performer = QStringLiteral("Second");
    CastBreakdownRow alias = row("B", "A", {scene("INT. HALL", std::nullopt, 3)});
    alias.performer = QStringLiteral("Stays");

    const CastGrouping grouping({earlier, alias, later});
    ASSERT_EQ(grouping.groups.size(), 1u);
    EXPECT_EQ(grouping.groups[0].canonical, later);
    ASSERT_EQ(grouping.groups[0].aliases.size(), 1u);
    EXPECT_EQ(grouping.groups[0].aliases[0], alias);
}

TEST(CastGrouping, MergedCountsTakeEachSceneKeyOnceFromItsFirstListing)
{
    struct Case
    {
        const char *name;
        std::vector<CastBreakdownRow> rows;
        qint64 sceneCount;
        qint64 pageEighths;
    };
    const auto s1 = scene("INT. ONE", QStringLiteral("1"), 2);
    const auto s2 = scene("INT. TWO", QStringLiteral("2"), 5);
    // Same key as s2 but a different length, so the total reveals which listing was used: 2 + 5 +
    // 4 = 11 with s2, 15 with this one.
    const auto s2Longer = scene("INT. TWO", QStringLiteral("2"), 9);
    const auto s3 = scene("INT. THREE", QStringLiteral("3"), 4);
    const auto unnumbered = scene("INT. TWO", std::nullopt, 7);
    auto laterKitchen = scene("INT. TWO", QStringLiteral("2"), 3);
    laterKitchen.occurrence = 1;   // a second scene with that heading and number
    const Case cases[] = {
        {"canonical first, shared scene once", {row("A", {}, {s1, s2}), row("B", "A", {s2Longer, s3})}, 3, 2 + 5 + 4},
        {"alias met before canonical still counts second", {row("B", "A", {s2Longer}), row("A", {}, {s2})}, 1, 5},
        {"scene listed twice on one row", {row("A", {}, {s1, s1})}, 1, 2},
        {"absent number is another scene", {row("A", {}, {s2, unnumbered})}, 2, 12},
        {"a repeated heading is another scene", {row("A", {}, {s2}), row("B", "A", {laterKitchen})}, 2, 8},
        {"no scenes", {row("A")}, 0, 0},
    };
    for (const Case &c : cases) {
        const CastGrouping grouping(c.rows);
        ASSERT_EQ(grouping.groups.size(), 1u) << c.name;
        EXPECT_EQ(grouping.groups[0].mergedSceneCount(), c.sceneCount) << c.name;
        EXPECT_EQ(grouping.groups[0].mergedPageEighths(), c.pageEighths) << c.name;
    }
}

TEST(CastBreakdownRow, SortByTierIsStableInDeclarationOrder)
{
    const auto tiered = [](const char *name, CastingTier tier) {
        CastBreakdownRow r = row(name);
        r.tier = tier;
        return r;
    };
    // Equal tiers are kept apart in the input, so a sort that isn't stable could swap G1 and G2 or
    // L1 and L2.
    std::vector<CastBreakdownRow> rows{tiered("G1", CastingTier::guest), tiered("L1", CastingTier::lead),
                                       tiered("G2", CastingTier::guest), tiered("U", CastingTier::unassigned),
                                       tiered("L2", CastingTier::lead), tiered("V", CastingTier::voice)};
    CastBreakdownRow::sortByTier(rows);
    QStringList names;
    for (const auto &r : rows)
        names << r.name;
    EXPECT_EQ(names, (QStringList{"L1", "L2", "G1", "G2", "V", "U"}));
}

TEST(CastBreakdownRow, SceneKeysTellAbsentFromEmptyNumbers)
{
    // QString() inside the optional is a number that is present but empty; std::nullopt is no
    // number at all.
    const CastBreakdownRow::Scene::Key absent{QStringLiteral("INT. HALL"), std::nullopt};
    const CastBreakdownRow::Scene::Key empty{QStringLiteral("INT. HALL"), QString()};
    EXPECT_NE(absent, empty);
    QSet<CastBreakdownRow::Scene::Key> keys{absent, empty};
    EXPECT_EQ(keys.size(), 2);
}
