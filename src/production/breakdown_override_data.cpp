#include "production/breakdown_override_data.h"

#include "core/json_coding.h"

#include <algorithm>

namespace tolvex {

namespace {

void addMissing(QStringList &list, const QStringList &added)
{
    for (const QString &item : added) {
        if (!list.contains(item))
            list << item;
    }
}

} // namespace

SceneBreakdown BreakdownOverrideData::appliedTo(SceneBreakdown breakdown) const
{
    if (cast)
        breakdown.cast = *cast;
    if (elements) {
        for (auto it = elements->cbegin(); it != elements->cend(); ++it)
            breakdown.elements.insert(it.key(), it.value());
    }
    if (addedCast)
        addMissing(breakdown.cast, *addedCast);
    if (addedElements) {
        for (auto it = addedElements->cbegin(); it != addedElements->cend(); ++it)
            addMissing(breakdown.elements[it.key()], it.value());
    }
    return breakdown;
}

QJsonObject BreakdownOverrideData::toJson() const
{
    QJsonObject object;
    if (cast)
        object.insert(QStringLiteral("cast"), json::fromStringList(*cast));
    if (elements)
        object.insert(QStringLiteral("elements"), detail::elementsToJson(*elements));
    if (addedCast)
        object.insert(QStringLiteral("addedCast"), json::fromStringList(*addedCast));
    if (addedElements)
        object.insert(QStringLiteral("addedElements"), detail::elementsToJson(*addedElements));
    return object;
}

BreakdownOverrideData BreakdownOverrideData::fromJson(const QJsonValue &value)
{
    const QString context = QStringLiteral("Breakdown override");
    const json::ObjectReader reader(value, context);
    BreakdownOverrideData data;
    data.cast = reader.optionalStringList(QStringLiteral("cast"));
    if (const auto elements = reader.optionalObject(QStringLiteral("elements")))
        data.elements = detail::elementsFromJson(*elements, context);
    data.addedCast = reader.optionalStringList(QStringLiteral("addedCast"));
    if (const auto added = reader.optionalObject(QStringLiteral("addedElements")))
        data.addedElements = detail::elementsFromJson(*added, context);
    return data;
}

QJsonArray overrideEntriesToJson(const BreakdownOverrides &overrides)
{
    QList<SceneKey> keys = overrides.keys();
    std::sort(keys.begin(), keys.end(), sceneKeyLess);
    QJsonArray entries;
    for (const SceneKey &key : keys) {
        entries.append(QJsonObject{{QStringLiteral("scene"), key.toJson()},
                                   {QStringLiteral("overrides"), overrides.value(key).toJson()}});
    }
    return entries;
}

BreakdownOverrides overrideEntriesFromJson(const QJsonValue &entries)
{
    if (!entries.isArray())
        throw DecodingError(QStringLiteral("Breakdown override entries: expected a list."));
    BreakdownOverrides overrides;
    for (const QJsonValue &entryValue : entries.toArray()) {
        const json::ObjectReader entry(entryValue, QStringLiteral("Breakdown override entry"));
        const SceneKey key = SceneKey::fromJson(entry.requiredObject(QStringLiteral("scene")));
        overrides.insert(key, BreakdownOverrideData::fromJson(entry.requiredObject(QStringLiteral("overrides"))));
    }
    return overrides;
}

std::vector<SceneBreakdown> applyBreakdownOverrides(std::vector<SceneBreakdown> breakdowns,
                                                    const QList<SceneKey> &keys,
                                                    const BreakdownOverrides &overrides)
{
    if (overrides.isEmpty())
        return breakdowns;
    const size_t count = std::min(breakdowns.size(), size_t(keys.size()));
    for (size_t i = 0; i < count; ++i) {
        const auto it = overrides.constFind(keys[qsizetype(i)]);
        if (it != overrides.constEnd())
            breakdowns[i] = it->appliedTo(std::move(breakdowns[i]));
    }
    return breakdowns;
}

} // namespace tolvex
