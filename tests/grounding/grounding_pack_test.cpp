// The grounding pack's Markdown: which sections appear, how characters, beats, acts and the scene
// spine are printed, and how the compact form shortens the pack.
#include "grounding/grounding_pack.h"

#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

GroundingPack barePack()
{
    GroundingPack pack;
    pack.facts = {QStringLiteral("Storm Keeper"), QStringLiteral("Feature film"), 98, QStringLiteral("95–110 min"),
                  42, 17, std::nullopt};
    return pack;
}

const QString kBareRendering = QStringLiteral(
    "# Script grounding pack — Storm Keeper\n"
    "\n"
    "> These values are engine-verified. Use them VERBATIM. Do not recompute,\n"
    "> round, or invent any number, count, or name. Judge THIS specific script;\n"
    "> the facts are settled, your job is the qualitative read.\n"
    "> PREMISE RULE: this pack does NOT contain the story (sluglines only, no scene\n"
    "> text). Unless a \"Writer's stated premise\" or \"Synopsis\" section appears below,\n"
    "> do NOT write or infer a logline or premise/concept — leave them empty. Never\n"
    "> invent the plot from the title or character names.\n"
    "\n"
    "## Facts (engine-verified)\n"
    "- Title: Storm Keeper\n"
    "- Form: Feature film\n"
    "- Pages: 98 (Courier monospace)\n"
    "- Runtime: 95–110 min\n"
    "- Scenes: 42\n"
    "- Production locations: ~17");

std::vector<SceneSpineEntry> spineOf(int count)
{
    std::vector<SceneSpineEntry> spine;
    for (int i = 0; i < count; ++i)
        spine.push_back({QString::number(i + 1), i + 1, QStringLiteral("INT. ROOM %1 - DAY").arg(i)});
    return spine;
}

QString section(const QString &markdown, const QString &heading)
{
    const qsizetype start = markdown.indexOf(heading);
    if (start < 0)
        return {};
    const qsizetype end = markdown.indexOf(QStringLiteral("\n\n## "), start);
    return markdown.mid(start, end < 0 ? -1 : end - start);
}

} // namespace

TEST(GroundingPackMarkdown, BarePackPrintsOnlyTheFixedFacts)
{
    EXPECT_EQ(barePack().llmMarkdown(), kBareRendering);

    GroundingPack blanks = barePack();
    blanks.facts.genre = QString();
    blanks.writerLogline = QStringLiteral("  \n\t\n");
    blanks.synopsis = QStringLiteral("\n   \n");
    blanks.projectBrief = QStringLiteral("Never printed");
    EXPECT_EQ(blanks.llmMarkdown(), kBareRendering);
    EXPECT_EQ(blanks.llmMarkdown(true), kBareRendering);
}

TEST(GroundingPackMarkdown, OptionalFactsAndPremise)
{
    GroundingPack pack = barePack();
    pack.facts.genre = QStringLiteral("Thriller");
    pack.dialoguePercent = 47;
    pack.writerLogline = QStringLiteral("\n  A keeper hides a stranger.  \n");
    pack.sceneShape = GroundingPack::SceneShape{30, 12, 20, 22, 42.0 / 98.0, 3, 5};
    const QString md = pack.llmMarkdown();
    EXPECT_TRUE(md.contains(QStringLiteral("- Production locations: ~17\n- Genre: Thriller\n"
                                           "- Dialogue: ~47% of screen time (the rest is action/visual)\n\n"
                                           "## Writer's stated premise\nA keeper hides a stranger.\n"
                                           "(Assess/sharpen this — don't just restate it.)\n\n")));
    EXPECT_TRUE(md.endsWith(QStringLiteral("## Scene shape (engine-counted)\n"
                                           "- INT/EXT: 30 interior · 12 exterior\n"
                                           "- Day/Night: 20 day · 22 night\n"
                                           "- Density: 0.43 scenes per page\n"
                                           "- Longest scene ~5 pages; 3 scenes run long (>2 pp)")));
}

TEST(GroundingPackMarkdown, CharactersFirstEightWithPresentDetailsOnly)
{
    GroundingPack pack = barePack();
    for (int i = 0; i < 10; ++i)
        pack.characters.push_back({QStringLiteral("C%1").arg(i), 10 - i, {}, {}, {}});
    pack.characters[0] = {QStringLiteral("MARA"), 30, QStringLiteral("Lead"), QStringLiteral("30–40"),
                          QStringLiteral("Female")};
    pack.characters[1] = {QStringLiteral("JONAS"), 1, QString(), std::nullopt, QStringLiteral("Male")};
    pack.characters[2] = {QStringLiteral("%2 ODD"), 3, QString(), QString(), QString()};
    const QString cast = section(pack.llmMarkdown(), QStringLiteral("## Characters"));
    EXPECT_EQ(cast, QStringLiteral("## Characters (by scene presence, engine-counted)\n"
                                   "- MARA: 30 scenes (Lead · 30–40 · Female)\n"
                                   "- JONAS: 1 scenes (Male)\n"
                                   "- %2 ODD: 3 scenes\n"
                                   "- C3: 7 scenes\n- C4: 6 scenes\n- C5: 5 scenes\n- C6: 4 scenes\n- C7: 3 scenes"));
}

