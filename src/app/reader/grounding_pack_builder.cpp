/*
 * Builds a GroundingPack by copying figures from the derived caches and free text from the
 * document, then adding values computed here. The cast comes from joining the scene index with the
 * saved cast profiles, the scene parts come from the script-check report when there is one, and
 * the dialogue share comes from the parsed elements. A fact without a source is left unset instead
 * of being filled with a placeholder.
 */
#include "app/reader/grounding_pack_builder.h"

#include "app/workspace/derived_data.h"
#include "core/runtime_estimator.h"
#include "document/tolvex_document.h"

#include <algorithm>
#include <cmath>

namespace tolvex {

namespace {

// Narrows a begin/end window from both sides and copies it once. For " \tDrama " the window ends
// as 2 to 7, which gives "Drama"; text of blanks alone gives an empty string. Line feeds are kept,
// unlike with QString::trimmed().
QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

// Keeps the report's scene order. The fields go in as number, heading, page, while the scene spine
// in build() takes number, page, heading.
std::vector<StructureAnalyzer::SceneAnchor> sceneAnchors(const ScriptReport &report)
{
    std::vector<StructureAnalyzer::SceneAnchor> anchors;
    anchors.reserve(report.scenes.size());
    for (const auto &scene : report.scenes)
        anchors.push_back({scene.number, scene.heading, scene.startPage});
    return anchors;
}

} // namespace

CharacterProminence GroundingPackBuilder::characterProminence(const QString &name, int sceneCount,
                                                              const TolvexDocument &document)
{
    CharacterProminence character{name, sceneCount, std::nullopt, std::nullopt, std::nullopt};
    const auto found = document.castProfiles.constFind(name);
    // A name without a profile still yields a usable entry: its scene count, with the three
    // optional fields unset.
    if (found == document.castProfiles.constEnd())
        return character;
    const CastProfile &profile = found.value();
    if (profile.tier != CastingTier::unassigned)
        character.tier = displayName(profile.tier);
    // An empty bound becomes nullopt, so a range with one open end reaches ageRangeText() as such.
    character.age = ageRangeText(profile.ageMin.isEmpty() ? std::nullopt : std::optional<QString>(profile.ageMin),
                                 profile.ageMax.isEmpty() ? std::nullopt : std::optional<QString>(profile.ageMax));
    if (profile.gender != GenderOption::unspecified)
        character.gender = displayName(profile.gender);
    return character;
}

GroundingPack GroundingPackBuilder::build(const DerivedData &derived, const TolvexDocument &document)
{
    GroundingPack pack;
    pack.facts.title = derived.exportTitle(document);
    pack.facts.form = QStringLiteral("Feature film");
    pack.facts.pages = derived.bodyPageCount();
    pack.facts.runtimeBand = derived.runtimeBandText();
    pack.facts.sceneCount = int(derived.scenes.size());
    pack.facts.locationCount = int(derived.locations.size());
    const QString genre = trimmedSpacesAndTabs(document.documentSettings.genre);
    if (!genre.isEmpty())
        pack.facts.genre = genre;

    for (auto it = derived.characterSceneIndex.cbegin(); it != derived.characterSceneIndex.cend(); ++it)
        pack.characters.push_back(characterProminence(it.key(), int(it.value().size()), document));
    // The sort must be stable: characters with equal counts keep the order of the index. Counts A
    // 3, B 5, C 3 give B, A, C.
    std::stable_sort(pack.characters.begin(), pack.characters.end(),
                     [](const CharacterProminence &a, const CharacterProminence &b) { return a.sceneCount > b.sceneCount; });

    pack.synopsis = document.documentSettings.synopsis;
    pack.projectBrief = document.projectBrief;
    pack.writerLogline = document.documentSettings.logline;

    if (derived.scriptCIReport) {
        const ScriptReport &report = derived.scriptCIReport->report;
        for (const auto &scene : report.scenes)
            pack.sceneSpine.push_back({scene.number, scene.startPage, scene.heading});
        if (!report.scenes.empty()) {
            const auto anchors = sceneAnchors(report);
            pack.structure = StructureAnalyzer::analyze(anchors, report.pageCount);
            // The shape counts at least one page, where the pages fact may be 0.
            pack.sceneShape = GroundingPack::SceneShape::measure(anchors, std::max(derived.bodyPageCount(), 1));
        }
    }

    const double dialogue = RuntimeEstimator::speechShares(derived.parsed().elements).dialogue;
    // The share is a fraction from the estimator; 0.416 becomes 42, and halves round away from
    // zero.
    pack.dialoguePercent = int(std::lround(dialogue * 100.0));
    return pack;
}

} // namespace tolvex
