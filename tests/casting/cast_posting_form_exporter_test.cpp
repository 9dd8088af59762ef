// The posting form: required markers, age lines and warnings, descriptions with tier tags, and
// the whole form for the shared cast.
#include "casting/cast_posting_form_exporter.h"

#include "casting_fixture.h"
#include "markdown_reading.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

// Covers the posting form piece by piece and as a whole: the helpers for a required field, paying
// role, age and description, the block they make up for one role, and the finished Markdown with
// its storyline. This marker stands where a required field is empty, so the expectations share one
// constant. The last test reads the Markdown back as blocks, to see what a typed line becomes
// rather than how it was escaped.
const QString kMarker = QStringLiteral("⚠ required — not set");

} // namespace

TEST(CastPostingFormExporter, MatchesTheKeptForm)
{
    const QString form = CastPostingFormExporter::markdown(fixtureRows(), fixtureTitlePage(),
                                                           "A *tired* detective [[fix this]] works nights.  ",
                                                           "\n  First line.\nSecond line.\n");
    EXPECT_EQ(form, golden("posting_form.md", form));
}

TEST(CastPostingFormExporter, EmptyProfileShowsWhatIsMissing)
{
    CastBreakdownRow row = castRow("NURSE", CastingTier::supporting, {});
    QStringList lines;
    CastPostingFormExporter::appendRoleBlock(row, lines);
    EXPECT_EQ(lines, (QStringList{"### NURSE", "- **Paying Role**: " + kMarker, "- **Gender**: " + kMarker,
                                  "- **Age**: " + kMarker, "- **Ethnic Appearance**: " + kMarker,
                                  "- **Description**: SUPPORTING", ""}));

    // The tier tag was the whole description, so without a tier that line goes and the count drops
    // from seven to six. The list is cleared first because appendRoleBlock adds to what is there.
    row.tier = CastingTier::unassigned;
    lines.clear();
    CastPostingFormExporter::appendRoleBlock(row, lines);
    EXPECT_EQ(lines.size(), 6) << "no Description line without text or tag";

    // One space counts as set here and is printed as it is, unlike an age, where blanks alone give
    // the marker.
    row.ethnicity = " ";
    row.payingRole = PayingRole::unpaid;
    EXPECT_EQ(CastPostingFormExporter::requiredLine("Ethnic Appearance", row.ethnicity), "- **Ethnic Appearance**:  ");
    EXPECT_EQ(CastPostingFormExporter::payingRoleLine(row), "- **Paying Role**: Unpaid");
}

TEST(CastPostingFormExporter, AgeLines)
{
    // A maximum under 18 makes the role a minor with a limit of 5 years: 10–17 spans 7 and is
    // flagged, while 10–18 is adult and its 8 stay under 20. A span equal to the limit, 20–40,
    // passes. Text that isn't a number, or is too large for 64 bits, is printed without a check.
    // The widest pair spans 2^64 − 1, more than a signed 64-bit value holds.
    const struct
    {
        QString minimum;
        QString maximum;
        QString line;
    } cases[] = {
        {"25", "", "- **Age**: 25"},
        {"", "40", "- **Age**: 40"},
        {" 18 ", "25", "- **Age**: 18–25"},
        {"10", "17", "- **Age**: 10–17  *(⚠ age range — 7y span exceeds 5y for a minor role)*"},
        {"10", "18", "- **Age**: 10–18"},
        {"20", "45", "- **Age**: 20–45  *(⚠ age range — 25y span exceeds 20y for a adult role)*"},
        {"20", "40", "- **Age**: 20–40"},
        {"40", "30", "- **Age**: 40–30  *(⚠ age range — min exceeds max)*"},
        {"thirty", "40", "- **Age**: thirty–40"},
        // A "+" is a mark of the reports: the writer's is escaped, and prints as typed.
        {"+10", "-2", "- **Age**: \\+10–-2  *(⚠ age range — min exceeds max)*"},
        {"25\n", "60", "- **Age**: 25\n–60"},
        {"99999999999999999999", "1", "- **Age**: 99999999999999999999–1"},
        {"-9223372036854775808", "9223372036854775807",
         "- **Age**: -9223372036854775808–9223372036854775807  *(⚠ age range — 18446744073709551615y span exceeds 20y for a adult role)*"},
        {"  ", "\t", "- **Age**: " + kMarker},
    };
    for (const auto &c : cases) {
        CastBreakdownRow row;
        row.ageMin = c.minimum;
        row.ageMax = c.maximum;
        EXPECT_EQ(CastPostingFormExporter::ageLine(row), c.line) << c.minimum.toStdString() << " / " << c.maximum.toStdString();
    }
}

