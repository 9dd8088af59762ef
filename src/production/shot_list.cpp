/*
 * Converts shots and per-scene plans to JSON and back, and answers lookups and edits by value.
 * Each enum has two text forms: rawValue goes into the JSON and is reversed by searching the list
 * of all cases, while label is never parsed here. Writing nests scene entries around shot objects
 * and reading unpacks the same nesting, so the key texts of each toJson and fromJson pair must
 * stay equal. An edit returns a changed copy and leaves the list it was called on as it was.
 */
#include "production/shot_list.h"

#include "core/json_coding.h"

#include <algorithm>

namespace tolvex {

// These texts are the file format: after a change to one, shotSizeFromRaw no longer recognises the
// old text. The switch has no default, so a compiler can warn about an unhandled case; the final
// return is reached only by a value outside the enumerators and gives a null string.
QString rawValue(ShotSize size)
{
    switch (size) {
    case ShotSize::wide: return QStringLiteral("wide");
    case ShotSize::medium: return QStringLiteral("medium");
    case ShotSize::closeUp: return QStringLiteral("closeUp");
    case ShotSize::extremeCloseUp: return QStringLiteral("extremeCloseUp");
    case ShotSize::overShoulder: return QStringLiteral("overShoulder");
    case ShotSize::insert: return QStringLiteral("insert");
    case ShotSize::twoShot: return QStringLiteral("twoShot");
    case ShotSize::pov: return QStringLiteral("pov");
    case ShotSize::master: return QStringLiteral("master");
    }
    return {};
}

// Searches through rawValue instead of keeping a second table, so the two directions can't drift
// apart. A case absent from allShotSizes could still be written but not read back. "closeUp"
// matches the third case; "CU", a label, matches none.
std::optional<ShotSize> shotSizeFromRaw(const QString &raw)
{
    for (ShotSize size : allShotSizes()) {
        if (rawValue(size) == raw)
            return size;
    }
    return std::nullopt;
}

QString label(ShotSize size)
{
    switch (size) {
    case ShotSize::wide: return QStringLiteral("WS");
    case ShotSize::medium: return QStringLiteral("MS");
    case ShotSize::closeUp: return QStringLiteral("CU");
    case ShotSize::extremeCloseUp: return QStringLiteral("ECU");
    case ShotSize::overShoulder: return QStringLiteral("OTS");
    case ShotSize::insert: return QStringLiteral("Insert");
    case ShotSize::twoShot: return QStringLiteral("Two-Shot");
    case ShotSize::pov: return QStringLiteral("POV");
    case ShotSize::master: return QStringLiteral("Master");
    }
    return {};
}

const QList<ShotSize> &allShotSizes()
{
    // Built once, on the first call, so the returned reference stays valid for later callers. A
    // new enumerator has to be added here by hand; the compiler doesn't check the list against the
    // enum.
    static const QList<ShotSize> sizes{ShotSize::wide,    ShotSize::medium,       ShotSize::closeUp,
                                       ShotSize::extremeCloseUp, ShotSize::overShoulder,
                                       ShotSize::insert,  ShotSize::twoShot,      ShotSize::pov,
                                       ShotSize::master};
    return sizes;
}

QString rawValue(CameraMove move)
{
    switch (move) {
    case CameraMove::unspecified: return QStringLiteral("unspecified");
    // The enumerator can't be named like its stored text, because static is a C++ keyword.
    case CameraMove::staticShot: return QStringLiteral("static");
    case CameraMove::pan: return QStringLiteral("pan");
    case CameraMove::tilt: return QStringLiteral("tilt");
    case CameraMove::dolly: return QStringLiteral("dolly");
    case CameraMove::handheld: return QStringLiteral("handheld");
    }
    return {};
}

std::optional<CameraMove> cameraMoveFromRaw(const QString &raw)
{
    // Depends on allCameraMoves being complete, as the shot size lookup does on its own list.
    for (CameraMove move : allCameraMoves()) {
        if (rawValue(move) == raw)
            return move;
    }
    return std::nullopt;
}

QString label(CameraMove move)
{
    switch (move) {
    case CameraMove::unspecified: return QStringLiteral("\u2014");
    case CameraMove::staticShot: return QStringLiteral("Static");
    case CameraMove::pan: return QStringLiteral("Pan");
    case CameraMove::tilt: return QStringLiteral("Tilt");
    case CameraMove::dolly: return QStringLiteral("Dolly");
    case CameraMove::handheld: return QStringLiteral("Handheld");
    }
    return {};
}

const QList<CameraMove> &allCameraMoves()
{
    static const QList<CameraMove> moves{CameraMove::unspecified, CameraMove::staticShot,
                                         CameraMove::pan,         CameraMove::tilt,
                                         CameraMove::dolly,       CameraMove::handheld};
    return moves;
}

QJsonObject Shot::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), json::uuidText(id));
    object.insert(QStringLiteral("number"), number);
    object.insert(QStringLiteral("size"), rawValue(size));
    object.insert(QStringLiteral("description"), description);
    object.insert(QStringLiteral("cameraMove"), rawValue(cameraMove));
    object.insert(QStringLiteral("isMustHave"), isMustHave);
    return object;
}

