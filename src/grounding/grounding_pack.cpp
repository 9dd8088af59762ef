/*
 * Measures a script's scenes and prints a pack's facts as Markdown for a model. measure() turns
 * scene anchors into counts, and llmMarkdown() later prints such stored values in a fixed order of
 * sections, leaving out those without data. The line helpers format one act or character each, and
 * sampledSpineIndices() picks which scenes are listed. Each optional section opens with its own
 * line feeds instead of closing with them, so sections can be dropped without leaving gaps or a
 * trailing line feed.
 */
#include "grounding/grounding_pack.h"

#include "core/text.h"
#include "grounding/grounding_text.h"

#include <algorithm>
#include <cmath>

namespace tolvex {

namespace {

// An absent value and an empty one are treated alike, so neither leaves a bare label in the
// output.
bool isPresentText(const std::optional<QString> &value) { return value && !value->isEmpty(); }

QString actLine(const StructureMap::Act &act)
{
    // Both pages belong to the act, hence the + 1: pages 1 to 30 make 30, and 12 scenes on them
    // print as 0.40/pp. A reversed range gives a span of zero or less and prints 0.00 instead of
    // dividing by it.
    const int span = act.endPage - act.startPage + 1;
    const double density = span > 0 ? double(act.sceneCount) / span : 0.0;
    return QStringLiteral("- ") + act.name + QStringLiteral(": pp ") + QString::number(act.startPage)
           + QStringLiteral("–") + QString::number(act.endPage) + QStringLiteral(" (")
           + QString::number(act.sceneCount) + QStringLiteral(" scenes, ") + QString::asprintf("%.2f", density)
           + QStringLiteral("/pp)");
}

// Prints tier, age and gender in that order and skips those not set, so a character with only an
// age reads "(34)" and one with none gets no brackets.
QString characterLine(const CharacterProminence &character)
{
    QString line = QStringLiteral("- ") + character.name + QStringLiteral(": ")
                   + QString::number(character.sceneCount) + QStringLiteral(" scenes");
    QStringList details;
    for (const auto *detail : {&character.tier, &character.age, &character.gender}) {
        if (isPresentText(*detail))
            details << **detail;
    }
    if (!details.isEmpty())
        line += QStringLiteral(" (") + details.join(QStringLiteral(" · ")) + u')';
    return line;
}

} // namespace

GroundingPack::SceneShape GroundingPack::SceneShape::measure(
    const std::vector<StructureAnalyzer::SceneAnchor> &scenes, int bodyPageCount)
{
    SceneShape shape;
    // Keeps the density below from dividing by zero when the body has no pages.
    const int bodyPages = std::max(bodyPageCount, 1);
    for (const auto &scene : scenes) {
        // Setting and time of day are counted separately, and a heading may match neither. "INT.
        // KITCHEN - DUSK" adds to the interiors only, so day and night need not add up to the
        // number of scenes.
        const QString heading = text::uppercased(scene.heading);
        if (heading.startsWith(QLatin1String("INT")))
            ++shape.interiorScenes;
        else if (heading.startsWith(QLatin1String("EXT")) || heading.startsWith(QLatin1String("EST")))
            ++shape.exteriorScenes;
        if (heading.contains(QLatin1String("NIGHT")))
            ++shape.nightScenes;
        else if (heading.contains(QLatin1String("DAY")))
            ++shape.dayScenes;
    }
    shape.scenesPerPage = double(scenes.size()) / bodyPages;

    // Lengths come from the gap to the next start, which needs ascending pages. Sorting a copy
    // leaves the caller's scenes in their order.
    std::vector<int> starts;
    starts.reserve(scenes.size());
    for (const auto &scene : scenes)
        starts.push_back(scene.startPage);
    std::sort(starts.begin(), starts.end());
    for (size_t i = 0; i < starts.size(); ++i) {
        // With starts 1, 1, 4, 9 and 10 body pages the gaps are 0, 3, 5 and 2, the last measured
        // to page 11. The 0 is raised to 1, so two scenes are long and the longest is 5.
        const int next = i + 1 < starts.size() ? starts[i + 1] : bodyPages + 1;
        const int length = std::max(next - starts[i], 1);
        if (length > 2)
            ++shape.longSceneCount;
        shape.longestSceneLengthPages = std::max(shape.longestSceneLengthPages, length);
    }
    return shape;
}

// Trims the same way as llmMarkdown(), so this is true exactly when that text has a premise or a
// synopsis section.
bool GroundingPack::hasPremise() const
{
    return !grounding_text::trimmedAll(synopsis).isEmpty()
           || !grounding_text::trimmedAll(writerLogline).isEmpty();
}

std::vector<int> sampledSpineIndices(int count)
{
    std::vector<int> indices;
    // A count of zero or less gives an empty list.
    if (count <= 12) {
        for (int i = 0; i < count; ++i)
            indices.push_back(i);
        return indices;
    }
    // Twelve points have eleven gaps. For 23 scenes the step is 2, giving 0, 2, 4 up to 22. From
    // 13 scenes on the step is above 1, so rounding cannot pick an index twice, and the last one
    // is count - 1.
    const double step = double(count - 1) / 11.0;
    for (int i = 0; i < 12; ++i)
        indices.push_back(int(std::lround(i * step)));
    return indices;
}

// `compact` affects two sections only: the scene flow and the synopsis. The opening rules refer to
// the premise and synopsis sections by their headings, so change those in both places.
QString GroundingPack::llmMarkdown(bool compact) const
{
    QString out = QStringLiteral("# Script grounding pack — ") + facts.title;
    out += QStringLiteral(
        "\n\n> These values are engine-verified. Use them VERBATIM. Do not recompute,\n"
        "> round, or invent any number, count, or name. Judge THIS specific script;\n"
        "> the facts are settled, your job is the qualitative read.\n"
        "> PREMISE RULE: this pack does NOT contain the story (sluglines only, no scene\n"
        "> text). Unless a \"Writer's stated premise\" or \"Synopsis\" section appears below,\n"
        "> do NOT write or infer a logline or premise/concept — leave them empty. Never\n"
        "> invent the plot from the title or character names.");
    out += QStringLiteral("\n\n## Facts (engine-verified)\n- Title: ") + facts.title;
    out += QStringLiteral("\n- Form: ") + facts.form;
    // Free text is appended after arg() has run, here and below. Inside the pattern, a "%1" in a
    // title or heading could be taken for a place marker.
    out += QStringLiteral("\n- Pages: %1 (Courier monospace)\n- Runtime: ").arg(facts.pages) + facts.runtimeBand;
    out += QStringLiteral("\n- Scenes: %1").arg(facts.sceneCount);
    out += QStringLiteral("\n- Production locations: ~%1").arg(facts.locationCount);
    if (isPresentText(facts.genre))
        out += QStringLiteral("\n- Genre: ") + *facts.genre;
    // Only "%1" is replaced; the percent sign after it stays, so 45 prints as "~45% of screen
    // time".
    if (dialoguePercent)
        out += QStringLiteral("\n- Dialogue: ~%1% of screen time (the rest is action/visual)").arg(*dialoguePercent);

    const QString logline = grounding_text::trimmedAll(writerLogline);
    if (!logline.isEmpty()) {
        out += QStringLiteral("\n\n## Writer's stated premise\n") + logline
               + QStringLiteral("\n(Assess/sharpen this — don't just restate it.)");
    }

    if (sceneShape) {
        const SceneShape &s = *sceneShape;
        out += QStringLiteral("\n\n## Scene shape (engine-counted)\n");
        out += QStringLiteral("- INT/EXT: %1 interior · %2 exterior\n").arg(s.interiorScenes).arg(s.exteriorScenes);
        out += QStringLiteral("- Day/Night: %1 day · %2 night\n").arg(s.dayScenes).arg(s.nightScenes);
        out += QString::asprintf("- Density: %.2f scenes per page\n", s.scenesPerPage);
        out += QStringLiteral("- Longest scene ~%1 pages; %2 scenes run long (>2 pp)")
                   .arg(s.longestSceneLengthPages)
                   .arg(s.longSceneCount);
    }

    // Takes the first eight as they stand, relying on the list being sorted by scene count
    // already.
    if (!characters.empty()) {
        QStringList lines;
        for (size_t i = 0; i < characters.size() && i < 8; ++i)
            lines << characterLine(characters[i]);
        out += QStringLiteral("\n\n## Characters (by scene presence, engine-counted)\n") + lines.join(u'\n');
    }

    // The acts are printed inside this block, so a structure without beats leaves them out too.
    if (structure && !structure->beats.empty()) {
        out += QStringLiteral("\n\n## Structure — standard beats on the actual page geometry\n"
                              "(Where each standard beat falls by page, and the scene there. The beat "
                              "positions are a CONVENTIONAL template, not detected; the pages and scenes "
                              "are engine-verified.)\n");
        QStringList beatLines;
        for (const auto &beat : structure->beats) {
            const QString number = beat.sceneNumber.isEmpty() ? QStringLiteral("—") : beat.sceneNumber;
            // The fraction is cut to a whole percent, not rounded: 0.125 prints as 12%.
            beatLines << QStringLiteral("- ") + beat.name + QStringLiteral(" (~")
                             + QString::number(int(beat.canonicalFraction * 100)) + QStringLiteral("%): p")
                             + QString::number(beat.targetPage) + QStringLiteral(" — sc. ") + number + u' '
                             + beat.sceneHeading;
        }
        out += beatLines.join(u'\n');
        QStringList actLines;
        for (const auto &act : structure->acts)
            actLines << actLine(act);
        out += u'\n' + actLines.join(u'\n');
        out += QStringLiteral("\n(Scenes-per-page per act shows where the script is dense vs. open — read "
                              "pacing against it.)");
    }

    if (!compact && !sceneSpine.empty()) {
        QStringList lines;
        for (int index : sampledSpineIndices(int(sceneSpine.size()))) {
            const SceneSpineEntry &entry = sceneSpine[size_t(index)];
            lines << QStringLiteral("- p%1: ").arg(entry.page) + entry.heading;
        }
        out += QStringLiteral("\n\n## Scene flow (sampled — setting progression)\n") + lines.join(u'\n');
    }

    QString story = grounding_text::trimmedAll(synopsis);
    if (!story.isEmpty()) {
        // The limit counts user-perceived characters, so an accented letter is not split. Exactly
        // 800 stays whole. The second trim keeps the ellipsis from following a space left by the
        // cut.
        if (compact && text::graphemeCount(story) > 800)
            story = grounding_text::trimmedAll(grounding_text::leftGraphemes(story, 800)) + QStringLiteral("…");
        out += QStringLiteral("\n\n## Story (synopsis)\n") + story;
    }
    return out;
}

std::optional<QString> ageRangeText(const std::optional<QString> &minimumAge,
                                    const std::optional<QString> &maximumAge)
{
    // Trimming comes before the comparison, so "30 " and "30" print once as "30", while "30" and
    // "45" give "30–45".
    const std::optional<QString> low = minimumAge ? std::optional(text::trimmed(*minimumAge)) : std::nullopt;
    const std::optional<QString> high = maximumAge ? std::optional(text::trimmed(*maximumAge)) : std::nullopt;
    if (low && high)
        return *low == *high ? *low : *low + QStringLiteral("–") + *high;
    if (low)
        return low;
    return high;
}

} // namespace tolvex