TEST(CastPostingFormExporter, DescriptionText)
{
    // Physical and character text are joined by a full stop, and the tier's tag follows a dash. A
    // tag alone stands without the dash, and with nothing to say the result is nullopt.
    const struct
    {
        QString physical;
        QString description;
        CastingTier tier;
        std::optional<QString> text;
    } cases[] = {
        {"Tall", "Wry", CastingTier::guest, "Tall. Wry — GUEST STAR"},
        {"", "Wry", CastingTier::unassigned, "Wry"},
        {"Tall", "", CastingTier::dayPlayer, "Tall — DAY PLAYER"},
        {"", "", CastingTier::voice, "VOICE ONLY"},
        {"", "", CastingTier::unassigned, std::nullopt},
    };
    for (const auto &c : cases) {
        CastBreakdownRow row = castRow("X", c.tier, {});
        row.physical = c.physical;
        row.characterDescription = c.description;
        EXPECT_EQ(CastPostingFormExporter::descriptionText(row), c.text) << c.physical.toStdString();
    }
}

TEST(CastPostingFormExporter, Storyline)
{
    const std::vector<CastBreakdownRow> none;
    // The heading appears when either text is left after cleaning: a logline that is only a note,
    // or a synopsis of blanks, counts as none. The logline comes out in italics with its own bold
    // marks removed.
    const struct
    {
        const char *label;
        QString logline;
        QString synopsis;
        QString text;
    } cases[] = {
        {"neither", "", " \n ", "# Casting Submission\n*Posting form*\n*0 speaking roles — 0 cue labels collapsed by alias.*\n"},
        {"synopsis only", "[[note]]", "Plot.",
         "# Casting Submission\n*Posting form*\n*0 speaking roles — 0 cue labels collapsed by alias.*\n\n## Storyline\nPlot.\n"},
        {"logline only", "**Bold** idea", "",
         "# Casting Submission\n*Posting form*\n*0 speaking roles — 0 cue labels collapsed by alias.*\n\n## Storyline\n*Bold idea*\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CastPostingFormExporter::markdown(none, TitlePageInfo(), c.logline, c.synopsis), c.text) << c.label;
}

// A synopsis typed over several lines, one of them "## Act two", printed that line as a section
// of the form, and "- A twist" as an item.
TEST(CastPostingFormExporter, EverySynopsisLinePrintsAsTyped)
{
    // Joined by blank lines below, so each one should read back as a block of its own.
    const QStringList typed{u"Act one."_qs, u"## Act two"_qs, u"- A twist"_qs, u"1. The chase"_qs, u"> Quoted"_qs,
                            u"---"_qs};
    const std::vector<CastBreakdownRow> none;
    const QList<MarkdownBlock> blocks =
        markdownBlocks(CastPostingFormExporter::markdown(none, TitlePageInfo(), QString(), typed.join(u"\n\n"_qs)));
    qsizetype storyline = 0;
    while (storyline < blocks.size() && blocks.at(storyline).text != u"Storyline"_qs)
        ++storyline;
    ASSERT_LT(storyline, blocks.size());
    // Six blocks must follow the heading; a dropped or merged line would shift the comparisons
    // below.
    ASSERT_EQ(blocks.size() - storyline - 1, typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(blocks.at(storyline + 1 + i).text, typed.at(i));
        EXPECT_EQ(blocks.at(storyline + 1 + i).kind, u"paragraph"_qs) << typed.at(i).toStdString();
    }
}
