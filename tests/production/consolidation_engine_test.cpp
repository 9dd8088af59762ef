// Location consolidation: stored groups resolved against the current slugs, the production
// location count, and suggestions by base name.
#include "production/consolidation_engine.h"
#include "production/location_consolidation_view.h"

#include "json_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Every scene is 3 eighths long, so an entry's length is three times its scene count: 2 scenes
// make 6 eighths. Totals expected in the tests rest on this.
LocationListEntry entry(const QString &name, int scenes = 1)
{
    LocationListEntry e;
    e.name = name;
    for (int i = 0; i < scenes; ++i)
        e.scenes.push_back({std::nullopt, name + QStringLiteral(" scene"), {}, {}, 3});
    return e;
}

std::vector<LocationListEntry> entries(const QStringList &names)
{
    std::vector<LocationListEntry> result;
    for (const QString &name : names)
        result.push_back(entry(name));
    return result;
}

// The keys are stored as given, without upper-casing, so that a test can also pass a key that
// matches nothing. Id and meta are not set here.
LocationGroup group(const char *name, const QStringList &keys, GroupOrigin origin = GroupOrigin::confirmed)
{
    LocationGroup g;
    g.displayName = QString::fromUtf8(name);
    g.memberKeys = keys;
    g.origin = origin;
    return g;
}

ConsolidationMap<LocationMeta> map(const QList<LocationGroup> &groups)
{
    return {groups};
}

QStringList names(const std::vector<LocationListEntry> &list)
{
    QStringList result;
    for (const LocationListEntry &e : list)
        result.append(e.name);
    return result;
}

// The slugs are already upper case, so the same text serves both as an entry's name and as the
// member key that claims it.
QStringList tenSlugs()
{
    QStringList slugs;
    for (int i = 0; i < 10; ++i)
        slugs.append(QStringLiteral("SLUG %1").arg(i));
    return slugs;
}

} // namespace

// The rule behind the table: slugs, minus the distinct slugs claimed by confirmed groups, plus the
// confirmed groups that matched something. One group of three among ten slugs gives 10 - 3 + 1 =
// 8.
TEST(LocationConsolidationView, CountsProductionLocations)
{
    const QStringList slugs = tenSlugs();
    struct Case
    {
        const char *what;
        QList<LocationGroup> groups;
        // Only groups that resolve to at least one slug are counted, so the group "Gone" gives 0
        // here.
        qsizetype confirmed;
        qsizetype suggested;
        // Slugs claimed by no group of either origin. A suggestion of two slugs lowers this to 8
        // while the production count stays 10, so the count cannot be worked out from unmapped and
        // confirmed alone.
        qsizetype unmapped;
        qsizetype productionLocations;
    };
    // When two confirmed groups share a slug, it is taken out once: slugs 0 and 1 are claimed, so
    // 10 - 2 + 2 = 10. Adding up the member lists would take out three and give 9.
    const Case cases[] = {
        {"no groups", {}, 0, 0, 10, 10},
        {"one confirmed group of three", {group("G", {slugs[0], slugs[1], slugs[2]})}, 1, 0, 7, 8},
        {"two confirmed groups", {group("G", {slugs[0], slugs[1]}), group("H", {slugs[5], slugs[6], slugs[7]})}, 2, 0, 5,
         7},
        {"suggestion only: claimed but its own location",
         {group("S", {slugs[3], slugs[4]}, GroupOrigin::suggested)}, 0, 1, 8, 10},
        {"confirmed group matching nothing", {group("Gone", {QStringLiteral("OLD BARN")})}, 0, 0, 10, 10},
        {"partly matching group", {group("G", {slugs[0], QStringLiteral("OLD BARN")})}, 1, 0, 9, 10},
        {"key not upper-cased matches nothing", {group("G", {QStringLiteral("Slug 1"), slugs[2]})}, 1, 0, 9, 10},
        // A repeated key must not take its slug out twice (the count would sink below the truth).
        {"key repeated in a group", {group("G", {slugs[0], slugs[0], slugs[0]})}, 1, 0, 9, 10},
        {"key in two confirmed groups", {group("G", {slugs[0], slugs[1]}), group("H", {slugs[1]})}, 2, 0, 8, 10},
    };
    for (const Case &c : cases) {
        const LocationConsolidationView view = LocationConsolidationBuilder::build(entries(slugs), map(c.groups));
        EXPECT_EQ(qsizetype(view.confirmed.size()), c.confirmed) << c.what;
        EXPECT_EQ(view.suggestedCount(), c.suggested) << c.what;
        EXPECT_EQ(qsizetype(view.unmapped.size()), c.unmapped) << c.what;
        EXPECT_EQ(view.slugCount, 10) << c.what;
        EXPECT_EQ(view.productionLocationCount(), c.productionLocations) << c.what;
    }
}

