// The cast tab's state that outlives the tab: filter text, tier filter and selected character,
// and the ordered, filtered character rows the list shows.
#pragma once

#include "app/workspace/derived_data.h"
#include "core/cast_profile.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

class CastViewModel : public QObject
{
    Q_OBJECT

public:
    explicit CastViewModel(QObject *parent = nullptr);

    [[nodiscard]] const QString &filter() const { return m_filter; }
    [[nodiscard]] std::optional<CastingTier> tierFilter() const { return m_tierFilter; }
    [[nodiscard]] const std::optional<QString> &selectedCharacter() const { return m_selectedCharacter; }

    /// Each setter notifies only when the value really changes.
    void setFilter(const QString &filter);
    void setTierFilter(std::optional<CastingTier> tier);
    void setSelectedCharacter(const std::optional<QString> &name);

    /// The rows to list, in display order: by tier (declaration order, a name without a profile
    /// counts as unassigned), then by the number of scenes the name appears in, larger first,
    /// else the input order. Kept when the lower-cased name contains the lower-cased filter as
    /// typed and the tier matches the tier filter.
    [[nodiscard]] std::vector<NameCount> filteredRows(
        const std::vector<NameCount> &characters, const CastProfiles &profiles,
        const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex) const;

signals:
    void filterChanged();
    void tierFilterChanged();
    void selectedCharacterChanged();

private:
    QString m_filter;
    std::optional<CastingTier> m_tierFilter;
    std::optional<QString> m_selectedCharacter;
};

} // namespace tolvex
