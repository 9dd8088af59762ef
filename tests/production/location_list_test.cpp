// The location list: one entry per slug location in order of first appearance, cast gathered
// and sorted, every scene measured from its own heading.
#include "production/location_list.h"

#include "core/fountain_parser.h"
#include "production/page_eighths.h"

#include "json_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// INT/EXT and time of day stay empty, because the builder groups by location and the tests that
// need the other fields set them afterwards.
SceneBreakdown breakdown(const char *heading, const char *location, const QStringList &cast = {},
                         std::optional<QString> number = std::nullopt)
{
    SceneBreakdown b;
    b.heading = QString::fromUtf8(heading);
    b.location = QString::fromUtf8(location);
    b.cast = cast;
    b.sceneNumber = std::move(number);
    return b;
}

// Keeps the order of the entries, so that comparing the result checks their order as well as their
// spelling.
QStringList names(const LocationList &list)
{
    QStringList result;
    for (const LocationListEntry &entry : list.entries)
        result.append(entry.name);
    return result;
}

// Scene order within an entry is part of what is tested; it has to follow the script.
QStringList headings(const LocationListEntry &entry)
{
    QStringList result;
    for (const LocationListScene &scene : entry.scenes)
        result.append(scene.heading);
    return result;
}

} // namespace

TEST(LocationList, NoBreakdownsGiveAnEmptyList)
{
    const LocationList list = LocationListBuilder::build({}, ParsedFountain());
    EXPECT_TRUE(list.isEmpty());
    // Equality with the named empty list shows that building from nothing leaves no placeholder
    // entry for unknown locations.
    EXPECT_EQ(list, LocationList::empty());
}

TEST(LocationList, EntriesFollowFirstAppearanceWithTheBlankOnesLast)
{
    // Locations are matched trimmed and without regard to case, and the first spelling, trimmed,
    // names the entry: the padded " Farmhouse - Kitchen\n" wins over the later upper case one.
    // Blank locations share one entry that goes last, although the first of them is the second
    // scene.
    const std::vector<SceneBreakdown> breakdowns{
        breakdown("INT. FARMHOUSE - KITCHEN - DAY", " Farmhouse - Kitchen\n"),
        breakdown("EXT. BLANK", "  \n "),
        breakdown("EXT. BEACH - DAY", "BEACH"),
        breakdown("INT. FARMHOUSE - KITCHEN - NIGHT", "FARMHOUSE - KITCHEN"),
        breakdown("INT. UNKNOWN / UNSPECIFIED", "Unknown / Unspecified"),
        breakdown("EXT. NOWHERE", ""),
        breakdown("EXT. BEACH - NIGHT", "beach"),
    };
    const LocationList list = LocationListBuilder::build(breakdowns, ParsedFountain());
    // The name appears twice on purpose. A location literally written "Unknown / Unspecified"
    // keeps its own entry in its place of appearance and is not merged with the scenes that have
    // no location.
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Farmhouse - Kitchen"), QStringLiteral("BEACH"),
                                        QStringLiteral("Unknown / Unspecified"),
                                        QStringLiteral("Unknown / Unspecified")}));
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(headings(list.entries[0]), (QStringList{QStringLiteral("INT. FARMHOUSE - KITCHEN - DAY"),
                                                      QStringLiteral("INT. FARMHOUSE - KITCHEN - NIGHT")}));
    EXPECT_EQ(headings(list.entries[1]),
              (QStringList{QStringLiteral("EXT. BEACH - DAY"), QStringLiteral("EXT. BEACH - NIGHT")}));
    EXPECT_EQ(headings(list.entries[2]), QStringList{QStringLiteral("INT. UNKNOWN / UNSPECIFIED")});
    EXPECT_EQ(headings(list.entries[3]), (QStringList{QStringLiteral("EXT. BLANK"), QStringLiteral("EXT. NOWHERE")}));
    // 7 letters, 3 characters for the spaced slash and 11 letters make 21.
    EXPECT_EQ(LocationListBuilder::unknownLocationName().size(), 21);
}

TEST(LocationList, CharactersAreDistinctAndSortedIgnoringCase)
{
    // "Ben" occurs in two scenes of the kitchen and must be listed once, while "BEN" differs in
    // case and counts as another name. The last scene has no location, yet its cast must be
    // gathered too.
    const std::vector<SceneBreakdown> breakdowns{
        breakdown("INT. A", "KITCHEN", {QStringLiteral("Ben"), QStringLiteral("carl")}),
        breakdown("INT. B", "KITCHEN", {QStringLiteral("anna"), QStringLiteral("Ben"), QStringLiteral("BEN")}),
        breakdown("INT. C", "YARD", {QStringLiteral("Dora")}),
        breakdown("INT. D", "", {QStringLiteral("Zed"), QStringLiteral("eve")}),
    };
    const LocationList list = LocationListBuilder::build(breakdowns, ParsedFountain());
    ASSERT_EQ(list.entries.size(), 3u);
    // Both spellings of Ben stay, upper case first, so every export of a script is the same.
    EXPECT_EQ(list.entries[0].characters, (QStringList{QStringLiteral("anna"), QStringLiteral("BEN"),
                                                       QStringLiteral("Ben"), QStringLiteral("carl")}));
    EXPECT_EQ(list.entries[1].characters, QStringList{QStringLiteral("Dora")});
    // By plain code points "Zed" would come before "eve"; ignoring case puts it after.
    EXPECT_EQ(list.entries[2].characters, (QStringList{QStringLiteral("eve"), QStringLiteral("Zed")}));
}

