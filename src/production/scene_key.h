// The identity of a scene that survives re-parsing: heading, scene number and occurrence.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tolvex {

struct SceneBreakdown;

/// Names one scene across edits. Breakdown ids change on every build, so everything stored that
/// points at a scene (overrides, schedule, shots, review notes) uses a key instead.
struct SceneKey
{
    QString heading;                      ///< exactly as the breakdown carries it, not trimmed
    std::optional<QString> sceneNumber;   ///< absent differs from the empty text
    qint64 occurrence = 0;                ///< earlier scenes with the same heading and number

    /// Records whose scene was deleted from the script keep their heading and number under a
    /// negative occurrence, which no scene of any script has: they stay out of the way of the
    /// scenes that took their place, and can still say which scene they were made for.
    [[nodiscard]] bool isOfDeletedScene() const { return occurrence < 0; }

    /// One key per breakdown, in order. `occurrence` counts earlier scenes with the same heading
    /// and the same scene number (absent and empty numbers are different groups).
    [[nodiscard]] static QList<SceneKey> keysForScenes(const std::vector<SceneBreakdown> &scenes);
    [[nodiscard]] static QList<SceneKey> keysForScenes(const QList<SceneBreakdown> &scenes);

    /// {"heading", "sceneNumber" (only when present), "occurrence" (always)}.
    [[nodiscard]] QJsonObject toJson() const;
    /// "heading" required; a missing or null "sceneNumber" is absent; a missing "occurrence" is 0.
    /// Throws DecodingError.
    [[nodiscard]] static SceneKey fromJson(const QJsonValue &value);

    friend bool operator==(const SceneKey &, const SceneKey &) = default;
};

[[nodiscard]] size_t qHash(const SceneKey &key, size_t seed = 0) noexcept;

/// A strict order over keys (heading, then number with absent as the empty text, then
/// occurrence; ties broken so that different keys never compare equal): texts by code point
/// after canonical composition. Gives stored files one order whatever the map's order.
[[nodiscard]] bool sceneKeyLess(const SceneKey &a, const SceneKey &b);

} // namespace tolvex

template <>
struct std::hash<tolvex::SceneKey>
{
    size_t operator()(const tolvex::SceneKey &key) const noexcept { return tolvex::qHash(key); }
};
