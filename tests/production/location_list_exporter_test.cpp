// The location list exports: exact Markdown and CSV text on small cases, and byte for byte
// against golden files for one small script.
#include "production/location_list_exporter.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"

#include "json_fixture.h"

#include "golden_files.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

using tolvex::testing::readData;

// Builds a scene from the fields the tests vary most; the arguments come in a different order from
// the aggregate below, which takes number, heading, INT/EXT, time and eighths. The defaults give
// an unnumbered scene of one eighth with a fixed heading, so a test on times or setups is not
// influenced by the heading.
LocationListScene scene(const char *intExt, const char *time, std::optional<QString> number = std::nullopt,
                        const char *heading = "INT. ROOM - DAY", int eighths = 1)
{
    return {std::move(number), QString::fromUtf8(heading), QString::fromUtf8(intExt), QString::fromUtf8(time), eighths};
}

// Without explicit scenes an entry gets one INT./DAY scene of one eighth and no cast, which is
// enough where a test just counts locations.
LocationListEntry entry(const char *name, std::vector<LocationListScene> scenes = {scene("INT.", "DAY")},
                        const QStringList &characters = {})
{
    return {QString::fromUtf8(name), std::move(scenes), characters};
}

// A confirmed grouping with a fixed display name. Tests turn the result into a mere suggestion by
// overwriting origin, so both kinds differ in nothing but that field.
LocationGroup confirmed(const QStringList &keys)
{
    LocationGroup g;
    g.displayName = QStringLiteral("Group");
    g.memberKeys = keys;
    g.origin = GroupOrigin::confirmed;
    return g;
}

// Fills in title and author alone; the empty list test relies on the other fields staying at their
// defaults.
TitlePageInfo titled(const QString &title, const QString &author)
{
    TitlePageInfo page;
    page.title = title;
    page.author = author;
    return page;
}

/// The line after the title header of a non-empty report.
QString summaryOf(const LocationList &list, const QList<LocationGroup> &groups)
{
    // With an empty title page the report starts with the title line and a blank one, so the
    // summary has index 2. value() yields an empty string if the report is shorter, which makes
    // the comparison fail instead of reading past the end. The braces wrap the groups into the
    // consolidation map.
    return LocationListExporter::markdown(list, TitlePageInfo(), {groups}).split(u'\n').value(2);
}

} // namespace

// The fixture script with a user's edits: one scene's location cleared, one cast in lower case,
// the farmhouse slugs grouped into one production location and the beach only suggested.
TEST(LocationListExports, MatchGoldenFiles)
{
    // The list is built from the edited breakdowns, while the lengths and the title page still
    // come from the parsed script, so the edits must not change a heading or number by which
    // scenes are found.
    const ParsedFountain parsed =
        FountainParser::parse(QString::fromUtf8(readData(QStringLiteral("locations_fixture.fountain"))));
    std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(parsed);
    // Stops the test before the indexing below, which reaches up to element 5.
    ASSERT_EQ(breakdowns.size(), 6u);
    breakdowns[2].cast.append(QStringLiteral("bob"));
    // Whitespace alone counts as no location, so this scene belongs in the entry for unknown
    // locations.
    breakdowns[5].location = QStringLiteral(" \n");
    breakdowns[5].cast = {QStringLiteral("Zoe"), QStringLiteral("anna")};
    const LocationList list = LocationListBuilder::build(breakdowns, parsed);

    // The key holds a comma, so the golden files also cover a name that CSV has to quote.
    LocationGroup beach = confirmed({QStringLiteral("BEACH, NORTH END")});
    beach.origin = GroupOrigin::suggested;
    const ConsolidationMap<LocationMeta> locations{
        {confirmed({QStringLiteral("FARMHOUSE - KITCHEN"), QStringLiteral("FARMHOUSE - BARN")}), beach}};

    // The CSV takes no groups and no title page; groupings show up in the Markdown alone.
    const std::pair<const char *, QString> outputs[] = {
        {"location_list.md", LocationListExporter::markdown(list, parsed.titlePage, locations)},
        {"location_list.csv", LocationListExporter::csv(list)},
    };
    for (const auto &[file, text] : outputs)
        tolvex::testing::expectMatchesGolden(QString::fromLatin1(file), text.toUtf8());
}

