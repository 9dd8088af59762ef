// The Markdown documents of the on-device script report and of the cloud development notes.
#include "grounding/coverage_renderer.h"
#include "grounding/deep_coverage_renderer.h"

#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Shared facts for the documents below. Genre, synopsis, structure and characters are left unset,
// so a test adds just the parts whose output it checks. The values reappear as literal text in the
// expected documents, and a change here must be repeated there.
GroundingPack pack()
{
    GroundingPack p;
    p.facts = {QStringLiteral("Storm Keeper"), QStringLiteral("Feature film"), 98, QStringLiteral("95–110 min"), 42,
               17, std::nullopt};
    return p;
}

// The opening that both coverage tests expect, written out with the values from pack(). It ends
// right after the scenes line, without a blank line, because optional facts such as the genre
// continue the same list.
const QString kReportHead = QStringLiteral(
    "# Script Report — Storm Keeper\n"
    "*Engine-verified facts + a premise-level first glance from the writer's logline — not a read of the pages. "
    "Every cited number is the engine's, exact; the read is the model's impression of the premise, not a verdict on "
    "the script.*\n"
    "\n"
    "- **Title**: Storm Keeper\n"
    "- **Form**: Feature film\n"
    "- **Pages**: 98 *(engine — Courier monospace)*\n"
    "- **Runtime**: 95–110 min *(engine — content-based)*\n"
    "- **Scenes**: 42 *(engine)* · ~17 production locations\n");

// The closing paragraph. It contains the model label that the tests pass to markdown(), so both
// must use "on-device (Apple)". The document ends without a final newline.
const QString kReportFoot = QStringLiteral(
    "---\n"
    "*Facts above — page count, runtime, scene and character counts — are engine-verified, exact. The read is "
    "on-device (Apple)'s premise-level first glance from the writer's logline, not a read of the pages and not a "
    "verdict.*");

} // namespace

// Notes that comment on engine data are dropped when that data is absent, even if the model wrote
// them. Logline, Strengths and Concerns keep their headings in any case.
TEST(CoverageMarkdown, EmptyCoverageKeepsFixedSectionsOnly)
{
    Coverage coverage;
    coverage.verdict = Verdict::recommend;
    // These three texts belong to characters, beats and comparables, none of which are supplied,
    // so none of them may appear in the output.
    coverage.castNotes = QStringLiteral("Cast notes without a cast");
    coverage.structureNotes = QStringLiteral("Structure notes without beats");
    coverage.positioning = QStringLiteral("Positioning without comparables");
    GroundingPack p = pack();
    // An empty genre counts as no genre: no line with a blank value is printed.
    p.facts.genre = QString();
    // A synopsis of nothing but white space counts as missing and gets no section.
    p.synopsis = QStringLiteral(" \n ");
    const QString md = CoverageRenderer::markdown(coverage, p, QStringLiteral("on-device (Apple)"));
    // An empty logline is replaced by an explanation, while Strengths and Concerns without entries
    // are left as bare headings.
    EXPECT_EQ(md, kReportHead
                      + QStringLiteral("\n## Logline\n*Not generated — Tolvex won't invent a premise it can't verify. "
                                       "Add a logline or synopsis in Document Settings and Coverage grounds its read "
                                       "on it.*\n\n## Strengths\n\n## Concerns\n\n")
                      + kReportFoot);
    // The verdict is set above, yet the document must not show it.
    EXPECT_FALSE(md.contains(QStringLiteral("RECOMMEND")));
}

// Every optional part is present here, so the exact comparison fixes the order of the sections as
// well as their wording.
TEST(CoverageMarkdown, FullReportInOrder)
{
    Coverage c;
    // Two spaces are not an empty logline: they are printed as they are and the explanation does
    // not replace them. The synopsis below is handled differently, as its surrounding newlines are
    // trimmed.
    c.logline = QStringLiteral("  ");
    c.strengths = {QStringLiteral("S1"), QStringLiteral("S2")};
    c.concerns = {QStringLiteral("C1")};
    c.conceptNote = QStringLiteral("Concept");
    c.pacing = QStringLiteral("Pacing");
    c.structureNotes = QStringLiteral("Structure");
    c.castNotes = QStringLiteral("Cast");
    c.productionScale = QStringLiteral("Scale");
    c.comparables = {QStringLiteral("The Lighthouse")};
    c.positioning = QStringLiteral("Grounded");
    GroundingPack p = pack();
    p.facts.genre = QStringLiteral("Thriller");
    p.dialoguePercent = 47;
    // The first four numbers become the INT, EXT, day and night counts; the remaining three do not
    // show up in the document.
    p.sceneShape = GroundingPack::SceneShape{30, 12, 20, 22, 0.43, 3, 5};
    p.synopsis = QStringLiteral("\n\nA storm.\n");
    StructureMap map;
    // The second beat has no scene number, so its line goes straight from the page to the heading,
    // without "sc.".
    map.beats = {{QStringLiteral("Midpoint"), 0.5, 52, QStringLiteral("31"), QStringLiteral("INT. BARN - NIGHT"), 50},
                 {QStringLiteral("Climax"), 0.88, 90, QString(), QStringLiteral("EXT. PIER - DAY"), 88}};
    // The rate is scenes per page with both end pages counted: 28 to 84 is 57 pages, and 40 / 57
    // prints as 0.70, whereas 56 pages would give 0.71. The second act ends before it starts; its
    // rate is printed as 0.00 rather than the negative value the division would give.
    map.acts = {{QStringLiteral("Act Two"), 28, 84, 40, 0.5}, {QStringLiteral("Odd"), 10, 8, 3, 0}};
    p.structure = map;
    // The scene count is printed with the name; the description "Lead" is not.
    p.characters = {{QStringLiteral("MARA"), 30, QStringLiteral("Lead"), {}, {}}};

    // Where a section has both engine data and a model note, the data lines come first and the
    // note follows directly, without a blank line, as in Structure, Comparables and the cast
    // section.
    EXPECT_EQ(CoverageRenderer::markdown(c, p, QStringLiteral("on-device (Apple)")),
              kReportHead
                  + QStringLiteral("- **Genre**: Thriller\n"
                                   "- **Dialogue**: ~47% of screen time *(engine)*\n"
                                   "- **Scene shape**: 30 INT · 12 EXT · 20 day · 22 night *(engine)*\n"
                                   "\n## Logline\n  \n\n"
                                   "## Synopsis\nA storm.\n\n"
                                   "## Concept\nConcept\n\n"
                                   "## Structure\n"
                                   "*Standard beats placed on the actual page geometry — the positions are a "
                                   "conventional template, the pages and scenes are engine-verified.*\n"
                                   "- **Midpoint** (~50%): p52 — sc. 31 INT. BARN - NIGHT *(engine)*\n"
                                   "- **Climax** (~88%): p90 — EXT. PIER - DAY *(engine)*\n"
                                   "- **Act Two**: pp 28–84, 40 scenes (0.70/pp) *(engine)*\n"
                                   "- **Odd**: pp 10–8, 3 scenes (0.00/pp) *(engine)*\n"
                                   "Structure\n\n"
                                   "## Pacing\nPacing\n\n"
                                   "## Production scale\nScale\n\n"
                                   "## Comparables\n- The Lighthouse\nGrounded\n\n"
                                   "## Strengths\n- S1\n- S2\n\n"
                                   "## Concerns\n- C1\n\n"
                                   "## Cast & character notes\n- **MARA**: 30 scenes *(engine)*\nCast\n\n")
                  + kReportFoot);
}

