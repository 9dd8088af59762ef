// The casting breakdown's CSV, Markdown and table forms against kept expectations, and the rules
// of ordering, quoting and the flex column.
#include "casting/cast_exporter.h"
#include "casting/casting_breakdown_markdown_pdf_exporter.h"

#include "casting_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

// Checks the texts the cast exporter makes from a shared fixture cast: CSV, Markdown reports and
// the table of headers and cells. A report is chosen either by a variant or by a CastReportSpec,
// so most tests build a spec, call a static exporter method and compare the result. Full reports
// are compared with kept files, short ones with text written in the test. One more test writes a
// PDF into a temporary folder, and the last feeds a title page with hidden markup to the Markdown
// forms.
CastReportSpec customSpec()
{
    // Both flags are off, so rows keep their order and aliases stay apart. The two trailing names
    // become blank columns after the six chosen ones, and the override is keyed by the stored name
    // "union", not by the enumerator union_.
    return CastReportSpec{"Callbacks",
                          {CastReportColumn::name, CastReportColumn::scenes, CastReportColumn::pages,
                           CastReportColumn::gender, CastReportColumn::description, CastReportColumn::union_},
                          false,
                          false,
                          {"Callback", "Offer"},
                          {{"union", "Guild"}}};
}

QStringList names(const std::vector<CastBreakdownRow> &rows)
{
    QStringList result;
    for (const auto &row : rows)
        result.append(row.name);
    return result;
}

} // namespace

