// Call sheets: the day records built from the master schedule and the schedule's paperwork
// fields, cast by tier, and the Markdown, checked on small cases and against a golden file.
#include "production/call_sheet.h"
#include "production/call_sheet_exporter.h"

#include "core/fountain_inline_formatter.h"
#include "core/markdown_page_break.h"
#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/scene_key.h"
#include "production/master_schedule.h"

#include "markdown_reading.h"
#include "paperwork_fixture.h"
#include "typed_call_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;

namespace {

CastProfile tiered(CastingTier tier)
{
    CastProfile profile;
    profile.tier = tier;
    return profile;
}

// All scenes share one heading, so tests that use it can tell them apart only by their length,
// given in eighths of a page.
MasterScheduleScene masterScene(qint64 eighths)
{
    MasterScheduleScene scene;
    scene.heading = QStringLiteral("INT. ROOM - DAY");
    scene.eighths = eighths;
    return scene;
}

// The number and label are fixed values that no shoot day in these tests carries, so finding them
// on a sheet shows they came from the master schedule. The id is what links the day to its shoot
// day.
MasterScheduleDay masterDay(const QUuid &id, std::vector<MasterScheduleScene> scenes = {}, QStringList cast = {})
{
    MasterScheduleDay day;
    day.id = id;
    day.dayNumber = 4;
    day.label = QStringLiteral("Studio");
    day.scenes = std::move(scenes);
    day.cast = std::move(cast);
    return day;
}

// A day as the exporter receives it, made without the builder. The label repeats the number, so
// the heading prints just "Day 1", and the page count is ready-made text that nothing here
// recalculates.
CallSheetDay sheetDay()
{
    CallSheetDay day;
    day.dayNumber = 1;
    day.label = QStringLiteral("Day 1");
    day.pageCountDisplay = QStringLiteral("0/8");
    return day;
}

CallSheetScene sheetScene(std::optional<QString> number, const QString &intExt, const QString &location,
                          const QString &time, QStringList cast = {})
{
    CallSheetScene scene;
    scene.sceneNumber = std::move(number);
    scene.intExt = intExt;
    scene.location = location;
    scene.timeOfDay = time;
    // The heading as a writer would type it, hyphen before the time of day.
    scene.heading = (QStringList{intExt, location}.join(u' ') + (time.isEmpty() ? QString() : QStringLiteral(" - ") + time))
                        .trimmed();
    // Set by hand and unrelated to any real length. The exporter prints the text as it stands.
    scene.pageCountDisplay = QStringLiteral("1 3/8");
    scene.cast = std::move(cast);
    return scene;
}

} // namespace

TEST(CallSheetExports, MatchGoldenFile)
{
    const paperwork::Fixture f = paperwork::fixture();
    ASSERT_EQ(f.keys.size(), 5);
    // Runs the whole chain on the shared fixture: breakdowns, cast rows and shots become a master
    // schedule, then a call sheet, then Markdown. A change in any of these steps can alter the
    // golden file.
    const MasterSchedule schedule = MasterScheduleBuilder::build(f.days, f.breakdowns, f.castRows, f.shots, f.parsed);
    DocumentSettings settings;
    settings.productionCompany = QStringLiteral("Blue Door Pictures");
    settings.director = QStringLiteral("Ines Roy");
    // The schedule's days supply scenes and cast, and the fixture's own days supply date, call
    // time, address and notes. The title is reduced to plain text first, since the title page may
    // hold inline markup.
    const CallSheet sheet = CallSheetBuilder::build(schedule.days, f.days, f.profiles, settings,
                                                    FountainInlineFormatter::plainText(f.parsed.titlePage.title));
    const QByteArray actual = CallSheetExporter::markdown(sheet).toUtf8();
    tolvex::testing::expectMatchesGolden(QStringLiteral("call_sheets.md"), actual);
}

