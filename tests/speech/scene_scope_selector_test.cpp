/*
 * Checks the functions that edit or describe a SceneScope: range presets, the offer to read from
 * the cursor, the reversed-range warning, the label filter, the picked set and the summary texts.
 * Rows come from one helper that numbers them, and the table-driven tests start from a scope with
 * odd bounds, so a bound left alone can be told from one that was written. Bounds are zero-based
 * and inclusive, while labels count from one, so index 5 shows up as scene 6.
 */
#include "speech/scene_scope_selector.h"

#include "enum_round_trip.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Builds rows whose index and label differ by one: rowsOf(20)[5] has index 5 and the label "6.
// INT. ROOM 6 - DAY". A single arg() call fills both %1 markers.
std::vector<SceneRow> rowsOf(int count)
{
    std::vector<SceneRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({i, QStringLiteral("%1. INT. ROOM %1 - DAY").arg(i + 1)});
    return rows;
}

} // namespace

TEST(ScopeModeTest, RawValuesRoundTripAndOnlyExactTextsParse)
{
    // "FromCursor" differs from the text parsed below only in the case of its first letter, so
    // parsing has to stay case-sensitive.
    testsupport::expectRawValuesRoundTrip(allScopeModes(), [](const QString &raw) { return scopeModeFromRaw(raw); },
                                          {"FromCursor", "whole", ""});
    EXPECT_EQ(scopeModeFromRaw("fromCursor"), ScopeMode::fromCursor);
    EXPECT_EQ(segmentTitle(ScopeMode::fromCursor), "From cursor");
}

TEST(SceneScopeSelectorTest, PresetsSetTheBoundsForEachSceneCount)
{
    struct Case
    {
        const char *name;
        int rows;
        // A plain function pointer is enough, because both presets are called without an object
        // and get the scope to change as an argument.
        void (*apply)(SceneScope &, const std::vector<SceneRow> &);
        int from;
        int to;
    };
    // The expected start of the last third is two thirds of the last index, rounded down: ten rows
    // give 9 * 2 / 3 = 6, four give 2, three give 1 and two give 0. With no rows both bounds
    // become 0, the same as with a single row.
    const Case cases[] = {
        {"whole script, none", 0, SceneScopeSelector::applyWholeScriptPreset, 0, 0},
        {"whole script, twenty", 20, SceneScopeSelector::applyWholeScriptPreset, 0, 19},
        {"last third, none", 0, SceneScopeSelector::applyLastThirdPreset, 0, 0},
        {"last third, one", 1, SceneScopeSelector::applyLastThirdPreset, 0, 0},
        {"last third, two", 2, SceneScopeSelector::applyLastThirdPreset, 0, 1},
        {"last third, three", 3, SceneScopeSelector::applyLastThirdPreset, 1, 2},
        {"last third, four", 4, SceneScopeSelector::applyLastThirdPreset, 2, 3},
        {"last third, ten", 10, SceneScopeSelector::applyLastThirdPreset, 6, 9},
    };
    for (const Case &c : cases) {
        // The bounds start reversed, and 7 is no case's expected start, so a preset that skips
        // rangeFrom fails. The mode and the one picked scene must come through untouched.
        SceneScope scope{ScopeMode::individual, 7, 3, {1}};
        c.apply(scope, rowsOf(c.rows));
        EXPECT_EQ(scope.rangeFrom, c.from) << c.name;
        EXPECT_EQ(scope.rangeTo, c.to) << c.name;
        EXPECT_EQ(scope.mode, ScopeMode::individual) << c.name;
        EXPECT_EQ(scope.individual, QSet<int>{1}) << c.name;
    }
}

TEST(SceneScopeSelectorTest, FromHerePresetIsOfferedOnlyForACursorInsideTheScenes)
{
    struct Case
    {
        const char *name;
        int rows;
        std::optional<int> cursor;
        bool offered;
        int from;
        int to;
    };
    // With no scenes the last index counts as 0, so cursor 0 is still accepted and gives the range
    // 0 to 0, while cursor 1 is refused.
    const Case cases[] = {
        {"cursor in sixth of twenty", 20, 5, true, 5, 19},
        {"cursor in first scene", 20, 0, true, 0, 19},
        {"cursor in last scene", 20, 19, true, 19, 19},
        {"cursor beyond last row", 20, 20, false, 9, 9},
        {"negative cursor", 20, -1, false, 9, 9},
        {"no cursor", 20, std::nullopt, false, 9, 9},
        {"no scenes, cursor 0", 0, 0, true, 0, 0},
        {"no scenes, cursor 1", 0, 1, false, 9, 9},
    };
    for (const Case &c : cases) {
        const auto rows = rowsOf(c.rows);
        EXPECT_EQ(SceneScopeSelector::offersFromHerePreset(rows, c.cursor), c.offered) << c.name;
        // The 9s are a marker: no accepted case expects them, so finding them afterwards proves
        // that a refused cursor left the scope alone.
        SceneScope scope{ScopeMode::sceneRange, 9, 9, {}};
        SceneScopeSelector::applyFromHerePreset(scope, rows, c.cursor);
        EXPECT_EQ(scope.rangeFrom, c.from) << c.name;
        EXPECT_EQ(scope.rangeTo, c.to) << c.name;
    }
}