TEST(LocationConsolidationView, ResolvesMembersInKeyOrderAndKeepsStoredOrder)
{
    // Names come in mixed case while the keys are upper case: an entry is found by its upper-cased
    // name but keeps its own spelling.
    std::vector<LocationListEntry> list{entry(QStringLiteral("Farmhouse - Kitchen"), 2),
                                        entry(QStringLiteral("FARMHOUSE - BARN"), 1), entry(QStringLiteral("Beach"), 3),
                                        entry(QStringLiteral("Unknown / Unspecified"), 1)};
    // The keys are in another order than the entries, one matches nothing and one is repeated, so
    // each of these shows in the resolved members.
    LocationGroup farm = group("Farm", {QStringLiteral("FARMHOUSE - BARN"), QStringLiteral("NOWHERE"),
                                        QStringLiteral("FARMHOUSE - KITCHEN"), QStringLiteral("FARMHOUSE - BARN")});
    farm.meta = LocationMeta{QStringLiteral("north"), LocationTier::primary};
    const LocationGroup beach = group("Shore", {QStringLiteral("BEACH")}, GroupOrigin::suggested);
    const LocationGroup unknown = group("Misc", {QStringLiteral("UNKNOWN / UNSPECIFIED")});

    const LocationConsolidationView view = LocationConsolidationBuilder::build(list, map({beach, unknown, farm}));
    // Beach is stored first but is only a suggestion, so the confirmed list starts with Misc and
    // then Farm, in their stored order.
    ASSERT_EQ(view.confirmed.size(), 2u);
    EXPECT_EQ(view.confirmed[0].displayName, QStringLiteral("Misc"));
    const ProductionLocationGroup &resolved = view.confirmed[1];
    EXPECT_EQ(resolved.id, farm.id);
    EXPECT_EQ(resolved.meta, farm.meta);
    EXPECT_EQ(resolved.origin, GroupOrigin::confirmed);
    // Members follow the order of the keys, not of the entries. NOWHERE is skipped, and the
    // repeated key lists its entry a second time.
    EXPECT_EQ(names(resolved.members), (QStringList{QStringLiteral("FARMHOUSE - BARN"), QStringLiteral("Farmhouse - Kitchen"),
                                                    QStringLiteral("FARMHOUSE - BARN")}));
    // The repeated member counts twice in the totals: 1 + 2 + 1 = 4 scenes, and 4 times 3 eighths
    // is 12, or 1 4/8 pages.
    EXPECT_EQ(resolved.sceneCount(), 4);
    EXPECT_EQ(resolved.totalEighths(), 12);
    EXPECT_EQ(resolved.totalEighthsDisplay(), QStringLiteral("1 4/8"));
    ASSERT_EQ(view.suggested.size(), 1u);
    EXPECT_EQ(view.suggested[0].id, beach.id);
    EXPECT_TRUE(view.unmapped.empty());
    // Two confirmed groups plus four slugs, less the three distinct slugs they claim. The barn is
    // taken out once here, although the scene total above counts it twice.
    EXPECT_EQ(view.productionLocationCount(), 2 + 4 - 3);
}

TEST(LocationConsolidationView, ALaterEntryWinsAnUpperCaseTie)
{
    // A slug literally named like the bucket of scenes without a location.
    std::vector<LocationListEntry> list{entry(QStringLiteral("Unknown / Unspecified"), 1),
                                        entry(QStringLiteral("Unknown / Unspecified"), 2)};
    const LocationConsolidationView view =
        LocationConsolidationBuilder::build(list, map({group("Misc", {QStringLiteral("UNKNOWN / UNSPECIFIED")})}));
    ASSERT_EQ(view.confirmed.size(), 1u);
    ASSERT_EQ(view.confirmed[0].members.size(), 1u);
    // Both names upper-case to the same key, which can resolve to one entry only: the second, with
    // its 2 scenes.
    EXPECT_EQ(view.confirmed[0].members[0].sceneCount(), 2);
    // The entry that lost the tie is not a member, yet it is not unmapped either, since its
    // upper-cased name is claimed. It still counts in slugCount.
    EXPECT_TRUE(view.unmapped.empty());
    EXPECT_EQ(view.slugCount, 2);
}

