// The scene breakdown report: refs, per-scene categories, pull lists, background and lengths.
#include "production/scene_breakdown_report.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// The heading parts come from BreakdownEngine::analyzeHeading, so what a test expects for them
// must follow from the heading it passes. Cast and elements go in exactly as given, padding,
// blanks and duplicates included.
SceneBreakdown scene(const QString &heading, std::optional<QString> number = std::nullopt,
                     BreakdownElements elements = {}, QStringList cast = {})
{
    SceneBreakdown breakdown;
    breakdown.id = QUuid::createUuid();
    breakdown.heading = heading;
    breakdown.sceneNumber = std::move(number);
    const auto parts = BreakdownEngine::analyzeHeading(heading);
    breakdown.intExt = parts.intExt;
    breakdown.timeOfDay = parts.timeOfDay;
    breakdown.location = parts.location;
    breakdown.cast = std::move(cast);
    breakdown.elements = std::move(elements);
    return breakdown;
}

QStringList names(const std::vector<DepartmentPullItem> &items)
{
    QStringList list;
    for (const auto &item : items)
        list << item.name;
    return list;
}

QStringList ids(const std::vector<DepartmentPullList> &lists)
{
    QStringList list;
    for (const auto &department : lists)
        list << department.id;
    return list;
}

} // namespace

TEST(SceneBreakdownReport, EmptyListGivesEmptyReport)
{
    EXPECT_EQ(SceneBreakdownReportBuilder::build({}, ParsedFountain{}), SceneBreakdownReport{});
}

