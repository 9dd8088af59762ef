// How the user groups slug locations (and blocks) into production locations.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tolvex {

enum class GroupOrigin {
    suggested,   ///< proposed by the consolidation engine, not yet accepted
    confirmed,   ///< accepted or made by the user; only these are production locations
};

[[nodiscard]] QString rawValue(GroupOrigin origin);
/// Exact, case-sensitive; any other text gives nullopt.
[[nodiscard]] std::optional<GroupOrigin> groupOriginFromRaw(const QString &raw);

enum class LocationTier { primary, secondary, minor };

[[nodiscard]] QString rawValue(LocationTier tier);
[[nodiscard]] std::optional<LocationTier> locationTierFromRaw(const QString &raw);
/// "Primary", "Secondary", "Minor".
[[nodiscard]] QString displayName(LocationTier tier);
[[nodiscard]] const QList<LocationTier> &allLocationTiers();

struct LocationMeta
{
    std::optional<QString> cluster;
    std::optional<LocationTier> tier;

    [[nodiscard]] QJsonObject toJson() const;
    /// Both keys optional (null is absent); a tier other than the three raw values throws.
    [[nodiscard]] static LocationMeta fromJson(const QJsonValue &value);

    friend bool operator==(const LocationMeta &, const LocationMeta &) = default;
};

struct BlockMeta
{
    std::optional<QString> phase;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static BlockMeta fromJson(const QJsonValue &value);

    friend bool operator==(const BlockMeta &, const BlockMeta &) = default;
};

/// One grouping of slug keys under one display name. Nothing checks that ids or member keys are
/// unique across groups.
template <typename Meta>
struct ConsolidationGroup
{
    QUuid id = QUuid::createUuid();
    QString displayName;
    QStringList memberKeys;   ///< upper-cased slug locations, in order of membership
    GroupOrigin origin = GroupOrigin::suggested;
    Meta meta;

    /// Every key always written; "id" in upper case.
    [[nodiscard]] QJsonObject toJson() const;
    /// All five keys required. Throws DecodingError.
    [[nodiscard]] static ConsolidationGroup fromJson(const QJsonValue &value);

    friend bool operator==(const ConsolidationGroup &, const ConsolidationGroup &) = default;
};

/// Groups in the order they are resolved, shown and exported.
template <typename Meta>
struct ConsolidationMap
{
    QList<ConsolidationGroup<Meta>> groups;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static ConsolidationMap fromJson(const QJsonValue &value);

    friend bool operator==(const ConsolidationMap &, const ConsolidationMap &) = default;
};

using LocationGroup = ConsolidationGroup<LocationMeta>;
using BlockGroup = ConsolidationGroup<BlockMeta>;

struct ConsolidationData
{
    ConsolidationMap<LocationMeta> locations;
    /// Read, held and written back unchanged; nothing in the system edits block groups.
    ConsolidationMap<BlockMeta> blocks;

    /// {"blocks": {"groups": [...]}, "locations": {"groups": [...]}}.
    [[nodiscard]] QJsonObject toJson() const;
    /// Both maps required; reads the whole value or throws DecodingError.
    [[nodiscard]] static ConsolidationData fromJson(const QJsonValue &value);

    friend bool operator==(const ConsolidationData &, const ConsolidationData &) = default;
};

extern template struct ConsolidationGroup<LocationMeta>;
extern template struct ConsolidationGroup<BlockMeta>;
extern template struct ConsolidationMap<LocationMeta>;
extern template struct ConsolidationMap<BlockMeta>;

} // namespace tolvex