TEST(ConsolidationEngine, BaseNameIsTheTextBeforeTheFirstSeparator)
{
    struct Case
    {
        const char *slug;
        std::optional<QString> base;
    };
    // The separator is a hyphen with a space on both sides, so FARMHOUSE-BARN stays whole. Tabs
    // and Unicode spaces around the base are trimmed but line feeds are kept, so
    // QString::trimmed(), which strips both, would not do. A base left empty gives no value.
    const Case cases[] = {
        {"FARMHOUSE - KITCHEN", QStringLiteral("FARMHOUSE")},
        {"MILL - YARD - NIGHT SIDE", QStringLiteral("MILL")},
        {"FARMHOUSE-BARN", QStringLiteral("FARMHOUSE-BARN")},
        {"FARMHOUSE", QStringLiteral("FARMHOUSE")},
        {" \t\u00a0OLD MILL\u2003 - LOFT", QStringLiteral("OLD MILL")},
        {"\nMILL\n - LOFT", QStringLiteral("\nMILL\n")},
        {" - LOFT", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConsolidationEngine::baseName(QString::fromUtf8(c.slug)), c.base) << c.slug;
}

TEST(ConsolidationEngine, CapitalizesEveryWord)
{
    struct Case
    {
        const char *text;
        const char *capitalized;
    };
    // Only whitespace starts a new word: the letter after an apostrophe or a hyphen is lower-cased
    // like the rest, and the spacing between words is kept as it was.
    const Case cases[] = {
        {"FARMHOUSE", "Farmhouse"},
        {"OLD  MILL\tLOFT", "Old  Mill\tLoft"},
        {"ST. MARY'S", "St. Mary's"},
        {"mcdonald-HOUSE", "Mcdonald-house"},
        {"ÉCOLE ÜBER", "École Über"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConsolidationEngine::capitalized(QString::fromUtf8(c.text)), QString::fromUtf8(c.capitalized)) << c.text;
}

TEST(ConsolidationEngine, SuggestsGroupsOfSlugsSharingABase)
{
    // Two bases are shared across different letter case. BEACH stands alone, and FARMHOUSE-SHED
    // has no separator, so it is its own base and does not join the Farmhouse group.
    const std::vector<LocationListEntry> list = entries(
        {QStringLiteral("Farmhouse - Kitchen"), QStringLiteral("BEACH"), QStringLiteral("OLD MILL - YARD"),
         QStringLiteral("FARMHOUSE - BARN"), QStringLiteral("Old Mill"), QStringLiteral("FARMHOUSE-SHED")});
    const QList<LocationGroup> groups = ConsolidationEngine::suggest(list);
    // Groups come in the order in which their base first appears, and a base with a single slug
    // makes none.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].displayName, QStringLiteral("Farmhouse"));
    EXPECT_EQ(groups[0].memberKeys, (QStringList{QStringLiteral("FARMHOUSE - KITCHEN"), QStringLiteral("FARMHOUSE - BARN")}));
    EXPECT_EQ(groups[1].displayName, QStringLiteral("Old Mill"));
    // A slug that is nothing but the base joins its group. Keys are upper-cased, the form in which
    // the builder looks entries up.
    EXPECT_EQ(groups[1].memberKeys, (QStringList{QStringLiteral("OLD MILL - YARD"), QStringLiteral("OLD MILL")}));
    for (const LocationGroup &g : groups) {
        EXPECT_EQ(g.origin, GroupOrigin::suggested);
        EXPECT_EQ(g.meta, LocationMeta());
        EXPECT_FALSE(g.id.isNull());
    }
    EXPECT_NE(groups[0].id, groups[1].id);

    const QList<LocationGroup> again = ConsolidationEngine::suggest(list);
    ASSERT_EQ(again.size(), 2);
    // Each call makes new ids, so a suggestion cannot be recognized by its id after suggesting
    // again.
    EXPECT_NE(again[0].id, groups[0].id);

    // A slug given twice is listed twice and alone makes a pair.
    const QList<LocationGroup> twice =
        ConsolidationEngine::groupByBaseName({QStringLiteral("BEACH"), QStringLiteral("BEACH")});
    ASSERT_EQ(twice.size(), 1);
    EXPECT_EQ(twice[0].memberKeys, (QStringList{QStringLiteral("BEACH"), QStringLiteral("BEACH")}));
    EXPECT_TRUE(ConsolidationEngine::suggest({}).isEmpty());
}

TEST(ConsolidationEngine, GroupListQuestionsLookOnlyAtConfirmedGroups)
{
    BlockGroup act{QUuid::createUuid(), QStringLiteral("Act One"), {QStringLiteral("A"), QStringLiteral("B")},
                   GroupOrigin::confirmed, BlockMeta{QStringLiteral("prep")}};
    BlockGroup idea{QUuid::createUuid(), QStringLiteral("Idea"), {QStringLiteral("C"), QStringLiteral("A")},
                    GroupOrigin::suggested, BlockMeta()};
    BlockGroup late{QUuid::createUuid(), QStringLiteral("Late"), {QStringLiteral("B")}, GroupOrigin::confirmed,
                    BlockMeta()};
    // The suggestion is placed first and holds A, so a function that failed to skip suggestions
    // would give a different answer below.
    const QList<BlockGroup> groups{idea, act, late};

    EXPECT_EQ(ConsolidationEngine::claimedKeys(groups), (QSet<QString>{QStringLiteral("A"), QStringLiteral("B")}));
    // C is claimed by the suggestion alone and so still counts as unmapped here, unlike in the
    // view's unmapped list. The order of the input is kept and the repeated D is listed once.
    EXPECT_EQ(ConsolidationEngine::unmappedKeys({QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("C"),
                                                 QStringLiteral("D"), QStringLiteral("E")},
                                                groups),
              (QStringList{QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("E")}));
    EXPECT_EQ(ConsolidationEngine::confirmedGroups(groups), (QList<BlockGroup>{act, late}));
    EXPECT_EQ(ConsolidationEngine::suggestedGroups(groups), QList<BlockGroup>{idea});
    // B is in both confirmed groups, and the first in stored order names it. A key that no
    // confirmed group holds, or that differs in case, comes back unchanged.
    EXPECT_EQ(ConsolidationEngine::displayName(QStringLiteral("B"), groups), QStringLiteral("Act One"));
    EXPECT_EQ(ConsolidationEngine::displayName(QStringLiteral("C"), groups), QStringLiteral("C"));
    EXPECT_EQ(ConsolidationEngine::displayName(QStringLiteral("b"), groups), QStringLiteral("b"));
}

TEST(ConsolidationEngine, SuggestGroupsMakesOnlySharedGroupingKeys)
{
    QStringList made;
    // A key without a grouping is left out altogether: "-x" and "-y" must not end up together as a
    // pair.
    const auto derive = [](const QString &key) -> std::optional<QString> {
        if (key.startsWith(u'-'))
            return std::nullopt;
        return key.left(1);
    };
    // Records each call, so the test can tell not only what was returned but also for which
    // groupings a group was made.
    const auto make = [&](const QString &grouping, const QStringList &keys) {
        made.append(grouping);
        return grouping + u':' + keys.join(u'+');
    };
    const QStringList result = ConsolidationEngine::suggestGroups(
        {QStringLiteral("b1"), QStringLiteral("a1"), QStringLiteral("-x"), QStringLiteral("b2"), QStringLiteral("c1"),
         QStringLiteral("a2"), QStringLiteral("-y"), QStringLiteral("b3")},
        derive, make);
    // The group for b comes first because b1 is the first key, and its later keys join it in input
    // order even with others between them.
    EXPECT_EQ(result, (QStringList{QStringLiteral("b:b1+b2+b3"), QStringLiteral("a:a1+a2")}));
    // c has one key only, so make is not even called for it.
    EXPECT_EQ(made, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}
