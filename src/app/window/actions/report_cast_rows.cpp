/*
 * Turns the window's cached character index and cue counts into cast rows, narrowed to a set of
 * scenes when one is given.
 */
#include "app/window/actions/report_cast_rows.h"

#include "app/window/derived_data.h"
#include "document/tolvex_document.h"

namespace tolvex {

std::vector<CastBreakdownRow> reportCastRows(const DerivedData &derived, const TolvexDocument &document,
                                             const std::optional<std::set<int>> &scenes)
{
    // With scenes {5, 9}, a character indexed in scenes 2, 5 and 9 keeps two entries and gets the
    // count 2 in place of the cue count.
    CharacterSceneIndex index;
    for (auto it = derived.characterSceneIndex.cbegin(); it != derived.characterSceneIndex.cend(); ++it) {
        std::vector<CharacterSceneEntry> entries;
        for (const CharacterSceneRef &ref : it.value()) {
            if (!scenes || scenes->contains(ref.sceneIdx))
                entries.push_back({ref.sceneIdx, ref.sceneNumber, ref.heading});
        }
        // Without a scene filter, a character with no scene entries keeps an empty list instead of
        // vanishing.
        if (!entries.empty() || !scenes)
            index.insert(it.key(), entries);
    }
    std::vector<std::pair<QString, qint64>> characters;
    for (const auto &[name, count] : derived.characters) {
        if (!scenes) {
            characters.emplace_back(name, count);
        } else if (index.contains(name)) {
            // Within a part of the script a character counts the scenes it is in there.
            characters.emplace_back(name, qint64(index.value(name).size()));
        }
    }
    return CastBreakdownRowBuilder::rows(characters, derived.reportCastProfiles(document), index, derived.parsed);
}

} // namespace tolvex