TEST(CallSheetBuilder, TakesPaperworkFieldsFromTheScheduleDayWithTheSameId)
{
    ShootDay first;
    first.date = QStringLiteral("Mon");
    first.callTime = QStringLiteral("7:00");
    first.address = QStringLiteral("Stage 2");
    first.notes = QStringLiteral("Quiet");
    // The copy keeps the id of the first day, so two shoot days match the same schedule day. Only
    // the date differs, and it shows which of them was used.
    ShootDay sameId = first;
    sameId.date = QStringLiteral("Tue");
    const ShootDay other;

    // The unrelated day stands first in the list, so the fields are evidently found by id and not
    // by position. The second schedule day has a fresh id that no shoot day shares.
    const CallSheet sheet = CallSheetBuilder::build({masterDay(first.id), masterDay(QUuid::createUuid())},
                                                    {other, first, sameId}, {}, DocumentSettings(), QStringLiteral("T"));
    ASSERT_EQ(sheet.days.size(), 2u);
    // "Mon" and not "Tue": of two shoot days with the same id, the earlier in the list wins.
    EXPECT_EQ(sheet.days[0].date, "Mon");
    EXPECT_EQ(sheet.days[0].callTime, "7:00");
    EXPECT_EQ(sheet.days[0].address, "Stage 2");
    EXPECT_EQ(sheet.days[0].notes, "Quiet");
    EXPECT_EQ(sheet.days[0].dayNumber, 4);
    EXPECT_EQ(sheet.days[0].label, "Studio");
    // A schedule day without a matching shoot day stays on the sheet, with its paperwork fields
    // unset.
    EXPECT_FALSE(sheet.days[1].date || sheet.days[1].callTime || sheet.days[1].address || sheet.days[1].notes);

    // The sheet's days come from the master schedule alone. A shoot day missing from it adds
    // nothing.
    EXPECT_TRUE(CallSheetBuilder::build({}, {first}, {}, DocumentSettings(), QString()).days.empty());
}

TEST(CallSheetBuilder, DisplaysSceneAndDayLengths)
{
    // The first day's scenes run 3 + 8 + 13 = 24 eighths, which makes exactly 3 pages. The second
    // day has no scenes.
    const CallSheet sheet = CallSheetBuilder::build(
        {masterDay(QUuid(), {masterScene(3), masterScene(8), masterScene(13)}), masterDay(QUuid())}, {}, {},
        DocumentSettings(), QString());
    ASSERT_EQ(sheet.days.size(), 2u);
    ASSERT_EQ(sheet.days[0].scenes.size(), 3u);
    EXPECT_EQ(sheet.days[0].scenes[0].pageCountDisplay, "3/8");
    // A whole number of pages drops the fraction: 8 eighths print as "1".
    EXPECT_EQ(sheet.days[0].scenes[1].pageCountDisplay, "1");
    // 13 eighths are one page of 8 and 5 left over.
    EXPECT_EQ(sheet.days[0].scenes[2].pageCountDisplay, "1 5/8");
    EXPECT_EQ(sheet.days[0].pageCountDisplay, "3");
    // Zero has a form of its own, "0/8", so a day without scenes still shows a length.
    EXPECT_EQ(sheet.days[1].pageCountDisplay, "0/8");
    EXPECT_TRUE(sheet.days[1].scenes.empty());
    EXPECT_TRUE(sheet.days[1].castByTier.empty());
}