// Unlike the coverage report, this document has no fixed sections: with empty notes, the facts are
// followed at once by the closing rule. Its fact list also leaves out title and form.
TEST(DeepCoverageMarkdown, EmptyNotesPrintHeaderFactsAndClosing)
{
    GroundingPack p = pack();
    p.facts.genre = QString();
    // The model name is inserted twice, once in the introduction and once in the closing
    // paragraph, where it takes a possessive.
    EXPECT_EQ(DeepCoverageRenderer::markdown(DeepCoverage(), p, QStringLiteral("Claude Sonnet")),
              QStringLiteral("# Development Notes — Storm Keeper\n"
                             "*A development-executive read of the full script by Claude Sonnet, grounded in Tolvex's "
                             "engine-verified facts. It diagnoses and prioritizes; the creative choices stay yours. "
                             "No grade — a path forward, not a gate.*\n"
                             "\n"
                             "- **Pages**: 98 *(engine — Courier monospace)*\n"
                             "- **Runtime**: 95–110 min *(engine — content-based)*\n"
                             "- **Scenes**: 42 *(engine)* · ~17 production locations\n"
                             "\n"
                             "---\n"
                             "*Facts are engine-verified, exact. The notes are Claude Sonnet's — a development read: "
                             "diagnostic, prioritized, and offered, not imposed. The creative choices remain yours.*"));
}

// Compares a long fragment that runs from the last fixed fact to the closing rule, so a section
// that moved, or an extra blank line between two of them, would break the match.
TEST(DeepCoverageMarkdown, SectionsInOrderWithNumberedOpportunities)
{
    DeepCoverage d;
    d.logline = QStringLiteral("L");
    d.whereItStands = QStringLiteral("W");
    d.protect = {{QStringLiteral("Voice"), QStringLiteral("dry")}, {QStringLiteral("Setting"), QStringLiteral("wet")}};
    // Listed as Z before A to show that the given order is kept: the numbers express priority, and
    // sorting by title would change their meaning.
    d.opportunities = {{QStringLiteral("Z"), QStringLiteral("z")}, {QStringLiteral("A"), QStringLiteral("a")}};
    // Marketing and packaging are separate fields that share one section, each under its own bold
    // lead-in.
    d.marketing = QStringLiteral("M");
    d.packaging = QStringLiteral("P");
    d.throughline = QStringLiteral("T");
    GroundingPack p = pack();
    p.facts.genre = QStringLiteral("Drama");
    const QString md = DeepCoverageRenderer::markdown(d, p, QStringLiteral("Claude Opus"));
    EXPECT_TRUE(md.contains(QStringLiteral(
        "production locations\n- **Genre**: Drama\n\n"
        "## Logline\nL\n\n"
        "## Where this project stands\nW\n\n"
        "## What's working — protect these\n- **Voice** — dry\n- **Setting** — wet\n\n"
        "## Opportunities, in priority order\n1. **Z** — z\n2. **A** — a\n\n"
        "## From page to post\n**For the trailer & teaser.** M\n\n**For investor & packaging materials.** P\n\n"
        "## The throughline\nT\n\n---\n")));

    // One of the two is enough to open the shared section, and the absent one leaves neither its
    // lead-in nor a gap. pack() has no genre, so the section follows the locations line directly.
    DeepCoverage onlyPackaging;
    onlyPackaging.packaging = QStringLiteral("P");
    EXPECT_TRUE(DeepCoverageRenderer::markdown(onlyPackaging, pack(), QStringLiteral("Claude Opus"))
                    .contains(QStringLiteral("locations\n\n## From page to post\n"
                                             "**For investor & packaging materials.** P\n\n---\n")));
}