// Refs are worked out for the list as a whole: a number is used once spaces and tabs are stripped
// from its ends, and when nothing remains the scene's position counted from 1 stands in.
TEST(SceneBreakdownReport, RefIsTrimmedNumberOrPosition)
{
    struct Case
    {
        const char *what;
        std::optional<QString> number;
        QString ref;
    };
    // Row order is part of the data, since a row without a usable number expects its own position:
    // the blank number is third and gives 3, the empty one fourth and gives 4. The fifth row is
    // really numbered 3 and keeps it, so two scenes can share a ref.
    const Case cases[] = {
        {"no number", std::nullopt, QStringLiteral("1")},
        {"padded number", QStringLiteral(" \t12  "), QStringLiteral("12")},
        {"blank number", QStringLiteral("  "), QStringLiteral("3")},
        {"empty number", QString(), QStringLiteral("4")},
        {"number like a later position", QStringLiteral("3"), QStringLiteral("3")},
        {"line break is not trimmed", QStringLiteral("7\n"), QStringLiteral("7\n")},
    };
    std::vector<SceneBreakdown> breakdowns;
    for (const Case &c : cases)
        breakdowns.push_back(scene(QStringLiteral("INT. ROOM - DAY"), c.number));
    const QStringList refs = SceneBreakdownReportBuilder::refs(breakdowns);
    ASSERT_EQ(refs.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(refs[qsizetype(i)], cases[i].ref) << cases[i].what;
}

TEST(SceneBreakdownReport, EntriesKeepNonBlankItemsInTableOrder)
{
    // Weapons come first here but extras lead the expected categories, so the order does not come
    // from this list. Blank means only spaces and tabs: the prop made of a space and a tab is
    // dropped while the line break stays as an item, and wardrobe, left with nothing, disappears
    // as a category.
    const std::vector<SceneBreakdown> breakdowns{
        scene(QStringLiteral("EXT. YARD - NIGHT"), std::nullopt,
              {{QStringLiteral("weapons"), {QStringLiteral(" knife ")}},
               {QStringLiteral("props"), {QStringLiteral("cup"), QStringLiteral(" \t"), QStringLiteral("\n")}},
               {QStringLiteral("wardrobe"), {QStringLiteral(" "), QString()}},
               {QStringLiteral("extras"), {QStringLiteral("Crowd")}},
               {QStringLiteral("custom"), {QStringLiteral("ignored")}}},
              {QStringLiteral("ANNA"), QStringLiteral("ANNA"), QStringLiteral("  ")}),
    };
    const SceneBreakdownReport report = SceneBreakdownReportBuilder::build(breakdowns, ParsedFountain{});
    ASSERT_EQ(report.scenes.size(), 1u);
    const SceneBreakdownEntry &entry = report.scenes[0];
    EXPECT_EQ(entry.ref, QStringLiteral("1"));
    EXPECT_EQ(entry.intExt, QStringLiteral("EXT."));
    EXPECT_EQ(entry.timeOfDay, QStringLiteral("NIGHT"));
    EXPECT_EQ(entry.location, QStringLiteral("YARD"));
    // Cast is copied without any cleaning: the repeated name and the blank one both stay.
    EXPECT_EQ(entry.cast, (QStringList{QStringLiteral("ANNA"), QStringLiteral("ANNA"), QStringLiteral("  ")}));
    // A scene entry keeps the item text as written, padding around knife included; the pull list
    // checked further down trims it.
    const std::vector<SceneBreakdownCategoryItems> expected{
        {QStringLiteral("extras"), QStringLiteral("Background / Extras"), {QStringLiteral("Crowd")}},
        {QStringLiteral("props"), QStringLiteral("Props"), {QStringLiteral("cup"), QStringLiteral("\n")}},
        {QStringLiteral("weapons"), QStringLiteral("Weapons"), {QStringLiteral(" knife ")}},
    };
    EXPECT_EQ(entry.categories, expected);
    // The heading is not in the (empty) script: no length.
    EXPECT_EQ(entry.eighths, std::nullopt);

    // Cast is never a pull list; extras go to the background report only; wardrobe had only
    // blanks; an unknown id is ignored.
    EXPECT_EQ(ids(report.departments), (QStringList{QStringLiteral("props"), QStringLiteral("weapons")}));
    EXPECT_EQ(names(report.departments[1].items), QStringList{QStringLiteral("knife")});
    ASSERT_EQ(report.background.scenes.size(), 1u);
    EXPECT_EQ(report.background.scenes[0].items, QStringList{QStringLiteral("Crowd")});
}

// Items merge when they are equal after trimming and ignoring case. The first spelling met names
// the item, and refs are added in scene order.
TEST(SceneBreakdownReport, PullItemsMergeCaseAndPaddingButNotNearDuplicates)
{
    const QString props = QStringLiteral("props");
    const std::vector<SceneBreakdown> breakdowns{
        scene(QStringLiteral("INT. A - DAY"), std::nullopt, {{props, {QStringLiteral("Bottle")}}}),
        scene(QStringLiteral("INT. B - DAY"), QStringLiteral("2"),
              {{props, {QStringLiteral("bottle"), QStringLiteral("BOTTLE"), QStringLiteral("bottles")}}}),
        scene(QStringLiteral("INT. C - DAY"), std::nullopt, {{props, {QStringLiteral("\t bottle  ")}}}),
        // Same ref as the scene above: listed once.
        scene(QStringLiteral("INT. D - DAY"), QStringLiteral("3"), {{props, {QStringLiteral("Bottle")}}}),
        scene(QStringLiteral("INT. E - DAY"), std::nullopt, {{props, {QStringLiteral("ÉCLAIR")}}}),
        scene(QStringLiteral("INT. F - DAY"), std::nullopt, {{props, {QStringLiteral("éclair")}}}),
    };
    const QStringList refs = SceneBreakdownReportBuilder::refs(breakdowns);
    // Bottle collects 1 from the first scene, 2 once although the second scene has it in two
    // spellings, and 3 from the padded one. The plural is a different word and gets its own line.
    // ÉCLAIR and éclair merge, so case is folded beyond ASCII; their refs are the positions 5 and
    // 6.
    const std::vector<DepartmentPullItem> expected{
        {QStringLiteral("Bottle"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {QStringLiteral("bottles"), {QStringLiteral("2")}},
        {QStringLiteral("ÉCLAIR"), {QStringLiteral("5"), QStringLiteral("6")}},
    };
    EXPECT_EQ(SceneBreakdownReportBuilder::pullItems(breakdowns, refs, props), expected);
    EXPECT_TRUE(SceneBreakdownReportBuilder::pullItems(breakdowns, refs, QStringLiteral("sfx")).empty());
}

// The report has two views of the same extras: scenes keeps each scene's items as written, types
// merges them over all scenes the way pull items are merged.
TEST(SceneBreakdownReport, BackgroundListsScenesWithExtrasAndTheirTypes)
{
    const QString extras = QStringLiteral("extras");
    const std::vector<SceneBreakdown> breakdowns{
        scene(QStringLiteral("EXT. STREET - DAY"), std::nullopt,
              {{extras, {QStringLiteral(" Pedestrians"), QStringLiteral("  ")}}}),
        scene(QStringLiteral("INT. FLAT - NIGHT"), std::nullopt, {{extras, {QStringLiteral(" ")}}}),
        scene(QStringLiteral("EXT. STREET - NIGHT"), std::nullopt,
              {{extras, {QStringLiteral("pedestrians"), QStringLiteral("Cyclist")}}}),
    };
    const BackgroundReport report =
        SceneBreakdownReportBuilder::backgroundReport(breakdowns, SceneBreakdownReportBuilder::refs(breakdowns));
    // The second scene has only a blank extra and is left out, yet the third keeps ref 3, because
    // refs are computed from the full list before any scene is dropped.
    const std::vector<BackgroundSceneEntry> scenes{
        {QStringLiteral("1"), QStringLiteral("EXT. STREET - DAY"), QStringLiteral("EXT."), QStringLiteral("DAY"),
         {QStringLiteral(" Pedestrians")}},
        {QStringLiteral("3"), QStringLiteral("EXT. STREET - NIGHT"), QStringLiteral("EXT."), QStringLiteral("NIGHT"),
         {QStringLiteral("pedestrians"), QStringLiteral("Cyclist")}},
    };
    EXPECT_EQ(report.scenes, scenes);
    // The leading space is trimmed and the later lower-case spelling joins the first one, so
    // Pedestrians lists refs 1 and 3.
    const std::vector<DepartmentPullItem> types{
        {QStringLiteral("Pedestrians"), {QStringLiteral("1"), QStringLiteral("3")}},
        {QStringLiteral("Cyclist"), {QStringLiteral("3")}},
    };
    EXPECT_EQ(report.types, types);
}

// Scenes that return to the same heading each report their own length, and a scene whose
// heading was edited since the breakdowns were built reports none.
TEST(SceneBreakdownReport, RepeatedHeadingsReportTheirOwnLengths)
{
    // The two kitchen scenes share heading text but differ greatly in length, so a lookup by
    // heading alone would give one of them the other's length.
    QString text = QStringLiteral("INT. KITCHEN - DAY\n\nShort.\n\nEXT. YARD - DAY\n\nA dog.\n\nINT. KITCHEN - DAY\n\n");
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Line %1 of a long kitchen scene.\n\n").arg(i);
    const ParsedFountain parsed = FountainParser::parse(text);
    std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(parsed);
    ASSERT_EQ(breakdowns.size(), 3u);
    SceneBreakdownReport report = SceneBreakdownReportBuilder::build(breakdowns, parsed);
    EXPECT_EQ(report.scenes[0].eighths, 1);
    EXPECT_EQ(report.scenes[1].eighths, 1);
    ASSERT_TRUE(report.scenes[2].eighths.has_value());
    EXPECT_EQ(*report.scenes[2].eighths, 18);   // 60 one-line paragraphs, each after a blank line

    // Only the breakdown changes while the parsed script stays the same, so this heading finds no
    // match there. The ref still comes from the position.
    breakdowns[1].heading = QStringLiteral("EXT. YARD - NIGHT");
    report = SceneBreakdownReportBuilder::build(breakdowns, parsed);
    EXPECT_EQ(report.scenes[1].eighths, std::nullopt);
    EXPECT_EQ(report.scenes[1].ref, QStringLiteral("2"));
    // The last scene must keep the length a fresh build gives it: one heading that fails to match
    // may not shift the lengths of the scenes after it.
    EXPECT_EQ(report.scenes[2].eighths, SceneBreakdownReportBuilder::build(BreakdownEngine::build(parsed), parsed)
                                            .scenes[2]
                                            .eighths);
}