TEST(LocationListExports, EmptyListSaysThereIsNothing)
{
    const LocationList empty;
    // The emphasis marks of the title are dropped before it is printed as a heading, so "*Farm*"
    // becomes "Farm". The byline puts its own asterisks around the author. Neither report ends in
    // a newline when the list is empty.
    EXPECT_EQ(LocationListExporter::markdown(empty, titled(QStringLiteral("*Farm*"), QStringLiteral("Ida")), {}),
              QStringLiteral("# Location List\n### Farm\n*by Ida*\n\n*No locations to report.*"));
    // Without title and author their lines vanish entirely, leaving one blank line between the
    // header and the message.
    EXPECT_EQ(LocationListExporter::markdown(empty, TitlePageInfo(), {}),
              QStringLiteral("# Location List\n\n*No locations to report.*"));
    // An empty list still gives the column names, without a newline at the end.
    EXPECT_EQ(LocationListExporter::csv(empty), QStringLiteral("Location,Scene Number,Heading,INT/EXT,Time,Pages,Eighths,Cast"));
}

TEST(LocationListExports, SummaryTellsHowFarSlugsAreGrouped)
{
    // Names and group keys are the same upper case letters here, so these cases test the counting
    // and not the matching of spellings.
    const LocationList three{{entry("A"), entry("B"), entry("C")}};
    const LocationList five{{entry("A"), entry("B"), entry("C"), entry("D"), entry("E")}};
    LocationGroup suggestion = confirmed({QStringLiteral("A"), QStringLiteral("B")});
    suggestion.origin = GroupOrigin::suggested;
    struct Case
    {
        const char *what;
        LocationList list;
        QList<LocationGroup> groups;
        const char *line;
    };
    // Each confirmed group replaces its member slugs by one production location: 5 slugs with one
    // pair give 5 - 2 + 1 = 4, with two pairs 5 - 4 + 2 = 3. A suggestion, or a confirmed group
    // whose keys match no slug, leaves the wording for an ungrouped list.
    const Case cases[] = {
        {"no groups", three, {},
         "*3 script locations (slug groupings; no production-location grouping confirmed yet).*"},
        {"suggestions alone", three, {suggestion},
         "*3 script locations (slug groupings; no production-location grouping confirmed yet).*"},
        {"confirmed group matching nothing", three, {confirmed({QStringLiteral("GONE")})},
         "*3 script locations (slug groupings; no production-location grouping confirmed yet).*"},
        {"one confirmed grouping", five, {confirmed({QStringLiteral("A"), QStringLiteral("B")})},
         "*5 slug-locations → 4 production locations (1 confirmed grouping). Slug groupings listed below.*"},
        {"two confirmed groupings", five,
         {confirmed({QStringLiteral("A"), QStringLiteral("B")}), confirmed({QStringLiteral("C"), QStringLiteral("D")})},
         "*5 slug-locations → 3 production locations (2 confirmed groupings). Slug groupings listed below.*"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(summaryOf(c.list, c.groups), QString::fromUtf8(c.line)) << c.what;
}

// The summary says the confirmed slug groupings are listed below; the report used to go straight
// on to the slugs without them.
TEST(LocationListExports, ConfirmedGroupingsAreListedUnderTheSummary)
{
    // The eighths are chosen so that the grouping's total needs carrying: 5 + 4 + 3 = 12 eighths,
    // printed as 1 4/8 pages.
    const LocationList list{{entry("Farmhouse - Kitchen", {scene("INT.", "DAY", std::nullopt, "INT. K", 5)}),
                             entry("Farmhouse - Barn", {scene("EXT.", "DAY", std::nullopt, "EXT. B", 4),
                                                        scene("EXT.", "NIGHT", std::nullopt, "EXT. B", 3)}),
                             entry("Beach")}};
    // The kitchen key is given twice and must count once; counted twice, the line would show 4
    // scenes and 17 eighths, 2 1/8 pages. The keys are upper case while the entries are not, so
    // matching has to ignore case, and the report prints the entry's spelling.
    LocationGroup farm = confirmed({QStringLiteral("FARMHOUSE - KITCHEN"), QStringLiteral("FARMHOUSE - BARN"),
                                    QStringLiteral("FARMHOUSE - KITCHEN")});
    farm.displayName = QStringLiteral("Miller Farm");
    LocationGroup suggestion = confirmed({QStringLiteral("BEACH")});
    suggestion.origin = GroupOrigin::suggested;
    // Five lines starting at the summary: summary, blank, section heading, the one grouping,
    // blank. The suggested beach group must not add a line between them.
    const QStringList lines =
        LocationListExporter::markdown(list, TitlePageInfo(), {{farm, suggestion}}).split(u'\n').mid(2, 5);
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("*3 slug-locations → 2 production locations (1 confirmed grouping). Slug "
                                        "groupings listed below.*"),
                         QString(),
                         QStringLiteral("## Slug Groupings"),
                         QStringLiteral("- **Miller Farm**: Farmhouse - Kitchen; Farmhouse - Barn (3 scenes, 1 4/8 pages)"),
                         QString(),
                     }));
    // Suggestions are not groupings yet: without a confirmed one there is no such section.
    EXPECT_FALSE(LocationListExporter::markdown(list, TitlePageInfo(), {{suggestion}}).contains(u"## Slug Groupings"_qs));
}

