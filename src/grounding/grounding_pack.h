// The engine-verified facts about one script that travel with every language-model request,
// and their Markdown form for the on-device model's prompts.
#pragma once

#include "core/structure_analyzer.h"

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

struct GroundingFacts
{
    QString title;          ///< suggested save name, else the title-page title, else "Untitled"
    QString form;           ///< "Feature film"
    int pages = 0;          ///< body pages, never below 0
    QString runtimeBand;    ///< "—" when the estimate has no text
    int sceneCount = 0;
    int locationCount = 0;
    std::optional<QString> genre;   ///< trimmed of spaces and tabs; absent when that leaves nothing

    friend bool operator==(const GroundingFacts &, const GroundingFacts &) = default;
};

struct CharacterProminence
{
    QString name;
    int sceneCount = 0;
    std::optional<QString> tier;
    std::optional<QString> age;
    std::optional<QString> gender;

    friend bool operator==(const CharacterProminence &, const CharacterProminence &) = default;
};

struct SceneSpineEntry
{
    QString number;   ///< empty when the scene has none
    int page = 0;
    QString heading;

    friend bool operator==(const SceneSpineEntry &, const SceneSpineEntry &) = default;
};

struct GroundingPack
{
    struct SceneShape
    {
        int interiorScenes = 0;
        int exteriorScenes = 0;
        int dayScenes = 0;
        int nightScenes = 0;
        double scenesPerPage = 0;
        int longSceneCount = 0;            ///< scenes longer than 2 pages
        int longestSceneLengthPages = 0;

        /// Counts the shape of `scenes` on `bodyPageCount` body pages (raised to at least 1).
        /// Headings are compared in upper case: "INT" first (so INT./EXT. is interior), then
        /// "EXT" or "EST"; "NIGHT" wins over "DAY". A scene runs to the next start page (the last
        /// one to the end of the body), and a length below 2 counts as 1.
        [[nodiscard]] static SceneShape measure(const std::vector<StructureAnalyzer::SceneAnchor> &scenes,
                                                int bodyPageCount);

        friend bool operator==(const SceneShape &, const SceneShape &) = default;
    };

    GroundingFacts facts;
    std::vector<CharacterProminence> characters;   ///< highest scene count first
    std::vector<SceneSpineEntry> sceneSpine;       ///< script order
    QString synopsis;
    QString projectBrief;                          ///< never printed by `llmMarkdown`
    std::optional<StructureMap> structure;
    QString writerLogline;
    std::optional<SceneShape> sceneShape;
    std::optional<int> dialoguePercent;

    /// The Markdown the on-device model reads. `compact` drops the sampled scene flow and cuts a
    /// synopsis of more than 800 characters to 800 plus "…", for small context windows. No final
    /// line feed.
    [[nodiscard]] QString llmMarkdown(bool compact = false) const;

    /// True when the writer gave a synopsis or a logline (white space and line breaks aside):
    /// only then may a model speak about the premise.
    [[nodiscard]] bool hasPremise() const;

    friend bool operator==(const GroundingPack &, const GroundingPack &) = default;
};

/// A cast profile's age range as the pack and the character brief print it: both ends trimmed of
/// spaces and tabs, joined by an en dash when both are set and differ, else the one that is set;
/// absent when neither is.
[[nodiscard]] std::optional<QString> ageRangeText(const std::optional<QString> &minimumAge,
                                                  const std::optional<QString> &maximumAge);

/// The spine entries `llmMarkdown` prints: all of up to 12, else 12 spread evenly from the first
/// to the last (index i × (count − 1) ÷ 11, rounded half away from zero).
[[nodiscard]] std::vector<int> sampledSpineIndices(int count);

} // namespace tolvex
