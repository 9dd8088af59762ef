// The camera plan: per scene key, the planned shots in shooting order.
#pragma once

#include "production/scene_key.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tolvex {

enum class ShotSize { wide, medium, closeUp, extremeCloseUp, overShoulder, insert, twoShot, pov, master };

/// The stored text: the case name ("closeUp").
[[nodiscard]] QString rawValue(ShotSize size);
/// Exact, case-sensitive; anything else gives nullopt.
[[nodiscard]] std::optional<ShotSize> shotSizeFromRaw(const QString &raw);
/// "WS", "MS", "CU", "ECU", "OTS", "Insert", "Two-Shot", "POV", "Master".
[[nodiscard]] QString label(ShotSize size);
[[nodiscard]] const QList<ShotSize> &allShotSizes();

enum class CameraMove { unspecified, staticShot, pan, tilt, dolly, handheld };

/// The stored text; `staticShot` is stored as "static".
[[nodiscard]] QString rawValue(CameraMove move);
[[nodiscard]] std::optional<CameraMove> cameraMoveFromRaw(const QString &raw);
/// "—" for `unspecified`, else "Static", "Pan", "Tilt", "Dolly", "Handheld".
[[nodiscard]] QString label(CameraMove move);
[[nodiscard]] const QList<CameraMove> &allCameraMoves();

struct Shot
{
    QUuid id = QUuid::createUuid();
    QString number;                       ///< as typed ("1", "2A"); never validated
    ShotSize size = ShotSize::wide;
    QString description;
    CameraMove cameraMove = CameraMove::unspecified;
    bool isMustHave = false;

    /// Every key always written.
    [[nodiscard]] QJsonObject toJson() const;
    /// All six keys required; unknown size or move texts throw DecodingError.
    [[nodiscard]] static Shot fromJson(const QJsonValue &value);

    friend bool operator==(const Shot &, const Shot &) = default;
};

struct ShotList
{
    /// A scene without planned shots normally has no entry; one read from a file may be empty.
    QHash<SceneKey, QList<Shot>> entriesByScene;

    [[nodiscard]] static ShotList empty() { return {}; }

    /// The scene's shots; empty when the key has no entry.
    [[nodiscard]] QList<Shot> shotsForScene(const SceneKey &key) const;
    /// The list with the key's entry replaced, or removed when `shots` is empty.
    [[nodiscard]] ShotList setShots(const SceneKey &key, const QList<Shot> &shots) const;
    /// Keys with entries, in no defined order.
    [[nodiscard]] QList<SceneKey> sceneKeys() const;
    [[nodiscard]] qsizetype totalShotCount() const;

    /// {"entries": [{"scene", "shots"}...]} with the entries in one fixed order (by heading,
    /// scene number, occurrence), so the same list always gives the same bytes.
    [[nodiscard]] QJsonObject toJson() const;
    /// Entries go into the map in file order; a later entry for an equal key replaces an
    /// earlier one. Throws DecodingError.
    [[nodiscard]] static ShotList fromJson(const QJsonValue &value);

    friend bool operator==(const ShotList &, const ShotList &) = default;
};

} // namespace tolvex
