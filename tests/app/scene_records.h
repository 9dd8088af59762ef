// What a document stores for each scene of its script, looked up as the script stands: for the
// tests that follow production records through the writer's edits and saves.
#pragma once

#include "core/fountain_parser.h"
#include "document/tolvex_document.h"
#include "production/breakdown_engine.h"
#include "production/scene_key.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <vector>

namespace tolvex::testing {

/// The keys of the scenes of `text`, in order.
inline QList<SceneKey> keysOf(const QString &text)
{
    return SceneKey::keysForScenes(BreakdownEngine::build(FountainParser::parseBody(text)));
}

/// Everything stored for one scene of the script as it stands, found by the scene's key and,
/// for the registers, by its position.
struct SceneRecords
{
    std::optional<BreakdownOverrideData> correction;
    QList<qsizetype> days;
    QList<Shot> shots;
    QStringList notes;
    QStringList registers;

    friend bool operator==(const SceneRecords &, const SceneRecords &) = default;
    friend std::ostream &operator<<(std::ostream &out, const SceneRecords &a)
    {
        return out << "{correction " << a.correction.has_value() << ", days " << a.days.size() << ", shots "
                   << a.shots.size() << ", notes " << a.notes.join(u',').toStdString() << ", registers "
                   << a.registers.join(u',').toStdString() << "}";
    }
};

/// How the registers' links to scenes are looked at: by the scene's position, in a script
/// without numbers; or left out, where a test checks the numbers they name on their own.
enum class RegisterLinks { byPosition, leftOut };

/// The records of every scene of `document`'s script, in the script's order.
inline std::vector<SceneRecords> recordsOfScenes(const TolvexDocument &document,
                                                 RegisterLinks links = RegisterLinks::byPosition)
{
    std::vector<SceneRecords> result;
    const QList<SceneKey> keys = keysOf(document.text);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const SceneKey &key = keys[i];
        const QString ref = QString::number(i + 1);
        SceneRecords scene;
        if (document.breakdownOverrides.contains(key))
            scene.correction = document.breakdownOverrides.value(key);
        for (qsizetype d = 0; d < document.schedule.days.size(); ++d) {
            if (document.schedule.days[d].sceneRefs.contains(key))
                scene.days << d;
        }
        scene.shots = document.shotList.shotsForScene(key);
        for (const ReviewComment &comment : document.comments.items) {
            if (comment.sceneKey == key)
                scene.notes << comment.body;
        }
        if (links == RegisterLinks::leftOut) {
            result.push_back(scene);
            continue;
        }
        for (const MusicCue &cue : document.musicCues.cues) {
            if (cue.sceneRefs.contains(ref))
                scene.registers << cue.title;
        }
        for (const BackgroundBucket &bucket : document.background.buckets) {
            if (bucket.sceneRefs.contains(ref))
                scene.registers << bucket.name;
        }
        for (const ProductionFlag &flag : document.productionFlags.flags) {
            if (flag.sceneRefs.contains(ref))
                scene.registers << flag.summary;
        }
        result.push_back(scene);
    }
    return result;
}

} // namespace tolvex::testing
