#include "app/workspace/report_cast_rows.h"

#include "app/workspace/derived_data.h"
#include "document/tolvex_document.h"
#include "production/master_schedule.h"

#include <QSet>

#include <iterator>

namespace tolvex {

std::vector<CastBreakdownRow> reportCastRows(const DerivedData &derived, const TolvexDocument &document,
                                             const std::optional<std::set<int>> &scenes)
{
    CharacterSceneIndex index;
    for (auto it = derived.characterSceneIndex.cbegin(); it != derived.characterSceneIndex.cend(); ++it) {
        std::vector<CharacterSceneEntry> entries;
        for (const CharacterSceneRef &ref : it.value()) {
            if (!scenes || scenes->contains(ref.sceneIdx))
                entries.push_back({ref.sceneIdx, ref.sceneNumber, ref.heading});
        }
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
    return CastBreakdownRowBuilder::rows(characters, derived.reportCastProfiles(document), index, derived.parsed());
}

std::vector<QString> breakdownOnlyCast(const DerivedData &derived)
{
    QSet<QString> listed;
    for (const auto &[name, count] : derived.characters)
        listed.insert(name);
    std::vector<QString> names;
    for (const SceneBreakdown &scene : derived.breakdownsWithOverrides) {
        for (const QString &name : scene.cast) {
            if (listed.contains(name))
                continue;
            listed.insert(name);
            names.push_back(name);
        }
    }
    return names;
}

std::vector<CastBreakdownRow> scheduleCastRows(const DerivedData &derived, const TolvexDocument &document)
{
    std::vector<CastBreakdownRow> rows = reportCastRows(derived, document);
    const std::vector<QString> names = breakdownOnlyCast(derived);
    if (names.empty())
        return rows;
    std::vector<std::pair<QString, qint64>> added;
    CharacterSceneIndex index;
    for (const QString &name : names) {
        std::vector<CharacterSceneEntry> entries;
        for (const CharacterSceneRef &ref : derived.characterSceneIndex.value(name))
            entries.push_back({ref.sceneIdx, ref.sceneNumber, ref.heading});
        added.emplace_back(name, qint64(entries.size()));
        index.insert(name, entries);
    }
    std::vector<CastBreakdownRow> more =
        CastBreakdownRowBuilder::rows(added, derived.reportCastProfiles(document), index, derived.parsed());
    rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return rows;
}

QHash<QString, QString> scheduleCanonicalNames(const DerivedData &derived, const TolvexDocument &document)
{
    // Alias groups follow the names and their links alone, so rows holding just those fold
    // exactly as the full rows do.
    std::vector<CastBreakdownRow> rows;
    const auto add = [&rows, &document](const QString &name) {
        CastBreakdownRow row;
        row.name = name;
        row.aliasOf = document.castProfiles.value(name).aliasOf;
        rows.push_back(std::move(row));
    };
    for (const auto &[name, count] : derived.characters)
        add(name);
    for (const QString &name : breakdownOnlyCast(derived))
        add(name);
    return MasterScheduleBuilder::canonicalNames(rows);
}

} // namespace tolvex