TEST(LocationList, ScenesCarryTheirBreakdownTextsUntrimmed)
{
    // Each text is padded differently, so a trim applied to any of the four fields shows up in the
    // comparison below.
    SceneBreakdown b = breakdown(" INT. KITCHEN - DAY ", "KITCHEN", {}, QStringLiteral(" 12 "));
    b.intExt = QStringLiteral(" INT.");
    b.timeOfDay = QStringLiteral("DAY ");
    const LocationList list = LocationListBuilder::build({b}, ParsedFountain());
    ASSERT_EQ(list.entries.size(), 1u);
    // The script is empty and the heading cannot be found in it, so the length falls back to 1
    // eighth.
    EXPECT_EQ(list.entries[0].scenes.front(),
              (LocationListScene{QStringLiteral(" 12 "), b.heading, b.intExt, b.timeOfDay, 1}));
}

// A heading repeated with the same number is one key per occurrence; each scene must show the
// length of its own text, not the first one's.
TEST(LocationList, RepeatedHeadingsAreMeasuredFromTheirOwnText)
{
    // Both kitchen scenes have the same heading and number but very different lengths: one word
    // against 40 paragraphs.
    QString script = QStringLiteral("INT. KITCHEN - DAY #1#\n\nShort.\n\nEXT. YARD - DAY\n\nA dog.\n\n"
                                    "INT. KITCHEN - DAY #1#\n\n");
    for (int i = 0; i < 40; ++i)
        script += QStringLiteral("She waits by the window while the rain keeps coming down.\n\n");
    const ParsedFountain parsed = FountainParser::parse(script);
    const PageEighthsCalculator lengths(parsed);
    // The breakdowns stand in script order, which is how the second kitchen is told from the
    // first. The last one has no heading in the script and joins the yard's entry.
    const std::vector<SceneBreakdown> breakdowns{
        breakdown("INT. KITCHEN - DAY", "KITCHEN", {}, QStringLiteral("1")),
        breakdown("EXT. YARD - DAY", "YARD"),
        breakdown("INT. KITCHEN - DAY", "KITCHEN", {}, QStringLiteral("1")),
        breakdown("INT. GONE - DAY", "YARD"),
    };
    const LocationList list = LocationListBuilder::build(breakdowns, parsed);
    ASSERT_EQ(list.entries.size(), 2u);
    const LocationListEntry &kitchen = list.entries[0];
    ASSERT_EQ(kitchen.scenes.size(), 2u);
    const int first = lengths.eighthsAt(0);
    // The script ends with the second kitchen's heading and its 40 paragraphs, so the heading is
    // the 41st element from the end.
    const int second = lengths.eighthsAt(parsed.elements.size() - 41);
    // If both lengths were equal, the checks below would pass even with the second scene measured
    // from the first heading.
    ASSERT_GT(second, first);
    EXPECT_EQ(kitchen.scenes[0].eighths, first);
    EXPECT_EQ(kitchen.scenes[1].eighths, second);
    EXPECT_EQ(kitchen.totalEighths(), first + second);
    EXPECT_EQ(kitchen.totalEighthsDisplay(), PageEighthsCalculator::displayString(first + second));
    // The yard's second scene names a heading the script no longer has.
    ASSERT_EQ(list.entries[1].scenes.size(), 2u);
    // A scene that cannot be measured counts as one eighth, not zero, and so still adds to the
    // location's total.
    EXPECT_EQ(list.entries[1].scenes[1].eighths, 1);
    // The overload taking a ready calculator must give the same list as the one that takes the
    // script.
    EXPECT_EQ(LocationListBuilder::build(breakdowns, lengths), list);
}

TEST(LocationList, TotalsArePlainSumsOfEighths)
{
    LocationListEntry entry;
    // The sum is 5 + 7 + 9 = 21 eighths, which is 2 whole pages and 5 eighths. Rounding each scene
    // to pages first would lose that.
    entry.scenes = {{std::nullopt, {}, {}, {}, 5}, {std::nullopt, {}, {}, {}, 7}, {std::nullopt, {}, {}, {}, 9}};
    EXPECT_EQ(entry.sceneCount(), 3);
    EXPECT_EQ(entry.totalEighths(), 21);
    EXPECT_EQ(entry.totalEighthsDisplay(), QStringLiteral("2 5/8"));
}
