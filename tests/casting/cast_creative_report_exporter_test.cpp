// The creative casting report: sections by cohort or tier, and the creative fields of each role.
#include "casting/cast_creative_report_exporter.h"

#include "casting_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

CastBreakdownRow role(const QString &name, CastingTier tier, const QString &cohort)
{
    CastBreakdownRow row = castRow(name, tier, {});
    row.cohort = cohort;
    return row;
}

// Keeps the section and role headings in their order and drops the other lines. Both prefixes are
// needed: "### " does not start with "## ", and the title's single "# " matches neither.
QStringList sectionsAndRoles(const QString &markdown)
{
    QStringList found;
    for (const QString &line : markdown.split(u'\n')) {
        if (line.startsWith("## ") || line.startsWith("### "))
            found.append(line);
    }
    return found;
}

} // namespace

TEST(CastCreativeReportExporter, MatchesTheKeptReport)
{
    const QString report = CastCreativeReportExporter::markdown(fixtureRows(), fixtureTitlePage());
    EXPECT_EQ(report, golden("creative.md", report));
}

TEST(CastCreativeReportExporter, Sections)
{
    // The first case passes SUPPORT first, but roles are taken in tier order, so FIRST opens The
    // Family and SUPPORT is listed under it, ahead of the Lead section that SECOND opens. In the
    // last case B is an alias and the sole role in cohort X, so no X heading appears either.
    const struct
    {
        const char *label;
        std::vector<CastBreakdownRow> rows;
        QStringList expected;
    } cases[] = {
        {"cohort section opens at its first role in tier order",
         {role("SUPPORT", CastingTier::supporting, "The Family"), role("FIRST", CastingTier::lead, "The Family"),
          role("SECOND", CastingTier::lead, "")},
         {"## The Family", "### FIRST", "### SUPPORT", "## Lead", "### SECOND"}},
        {"blank cohort falls back to the tier",
         {role("A", CastingTier::guest, " \n\t")}, {"## Guest Star", "### A"}},
        {"a cohort spelled as a tier label joins it; case counts",
         {role("A", CastingTier::lead, ""), role("B", CastingTier::supporting, "Lead"),
          role("C", CastingTier::supporting, "lead")},
         {"## Lead", "### A", "### B", "## lead", "### C"}},
        {"aliases are not listed",
         {role("A", CastingTier::lead, ""), [] { auto r = role("B", CastingTier::featured, "X"); r.aliasOf = "A"; return r; }()},
         {"## Lead", "### A"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sectionsAndRoles(CastCreativeReportExporter::markdown(c.rows, TitlePageInfo())), c.expected) << c.label;
}

TEST(CastCreativeReportExporter, RoleLines)
{
    QStringList lines;
    CastCreativeReportExporter::appendRoleLines(castRow("A", CastingTier::lead, {}), lines);
    EXPECT_EQ(lines, (QStringList{"### A", ""}));

    // With just the upper age set, the range prints with nothing before its dash, "-40". Union
    // status and paying role are filled in to show that they add no line here.
    CastBreakdownRow row = castRow("B", CastingTier::lead, {});
    row.ageMax = "40";
    row.unionStatus = "SAG";
    row.payingRole = PayingRole::paid;
    // appendRoleLines adds to what the list already holds, so the lines of role A have to go
    // first.
    lines.clear();
    CastCreativeReportExporter::appendRoleLines(row, lines);
    EXPECT_EQ(lines, (QStringList{"### B", "- **Age**: -40", ""}));

    // With no roles the title and subtitle are still written, followed by no section.
    EXPECT_EQ(CastCreativeReportExporter::markdown({}, TitlePageInfo()),
              "# Casting — Creative\n*Roles by narrative cohort.*\n");
}
