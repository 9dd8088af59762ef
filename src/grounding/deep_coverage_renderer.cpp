/*
 * Turns the development notes into a Markdown document: title, engine facts, the model's sections
 * and a closing line on who wrote what. The text is collected as a list of lines and joined once
 * at the end, with empty entries serving as the blank lines between blocks. Only the title, the
 * facts and the closing part are certain to appear; the other sections depend on the notes having
 * text for them, since a model reply may leave fields empty.
 */
#include "grounding/deep_coverage_renderer.h"

namespace tolvex {

namespace {

// Ends each section it writes with a blank entry and writes nothing at all for an empty body, so a
// skipped section leaves no gap.
void appendSection(QStringList &lines, const QString &heading, const QString &body)
{
    if (body.isEmpty())
        return;
    lines << heading << body << QString();
}

} // namespace

QString DeepCoverageRenderer::markdown(const DeepCoverage &coverage, const GroundingPack &pack,
                                       const QString &modelLabel)
{
    const GroundingFacts &facts = pack.facts;
    QStringList lines;
    lines << QStringLiteral("# Development Notes — ") + facts.title
          << QStringLiteral("*A development-executive read of the full script by ") + modelLabel
                 + QStringLiteral(", grounded in Tolvex's engine-verified facts. It diagnoses and prioritizes; the "
                                  "creative choices stay yours. No grade — a path forward, not a gate.*")
          << QString()
          << QStringLiteral("- **Pages**: ") + QString::number(facts.pages)
                 + QStringLiteral(" *(engine — Courier monospace)*")
          << QStringLiteral("- **Runtime**: ") + facts.runtimeBand + QStringLiteral(" *(engine — content-based)*")
          << QStringLiteral("- **Scenes**: ") + QString::number(facts.sceneCount) + QStringLiteral(" *(engine)* · ~")
                 + QString::number(facts.locationCount) + QStringLiteral(" production locations");
    if (facts.genre && !facts.genre->isEmpty())
        lines << QStringLiteral("- **Genre**: ") + *facts.genre;
    lines << QString();

    appendSection(lines, QStringLiteral("## Logline"), coverage.logline);
    appendSection(lines, QStringLiteral("## Synopsis"), coverage.synopsis);
    appendSection(lines, QStringLiteral("## Where this project stands"), coverage.whereItStands);
    if (!coverage.protect.empty()) {
        lines << QStringLiteral("## What's working — protect these");
        for (const auto &point : coverage.protect)
            lines << QStringLiteral("- **") + point.heading + QStringLiteral("** — ") + point.body;
        lines << QString();
    }
    if (!coverage.opportunities.empty()) {
        lines << QStringLiteral("## Opportunities, in priority order");
        // The numbers follow the order of the list, so the first point becomes "1." and must be
        // the one with the most leverage; nothing is sorted here.
        int number = 0;
        for (const auto &point : coverage.opportunities)
            lines << QString::number(++number) + QStringLiteral(". **") + point.heading + QStringLiteral("** — ")
                         + point.body;
        lines << QString();
    }

    // The pairs fix the order and labels of the three paragraphs. They hold pointers into
    // coverage, which avoids copying the texts and is valid because coverage outlives the array.
    const std::pair<QString, const QString *> pagePost[] = {
        {QStringLiteral("For the staged reading"), &coverage.stagedReading},
        {QStringLiteral("For the trailer & teaser"), &coverage.marketing},
        {QStringLiteral("For investor & packaging materials"), &coverage.packaging},
    };
    QStringList paragraphs;
    for (const auto &[label, text] : pagePost) {
        // The blank entry after each paragraph keeps Markdown from merging it with the next one,
        // and the last of them also closes the section.
        if (!text->isEmpty())
            paragraphs << QStringLiteral("**") + label + QStringLiteral(".** ") + *text << QString();
    }
    // The paragraphs are gathered first so that the shared heading appears only if one of them has
    // text. With just the marketing text filled, the section is the heading, that paragraph and a
    // blank line.
    if (!paragraphs.isEmpty())
        lines << QStringLiteral("## From page to post") << paragraphs;

    appendSection(lines, QStringLiteral("## The throughline"), coverage.throughline);
    // Whichever section came last, the entry before this rule is blank; otherwise Markdown would
    // read the line above "---" as a heading.
    lines << QStringLiteral("---")
          << QStringLiteral("*Facts are engine-verified, exact. The notes are ") + modelLabel
                 + QStringLiteral("'s — a development read: diagnostic, prioritized, and offered, not imposed. The "
                                  "creative choices remain yours.*");
    return lines.join(u'\n');
}

} // namespace tolvex
