// Export scopes: scene ranges of the elements, the scenes a selection covers and their pages.
#include "production/export_scope.h"

#include "core/cast_alias_resolver.h"
#include "core/fountain_parser.h"
#include "core/page_geometry.h"
#include "core/pagination_engine.h"
#include "production/breakdown_engine.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

/// A script of `scenes` short scenes, each with one speech by ANNA in the even scenes and by
/// BOB in the odd ones, after an opening action line that belongs to no scene.
QString shortScenes(int scenes)
{
    QString text = QStringLiteral("An opening line before any scene.\n\n");
    for (int i = 0; i < scenes; ++i) {
        // The number in the heading is the scene's index, so "ROOM 2" is scene 2 in the expected
        // lists. The blank lines matter: Fountain needs one before a scene heading and before a
        // character's name, and the speech must follow the name directly.
        text += QStringLiteral("INT. ROOM %1 - DAY\n\nSomething happens.\n\n%2\nA line.\n\n")
                    .arg(i)
                    .arg(i % 2 ? QStringLiteral("BOB") : QStringLiteral("ANNA"));
    }
    return text;
}

// Both ends are included, so range(0, 9) holds ten values. A `from` greater than `to` gives an
// empty list.
std::vector<int> range(int from, int to)
{
    std::vector<int> list;
    for (int i = from; i <= to; ++i)
        list.push_back(i);
    return list;
}

} // namespace

TEST(ExportScope, SceneElementRangesRunFromHeadingToHeading)
{
    using Type = FountainElementType;
    const std::vector<FountainElement> elements{
        {Type::action, QStringLiteral("before")},
        {Type::sceneHeading, QStringLiteral("INT. A - DAY")},
        {Type::action, QStringLiteral("a")},
        {Type::sceneHeading, QStringLiteral("INT. B - DAY")},
        {Type::sceneHeading, QStringLiteral("INT. C - DAY")},
        {Type::note, QStringLiteral("c")},
        {Type::action, QStringLiteral("c")},
    };
    // Each range starts at its heading and stops just before the next one, the end index being
    // excluded. Scene B has nothing but its heading and so covers only element 3, and the last
    // scene runs to the end of the list, 7. The action at index 0 lies in no range.
    const std::vector<ElementRange> expected{{1, 3}, {3, 4}, {4, 7}};
    EXPECT_EQ(PDFExportScope::sceneElementRanges(elements), expected);
    // Elements without a heading give no ranges, the same as no elements at all.
    EXPECT_TRUE(PDFExportScope::sceneElementRanges({elements[0]}).empty());
    EXPECT_TRUE(PDFExportScope::sceneElementRanges({}).empty());
}

TEST(ExportScope, SelectionsCoverScenesInRange)
{
    const CastAliasResolver noAliases;
    struct Case
    {
        const char *what;
        ExportSelection selection;
        int sceneCount;
        std::vector<int> expected;
    };
    // A range given backwards is put in order, and its ends are limited to the scenes that exist.
    // A range lying wholly outside must come out empty: limiting 12 to 20 blindly would wrongly
    // select scene 9, and -5 to -1 would select scene 0. Individually chosen scenes come back in
    // script order, so {7, 2} gives {2, 7}.
    const Case cases[] = {
        {"range in reverse", ExportSelection::sceneRange(5, 2), 10, {2, 3, 4, 5}},
        {"range clamped both ways", ExportSelection::sceneRange(-3, 50), 10, range(0, 9)},
        {"range past the end", ExportSelection::sceneRange(12, 20), 10, {}},
        {"range of one", ExportSelection::sceneRange(9, 9), 10, {9}},
        {"range wholly negative", ExportSelection::sceneRange(-5, -1), 10, {}},
        {"range in empty script", ExportSelection::sceneRange(0, 0), 0, {}},
        {"chosen scenes, out of range dropped", ExportSelection::individual({7, 2, -1, 99}), 10, {2, 7}},
        {"nothing chosen", ExportSelection::individual({}), 10, {}},
        {"whole script", ExportSelection::wholeScript(), 3, {0, 1, 2}},
        {"whole empty script", ExportSelection::wholeScript(), 0, {}},
    };
    // The breakdown list can be empty here because only a selection by character looks at the
    // cast.
    for (const Case &c : cases)
        EXPECT_EQ(PDFExportScope::sceneIndices(c.selection, c.sceneCount, {}, noAliases), c.expected) << c.what;
}

