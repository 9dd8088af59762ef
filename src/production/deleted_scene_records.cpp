#include "production/deleted_scene_records.h"

#include <algorithm>

namespace tolvex::DeletedSceneRecords {

QStringList summary(const BreakdownOverrides &overrides, const ShotList &shots)
{
    struct Held
    {
        bool correction = false;
        qsizetype shots = 0;
    };
    QList<SceneKey> keys;
    QHash<SceneKey, Held> held;
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
        if (!it.key().isOfDeletedScene())
            continue;
        if (!held.contains(it.key()))
            keys << it.key();
        held[it.key()].correction = true;
    }
    for (auto it = shots.entriesByScene.cbegin(); it != shots.entriesByScene.cend(); ++it) {
        if (!it.key().isOfDeletedScene() || it.value().isEmpty())
            continue;
        if (!held.contains(it.key()))
            keys << it.key();
        held[it.key()].shots = it.value().size();
    }
    std::sort(keys.begin(), keys.end(), sceneKeyLess);
    QStringList lines;
    for (const SceneKey &key : std::as_const(keys)) {
        const Held &what = held[key];
        QStringList parts;
        if (what.correction)
            parts << QStringLiteral("breakdown correction");
        if (what.shots > 0)
            parts << (what.shots == 1 ? QStringLiteral("1 shot") : QStringLiteral("%1 shots").arg(what.shots));
        QString heading = key.heading;
        if (key.sceneNumber && !key.sceneNumber->isEmpty())
            heading = *key.sceneNumber + u' ' + heading;
        lines << QStringLiteral("%1 (deleted): %2").arg(heading, parts.join(QStringLiteral(", ")));
    }
    return lines;
}

} // namespace tolvex::DeletedSceneRecords
