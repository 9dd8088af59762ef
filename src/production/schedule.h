// The shooting schedule: shoot days in shooting order, each naming its scenes by scene key.
#pragma once

#include "production/scene_key.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tolvex {

struct ShootDay
{
    QUuid id = QUuid::createUuid();
    std::optional<QString> label;
    QList<SceneKey> sceneRefs;            ///< shooting order; a day read from a file may be empty
    std::optional<QString> date;          ///< free text, never parsed
    std::optional<QString> callTime;
    std::optional<QString> address;
    std::optional<QString> notes;

    /// "Unscheduled": the label that marks the bucket day of scenes on no shooting day.
    [[nodiscard]] static QString unscheduledLabel();
    /// True only for the exact label "Unscheduled" (case and blanks count).
    [[nodiscard]] bool isUnscheduledBucket() const;

    /// Optional keys only when present; a present empty text is written as "".
    [[nodiscard]] QJsonObject toJson() const;
    /// "id" and "sceneRefs" required. Throws DecodingError.
    [[nodiscard]] static ShootDay fromJson(const QJsonValue &value);

    friend bool operator==(const ShootDay &, const ShootDay &) = default;
};

struct Schedule
{
    QList<ShootDay> days;

    /// No days: the schedule of new documents and of unreadable "schedule.json" files.
    [[nodiscard]] static Schedule empty() { return {}; }

    /// The first day holding the key.
    [[nodiscard]] std::optional<ShootDay> dayContaining(const SceneKey &key) const;
    /// The scenes of the first day with that id; empty when there is none.
    [[nodiscard]] QList<SceneKey> sceneRefsForDay(const QUuid &dayId) const;
    /// 1-based position of the first day with that id (the Unscheduled day counts too).
    [[nodiscard]] std::optional<qsizetype> dayNumber(const QUuid &dayId) const;
    /// Key -> 0-based day position; a key on several days maps to the last of them.
    [[nodiscard]] QHash<SceneKey, qsizetype> dayIndexByScene() const;

    /// {"days": [...]} in schedule order.
    [[nodiscard]] QJsonObject toJson() const;
    /// Throws DecodingError; nothing is half-read.
    [[nodiscard]] static Schedule fromJson(const QJsonValue &value);

    friend bool operator==(const Schedule &, const Schedule &) = default;
};

} // namespace tolvex
