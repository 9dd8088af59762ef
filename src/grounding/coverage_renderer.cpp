/*
 * Builds the script report as a list of Markdown lines, mixing the engine's facts from the pack
 * with the model's notes, and joins them at the end. Each block closes with an empty entry, which
 * the join turns into the blank line that separates Markdown blocks. Missing facts and empty notes
 * mostly vanish together with their headings; the logline, strengths and concerns headings are
 * printed regardless.
 */
#include "grounding/coverage_renderer.h"

#include "grounding/grounding_text.h"

namespace tolvex {

namespace {

QString n(int value) { return QString::number(value); }

// Lists the beats, then the acts, then the model's notes under one heading. The caller makes sure
// there is at least one beat; the acts and the notes may be empty.
void appendStructure(QStringList &lines, const StructureMap &structure, const QString &notes)
{
    lines << QStringLiteral("## Structure")
          << QStringLiteral("*Standard beats placed on the actual page geometry — the positions are a "
                            "conventional template, the pages and scenes are engine-verified.*");
    for (const auto &beat : structure.beats) {
        // The scene label carries its own trailing space, so a beat without a scene number goes
        // straight from the dash to the heading, with no stray "sc." or double space.
        const QString scene = beat.sceneNumber.isEmpty() ? QString() : QStringLiteral("sc. ") + beat.sceneNumber + u' ';
        // The cast to int cuts the fraction off instead of rounding: 0.125 becomes 12.5 and prints
        // as "~12%".
        lines << QStringLiteral("- **") + beat.name + QStringLiteral("** (~") + n(int(beat.canonicalFraction * 100))
                     + QStringLiteral("%): p") + n(beat.targetPage) + QStringLiteral(" — ") + scene
                     + beat.sceneHeading + QStringLiteral(" *(engine)*");
    }
    for (const auto &act : structure.acts) {
        // Both end pages belong to the act, hence the + 1: pages 1 to 30 make a span of 30, and 45
        // scenes in it print as 1.50/pp.
        const int span = act.endPage - act.startPage + 1;
        // An end page before the start page gives a span below 1; the density is then 0.00 instead
        // of a division by zero or a negative figure.
        const double density = span >= 1 ? double(act.sceneCount) / span : 0.0;
        lines << QStringLiteral("- **") + act.name + QStringLiteral("**: pp ") + n(act.startPage) + QStringLiteral("–")
                     + n(act.endPage) + QStringLiteral(", ") + n(act.sceneCount) + QStringLiteral(" scenes (")
                     + QString::asprintf("%.2f", density) + QStringLiteral("/pp) *(engine)*");
    }
    if (!notes.isEmpty())
        lines << notes;
    lines << QString();
}

// An empty body adds nothing, not even the heading, so callers can pass optional notes without
// testing them first. Only a truly empty text is skipped; one made of spaces would still print.
void appendBlock(QStringList &lines, const QString &heading, const QString &body)
{
    if (body.isEmpty())
        return;
    lines << heading << body << QString();
}

// Unlike appendBlock, this prints the heading even when the list is empty, so the report keeps its
// strengths and concerns sections in every case.
void appendBullets(QStringList &lines, const QString &heading, const QStringList &items)
{
    lines << heading;
    for (const auto &item : items)
        lines << QStringLiteral("- ") + item;
    lines << QString();
}

} // namespace

QString CoverageRenderer::markdown(const Coverage &coverage, const GroundingPack &pack, const QString &backendLabel)
{
    const GroundingFacts &facts = pack.facts;
    QStringList lines;
    // The + operator binds tighter than <<, so the pieces joined with + form one entry and each <<
    // starts a new line of the report.
    lines << QStringLiteral("# Script Report — ") + facts.title
          << QStringLiteral("*Engine-verified facts + a premise-level first glance from the writer's logline — not "
                            "a read of the pages. Every cited number is the engine's, exact; the read is the model's "
                            "impression of the premise, not a verdict on the script.*")
          << QString()
          << QStringLiteral("- **Title**: ") + facts.title
          << QStringLiteral("- **Form**: ") + facts.form
          << QStringLiteral("- **Pages**: ") + n(facts.pages) + QStringLiteral(" *(engine — Courier monospace)*")
          << QStringLiteral("- **Runtime**: ") + facts.runtimeBand + QStringLiteral(" *(engine — content-based)*")
          << QStringLiteral("- **Scenes**: ") + n(facts.sceneCount) + QStringLiteral(" *(engine)* · ~")
                 + n(facts.locationCount) + QStringLiteral(" production locations");
    // A genre that is present but empty is treated like a missing one, which avoids a bullet with
    // a label and no value.
    if (facts.genre && !facts.genre->isEmpty())
        lines << QStringLiteral("- **Genre**: ") + *facts.genre;
    // The test asks whether a figure exists, not whether it is above zero: a script with 0 percent
    // dialogue still gets its line.
    if (pack.dialoguePercent)
        lines << QStringLiteral("- **Dialogue**: ~") + n(*pack.dialoguePercent) + QStringLiteral("% of screen time *(engine)*");
    if (pack.sceneShape) {
        const auto &s = *pack.sceneShape;
        lines << QStringLiteral("- **Scene shape**: ") + n(s.interiorScenes) + QStringLiteral(" INT · ")
                     + n(s.exteriorScenes) + QStringLiteral(" EXT · ") + n(s.dayScenes) + QStringLiteral(" day · ")
                     + n(s.nightScenes) + QStringLiteral(" night *(engine)*");
    }

    // The parentheses around the conditional are required, because << binds tighter than ?: and
    // would otherwise take the test as its operand. With no logline the section explains how to
    // supply one.
    lines << QString() << QStringLiteral("## Logline")
          << (coverage.logline.isEmpty()
                  ? QStringLiteral("*Not generated — Tolvex won't invent a premise it can't verify. Add a logline or "
                                   "synopsis in Document Settings and Coverage grounds its read on it.*")
                  : coverage.logline)
          << QString();

    // The synopsis comes from the pack, not from the model, and is trimmed first so that blank
    // text counts as empty for appendBlock.
    appendBlock(lines, QStringLiteral("## Synopsis"), grounding_text::trimmedAll(pack.synopsis));
    appendBlock(lines, QStringLiteral("## Concept"), coverage.conceptNote);
    // Without beats the whole section is dropped, including the acts and the model's structure
    // notes.
    if (pack.structure && !pack.structure->beats.empty())
        appendStructure(lines, *pack.structure, coverage.structureNotes);
    appendBlock(lines, QStringLiteral("## Pacing"), coverage.pacing);
    appendBlock(lines, QStringLiteral("## Production scale"), coverage.productionScale);
    // The positioning text belongs to this section and is printed only when there is at least one
    // comparable title.
    if (!coverage.comparables.isEmpty()) {
        lines << QStringLiteral("## Comparables");
        for (const auto &title : coverage.comparables)
            lines << QStringLiteral("- ") + title;
        if (!coverage.positioning.isEmpty())
            lines << coverage.positioning;
        lines << QString();
    }
    appendBullets(lines, QStringLiteral("## Strengths"), coverage.strengths);
    appendBullets(lines, QStringLiteral("## Concerns"), coverage.concerns);
    // The engine's character list decides whether this section appears; the model's cast notes
    // only follow it and are not printed on their own.
    if (!pack.characters.empty()) {
        lines << QStringLiteral("## Cast & character notes");
        for (const auto &character : pack.characters)
            lines << QStringLiteral("- **") + character.name + QStringLiteral("**: ") + n(character.sceneCount)
                         + QStringLiteral(" scenes *(engine)*");
        if (!coverage.castNotes.isEmpty())
            lines << coverage.castNotes;
        lines << QString();
    }
    // The blank entry before the rule matters: in Markdown, "---" directly under a line of text
    // turns that text into a heading.
    lines << QStringLiteral("---")
          << QStringLiteral("*Facts above — page count, runtime, scene and character counts — are engine-verified, "
                            "exact. The read is ")
                 + backendLabel
                 + QStringLiteral("'s premise-level first glance from the writer's logline, not a read of the pages "
                                  "and not a verdict.*");
    return lines.join(u'\n');
}

} // namespace tolvex