Shot Shot::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Shot"));
    Shot shot;
    // Replaces the random id that a new Shot starts with, so a shot keeps its identity across
    // saving and loading.
    shot.id = reader.requiredUuid(QStringLiteral("id"));
    shot.number = reader.requiredString(QStringLiteral("number"));
    // The converter's nullopt is what marks a text as unknown; the last argument words the
    // complaint.
    shot.size = reader.requiredEnum(QStringLiteral("size"), shotSizeFromRaw,
                                    QStringLiteral("isn't a shot size"));
    shot.description = reader.requiredString(QStringLiteral("description"));
    shot.cameraMove = reader.requiredEnum(QStringLiteral("cameraMove"), cameraMoveFromRaw,
                                          QStringLiteral("isn't a camera move"));
    shot.isMustHave = reader.requiredBool(QStringLiteral("isMustHave"));
    return shot;
}

QList<Shot> ShotList::shotsForScene(const SceneKey &key) const
{
    // QHash::value gives an empty list for an absent key and adds no entry, so the caller can't
    // tell an absent entry from an empty one.
    return entriesByScene.value(key);
}

ShotList ShotList::setShots(const SceneKey &key, const QList<Shot> &shots) const
{
    // The copy is cheap: Qt containers share their data until one side is written to.
    ShotList result = *this;
    // Equality compares the hashes, so a stored empty entry would make this list differ from one
    // that never had the scene.
    if (shots.isEmpty())
        result.entriesByScene.remove(key);
    else
        result.entriesByScene.insert(key, shots);
    return result;
}

QList<SceneKey> ShotList::sceneKeys() const
{
    // A key read from a file with an empty shots array is listed too.
    return entriesByScene.keys();
}

qsizetype ShotList::totalShotCount() const
{
    // Scenes with 3, 0 and 2 shots give 5.
    qsizetype count = 0;
    for (const QList<Shot> &shots : entriesByScene)
        count += shots.size();
    return count;
}

QJsonObject ShotList::toJson() const
{
    // The hash has no stable order; sort so that equal lists always write equal files.
    QList<SceneKey> keys = entriesByScene.keys();
    // Only the scenes are sorted. The shots within each keep their list order, which is the
    // shooting order and must survive a save.
    std::sort(keys.begin(), keys.end(), sceneKeyLess);
    QJsonArray entries;
    for (const SceneKey &key : keys) {
        QJsonArray shots;
        for (const Shot &shot : entriesByScene.value(key))
            shots.append(shot.toJson());
        entries.append(QJsonObject{{QStringLiteral("scene"), key.toJson()},
                                   {QStringLiteral("shots"), shots}});
    }
    return QJsonObject{{QStringLiteral("entries"), entries}};
}

ShotList ShotList::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Shot list"));
    ShotList list;
    for (const QJsonValue &entryValue : reader.requiredArray(QStringLiteral("entries"))) {
        const json::ObjectReader entry(entryValue, QStringLiteral("Shot list entry"));
        const SceneKey key = SceneKey::fromJson(entry.requiredObject(QStringLiteral("scene")));
        QList<Shot> shots;
        for (const QJsonValue &shot : entry.requiredArray(QStringLiteral("shots")))
            shots.append(Shot::fromJson(shot));
        // The insert replaces, never merges: two entries for one scene with 2 and 3 shots leave
        // the latter 3. An empty shots array is stored as it is, unlike in setShots.
        list.entriesByScene.insert(key, shots);
    }
    return list;
}

} // namespace tolvex