TEST(CallSheetBuilder, GroupsTheDaysCastByTier)
{
    const CastProfiles profiles{{QStringLiteral("ALICE"), tiered(CastingTier::lead)},
                                {QStringLiteral("ZED"), tiered(CastingTier::lead)},
                                {QStringLiteral("BOB"), tiered(CastingTier::voice)},
                                {QStringLiteral("Éva"), tiered(CastingTier::guest)}};
    // The lookup table is made once from the profiles and passed to each grouping, so names are
    // upper-cased there as well as in castByTier.
    const CastTierMap tiers = CallSheetBuilder::tierByName(profiles);

    struct Case
    {
        const char *name;
        QStringList cast;
        // Groups follow the tier order and tiers without cast are left out. Names keep the
        // spelling given in the day's cast: "bob" finds the profile BOB but is listed as "bob". A
        // name without a profile goes to unassigned. Inside a group the order is by code point,
        // hence Amy, ZOE, ZOE, zoe, and repeated names are not merged.
        std::vector<CallSheetCastGroup> expected;
    };
    const Case cases[] = {
        {"no cast", {}, {}},
        {"profiles and a stranger", {"ZED", "bob", "ALICE", "CARL"},
         {{CastingTier::lead, {"ALICE", "ZED"}}, {CastingTier::voice, {"bob"}}, {CastingTier::unassigned, {"CARL"}}}},
        {"full upper-casing finds the profile", {"éva"}, {{CastingTier::guest, {"éva"}}}},
        {"code point order, duplicates kept", {"zoe", "ZOE", "Amy", "ZOE"},
         {{CastingTier::unassigned, {"Amy", "ZOE", "ZOE", "zoe"}}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CallSheetBuilder::castByTier(c.cast, tiers), c.expected) << c.name;
}

TEST(CallSheetBuilder, TierMapKeysAreUpperCasedAndTheFirstNameWins)
{
    // BOB and Bob fall on the same key, and the tier of the first one, lead, is kept.
    const CastProfiles profiles{{QStringLiteral("BOB"), tiered(CastingTier::lead)},
                                {QStringLiteral("Bob"), tiered(CastingTier::guest)},
                                {QStringLiteral("straße"), tiered(CastingTier::featured)}};
    const CastTierMap tiers = CallSheetBuilder::tierByName(profiles);
    // Three profiles leave two keys.
    EXPECT_EQ(tiers.size(), 2);
    EXPECT_EQ(tiers.value(QStringLiteral("BOB")), CastingTier::lead);
    // Upper-casing turns ß into SS, so the key is a letter longer than the name. A cast member
    // written in capitals as STRASSE is found this way.
    EXPECT_EQ(tiers.value(QStringLiteral("STRASSE")), CastingTier::featured);
}

TEST(CallSheetExporter, HeaderAndCreditLine)
{
    struct Case
    {
        const char *name;
        // Filled in member order: title, production company, director, days. A field holding only
        // blanks counts as absent and takes its separator with it, but a title with text keeps its
        // leading blanks, which is why three spaces follow the dash in the second case.
        CallSheet sheet;
        QString expected;
    };
    const Case cases[] = {
        {"nothing at all", {QStringLiteral(" \t"), {}, {}, {}},
         QStringLiteral("# Call Sheets\n\n*No shooting days scheduled.*")},
        {"title with leading blanks kept", {QStringLiteral("  Pilot"), {}, {}, {}},
         QStringLiteral("# Call Sheets \u2014   Pilot\n\n*No shooting days scheduled.*")},
        {"director only", {{}, QStringLiteral(" "), QStringLiteral("Ines Roy"), {}},
         QStringLiteral("# Call Sheets\nDir. Ines Roy\n\n*No shooting days scheduled.*")},
        {"company and director", {QStringLiteral("Pilot"), QStringLiteral("Blue Door"), QStringLiteral("Ines"), {}},
         QStringLiteral("# Call Sheets \u2014 Pilot\nBlue Door \u00B7 Dir. Ines\n\n*No shooting days scheduled.*")},
        {"one day", {QStringLiteral("Pilot"), {}, {}, {sheetDay()}},
         QStringLiteral("# Call Sheets \u2014 Pilot\n\n## Day 1\n**Pages:** 0/8 \u00B7 **0** scenes")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CallSheetExporter::markdown(c.sheet), c.expected) << c.name;
}

TEST(CallSheetExporter, EveryNumberedDayHeadingShowsItsNumber)
{
    struct Case
    {
        const char *name;
        // Zero stands for a day without a number, and its heading is the label alone.
        qint64 number;
        QString label;
        // The number is put in front unless the label already says the same, compared without
        // regard to letter case; then the label prints as typed. "Day 3" on day 5 is a different
        // number, so both are shown.
        QString heading;
    };
    const Case cases[] = {
        {"label is the number", 1, QStringLiteral("Day 1"), QStringLiteral("Day 1")},
        {"label names the day", 4, QStringLiteral("Studio"), QStringLiteral("Day 4 \u2014 Studio")},
        {"label in other letter case", 2, QStringLiteral("DAY 2"), QStringLiteral("DAY 2")},
        {"label of another number", 5, QStringLiteral("Day 3"), QStringLiteral("Day 5 \u2014 Day 3")},
        {"blank label", 6, QStringLiteral(" "), QStringLiteral("Day 6")},
        {"no number", 0, QStringLiteral("Pickups"), QStringLiteral("Pickups")},
    };
    for (const Case &c : cases) {
        // The day has no date, so the first line of its block is the heading and nothing more. A
        // date would be added after it.
        CallSheetDay day = sheetDay();
        day.dayNumber = c.number;
        day.label = c.label;
        EXPECT_EQ(CallSheetExporter::dayHeading(day), c.heading) << c.name;
        EXPECT_EQ(CallSheetExporter::dayBlock(day).split(u'\n').first(), QStringLiteral("## ") + c.heading) << c.name;
    }
}

TEST(CallSheetExporter, EveryDayAfterTheFirstFollowsAPageBreak)
{
    CallSheet sheet;
    // Three days are needed to see a break before the middle day as well as before the last.
    sheet.days = {sheetDay(), sheetDay(), sheetDay()};
    const QStringList lines = CallSheetExporter::markdown(sheet).split(u'\n');
    QList<qsizetype> headings;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(u"## "))
            headings << i;
    }
    // Guards the indexing below. The title line always precedes the first day, so the line above a
    // heading exists for all three.
    ASSERT_EQ(headings.size(), 3);
    EXPECT_FALSE(MarkdownPageBreak::isBreak(lines.at(headings.at(0) - 1)));
    // The break has to be on the line directly above the heading.
    EXPECT_TRUE(MarkdownPageBreak::isBreak(lines.at(headings.at(1) - 1)));
    EXPECT_TRUE(MarkdownPageBreak::isBreak(lines.at(headings.at(2) - 1)));
}

TEST(CallSheetExporter, DayBlockPrintsOnlyTheFieldsThatCount)
{
    CallSheetDay full = sheetDay();
    full.date = QStringLiteral("Mon 3 June");
    full.callTime = QStringLiteral("18:00");
    full.address = QStringLiteral("12 Elm St");
    // The line break in the note is kept, so the note takes two lines in the block.
    full.notes = QStringLiteral("Rain gear.\nQuiet on set.");
    full.locations = {QStringLiteral("DINER"), QStringLiteral("LOT")};
    full.pageCountDisplay = QStringLiteral("1 3/8");
    full.scenes = {sheetScene(QStringLiteral("12"), QStringLiteral("INT."), QStringLiteral("KITCHEN"),
                              QStringLiteral("NIGHT"), {QStringLiteral("ALICE"), QStringLiteral("BOB")})};
    // Set by hand and not derived from the scene's cast: the exporter prints the groups it is
    // given.
    full.castByTier = {{CastingTier::guest, {QStringLiteral("ALICE")}}, {CastingTier::voice, {QStringLiteral("BOB")}}};

    // Fields of blanks only are skipped like missing ones. The address is the only real value
    // here, so its line must begin with "Location" and no separator in front.
    CallSheetDay blanks = sheetDay();
    blanks.date = QStringLiteral("  ");
    blanks.callTime = QStringLiteral("\t");
    blanks.address = QStringLiteral("Stage 2");
    blanks.notes = QStringLiteral(" ");

    struct Case
    {
        const char *name;
        CallSheetDay day;
        QStringList lines;
    };
    const Case cases[] = {
        {"everything", full,
         {"## Day 1 \u2014 Mon 3 June", "**Call:** 18:00 \u00B7 **Location:** 12 Elm St",
          "**Pages:** 1 3/8 \u00B7 **1** scene \u00B7 **Locations:** DINER, LOT", "", "### Scenes",
          "- **12** \u00B7 INT. KITCHEN - NIGHT \u00B7 1 3/8 \u00B7 ALICE, BOB", "", "### Cast",
          "- **Guest Star:** ALICE", "- **Voice Only:** BOB", "", "### Notes", "Rain gear.", "Quiet on set."}},
        {"blank date, call and notes", blanks, {"## Day 1", "**Location:** Stage 2", "**Pages:** 0/8 \u00B7 **0** scenes"}},
    };
    // Comparing lines shows which one differs, and also rules out a trailing line break, which
    // would add an empty last item.
    for (const Case &c : cases)
        EXPECT_EQ(CallSheetExporter::dayBlock(c.day).split(u'\n'), c.lines) << c.name;
}

// A day note typed as "## Second unit call" came out of the call sheet as a heading, "- Bring ID"
// as an item, "**Fee**: open" in bold and "<!-- keep this -->" not at all; a company named
// "# Blue Door" became a title.
TEST(CallSheetExporter, AMarkdownViewerShowsWhatTheWriterTypedAsTyped)
{
    // The Markdown is read back into blocks, so the checks concern what a reader sees and leave
    // open how the exporter escapes the text.
    const QList<tolvex::testing::MarkdownBlock> blocks =
        tolvex::testing::markdownBlocks(CallSheetExporter::markdown(tolvex::testing::typedCallSheet()));
    // The positions matter: 0 is the credit line, 1 the day heading, 2 and 3 the call line and the
    // rest of the address, 4 the title above the notes, and from 5 on the lines of the notes.
    const QStringList expected = tolvex::testing::typedCallSheetLines();
    // Finds the first block with exactly this text once runs of white space are collapsed, or
    // gives -1. Both returns must be qsizetype, or the lambda's return type cannot be deduced.
    const auto at = [&](const QString &text) {
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            if (blocks.at(i).text.simplified() == text)
                return i;
        }
        return qsizetype(-1);
    };
    // Lists all blocks with their kind for the failure messages, as a text that was not found says
    // little by itself.
    const auto shown = [&] {
        QStringList texts;
        for (const tolvex::testing::MarkdownBlock &block : blocks)
            texts << block.kind + u": "_qs + block.text;
        return texts.join(u'\n').toStdString();
    };

    const qsizetype credit = at(expected.at(0));
    // Fatal, because -1 would be used as an index on the next line.
    ASSERT_GE(credit, 0) << shown();
    EXPECT_EQ(blocks.at(credit).kind, u"paragraph"_qs);
    EXPECT_FALSE(blocks.at(credit).styled);
    const qsizetype heading = at(expected.at(1));
    ASSERT_GE(heading, 0) << shown();
    EXPECT_EQ(blocks.at(heading).kind, u"heading"_qs);
    EXPECT_FALSE(blocks.at(heading).styled);
    // A viewer runs a paragraph's lines together: the address's second line stays in its paragraph.
    const QString callAndAddress = expected.at(2) + u' ' + expected.at(3);
    // Only the start is compared, since the line with the page count follows without a blank line
    // and joins the same paragraph.
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const tolvex::testing::MarkdownBlock &block) {
        return block.kind == u"paragraph"_qs && block.text.simplified().startsWith(callAndAddress);
    })) << shown();

    const qsizetype notes = at(expected.at(4));
    ASSERT_GE(notes, 0) << shown();
    const QStringList noteLines = expected.mid(5);
    // The notes close the sheet, so the blocks after their title must be these lines and no more.
    // The equal count also keeps the index in the loop within range.
    ASSERT_EQ(blocks.size() - notes - 1, noteLines.size()) << shown();
    for (qsizetype i = 0; i < noteLines.size(); ++i) {
        const tolvex::testing::MarkdownBlock &block = blocks.at(notes + 1 + i);
        EXPECT_EQ(block.text.simplified(), noteLines.at(i));
        // Each line of the notes must be a paragraph of its own, so one read as a heading or list
        // item fails here, and one read as bold fails on the next check.
        EXPECT_EQ(block.kind, u"paragraph"_qs) << noteLines.at(i).toStdString();
        EXPECT_FALSE(block.styled) << noteLines.at(i).toStdString();
    }
}