TEST(SceneScopeSelectorTest, WarnsOnlyForAReversedRange)
{
    // Equal ends are a valid range of one scene; the warning needs the start to be strictly
    // greater than the end.
    EXPECT_FALSE(SceneScopeSelector::showsReversedRangeWarning({ScopeMode::sceneRange, 4, 4, {}}));
    EXPECT_FALSE(SceneScopeSelector::showsReversedRangeWarning({ScopeMode::sceneRange, 3, 4, {}}));
    EXPECT_TRUE(SceneScopeSelector::showsReversedRangeWarning({ScopeMode::sceneRange, 5, 4, {}}));
}

TEST(SceneScopeSelectorTest, FilterMatchesLabelsIgnoringCaseAndOuterSpaces)
{
    // The second label holds "int" inside PRINTER'S but never "int.", so the filters "int." and
    // "int" must give different rows. The third is in lower case, to show that case is ignored on
    // the label's side too.
    const std::vector<SceneRow> rows{{0, "1. INT. KITCHEN - DAY"},
                                     {1, "2. EXT. PRINTER'S YARD - NIGHT"},
                                     {2, "3. int./ext. car - day"},
                                     {3, "4. EXT. FIELD - DAY"}};
    struct Case
    {
        const char *name;
        QString filter;
        std::vector<int> shown;
    };
    // Spaces and tabs at the ends are dropped before matching, but "day\n" keeps its line break;
    // no label contains one, so nothing is shown.
    const Case cases[] = {
        {"empty", "", {0, 1, 2, 3}},
        {"only spaces", "   \t ", {0, 1, 2, 3}},
        {"int. in any casing", "int.", {0, 2}},
        {"trimmed and lower-cased", "  Kitchen\t", {0}},
        {"inner text, not a prefix", "int", {0, 1, 2}},
        {"line break is not trimmed", "day\n", {}},
        {"no match", "attic", {}},
    };
    for (const Case &c : cases) {
        std::vector<int> shown;
        for (const SceneRow &row : SceneScopeSelector::filteredRows(rows, c.filter))
            shown.push_back(row.index);
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

TEST(SceneScopeSelectorTest, SelectAllPicksRowsHiddenByTheFilterAndClearEmptiesAll)
{
    const auto rows = rowsOf(40);
    // "ROOM 1" matches room 1 and rooms 10 to 19, eleven rows in all. This proves that the filter
    // would hide 29 of the 40 rows that are selected next.
    ASSERT_EQ(SceneScopeSelector::filteredRows(rows, "ROOM 1").size(), 11u);
    SceneScope scope;
    SceneScopeSelector::selectAll(scope, rows);
    EXPECT_EQ(scope.individual.size(), 40);
    // Unpicking twice must leave the scene unpicked; an implementation that toggled would bring 12
    // back on the second call.
    SceneScopeSelector::setPicked(scope, 12, false);
    SceneScopeSelector::setPicked(scope, 12, false);
    EXPECT_FALSE(scope.individual.contains(12));
    SceneScopeSelector::setPicked(scope, 12, true);
    EXPECT_TRUE(scope.individual.contains(12));
    SceneScopeSelector::clearPicked(scope);
    EXPECT_TRUE(scope.individual.isEmpty());
}

TEST(SceneScopeSelectorTest, FromCursorSummaryNamesTheCursorSceneOnlyPastTheFirst)
{
    const auto rows = rowsOf(20);
    // One summary serves each case with no later scene to name: a cursor on the first row, past
    // the last, negative or absent, and a script without rows.
    const FromCursorSummary whole{"Reads the whole script", "caret's at the top — same as Whole"};
    EXPECT_EQ(SceneScopeSelector::fromCursorSummary(rows, 5),
              (FromCursorSummary{"Reads from 6. INT. ROOM 6 - DAY → end", "mirrors the sidebar ▶"}));
    // Index 19 is the last of twenty rows and still counts as a scene to start from, so the upper
    // limit is the row count, not the last index.
    EXPECT_EQ(SceneScopeSelector::fromCursorSummary(rows, 19).title, "Reads from 20. INT. ROOM 20 - DAY → end");
    EXPECT_EQ(SceneScopeSelector::fromCursorSummary(rows, 0), whole);
    EXPECT_EQ(SceneScopeSelector::fromCursorSummary(rows, 20), whole);
    EXPECT_EQ(SceneScopeSelector::fromCursorSummary(rows, -3), whole);
    EXPECT_EQ(SceneScopeSelector::fromCursorSummary(rows, std::nullopt), whole);
    EXPECT_EQ(SceneScopeSelector::fromCursorSummary({}, 1), whole);
    // An empty script read "0 scenes" under "Whole script".
    EXPECT_EQ(SceneScopeSelector::sceneCountText({}), "No scenes yet");
    // One scene takes the singular, which a plain count followed by "scenes" would get wrong.
    EXPECT_EQ(SceneScopeSelector::sceneCountText(rowsOf(1)), "1 scene");
    EXPECT_EQ(SceneScopeSelector::sceneCountText(rows), "20 scenes");
}