TEST(ExportScope, CharacterScenesFollowBreakdownCastThroughAliases)
{
    CastProfiles profiles;
    profiles[QStringLiteral("ANNA")] = CastProfile{};
    // ANNIE is the alias and ANNA the canonical name, so selecting ANNA must also find scenes
    // whose cast lists only ANNIE.
    profiles[QStringLiteral("ANNIE")].aliasOf = QStringLiteral("ANNA");
    const CastAliasResolver aliases(profiles);
    const auto breakdownWith = [](QStringList cast) {
        SceneBreakdown breakdown;
        breakdown.cast = std::move(cast);
        return breakdown;
    };
    const std::vector<SceneBreakdown> breakdowns{
        breakdownWith({QStringLiteral("BOB")}),
        breakdownWith({QStringLiteral("BOB"), QStringLiteral("ANNIE")}),
        breakdownWith({QStringLiteral("anna")}),   // names compare case-sensitively
        breakdownWith({QStringLiteral("ANNA")}),
    };
    const auto anna = ExportSelection::byCharacter(QStringLiteral("ANNA"));
    // Scene 1 is found through the alias and scene 3 by the name itself. Scene 2 lists "anna",
    // which is a different name because of its case.
    EXPECT_EQ(PDFExportScope::sceneIndices(anna, 4, breakdowns, aliases), (std::vector<int>{1, 3}));
    // Scenes beyond the breakdown list, or beyond the scene count, are never included.
    EXPECT_EQ(PDFExportScope::sceneIndices(anna, 6, breakdowns, aliases), (std::vector<int>{1, 3}));
    // With a scene count of 2, only indices 0 and 1 are valid, so the match in scene 3 is dropped
    // although its breakdown is present.
    EXPECT_EQ(PDFExportScope::sceneIndices(anna, 2, breakdowns, aliases), (std::vector<int>{1}));
}

