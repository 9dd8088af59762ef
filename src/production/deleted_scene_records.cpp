// Finding, describing, reattaching and discarding the records kept for deleted scenes.
#include "production/deleted_scene_records.h"

#include "production/breakdown_category.h"
#include "production/schedule_editor.h"

#include <algorithm>

namespace tolvex::DeletedSceneRecords {

namespace {

QString listed(const QStringList &items)
{
    return items.isEmpty() ? QStringLiteral("(none)") : items.join(QStringLiteral(", "));
}

QString shotLine(const Shot &shot)
{
    QStringList parts{label(shot.size)};
    if (!shot.description.trimmed().isEmpty())
        parts << shot.description.trimmed();
    const QString number = shot.number.trimmed().isEmpty() ? QString() : u' ' + shot.number.trimmed();
    return QStringLiteral("Shot") + number + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

/// `own` followed by the items of `kept` it lacks; nothing when it lacks none.
std::optional<QStringList> withAdded(const QStringList &own, const QStringList &kept)
{
    QStringList joined = own;
    for (const QString &item : kept) {
        if (!joined.contains(item))
            joined << item;
    }
    if (joined.size() == own.size())
        return std::nullopt;
    return joined;
}

/// `list` (made when absent) with the items of `items` it lacks.
void addTo(std::optional<QStringList> &list, const QStringList &items)
{
    if (!list)
        list = QStringList{};
    for (const QString &item : items) {
        if (!list->contains(item))
            *list << item;
    }
}

/// `list` without `items`; absent once nothing is left in it.
void takeFrom(std::optional<QStringList> &list, const QStringList &items)
{
    if (!list)
        return;
    list->removeIf([&items](const QString &item) { return items.contains(item); });
    if (list->isEmpty())
        list.reset();
}

/// The names a correction gives its scene: the writer's whole list, else the names added.
std::optional<QStringList> keptCast(const BreakdownOverrideData &correction)
{
    return correction.cast ? correction.cast : correction.addedCast;
}

/// The items a correction gives its scene by category: the writer's lists, else those added.
BreakdownElements keptElements(const BreakdownOverrideData &correction)
{
    BreakdownElements items = correction.addedElements.value_or(BreakdownElements{});
    if (correction.elements) {
        for (auto it = correction.elements->cbegin(); it != correction.elements->cend(); ++it)
            items.insert(it.key(), it.value());
    }
    return items;
}

/// One line per category of `items`, each read "<label><suffix>: items": departments in their
/// display order, then any other id in key order.
QStringList categoryLines(const BreakdownElements &items, const QString &suffix)
{
    QStringList lines;
    BreakdownElements others = items;
    for (const BreakdownCategory &category : BreakdownCategory::all()) {
        const auto found = items.constFind(category.id);
        if (found == items.cend())
            continue;
        others.remove(category.id);
        lines << category.label + suffix + QStringLiteral(": ") + listed(*found);
    }
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        lines << it.key() + suffix + QStringLiteral(": ") + listed(it.value());
    return lines;
}

} // namespace

QString Kept::title() const
{
    if (key.sceneNumber && !key.sceneNumber->isEmpty())
        return *key.sceneNumber + u' ' + key.heading;
    return key.heading;
}

QString Kept::holds() const
{
    QStringList parts;
    if (correction)
        parts << QStringLiteral("breakdown correction");
    if (!shots.isEmpty())
        parts << (shots.size() == 1 ? QStringLiteral("1 shot") : QStringLiteral("%1 shots").arg(shots.size()));
    if (!registerLinks.isEmpty())
        parts << (registerLinks.size() == 1 ? QStringLiteral("1 register link")
                                            : QStringLiteral("%1 register links").arg(registerLinks.size()));
    return parts.join(QStringLiteral(", "));
}

QString Kept::summaryLine() const
{
    return QStringLiteral("%1 (deleted): %2").arg(title(), holds());
}

QStringList Kept::details() const
{
    QStringList lines;
    if (const std::optional<QStringList> cast = correction ? keptCast(*correction) : std::nullopt)
        lines << QStringLiteral("Cast: ") + listed(*cast);
    if (correction)
        lines << categoryLines(keptElements(*correction), QString());
    // What the writer took out of the scene's lists: a correction of nothing else would leave
    // the card with nothing to read.
    const QString takenOut = QStringLiteral(" taken out");
    if (correction && correction->removedCast && !correction->removedCast->isEmpty())
        lines << QStringLiteral("Cast") + takenOut + QStringLiteral(": ") + listed(*correction->removedCast);
    if (correction && correction->removedElements)
        lines << categoryLines(*correction->removedElements, takenOut);
    for (const Shot &shot : shots)
        lines << shotLine(shot);
    lines << registerLinks;
    return lines;
}

std::vector<Kept> kept(const BreakdownOverrides &overrides, const ShotList &shots)
{
    QHash<SceneKey, Kept> byKey;
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
        if (!it.key().isOfDeletedScene())
            continue;
        Kept &entry = byKey[it.key()];
        entry.key = it.key();
        entry.correction = it.value();
    }
    for (auto it = shots.entriesByScene.cbegin(); it != shots.entriesByScene.cend(); ++it) {
        if (!it.key().isOfDeletedScene() || it.value().isEmpty())
            continue;
        Kept &entry = byKey[it.key()];
        entry.key = it.key();
        entry.shots = it.value();
    }
    std::vector<Kept> result;
    result.reserve(size_t(byKey.size()));
    for (const Kept &entry : std::as_const(byKey))
        result.push_back(entry);
    std::sort(result.begin(), result.end(), [](const Kept &a, const Kept &b) { return sceneKeyLess(a.key, b.key); });
    return result;
}

Records reattach(const Records &records, const SceneKey &deleted, const SceneKey &scene, const SceneBreakdown &shown)
{
    if (!deleted.isOfDeletedScene() || scene.isOfDeletedScene())
        return records;
    Records result = discard(records, deleted);
    if (const auto correction = records.overrides.constFind(deleted); correction != records.overrides.cend()) {
        BreakdownOverrideData target = result.overrides.value(scene);
        // A list the writer fixed stays fixed, with the kept items in it; any other takes them
        // as added, so that what the script writes into the scene later still reaches it.
        if (const std::optional<QStringList> kept = keptCast(*correction)) {
            if (const std::optional<QStringList> joined = withAdded(shown.cast, *kept)) {
                addTo(target.cast ? target.cast : target.addedCast, joined->sliced(shown.cast.size()));
                // A name the writer took out of the scene comes back with what is given to it.
                takeFrom(target.removedCast, joined->sliced(shown.cast.size()));
            }
        }
        const BreakdownElements keptItems = keptElements(*correction);
        for (auto it = keptItems.cbegin(); it != keptItems.cend(); ++it) {
            const QStringList own = shown.elements.value(it.key());
            const std::optional<QStringList> joined = withAdded(own, it.value());
            if (!joined)
                continue;
            const QStringList added = joined->sliced(own.size());
            if (target.removedElements && target.removedElements->contains(it.key())) {
                std::optional<QStringList> takenOut = target.removedElements->value(it.key());
                takeFrom(takenOut, added);
                if (takenOut)
                    target.removedElements->insert(it.key(), *takenOut);
                else
                    target.removedElements->remove(it.key());
                if (target.removedElements->isEmpty())
                    target.removedElements.reset();
            }
            if (target.elements && target.elements->contains(it.key())) {
                std::optional<QStringList> pinned = target.elements->value(it.key());
                addTo(pinned, added);
                target.elements->insert(it.key(), *pinned);
                continue;
            }
            if (!target.addedElements)
                target.addedElements = BreakdownElements{};
            std::optional<QStringList> extra = target.addedElements->value(it.key());
            addTo(extra, added);
            target.addedElements->insert(it.key(), *extra);
        }
        if (!(target == BreakdownOverrideData{}))
            result.overrides.insert(scene, target);
    }
    const QList<Shot> keptShots = records.shots.shotsForScene(deleted);
    if (!keptShots.isEmpty())
        result.shots = result.shots.setShots(scene, result.shots.shotsForScene(scene) + keptShots);
    // The records follow the scene they were given to, and so does the day they were planned for.
    result.schedule.days = ScheduleEditor::reattachScene(records.schedule.days, deleted, scene);
    return result;
}

Records discard(const Records &records, const SceneKey &deleted)
{
    if (!deleted.isOfDeletedScene())
        return records;
    Records result = records;
    result.overrides.remove(deleted);
    // An empty entry read from a file goes too: nothing is left under the key.
    result.shots.entriesByScene.remove(deleted);
    return result;
}

} // namespace tolvex::DeletedSceneRecords
