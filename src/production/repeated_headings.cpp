/*
 * Counts scenes that share heading and number, and labels each repeat with its position.
 */
#include "production/repeated_headings.h"

#include <QHash>

namespace tolvex::RepeatedHeadings {

QList<qint64> sameHeadingCounts(const QList<SceneKey> &keys)
{
    QHash<SceneKey, qint64> counts;   // heading and number (occurrence 0) -> scenes
    // Occurrence is set to 0 so that repeats of one heading fall on the same key.
    for (const SceneKey &key : keys)
        ++counts[SceneKey{key.heading, key.sceneNumber, 0}];
    QList<qint64> result;
    result.reserve(keys.size());
    for (const SceneKey &key : keys)
        result << counts.value(SceneKey{key.heading, key.sceneNumber, 0});
    return result;
}

QString marker(qint64 occurrence, qint64 count)
{
    if (count <= 1)
        return {};
    // Occurrences count from 0: occurrence 1 of 3 gives " (2 of 3)".
    return QStringLiteral(" (%1 of %2)").arg(occurrence + 1).arg(count);
}

QString distinct(const QString &heading, qint64 occurrence, qint64 count)
{
    return heading + marker(occurrence, count);
}

} // namespace tolvex::RepeatedHeadings
