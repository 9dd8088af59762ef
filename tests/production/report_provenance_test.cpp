// Provenance markers, the legend line, departments and the caret's scene.
#include "production/cursor_scene_locator.h"
#include "production/department.h"
#include "production/report_provenance.h"

#include "enum_round_trip.h"

#include <gtest/gtest.h>

using namespace tolvex;

// Checks how a report value is printed together with where it came from, when a legend is due, how
// departments map to raw strings and which scene a text position falls in. A ReportValue pairs its
// text with a Provenance, whose kind, note and confidence decide the marker that is appended in
// Markdown. The legend looks at a list of such provenances and explains the kinds it finds. The
// department and caret tests stand apart and share no state with these.
TEST(ReportProvenance, MarkersAndMarkdown)
{
    struct Case
    {
        ReportValue value;
        const char16_t *markdown;
    };
    // A plain fact has no marker, and a fact's note stands alone in the brackets. An estimate or
    // analysis puts its label first, then a dash and the note. Confidence goes between the two
    // after a comma, and leaves no gap when it is not given.
    const Case cases[] = {
        {{QStringLiteral("12"), Provenance::fact()}, u"12"},
        {{QStringLiteral("12"), Provenance::fact(QStringLiteral("body pages"))}, u"12 *(body pages)*"},
        {{QStringLiteral("95 min"), Provenance::estimate(QStringLiteral("1 page = 1 minute"))},
         u"95 min *(est. \u2014 1 page = 1 minute)*"},
        {{QStringLiteral("Drama"), Provenance::analysis(QStringLiteral("model read"))},
         u"Drama *([Analysis] \u2014 model read)*"},
        {{QStringLiteral("Drama"), Provenance::analysis(QStringLiteral("model read"), ReportConfidence::medium)},
         u"Drama *([Analysis], medium confidence \u2014 model read)*"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value.markdown(), QString::fromUtf16(c.markdown));

    EXPECT_EQ(ReportValue({QStringLiteral("3"), Provenance::fact()}).displayAndMarker(),
              std::pair(QStringLiteral("3"), QString()));
    EXPECT_NE(Provenance::fact(), Provenance::fact(QString()));   // absent note is not an empty one
    // Confidence takes part in equality, so leaving it out is not the same as low.
    EXPECT_NE(Provenance::analysis(QStringLiteral("x")),
              Provenance::analysis(QStringLiteral("x"), ReportConfidence::low));
    // The lookup is case-sensitive, and an unknown spelling gives nullopt instead of a default.
    EXPECT_EQ(reportConfidenceFromRaw(QStringLiteral("medium")), ReportConfidence::medium);
    EXPECT_EQ(reportConfidenceFromRaw(QStringLiteral("Medium")), std::nullopt);
}

TEST(ReportProvenance, LegendOnlyForDerivedValues)
{
    // With nothing derived there is no legend at all, not an empty one. A note on a fact does not
    // change that.
    EXPECT_EQ(ReportProvenanceLegend::markdown({}), std::nullopt);
    EXPECT_EQ(ReportProvenanceLegend::markdown({Provenance::fact(), Provenance::fact(QStringLiteral("n"))}),
              std::nullopt);
    // The estimate is explained first although the list below names the analysis first: the order
    // is fixed by the legend, not by the input.
    const QString both = QStringLiteral(
        "*Derived values are flagged: (est.) = computed from script facts; [Analysis] = judgment, "
        "not script-stated. Unflagged values are measured from the script.*");
    EXPECT_EQ(ReportProvenanceLegend::markdown({Provenance::analysis(QStringLiteral("a")),
                                                Provenance::estimate(QStringLiteral("m"))}),
              both);
    EXPECT_EQ(ReportProvenanceLegend::markdown({Provenance::estimate(QStringLiteral("m"))}),
              QStringLiteral("*Derived values are flagged: (est.) = computed from script facts. "
                             "Unflagged values are measured from the script.*"));
}

TEST(Department, RawValuesRoundTripInPageOrder)
{
    // An assertion, because front() and back() below need a list that is not empty.
    ASSERT_EQ(allDepartments().size(), 13u);
    EXPECT_EQ(allDepartments().front(), Department::casting);
    EXPECT_EQ(allDepartments().back(), Department::continuity);
    testsupport::expectRawValuesRoundTrip(allDepartments(), departmentFromRaw, {"Casting"});
    EXPECT_EQ(displayName(Department::dp), QStringLiteral("DP / Cinematography"));
    EXPECT_EQ(displayName(Department::makeup), QStringLiteral("Hair & Makeup"));
}

TEST(CursorSceneLocator, FindsTheSceneHoldingTheCaret)
{
    // Start offsets in ascending order. The scene is the last one starting at or before the caret,
    // so 119 is still in scene 0 and 120 is already in scene 1. Past the last start there is no
    // upper bound: 5000 gives scene 2.
    const std::vector<qsizetype> starts{0, 120, 480};
    EXPECT_EQ(CursorSceneLocator::sceneIndex(0, starts), 0);
    EXPECT_EQ(CursorSceneLocator::sceneIndex(119, starts), 0);
    EXPECT_EQ(CursorSceneLocator::sceneIndex(120, starts), 1);
    EXPECT_EQ(CursorSceneLocator::sceneIndex(5000, starts), 2);
    // A caret ahead of the first scene belongs to none.
    EXPECT_EQ(CursorSceneLocator::sceneIndex(10, {40, 120}), std::nullopt);
    EXPECT_EQ(CursorSceneLocator::sceneIndex(10, {}), std::nullopt);
}