// A call sheet printed "INT. GALLEY \u2014 DAY" for a scene the script heads "INT. GALLEY - DAY".
TEST(CallSheetExporter, SceneLineJoinsTheKnownPartsWithTheHeadingAsWritten)
{
    CallSheetScene galley = sheetScene(std::nullopt, "INT.", "GALLEY", "DAY");
    // No part was recognised in this heading, so only its full text is left to print.
    CallSheetScene unparsed = sheetScene(std::nullopt, {}, {}, {});
    unparsed.heading = QStringLiteral("GALLEY, LATER");
    CallSheetScene bare = sheetScene(std::nullopt, "INT.", "ROOF", "DAY");
    // Without heading text the line is put together from the parts. That is the one case where the
    // exporter chooses the dash itself, and it uses an em dash.
    bare.heading.clear();
    struct Case
    {
        const char *name;
        CallSheetScene scene;
        // Fields are joined with a middle dot, and an absent one leaves no gap: a blank number
        // drops out at the front and an empty cast at the end.
        const char *line;
    };
    const Case cases[] = {
        {"all parts", sheetScene(QStringLiteral("12"), "INT.", "KITCHEN", "NIGHT", {"ALICE", "BOB"}),
         "**12** \u00B7 INT. KITCHEN - NIGHT \u00B7 1 3/8 \u00B7 ALICE, BOB"},
        {"the hyphen the writer typed", galley, "INT. GALLEY - DAY \u00B7 1 3/8"},
        {"blank number", sheetScene(QStringLiteral(" "), "EXT.", "YARD", {}), "EXT. YARD \u00B7 1 3/8"},
        {"a heading without prefix or time", unparsed, "GALLEY, LATER \u00B7 1 3/8"},
        {"no heading text: put together from its parts", bare, "INT. ROOF \u2014 DAY \u00B7 1 3/8"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CallSheetExporter::sceneLine(c.scene), QString::fromUtf8(c.line)) << c.name;
}

// Parts the writer added in the Breakdown as "GUARD *2*" and "_EXTRA_" were listed on the call
// sheet as "GUARD 2" in italics and "EXTRA" underlined, in the day's cast and on the scene's line.
TEST(CallSheetExporter, CastNamesPrintAsTyped)
{
    // All of these names hold characters that Markdown or Fountain could take for markup, or
    // nearly so, like the plus signs.
    const QStringList names{u"GUARD *2*"_qs, u"_EXTRA_"_qs, u"C++ COACH"_qs, u"**DOUBLE**"_qs, u"MAN [[in hat]]"_qs};
    CallSheetDay day;
    day.dayNumber = 1;
    day.pageCountDisplay = u"1"_qs;
    CallSheetScene scene;
    scene.heading = u"INT. DOCK - NIGHT"_qs;
    scene.pageCountDisplay = u"1"_qs;
    // The same names go on the scene and, below, in the day's cast, because the two lists are
    // printed in different places and each must keep them as typed.
    scene.cast = names;
    day.scenes = {scene};
    day.castByTier = {{CastingTier::dayPlayer, names}};
    CallSheet sheet;
    sheet.days = {day};

    const QList<tolvex::testing::MarkdownBlock> blocks =
        tolvex::testing::markdownBlocks(CallSheetExporter::markdown(sheet));
    // Compares the whole text of a block after reading. An asterisk or underscore taken as
    // emphasis would be gone from that text, and the match would fail.
    const auto shown = [&](const QString &text) {
        return std::any_of(blocks.begin(), blocks.end(),
                           [&](const tolvex::testing::MarkdownBlock &block) { return block.text.simplified() == text; });
    };
    const QString listed = names.join(u", "_qs);
    EXPECT_TRUE(shown(u"Day Player: "_qs + listed)) << listed.toStdString();
    EXPECT_TRUE(shown(u"INT. DOCK - NIGHT \u00B7 1 \u00B7 "_qs + listed)) << listed.toStdString();
}

TEST(CallSheetExporter, TierLabels)
{
    QStringList labels;
    // Takes the tiers in the order of allCastingTiers(), so the list below checks that order
    // together with the labels.
    for (CastingTier tier : allCastingTiers())
        labels << CallSheetExporter::tierLabel(tier);
    EXPECT_EQ(labels, (QStringList{"Lead", "Supporting", "Recurring", "Guest Star", "Day Player", "Featured",
                                   "Background", "Voice Only", "Unassigned"}));
}

TEST(CallSheetExporter, RepeatedHeadingsPrintDistinctLines)
{
    // The same patio, unnumbered, three times in the script; two of them shot on one day.
    const ParsedFountain script = FountainParser::parse(QStringLiteral(
        "EXT. PATIO - DAY\n\nBRICK\nOne.\n\nINT. HALL - DAY\n\nSTEEL\nTwo.\n\n"
        "EXT. PATIO - DAY\n\nBRICK\nThree.\n\nEXT. PATIO - DAY\n\nSTEEL\nFour.\n"));
    const std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(script);
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    ASSERT_EQ(keys.size(), 4);
    ShootDay day;
    // The second and third patio, then the hall, which stands before them in the script. The first
    // patio is not shot on this day but still counts towards the "of 3".
    day.sceneRefs = {keys[2], keys[3], keys[1]};
    const MasterSchedule master = MasterScheduleBuilder::build({day}, breakdowns, {}, ShotList{}, script);
    const CallSheet sheet = CallSheetBuilder::build(master.days, {day}, {}, DocumentSettings{}, QString());
    ASSERT_EQ(sheet.days.size(), 1u);
    QStringList lines;
    for (const CallSheetScene &scene : sheet.days[0].scenes)
        lines << CallSheetExporter::sceneLine(scene);
    // The lines follow the order of the schedule and not of the script. The numbering tells the
    // two patios apart, and BRICK and STEEL show that each line took its cast from the right
    // scene.
    EXPECT_EQ(lines, (QStringList{"EXT. PATIO - DAY (2 of 3) \u00B7 1/8 \u00B7 BRICK",
                                  "EXT. PATIO - DAY (3 of 3) \u00B7 1/8 \u00B7 STEEL",
                                  "INT. HALL - DAY \u00B7 1/8 \u00B7 STEEL"}));
}

// A scheduled patio scene is cut from the script while its namesake stays. Its slot stays on the
// day struck through, but is no scene to shoot: no length borrowed from the namesake, no count.
TEST(CallSheetBuilder, ASceneCutFromTheScriptIsNoSceneToShoot)
{
    const QString before = QStringLiteral("EXT. PATIO - DAY\n\nBRICK\nOne.\n\nINT. HALL - DAY\n\nSTEEL\nTwo.\n\n"
                                          "EXT. PATIO - DAY\n\nBRICK\nThree.\n");
    // The keys are taken from the script before the cut, so the day goes on referring to a scene
    // that is no longer there.
    const QList<SceneKey> keys = SceneKey::keysForScenes(BreakdownEngine::build(FountainParser::parse(before)));
    ASSERT_EQ(keys.size(), 3);
    ShootDay day;
    day.sceneRefs = {keys[2], keys[1]};

    // Cuts at the last patio heading, which removes the scheduled patio and leaves the first one
    // with the same heading in place.
    const ParsedFountain cut = FountainParser::parse(before.left(before.lastIndexOf(QStringLiteral("EXT. PATIO"))));
    const std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(cut);
    ASSERT_EQ(breakdowns.size(), 2u);
    const MasterSchedule master = MasterScheduleBuilder::build({day}, breakdowns, {}, ShotList{}, cut);
    const CallSheet sheet = CallSheetBuilder::build(master.days, {day}, {}, DocumentSettings{}, QString());
    ASSERT_EQ(sheet.days.size(), 1u);
    // Only the hall counts: one scene, 1/8 of a page, one location, and a cast of STEEL. BRICK
    // speaks in the remaining patio but is not listed, because that patio is not on this day.
    EXPECT_EQ(CallSheetExporter::dayBlock(sheet.days[0]).split(u'\n'),
              (QStringList{"## Day 1", "**Pages:** 1/8 \u00B7 **1** scene \u00B7 **Locations:** HALL", "", "### Scenes",
                           "- ~~EXT. PATIO - DAY~~ \u00B7 *Not in script*", "- INT. HALL - DAY \u00B7 1/8 \u00B7 STEEL",
                           "", "### Cast", "- **Unassigned:** STEEL"}));
}