TEST(LocationListExports, SectionShowsOnlyKnownFacts)
{
    // The first scene has a blank time and the second knows neither prefix nor time, so the
    // section has no line for times of day, and none for cast. The two still differ by prefix and
    // make 2 setups. Their lengths add up to 5 + 4 = 9 eighths, or 1 1/8 pages.
    const LocationList list{{entry("Farmhouse, Kitchen",
                                   {scene("INT.", " ", QStringLiteral("1"), "INT. FARMHOUSE, KITCHEN #1#", 5),
                                    scene("", "", std::nullopt, " .KITCHEN ", 4)})}};
    // A scene without a number gets no bold part, and its heading is printed untrimmed, which
    // explains the two spaces after the last dash.
    EXPECT_EQ(LocationListExporter::markdown(list, TitlePageInfo(), {}),
              QStringLiteral("# Location List\n\n"
                             "*1 script locations (slug groupings; no production-location grouping confirmed yet).*\n\n"
                             "## Farmhouse, Kitchen\n"
                             "- **Scenes**: 2\n"
                             "- **Pages**: 1 1/8\n"
                             "- **Setups (distinct INT/EXT × time-of-day)**: 2\n\n"
                             "### Scenes\n"
                             "- **1** INT. FARMHOUSE, KITCHEN #1#\n"
                             "-  .KITCHEN \n"));
    // CSV pages are decimals, 5/8 as 0.625 and 4/8 as 0.5, next to the raw eighths. Texts go out
    // untrimmed, so the blank time stays a single space, and fields with a comma are quoted. The
    // last row ends without a newline.
    EXPECT_EQ(LocationListExporter::csv(list),
              QStringLiteral("Location,Scene Number,Heading,INT/EXT,Time,Pages,Eighths,Cast\n"
                             "\"Farmhouse, Kitchen\",1,\"INT. FARMHOUSE, KITCHEN #1#\",INT., ,0.625,5,\n"
                             "\"Farmhouse, Kitchen\",, .KITCHEN ,,,0.5,4,"));
}

TEST(LocationListExports, DistinctTimesOfDayAndSetups)
{
    // One set of scenes is run through both functions, since they treat blank times differently:
    // the list of times skips them, the setup count does not.
    struct Case
    {
        const char *what;
        std::vector<LocationListScene> scenes;
        QStringList times;
        qsizetype setups;
    };
    // Prefix and time are trimmed and compared without regard to case, and a setup is a distinct
    // pair of the two. INT./DAY, INT./NIGHT and EXT./DAY thus make 3 setups from 2 times, and two
    // scenes with nothing known share one blank pair. In the last case É (U+00C9) sorts after Z
    // (U+005A); a locale's collation would usually put it near E.
    const Case cases[] = {
        {"no scenes", {}, {}, 0},
        {"one time in three spellings", {scene("INT.", "day"), scene("INT.", "DAY"), scene("INT.", " Day \n")},
         {QStringLiteral("DAY")}, 1},
        {"blank times add nothing but are a setup", {scene("INT.", ""), scene("INT.", "  "), scene("EXT.", "NIGHT")},
         {QStringLiteral("NIGHT")}, 2},
        {"two interiors and an exterior", {scene("INT.", "DAY"), scene("INT.", "NIGHT"), scene("EXT.", "DAY")},
         {QStringLiteral("DAY"), QStringLiteral("NIGHT")}, 3},
        {"prefix spelled differently", {scene("int.", "DAY"), scene(" INT.", "DAY")}, {QStringLiteral("DAY")}, 1},
        {"nothing known", {scene("", ""), scene("", "")}, {}, 1},
        {"code point order", {scene("", "éTÉ"), scene("", "ZULU"), scene("", "DAWN")},
         {QStringLiteral("DAWN"), QStringLiteral("ZULU"), QStringLiteral("ÉTÉ")}, 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LocationListExporter::distinctTimesOfDay(c.scenes), c.times) << c.what;
        EXPECT_EQ(LocationListExporter::setupCount(c.scenes), c.setups) << c.what;
    }
}