TEST(ExportScope, ResolveCountsPagesOfTheSelectedScenesAlone)
{
    const ParsedFountain parsed = FountainParser::parse(shortScenes(4));
    // Built from the same parse as the elements, so that breakdown i describes scene i. Selection
    // by character relies on the two lists lining up.
    const std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(parsed);
    const CastAliasResolver noAliases;
    struct Case
    {
        const char *what;
        ExportSelection selection;
        bool titlePage;
        ExportScopeResult expected;
    };
    // The title page adds one page to a selection that prints something, but an empty selection
    // stays at 0 pages rather than producing a title page alone. BOB speaks in the odd scenes,
    // hence {1, 3}. All four short scenes and the opening line fit on one page.
    const Case cases[] = {
        {"one scene", ExportSelection::individual({2}), false, {{2}, 1}},
        {"one scene with title page", ExportSelection::individual({2}), true, {{2}, 2}},
        {"nothing selected with title page", ExportSelection::individual({}), true, {{}, 0}},
        {"by character", ExportSelection::byCharacter(QStringLiteral("BOB")), false, {{1, 3}, 1}},
        {"whole script", ExportSelection::wholeScript(), false, {{0, 1, 2, 3}, 1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PDFExportScope::resolve(c.selection, parsed.elements, breakdowns, noAliases, c.titlePage),
                  c.expected)
            << c.what;
    }
}

TEST(ExportScope, ScriptWithoutHeadingsHasNoScenesButPrintsWhole)
{
    const ParsedFountain parsed = FountainParser::parse(QStringLiteral("Just action.\n\nMore action.\n"));
    const CastAliasResolver noAliases;
    // The title page is requested for all three, so the empty result also shows that it is not
    // counted when no scene is selected.
    for (const ExportSelection &selection : {ExportSelection::sceneRange(0, 3), ExportSelection::individual({0}),
                                             ExportSelection::byCharacter(QStringLiteral("ANN"))}) {
        EXPECT_EQ(PDFExportScope::resolve(selection, parsed.elements, {}, noAliases, true), ExportScopeResult{});
    }
    // The whole script is printed all the same: one page and its title page.
    EXPECT_EQ(PDFExportScope::resolve(ExportSelection::wholeScript(), parsed.elements, {}, noAliases, true),
              (ExportScopeResult{{}, 2}));
    // With no elements at all even the whole script has nothing to print, which gives 0 pages.
    EXPECT_EQ(PDFExportScope::resolve(ExportSelection::wholeScript(), {}, {}, noAliases, false), ExportScopeResult{});
}

TEST(ExportScope, TextBeforeTheFirstHeadingIsExportedOnlyWithTheWholeScript)
{
    // Forty pages of action before the only scene: the whole script prints them, the scene alone
    // makes one page that opens on its heading.
    QString text;
    for (int i = 0; i < 40 * 54; ++i)
        text += QStringLiteral("Opening line %1.\n").arg(i);
    // The first line break ends the run of opening lines with a blank line. Without it the heading
    // would directly follow an action line and would not be read as a heading.
    text += QStringLiteral("\nINT. ROOM - DAY\n\nA line.\n");
    const ParsedFountain parsed = FountainParser::parse(text);
    const CastAliasResolver noAliases;
    const ExportScopeResult whole =
        PDFExportScope::resolve(ExportSelection::wholeScript(), parsed.elements, {}, noAliases, false);
    // The opening text is printed but is not a scene, so the list holds only the one real scene
    // while the page count covers everything.
    EXPECT_EQ(whole.sceneIndices, std::vector<int>{0});
    // The expected count comes from the pagination engine itself, so this checks that the scope
    // passes on all elements, not how many lines fit on a page.
    EXPECT_EQ(whole.pageCount,
              int(PaginationEngine::paginate(parsed.elements, std::nullopt, PageGeometry::standard(), false).size()));
    // Keeps the comparison above meaningful: should the opening text shrink to a few pages, whole
    // and single-scene exports could no longer be told apart clearly.
    EXPECT_GT(whole.pageCount, 40);
    EXPECT_EQ(PDFExportScope::resolve(ExportSelection::individual({0}), parsed.elements, {}, noAliases, false),
              (ExportScopeResult{{0}, 1}));
    const std::vector<FountainElement> selected = PDFExportScope::selectedElements({0}, parsed.elements);
    // front() on an empty vector is undefined, so the test has to stop here if nothing was
    // selected.
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.front().type, FountainElementType::sceneHeading);
}

TEST(ExportScope, LongSelectionSpansSeveralPages)
{
    QString text;
    for (int scene = 0; scene < 3; ++scene) {
        text += QStringLiteral("INT. ROOM %1 - DAY\n\n").arg(scene);
        // Each paragraph is followed by a blank line, so that the parser keeps them as separate
        // paragraphs and each one takes up two lines of source text.
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("Paragraph %1 of scene %2.\n\n").arg(i).arg(scene);
    }
    const ParsedFountain parsed = FountainParser::parse(text);
    const CastAliasResolver noAliases;
    // Forty paragraphs with a blank line before each fill most of a page.
    const ExportScopeResult one =
        PDFExportScope::resolve(ExportSelection::individual({1}), parsed.elements, {}, noAliases, false);
    const ExportScopeResult two =
        PDFExportScope::resolve(ExportSelection::sceneRange(0, 1), parsed.elements, {}, noAliases, false);
    // The middle scene is chosen so that there is text to leave out both before and after it. The
    // range 0 to 1 includes both ends, so it holds two scenes of equal length and takes twice the
    // pages.
    EXPECT_EQ(one.pageCount, 2);
    EXPECT_EQ(two.pageCount, 4);
}
