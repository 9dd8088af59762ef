// Scenes that repeat a heading and number read the same on paper: each is told apart by which of
// them it is, " (2 of 3)" after the heading.
#pragma once

#include "production/scene_key.h"

#include <QList>
#include <QString>

namespace tolvex::RepeatedHeadings {

/// For each key, in order, the number of keys with its heading and number (1 when alone).
[[nodiscard]] QList<qint64> sameHeadingCounts(const QList<SceneKey> &keys);

/// " (occurrence + 1 of count)" when count is more than 1, otherwise nothing.
[[nodiscard]] QString marker(qint64 occurrence, qint64 count);
/// `heading` followed by its marker.
[[nodiscard]] QString distinct(const QString &heading, qint64 occurrence, qint64 count);

} // namespace tolvex::RepeatedHeadings
