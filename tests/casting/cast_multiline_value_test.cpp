// Casting notes typed over several lines: every casting report keeps each further line inside the
// role's own field, whatever the line starts with.
#include "casting/cast_creative_report_exporter.h"
#include "casting/cast_exporter.h"
#include "casting/cast_posting_form_exporter.h"
#include "core/inline_literals.h"

#include "casting_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

// Gives one role casting notes of five lines and checks, for each report, that the four further
// lines follow the first directly, indented by two spaces and with their marks escaped. They start
// like a heading, a list item or bold text, which unescaped could end the field or change its
// look. The test body is written once and runs for the four reports listed in the instantiation,
// each wrapped in a function that takes only the rows.
const QStringList kFurtherLines{QStringLiteral("## Ask the agent"), QStringLiteral("- Self tape"),
                                QStringLiteral("### Not a role"), QStringLiteral("**Fee**: open")};

struct CastingReport
{
    // Also the suffix of the test name, so it may hold only letters, digits and underscores.
    const char *name;
    std::function<QString(const std::vector<CastBreakdownRow> &)> markdown;
    QString lineAfter; ///< the role's next line, which must follow the notes
};

// GoogleTest finds this through the type's namespace; without it a failing case would print the
// raw bytes of the struct.
void PrintTo(const CastingReport &report, std::ostream *out)
{
    *out << report.name;
}

class CastMultilineValueTest : public ::testing::TestWithParam<CastingReport>
{
};

TEST_P(CastMultilineValueTest, FurtherLinesOfTheNotesStayInTheirRow)
{
    CastBreakdownRow nurse = castRow("NURSE", CastingTier::supporting, {scene("INT. WARD - NIGHT", 8, "5")});
    nurse.castingNotes = QStringLiteral("Needs a car\n") + kFurtherLines.join(u'\n');
    nurse.unionStatus = QStringLiteral("Non-union");
    const QStringList lines = GetParam().markdown({nurse}).split(u'\n');

    qsizetype previous = lines.indexOf(QStringLiteral("- **Notes**: Needs a car"));
    ASSERT_GE(previous, 0) << lines.join(u'\n').toStdString();
    for (const QString &further : kFurtherLines) {
        // Written with its marks escaped, so that "**Fee**" prints as typed rather than in bold.
        EXPECT_EQ(lines.indexOf(QStringLiteral("  ") + InlineLiterals::escaped(further)), previous + 1)
            << further.toStdString();
        // Steps to the line just matched, so the next one must follow without a gap.
        ++previous;
    }
    // value() gives a null string past the end, and that equals an empty one. The creative report,
    // which expects an empty string, therefore passes with a blank line after the notes or with
    // nothing more.
    EXPECT_EQ(lines.value(previous + 1), GetParam().lineAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, CastMultilineValueTest,
    ::testing::Values(
        CastingReport{"PostingForm",
                      [](const std::vector<CastBreakdownRow> &rows) {
                          return CastPostingFormExporter::markdown(rows, TitlePageInfo(), QString(), QString());
                      },
                      QStringLiteral("- **Union**: Non-union")},
        CastingReport{"Production",
                      [](const std::vector<CastBreakdownRow> &rows) {
                          return CastExporter::markdown(rows, TitlePageInfo(), CastingBreakdownVariant::production);
                      },
                      QStringLiteral("- **Union**: Non-union")},
        CastingReport{"Submission",
                      [](const std::vector<CastBreakdownRow> &rows) {
                          return CastExporter::markdown(rows, TitlePageInfo(), CastingBreakdownVariant::submission);
                      },
                      QStringLiteral("- **Union**: Non-union")},
        CastingReport{"Creative",
                      [](const std::vector<CastBreakdownRow> &rows) {
                          return CastCreativeReportExporter::markdown(rows, TitlePageInfo());
                      },
                      QString()}),
    [](const ::testing::TestParamInfo<CastingReport> &info) { return info.param.name; });

} // namespace
