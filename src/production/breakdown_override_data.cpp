/*
 * Keeps the writer's changes to a scene's cast and item lists apart from what the script yields,
 * and lays them over each freshly built breakdown. An edit comes in as the whole list the writer
 * wants; it is compared with the script's list and stored as added and taken-out entries, so later
 * script changes still show through. Applying goes the other way: a fixed whole list first, then
 * removals, then additions. A field holding nothing is stored as absent, which lets a scene
 * without changes drop out of the map. The JSON functions carry the same fields to and from a list
 * of entries per scene key.
 */
#include "production/breakdown_override_data.h"

#include "core/json_coding.h"

#include <algorithm>

namespace tolvex {

namespace {

// Each test sees the entries appended just before, so a duplicate within `added` goes in once.
// Duplicates already in `list` stay, and the comparison is exact, case included.
void addMissing(QStringList &list, const QStringList &added)
{
    for (const QString &item : added) {
        if (!list.contains(item))
            list << item;
    }
}

// Takes out every occurrence, not just the first; names in `removed` that the list lacks are
// ignored.
void removeAll(QStringList &list, const QStringList &removed)
{
    list.removeIf([&removed](const QString &item) { return removed.contains(item); });
}

/// The entries of `list` that `keep` says yes to, each once, in their order.
template<typename Keep>
QStringList kept(const QStringList &list, Keep &&keep)
{
    QStringList result;
    for (const QString &item : list) {
        if (keep(item) && !result.contains(item))
            result << item;
    }
    return result;
}

/// One list's changes against the script's: what the writer added, what they took out.
struct ListChanges
{
    QStringList added;
    QStringList removed;
};

// Example: scripted [A, B] and wanted [A, C], with no earlier changes, give added [C] and removed
// [B]. Every added entry is in `wanted` and no removed one is, so the two results never share an
// entry. Only membership counts: wanted [B, A] against scripted [A, B] gives no change, and the
// new order is not kept.
ListChanges changesFor(const QStringList &scripted, const QStringList &wanted, const QStringList &added,
                       const QStringList &removed)
{
    ListChanges changes;
    // Names added before that the writer still wants stay added, even where the script now
    // gives them too: they stay when the script takes them out again.
    changes.added = kept(added, [&wanted](const QString &item) { return wanted.contains(item); });
    addMissing(changes.added, kept(wanted, [&scripted](const QString &item) { return !scripted.contains(item); }));
    // An earlier removal stays while the writer still does not want the entry, even if the script
    // has dropped it meanwhile. Should the script bring the name back, it is still left out.
    changes.removed = kept(removed, [&wanted](const QString &item) { return !wanted.contains(item); });
    addMissing(changes.removed, kept(scripted, [&wanted](const QString &item) { return !wanted.contains(item); }));
    return changes;
}

// An empty list of changes means nothing, so it becomes absent and `isEmpty` can turn true again.
// `cast` must not go through here, since a present empty cast is a correction of its own.
std::optional<QStringList> presentUnlessEmpty(const QStringList &list)
{
    return list.isEmpty() ? std::nullopt : std::optional<QStringList>(list);
}

/// `map` with `list` under `id`, or without `id` when the list is empty; absent when nothing is left.
std::optional<BreakdownElements> withEntry(std::optional<BreakdownElements> map, const QString &id,
                                           const QStringList &list)
{
    // An absent map and a present empty one start out alike here.
    BreakdownElements entries = map.value_or(BreakdownElements{});
    if (list.isEmpty())
        entries.remove(id);
    else
        entries.insert(id, list);
    return entries.isEmpty() ? std::nullopt : std::optional<BreakdownElements>(entries);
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
    if (removedCast)
        removeAll(breakdown.cast, *removedCast);
    // `find` leaves a category that the breakdown lacks alone, where `operator[]` would create an
    // empty list for it.
    if (removedElements) {
        for (auto it = removedElements->cbegin(); it != removedElements->cend(); ++it) {
            if (const auto list = breakdown.elements.find(it.key()); list != breakdown.elements.end())
                removeAll(*list, it.value());
        }
    }
    // Additions come after removals, so an entry stored in both ends up in the list.
    if (addedCast)
        addMissing(breakdown.cast, *addedCast);
    // Here `operator[]` is wanted: a category the breakdown does not have yet gets a list to hold
    // the additions.
    if (addedElements) {
        for (auto it = addedElements->cbegin(); it != addedElements->cend(); ++it)
            addMissing(breakdown.elements[it.key()], it.value());
    }
    return breakdown;
}

QString BreakdownOverrideData::castCategory()
{
    return QStringLiteral("cast");
}

bool BreakdownOverrideData::isEmpty() const
{
    return !cast && !elements && !addedCast && !addedElements && !removedCast && !removedElements;
}

BreakdownOverrideData BreakdownOverrideData::withListEdited(const QString &category, const QStringList &scripted,
                                                            const QStringList &wanted) const
{
    BreakdownOverrideData edited = *this;
    if (category == castCategory()) {
        const ListChanges changes =
            changesFor(scripted, wanted, addedCast.value_or(QStringList{}), removedCast.value_or(QStringList{}));
        // The changes are measured against the script's cast, so the fixed cast has to go; left in
        // place, it would still replace the script's cast in `appliedTo`.
        edited.cast.reset();
        edited.addedCast = presentUnlessEmpty(changes.added);
        edited.removedCast = presentUnlessEmpty(changes.removed);
        return edited;
    }
    const ListChanges changes = changesFor(scripted, wanted,
                                           addedElements ? addedElements->value(category) : QStringList{},
                                           removedElements ? removedElements->value(category) : QStringList{});
    if (edited.elements) {
        edited.elements->remove(category);
        // A present map counts as a correction even with no entries, so the last category to leave
        // takes the map with it.
        if (edited.elements->isEmpty())
            edited.elements.reset();
    }
    edited.addedElements = withEntry(edited.addedElements, category, changes.added);
    edited.removedElements = withEntry(edited.removedElements, category, changes.removed);
    return edited;
}

BreakdownOverrideData::Marks BreakdownOverrideData::marksAgainst(const QString &category,
                                                                 const QStringList &scripted) const
{
    const bool isCast = category == castCategory();
    const QStringList added =
        isCast ? addedCast.value_or(QStringList{}) : (addedElements ? addedElements->value(category) : QStringList{});
    const QStringList removed = isCast ? removedCast.value_or(QStringList{})
                                       : (removedElements ? removedElements->value(category) : QStringList{});
    // The fixed list counts as present even when it is empty; it then marks all the script's
    // entries as taken out.
    const std::optional<QStringList> fixed =
        isCast ? cast
               : (elements && elements->contains(category) ? std::optional<QStringList>(elements->value(category))
                                                           : std::nullopt);
    // Without a fixed list the stored changes are returned as they stand, so an added name is
    // still marked when the script now gives it too.
    if (!fixed)
        return {added, removed};
    // The list as shown, then the changes an edit to it would store.
    QStringList shown = *fixed;
    // Same order as in `appliedTo`, so that the marks describe the list that is really shown. With
    // scripted [A, B] and a fixed list [A, C], the marks are C added and B taken out.
    removeAll(shown, removed);
    addMissing(shown, added);
    const ListChanges changes = changesFor(scripted, shown, added, removed);
    return {changes.added, changes.removed};
}

QJsonObject BreakdownOverrideData::toJson() const
{
    QJsonObject object;
    // Presence decides, not content: a present empty cast still writes its key, or reading it back
    // would bring the script's cast in again.
    if (cast)
        object.insert(QStringLiteral("cast"), json::fromStringList(*cast));
    if (elements)
        object.insert(QStringLiteral("elements"), detail::elementsToJson(*elements));
    if (addedCast)
        object.insert(QStringLiteral("addedCast"), json::fromStringList(*addedCast));
    if (addedElements)
        object.insert(QStringLiteral("addedElements"), detail::elementsToJson(*addedElements));
    if (removedCast)
        object.insert(QStringLiteral("removedCast"), json::fromStringList(*removedCast));
    if (removedElements)
        object.insert(QStringLiteral("removedElements"), detail::elementsToJson(*removedElements));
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
    data.removedCast = reader.optionalStringList(QStringLiteral("removedCast"));
    if (const auto removed = reader.optionalObject(QStringLiteral("removedElements")))
        data.removedElements = detail::elementsFromJson(*removed, context);
    return data;
}

QJsonArray overrideEntriesToJson(const BreakdownOverrides &overrides)
{
    QList<SceneKey> keys = overrides.keys();
    // QHash gives its keys in no fixed order, which can differ between runs.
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
    // A missing or null value is no array either and throws as well; it is not read as an empty
    // map.
    if (!entries.isArray())
        throw DecodingError(QStringLiteral("Breakdown override entries: expected a list."));
    BreakdownOverrides overrides;
    // One entry that throws ends the whole read, so the caller never gets a half-filled map.
    for (const QJsonValue &entryValue : entries.toArray()) {
        const json::ObjectReader entry(entryValue, QStringLiteral("Breakdown override entry"));
        const SceneKey key = SceneKey::fromJson(entry.requiredObject(QStringLiteral("scene")));
        overrides.insert(key, BreakdownOverrideData::fromJson(entry.requiredObject(QStringLiteral("overrides"))));
    }
    return overrides;
}

QStringList listEditedAsShown(const QStringList &shown, const QStringList &wanted, const QStringList &now)
{
    // The comparison includes order, so the same entries in another order take the merge below.
    // Only this shortcut keeps the order and any duplicates of `wanted`.
    if (shown == now)
        return wanted;
    QStringList result;
    // Example: shown [A, B], wanted [A, C], now [A, B, D]. B was taken out by the writer, A and D
    // stay, and C follows from the second loop, giving [A, D, C].
    for (const QString &item : now) {
        const bool takenOut = shown.contains(item) && !wanted.contains(item);
        if (!takenOut && !result.contains(item))
            result << item;
    }
    // An entry that was shown and is still wanted but has left `now` is not put back: the writer
    // did not add it, so its removal elsewhere holds.
    for (const QString &item : wanted) {
        if (!shown.contains(item) && !result.contains(item))
            result << item;
    }
    return result;
}

BreakdownOverrides withListEdited(const BreakdownOverrides &stored, const SceneKey &key, const QString &category,
                                  const QStringList &scripted, const QStringList &wanted)
{
    BreakdownOverrides edited = stored;
    // `value` gives a correction with no fields for a key not stored yet, so a first edit needs no
    // case of its own.
    const BreakdownOverrideData correction = stored.value(key).withListEdited(category, scripted, wanted);
    if (correction.isEmpty())
        edited.remove(key);
    else
        edited.insert(key, correction);
    return edited;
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
        // The breakdown is moved through `appliedTo` and back into its slot, which spares copying
        // its lists. Scenes with equal keys each get the same correction.
        if (it != overrides.constEnd())
            breakdowns[i] = it->appliedTo(std::move(breakdowns[i]));
    }
    return breakdowns;
}

} // namespace tolvex