TEST(GroundingPackMarkdown, StructureBeatsAndActs)
{
    GroundingPack pack = barePack();
    StructureMap map;
    map.totalPages = 100;
    map.beats = {{QStringLiteral("Inciting Incident"), 0.12, 12, QStringLiteral("7"), QStringLiteral("EXT. PIER - DAY"), 11},
                 {QStringLiteral("Midpoint"), 0.5, 50, QString(), QStringLiteral("INT. BARN - NIGHT"), 49}};
    map.acts = {{QStringLiteral("Act I"), 1, 25, 10, 0.25}, {QStringLiteral("Act II"), 30, 28, 4, 0.5}};
    pack.structure = map;
    EXPECT_TRUE(pack.llmMarkdown().endsWith(QStringLiteral(
        "## Structure — standard beats on the actual page geometry\n"
        "(Where each standard beat falls by page, and the scene there. The beat positions are a CONVENTIONAL "
        "template, not detected; the pages and scenes are engine-verified.)\n"
        "- Inciting Incident (~12%): p12 — sc. 7 EXT. PIER - DAY\n"
        "- Midpoint (~50%): p50 — sc. — INT. BARN - NIGHT\n"
        "- Act I: pp 1–25 (10 scenes, 0.40/pp)\n"
        "- Act II: pp 30–28 (4 scenes, 0.00/pp)\n"
        "(Scenes-per-page per act shows where the script is dense vs. open — read pacing against it.)")));

    map.acts.clear();
    pack.structure = map;
    EXPECT_TRUE(pack.llmMarkdown().endsWith(QStringLiteral(
        "- Midpoint (~50%): p50 — sc. — INT. BARN - NIGHT\n\n"
        "(Scenes-per-page per act shows where the script is dense vs. open — read pacing against it.)")));

    map.beats.clear();
    map.acts = {{QStringLiteral("Act I"), 1, 25, 10, 0.25}};
    pack.structure = map;
    EXPECT_EQ(pack.llmMarkdown(), kBareRendering);
}

TEST(GroundingPackMarkdown, SceneFlowSamplesTwelveEntriesEvenly)
{
    const struct
    {
        int count;
        std::vector<int> expected;
    } cases[] = {
        {0, {}},
        {5, {0, 1, 2, 3, 4}},
        {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {23, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
        {100, {0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sampledSpineIndices(c.count), c.expected) << c.count;

    GroundingPack pack = barePack();
    pack.sceneSpine = spineOf(23);
    const QString flow = section(pack.llmMarkdown(), QStringLiteral("## Scene flow"));
    EXPECT_TRUE(flow.startsWith(QStringLiteral("## Scene flow (sampled — setting progression)\n- p1: INT. ROOM 0 - DAY\n"
                                               "- p3: INT. ROOM 2 - DAY\n")));
    EXPECT_TRUE(flow.endsWith(QStringLiteral("- p23: INT. ROOM 22 - DAY")));
    EXPECT_EQ(flow.count(u'\n'), 12);
    EXPECT_FALSE(pack.llmMarkdown(true).contains(QStringLiteral("Scene flow")));
}

TEST(GroundingPackMarkdown, CompactFormCutsLongSynopsisAtEightHundredCharacters)
{
    GroundingPack pack = barePack();
    const QString exact = QString(799, u'a') + QStringLiteral("e\u0301");   // one character, two code units
    pack.synopsis = QStringLiteral("\n") + exact + QStringLiteral("  \n");
    EXPECT_TRUE(pack.llmMarkdown(true).endsWith(QStringLiteral("## Story (synopsis)\n") + exact));

    pack.synopsis = QString(795, u'b') + QStringLiteral("     c");   // 801 characters, the cut ends in spaces
    EXPECT_TRUE(pack.llmMarkdown(true).endsWith(QStringLiteral("\n") + QString(795, u'b') + QStringLiteral("…")));
    EXPECT_TRUE(pack.llmMarkdown(false).endsWith(pack.synopsis));
}

TEST(GroundingPackSceneShape, CountsHeadingsAndSceneLengths)
{
    using Anchor = StructureAnalyzer::SceneAnchor;
    const std::vector<Anchor> scenes = {
        {QString(), QStringLiteral("int./ext. car - day"), 1},
        {QString(), QStringLiteral("EXT. FIELD - NIGHT"), 2},
        {QString(), QStringLiteral("EST. CITY - DAYBREAK"), 2},
        {QString(), QStringLiteral("MONTAGE - DAY AND NIGHT"), 7},
        {QString(), QStringLiteral("INT. HALL"), 8},
    };
    const auto shape = GroundingPack::SceneShape::measure(scenes, 12);
    EXPECT_EQ(shape.interiorScenes, 2);
    EXPECT_EQ(shape.exteriorScenes, 2);
    EXPECT_EQ(shape.dayScenes, 2);
    EXPECT_EQ(shape.nightScenes, 2);
    EXPECT_DOUBLE_EQ(shape.scenesPerPage, 5.0 / 12.0);
    // lengths 1, 1 (same start), 5, 1, 5 (to the end of page 12)
    EXPECT_EQ(shape.longSceneCount, 2);
    EXPECT_EQ(shape.longestSceneLengthPages, 5);

    EXPECT_DOUBLE_EQ(GroundingPack::SceneShape::measure(scenes, 0).scenesPerPage, 5.0);
}

TEST(GroundingPackAgeRange, JoinsTrimmedEnds)
{
    const struct
    {
        std::optional<QString> low, high, expected;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {QStringLiteral(" 30\t"), QStringLiteral("40 "), QStringLiteral("30–40")},
        {QStringLiteral("30"), QStringLiteral(" 30"), QStringLiteral("30")},
        {std::nullopt, QStringLiteral("60"), QStringLiteral("60")},
        {QStringLiteral("25"), std::nullopt, QStringLiteral("25")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ageRangeText(c.low, c.high), c.expected);
}
