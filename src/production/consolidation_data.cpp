/*
 * Turns the user's location and block groupings into JSON and back. Each level hands its inner
 * values to the next: the data to its two maps, a map to its groups, a group to its metadata. Enum
 * values travel as fixed lower-case words, so the writing and reading functions have to agree on
 * the spelling. Reading goes through an object reader at each level, which is given a name for the
 * value being read. The group and map templates are defined here and instantiated for the two
 * metadata types.
 */
#include "production/consolidation_data.h"

#include "core/json_coding.h"

namespace tolvex {

QString rawValue(GroupOrigin origin)
{
    // These words are stored in the JSON and matched exactly by `groupOriginFromRaw`; changing one
    // here alone would make written groups unreadable.
    return origin == GroupOrigin::confirmed ? QStringLiteral("confirmed") : QStringLiteral("suggested");
}

std::optional<GroupOrigin> groupOriginFromRaw(const QString &raw)
{
    if (raw == u"suggested")
        return GroupOrigin::suggested;
    if (raw == u"confirmed")
        return GroupOrigin::confirmed;
    return std::nullopt;
}

QString rawValue(LocationTier tier)
{
    // There is no default case, so compilers that check enum switches can point out a tier added
    // without a word. The empty result below is reached only by a value outside the three.
    switch (tier) {
    case LocationTier::primary: return QStringLiteral("primary");
    case LocationTier::secondary: return QStringLiteral("secondary");
    case LocationTier::minor: return QStringLiteral("minor");
    }
    return {};
}

std::optional<LocationTier> locationTierFromRaw(const QString &raw)
{
    // Compares against `rawValue` so each spelling is kept in one place. A new tier is recognised
    // only once it is also in `allLocationTiers`.
    for (LocationTier tier : allLocationTiers()) {
        if (rawValue(tier) == raw)
            return tier;
    }
    return std::nullopt;
}

QString displayName(LocationTier tier)
{
    const QString raw = rawValue(tier);
    // For "primary" this joins "P" and "rimary". An empty raw value stays empty, since both left
    // and mid accept it.
    return raw.left(1).toUpper() + raw.mid(1);
}

const QList<LocationTier> &allLocationTiers()
{
    static const QList<LocationTier> tiers{LocationTier::primary, LocationTier::secondary,
                                           LocationTier::minor};
    return tiers;
}

QJsonObject LocationMeta::toJson() const
{
    QJsonObject object;
    // An unset field leaves its key out instead of writing null; reading treats both as absent, so
    // the value survives a round trip.
    if (cluster)
        object.insert(QStringLiteral("cluster"), *cluster);
    if (tier)
        object.insert(QStringLiteral("tier"), rawValue(*tier));
    return object;
}

LocationMeta LocationMeta::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Location meta"));
    LocationMeta meta;
    meta.cluster = reader.optionalString(QStringLiteral("cluster"));
    meta.tier = reader.optionalEnum(QStringLiteral("tier"), locationTierFromRaw,
                                    QStringLiteral("isn't a location tier"));
    return meta;
}

QJsonObject BlockMeta::toJson() const
{
    QJsonObject object;
    if (phase)
        object.insert(QStringLiteral("phase"), *phase);
    return object;
}

BlockMeta BlockMeta::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Block meta"));
    return BlockMeta{reader.optionalString(QStringLiteral("phase"))};
}

template <typename Meta>
QJsonObject ConsolidationGroup<Meta>::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), json::uuidText(id));
    // Inside the template this is the group's own member, which hides the free function
    // `displayName` for tiers.
    object.insert(QStringLiteral("displayName"), displayName);
    object.insert(QStringLiteral("memberKeys"), json::fromStringList(memberKeys));
    object.insert(QStringLiteral("origin"), rawValue(origin));
    object.insert(QStringLiteral("meta"), meta.toJson());
    return object;
}

template <typename Meta>
ConsolidationGroup<Meta> ConsolidationGroup<Meta>::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Consolidation group"));
    // Default construction already draws a random id; the required one read next replaces it, so a
    // stored group keeps its identity.
    ConsolidationGroup group;
    group.id = reader.requiredUuid(QStringLiteral("id"));
    group.displayName = reader.requiredString(QStringLiteral("displayName"));
    group.memberKeys = reader.requiredStringList(QStringLiteral("memberKeys"));
    group.origin = reader.requiredEnum(QStringLiteral("origin"), groupOriginFromRaw,
                                       QStringLiteral("isn't \u201csuggested\u201d or \u201cconfirmed\u201d"));
    // The template argument decides which metadata is read: cluster and tier for locations, phase
    // for blocks.
    group.meta = Meta::fromJson(reader.requiredObject(QStringLiteral("meta")));
    return group;
}

template <typename Meta>
QJsonObject ConsolidationMap<Meta>::toJson() const
{
    QJsonArray array;
    for (const auto &group : groups)
        array.append(group.toJson());
    return QJsonObject{{QStringLiteral("groups"), array}};
}

template <typename Meta>
ConsolidationMap<Meta> ConsolidationMap<Meta>::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Consolidation map"));
    ConsolidationMap map;
    map.groups = reader.requiredList<QList<ConsolidationGroup<Meta>>>(QStringLiteral("groups"));
    return map;
}

// The header declares these four as extern, so other sources link to the code generated here. They
// must follow the member definitions above, and another metadata type needs its own lines in both
// places or its calls will not link.
template struct ConsolidationGroup<LocationMeta>;
template struct ConsolidationGroup<BlockMeta>;
template struct ConsolidationMap<LocationMeta>;
template struct ConsolidationMap<BlockMeta>;

QJsonObject ConsolidationData::toJson() const
{
    // QJsonObject keeps its keys sorted, so "blocks" comes out before "locations" whatever the
    // order here.
    return QJsonObject{{QStringLiteral("locations"), locations.toJson()},
                       {QStringLiteral("blocks"), blocks.toJson()}};
}

ConsolidationData ConsolidationData::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Consolidation"));
    ConsolidationData data;
    data.locations = ConsolidationMap<LocationMeta>::fromJson(reader.requiredObject(QStringLiteral("locations")));
    data.blocks = ConsolidationMap<BlockMeta>::fromJson(reader.requiredObject(QStringLiteral("blocks")));
    return data;
}

} // namespace tolvex