TEST(CastExporter, MatchesKeptReports)
{
    const auto rows = fixtureRows();
    const TitlePageInfo page = fixtureTitlePage();
    const QString note = QStringLiteral("Scenes 1–4");
    const struct
    {
        const char *file;
        QString actual;
    } cases[] = {
        {"cast_list.csv", CastExporter::csv(rows)},
        {"role_sheet.csv", CastExporter::csv(rows, CastReportSpec::roleSheetPreset())},
        {"callbacks.csv", CastExporter::csv(rows, customSpec())},
        {"cast_as_markdown.md", CastExporter::markdown(rows, page, CastingBreakdownVariant::castAsMarkdown, note)},
        {"submission.md", CastExporter::markdown(rows, page, CastingBreakdownVariant::submission)},
        {"production.md", CastExporter::markdown(rows, page, CastingBreakdownVariant::production, note)},
        {"role_sheet.md", CastExporter::markdown(rows, page, CastReportSpec::roleSheetPreset())},
        {"callbacks.md", CastExporter::markdown(rows, TitlePageInfo(), customSpec(), note)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, golden(QString::fromLatin1(c.file), c.actual)) << c.file;
}

TEST(CastExporter, EmptyCast)
{
    const std::vector<CastBreakdownRow> none;
    const TitlePageInfo page;
    // With no rows the CSV is the header line alone, without a line break at its end. This form
    // has fixed columns: it splits pages into Pages and Eighths and has no Physical or Performer.
    EXPECT_EQ(CastExporter::csv(none),
              "Name,Tier,Scenes,Pages,Eighths,Age Min,Age Max,Gender,Ethnicity,Description,Speaks,Notes,Union");
    // Six columns and two blank ones give nine CSV fields, because Pages again brings Eighths with
    // it. The table below has no such extra column, so it counts 6 + 2 = 8.
    EXPECT_EQ(CastExporter::csv(none, customSpec()), "Name,Scenes,Pages,Eighths,Gender,Description,Guild,Callback,Offer");
    const CastReportTable table = CastExporter::table(none, customSpec());
    EXPECT_EQ(table.headers.size(), 8);
    EXPECT_TRUE(table.rows.empty());

    // The summary counts cue labels when aliases stay apart and roles when they are collapsed. A
    // note becomes the last italic line, and a null note adds no line at all.
    const struct
    {
        const char *label;
        QString actual;
        QString expected;
    } cases[] = {
        {"cast as markdown", CastExporter::markdown(none, page, CastingBreakdownVariant::castAsMarkdown),
         "# Casting Breakdown\n*Showing 0 speaking cues — one row per cue label; aliases not collapsed.*\n"},
        {"submission with a note", CastExporter::markdown(none, page, CastingBreakdownVariant::submission, QString("All")),
         "# Casting Breakdown\n*Casting Submission*\n*Showing 0 speaking roles — 0 cue labels collapsed by alias.*\n*All*\n"},
        {"spec with an empty note", CastExporter::markdown(none, page, CastReportSpec::standard(), QString()),
         "# Casting Breakdown\n*Showing 0 speaking cues — one row per cue label.*\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.label;
}

TEST(CastExporter, RowOrderForASpec)
{
    auto rows = fixtureRows();
    CastReportSpec spec = CastReportSpec::standard();
    spec.sortByScenesDescending = true;
    // JANE 3, BOB 2, YOUNG JANE 2, SMITH 1, adam 1: equal counts by case-insensitive name.
    EXPECT_EQ(names(CastExporter::orderedRows(rows, spec)),
              (QStringList{"JANE", "BOB", "YOUNG JANE", "adam", "SMITH, JR."}));

    spec.collapseAliases = true;
    rows[0].sceneCount = 1;   // JANE's own count; with YOUNG JANE the group covers four scenes
    const auto ordered = CastExporter::orderedRows(rows, spec);
    // JANE still leads BOB, who has two scenes, although her own count is now one: a collapsed
    // role is ranked by the scenes of its whole group. By her own count she would stand between
    // adam and SMITH, JR.
    EXPECT_EQ(names(ordered), (QStringList{"JANE", "BOB", "adam", "SMITH, JR."}));
    EXPECT_EQ(ordered.front(), rows[0]) << "the canonical row keeps its own counts";

    // With the sort off the rows keep the order they came in, so SMITH, JR. stays before adam,
    // while collapsing still drops YOUNG JANE.
    spec.sortByScenesDescending = false;
    EXPECT_EQ(names(CastExporter::orderedRows(rows, spec)), (QStringList{"JANE", "BOB", "SMITH, JR.", "adam"}));
}

TEST(CastExporter, TableFlexColumnAndBoldName)
{
    const auto rows = fixtureRows();
    // The first description column is the flexible one, so index 2 wins over the second
    // description at 3. Without a description the longest column takes its place, the leftmost on
    // a tie, and an empty column list gives 0. The first column is bold when it is the name, not
    // when the name stands further right.
    const struct
    {
        const char *label;
        std::vector<CastReportColumn> columns;
        qsizetype flex;
        bool bold;
    } cases[] = {
        {"first description column", {CastReportColumn::name, CastReportColumn::union_, CastReportColumn::description,
                                      CastReportColumn::description}, 2, true},
        {"longest column without description", {CastReportColumn::tier, CastReportColumn::name, CastReportColumn::union_}, 0, false},
        {"names are longest", {CastReportColumn::scenes, CastReportColumn::name}, 1, false},
        {"tie goes left", {CastReportColumn::performer, CastReportColumn::performer}, 0, false},
        {"no columns", {}, 0, false},
    };
    for (const auto &c : cases) {
        const CastReportSpec spec{"Custom", c.columns, false, false, {"Offer"}, {}};
        const CastReportTable table = CastExporter::table(rows, spec);
        EXPECT_EQ(table.flexColumnIndex, c.flex) << c.label;
        EXPECT_EQ(table.boldsFirstColumn, c.bold) << c.label;
        for (const QStringList &cells : table.rows)
            EXPECT_EQ(cells.size(), qsizetype(c.columns.size()) + 1) << c.label;
    }

    const CastReportTable roleSheet = CastExporter::table(rows, CastReportSpec::roleSheetPreset());
    EXPECT_EQ(roleSheet.headers, (QStringList{"Role", "Description", "Performer"}));
    ASSERT_EQ(roleSheet.rows.size(), 4u);
    // The preset collapses aliases, which turns five cue rows into four, and sorts by scene count,
    // which puts adam third, after JANE and BOB.
    EXPECT_EQ(roleSheet.rows[2], (QStringList{"adam", "Quiet man", ""})) << "cells are collapsed, not quoted";
}

TEST(CastExporter, SpecWithoutNameColumnHeadsEntriesWithItsFirstColumn)
{
    const CastReportSpec spec{"Custom", {CastReportColumn::union_, CastReportColumn::gender}, false, false, {},
                              {{"gender", ""}}};
    const QString markdown = CastExporter::markdown({fixtureRows().back()}, TitlePageInfo(), spec);
    // The union value heads the entry and still appears as its first item. The empty override
    // replaces the Gender title with nothing, which leaves the bare bold marks on the last line.
    EXPECT_EQ(markdown, "# Casting Breakdown\n*Showing 1 speaking cues — one row per cue label.*\n\n"
                        "### Non-union\n- **Union**: Non-union\n- ****: \n");
}

TEST(CastExporter, FieldsThatNeedQuoting)
{
    CastBreakdownRow row = castRow("O\"NEIL", CastingTier::lead, {});
    row.castingNotes = "line\rbreak";
    row.characterDescription = "two\nlines";
    const QString fixed = CastExporter::csv({row});
    // The quote inside the name is doubled and the field quoted; a line feed or a lone carriage
    // return also forces quotes. The four empty fields before the description are the two ages,
    // gender and ethnicity, and the closing comma leaves an empty union.
    EXPECT_TRUE(fixed.endsWith("\"O\"\"NEIL\",Lead,0,0,0,,,,,\"two\nlines\",,\"line\rbreak\",")) << fixed.toStdString();

    const CastReportSpec spec{"Custom", {CastReportColumn::description, CastReportColumn::notes}, false, false, {}, {}};
    // Collapsed onto one line first, so nothing is left to quote.
    EXPECT_EQ(CastExporter::csv({row}, spec), "Description,Notes\ntwo lines,line break");
}

TEST(CastingBreakdownMarkdownPDFExporter, WritesAPdfOrReportsFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cast.pdf");
    ASSERT_TRUE(CastingBreakdownMarkdownPDFExporter::exportPdf(fixtureRows(), fixtureTitlePage(),
                                                               CastingBreakdownVariant::production, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // The parent folder doesn't exist and isn't created, so the export returns false.
    EXPECT_FALSE(CastingBreakdownMarkdownPDFExporter::exportPdf(fixtureRows(), fixtureTitlePage(),
                                                                CastingBreakdownVariant::production,
                                                                dir.filePath("missing/cast.pdf")));
}

// A casting report names the script as its title page prints it: a note or a boneyard the writer
// left in the title or the author stays out of every Markdown form.
TEST(CastExporter, ReportsLeaveOutWhatTheTitlePageHides)
{
    TitlePageInfo page;
    // Taking out the boneyard leaves two spaces between the words and taking out the note leaves
    // one at the end, yet "Night Shift" is expected, so the gaps are closed as well.
    page.title = QStringLiteral("Night /* Day */ Shift [[working title]]");
    // The boneyard runs from the second line to the third and takes both with it, so only the
    // first author remains.
    page.author = QStringLiteral("Ana Ruiz\n/* and\nBen Ortiz */");
    const auto rows = fixtureRows();
    const struct
    {
        const char *what;
        QString report;
    } cases[] = {
        {"cast as Markdown", CastExporter::markdown(rows, page, CastingBreakdownVariant::castAsMarkdown)},
        {"submission", CastExporter::markdown(rows, page, CastingBreakdownVariant::submission)},
        {"production", CastExporter::markdown(rows, page, CastingBreakdownVariant::production)},
        {"role sheet", CastExporter::markdown(rows, page, CastReportSpec::roleSheetPreset())},
    };
    for (const auto &c : cases) {
        const QStringList lines = c.report.split(u'\n');
        ASSERT_GE(lines.size(), 3) << c.what;
        EXPECT_EQ(lines[1], QStringLiteral("### Night Shift")) << c.what;
        EXPECT_EQ(lines[2], QStringLiteral("*by Ana Ruiz*")) << c.what;
    }
}
