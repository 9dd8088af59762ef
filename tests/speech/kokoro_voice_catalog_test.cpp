/*
 * Checks how voice ids become catalogue entries, how voices are written as keys, and which voices
 * are offered for an installed asset set. The tests of ids, keys and the full catalogue need no
 * files. Those of availability build a folder tree, resolve a locator on it, then add or remove
 * files before asking, so the catalogue has to see the folder as it is at the time of the query.
 */
#include "speech/kokoro_voice_catalog.h"

#include "speech/kokoro_asset_locator.h"

#include "kokoro_assets_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing::AssetTree;

namespace {

KokoroAssetLocator installedSet(const AssetTree &tree)
{
    tree.makeCompleteSet("set");
    return KokoroAssetLocator::resolve({QProcessEnvironment(), tree.path("set"), std::nullopt, tree.path("home")});
}

// Keeps the order of the groups, so comparing titles checks their order too.
QStringList titles(const std::vector<KokoroVoiceCatalog::Group> &groups)
{
    QStringList list;
    for (const auto &group : groups)
        list.append(group.title);
    return list;
}

} // namespace

TEST(KokoroVoiceCatalogTest, CatalogHoldsThirtyOneVoicesDerivedFromTheirIds)
{
    const auto &all = KokoroVoiceCatalog::entries();
    // Stops the test on a wrong count, since the lines below index up to 30.
    ASSERT_EQ(all.size(), 31u);
    EXPECT_EQ(all[0], (KokoroVoiceCatalog::Entry{{"kokoro", "af_heart"}, "Heart", "Female", "American", 0}));
    EXPECT_EQ(all[12], (KokoroVoiceCatalog::Entry{{"kokoro", "bf_isabella"}, "Isabella", "Female", "British", 12}));
    EXPECT_EQ(all[24], (KokoroVoiceCatalog::Entry{{"kokoro", "bm_george"}, "George", "Male", "British", 24}));
    EXPECT_EQ(all[30],
              (KokoroVoiceCatalog::Entry{{"kokoro", "pm_santa"}, "Santa", "Male", "Brazilian Portuguese", 30}));
    for (size_t rank = 0; rank < all.size(); ++rank)
        EXPECT_EQ(all[rank].qualityRank, static_cast<int>(rank));
}

TEST(KokoroVoiceCatalogTest, IdsThatDoNotFitTheRuleGiveNoEntry)
{
    // In turn: no name after the underscore, no underscore, an unknown first letter, an unknown
    // second letter, an underscore too early, and no id at all.
    const char *rejected[] = {"af_", "afheart", "xf_heart", "ax_heart", "a_f_x", ""};
    for (const char *id : rejected)
        EXPECT_FALSE(KokoroVoiceCatalog::entry(id, 0)) << id;
    // Capitalising has to work beyond ASCII, and one letter is enough for a name.
    EXPECT_EQ(KokoroVoiceCatalog::entry("bm_éclair", 3)->displayName, "Éclair");
    EXPECT_EQ(KokoroVoiceCatalog::entry("am_x", 3)->displayName, "X");
}

TEST(KokoroVoiceCatalogTest, VoiceKeysSplitAtTheFirstBar)
{
    struct Case
    {
        QString key;
        std::optional<Voice> voice;
    };
    // The first bar separates, so the id may hold further bars; a key with an empty side or no bar
    // gives no voice.
    const Case cases[] = {
        {"kokoro|bm_george", Voice{"kokoro", "bm_george"}},
        {"apple|com.voice|x", Voice{"apple", "com.voice|x"}},
        {"apple|", std::nullopt},
        {"|bm_george", std::nullopt},
        {"kokoro", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KokoroVoiceCatalog::parseVoiceKey(c.key), c.voice) << c.key.toStdString();
    EXPECT_EQ(KokoroVoiceCatalog::voiceKey({"kokoro", "af_sky"}), "kokoro|af_sky");
}

TEST(KokoroVoiceCatalogTest, OnlyInstalledPacksOfKnownVoicesAreOfferedAndGrouped)
{
    AssetTree tree;
    const KokoroAssetLocator locator = installedSet(tree);
    tree.makeFile("set/voices/bm_george.bin");
    tree.makeFile("set/voices/af_heart.bin");
    // This id has no catalogue entry, so three packs yield two voices.
    tree.makeFile("set/voices/zf_newcomer.bin");

    const auto installed = KokoroVoiceCatalog::availableEntries(locator);
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_EQ(installed[0].displayName, "Heart");
    EXPECT_EQ(installed[1].displayName, "George");

    const auto groups = KokoroVoiceCatalog::groupedEntries(locator);
    EXPECT_EQ(titles(groups), QStringList({"Tolvex · Female · American", "Tolvex · Male · British"}));
    EXPECT_EQ(groups[0].entries, std::vector{installed[0]});
    EXPECT_EQ(groups[1].entries, std::vector{installed[1]});
}

TEST(KokoroVoiceCatalogTest, MissingAssetsOfferNoVoiceEvenWithPacksPresent)
{
    AssetTree tree;
    const KokoroAssetLocator locator = installedSet(tree);
    tree.makeFile("set/voices/af_heart.bin");
    // One file of the set goes after the locator was resolved; without it, the pack that is still
    // there must not be offered.
    QFile::remove(tree.path("set/venv/phonemize.py"));
    EXPECT_TRUE(KokoroVoiceCatalog::availableEntries(locator).empty());
}

TEST(KokoroVoiceCatalogTest, WholeCatalogFormsSixGroupsInGenderThenLocaleOrder)
{
    const auto groups = KokoroVoiceCatalog::groupedEntries(KokoroVoiceCatalog::entries());
    EXPECT_EQ(titles(groups), QStringList({"Tolvex · Female · American", "Tolvex · Female · British",
                                           "Tolvex · Female · Brazilian Portuguese", "Tolvex · Male · American",
                                           "Tolvex · Male · British", "Tolvex · Male · Brazilian Portuguese"}));
    // The sizes add up to the 31 voices, so no entry is lost or counted twice.
    const std::vector<size_t> sizes{11, 4, 1, 9, 4, 2};
    for (size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i].entries.size(), sizes[i]) << i;
    // The group holding rank 28 stands before the one starting at rank 15, so gender and then
    // locale decide the order, not the best rank.
    EXPECT_EQ(groups[2].entries[0].qualityRank, 28);
    EXPECT_EQ(groups[3].entries.front().qualityRank, 15);
}
