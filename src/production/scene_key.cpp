#include "production/scene_key.h"

#include "core/json_coding.h"
#include "core/text.h"
#include "production/scene_breakdown.h"

namespace tolvex {

namespace {

template <typename Scenes>
QList<SceneKey> keysFor(const Scenes &scenes)
{
    // Count by the key itself (occurrence 0) rather than by a joined text, so no heading can
    // collide with another heading-and-number pair.
    QHash<SceneKey, qint64> seen;
    QList<SceneKey> keys;
    keys.reserve(qsizetype(scenes.size()));
    for (const SceneBreakdown &scene : scenes) {
        SceneKey key{scene.heading, scene.sceneNumber, 0};
        qint64 &count = seen[key];
        key.occurrence = count++;
        keys.append(std::move(key));
    }
    return keys;
}

} // namespace

QList<SceneKey> SceneKey::keysForScenes(const std::vector<SceneBreakdown> &scenes)
{
    return keysFor(scenes);
}

QList<SceneKey> SceneKey::keysForScenes(const QList<SceneBreakdown> &scenes)
{
    return keysFor(scenes);
}

QJsonObject SceneKey::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("heading"), heading);
    if (sceneNumber)
        object.insert(QStringLiteral("sceneNumber"), *sceneNumber);
    object.insert(QStringLiteral("occurrence"), occurrence);
    return object;
}

SceneKey SceneKey::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Scene key"));
    SceneKey key;
    key.heading = reader.requiredString(QStringLiteral("heading"));
    key.sceneNumber = reader.optionalString(QStringLiteral("sceneNumber"));
    key.occurrence = reader.optionalInt(QStringLiteral("occurrence")).value_or(0);
    return key;
}

size_t qHash(const SceneKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.heading, key.sceneNumber.has_value(),
                      key.sceneNumber.value_or(QString()), key.occurrence);
}

bool sceneKeyLess(const SceneKey &a, const SceneKey &b)
{
    if (const int c = text::compareCanonical(a.heading, b.heading))
        return c < 0;
    const QString numberA = a.sceneNumber.value_or(QString());
    const QString numberB = b.sceneNumber.value_or(QString());
    if (const int c = text::compareCanonical(numberA, numberB))
        return c < 0;
    if (a.occurrence != b.occurrence)
        return a.occurrence < b.occurrence;
    // Keys equal so far still differ in the presence of a number or in composition; order them
    // anyway so a written file never depends on hash order.
    if (a.sceneNumber.has_value() != b.sceneNumber.has_value())
        return !a.sceneNumber.has_value();
    if (const int c = QString::compare(a.heading, b.heading))
        return c < 0;
    return QString::compare(numberA, numberB) < 0;
}

} // namespace tolvex
