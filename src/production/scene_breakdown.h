// What one scene needs, department by department, as the breakdown engine derives it.
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tolvex {

/// Category id ("props", "wardrobe" ...) -> the items of that category, in order.
using BreakdownElements = QMap<QString, QStringList>;

struct SceneBreakdown
{
    QUuid id;                             ///< fresh on every build; never stored
    QString heading;                      ///< the heading element's text
    std::optional<QString> sceneNumber;
    QString intExt;                       ///< "INT.", "EXT.", "INT./EXT." ...; empty when none
    QString timeOfDay;                    ///< empty when none is recognised
    QString location;
    QStringList cast;
    BreakdownElements elements;

    /// Cast entries plus every item of every category; nothing is trimmed or de-duplicated.
    [[nodiscard]] qsizetype elementCount() const;

    [[nodiscard]] QJsonObject toJson() const;
    /// All keys but "sceneNumber" are required. Throws DecodingError.
    [[nodiscard]] static SceneBreakdown fromJson(const QJsonValue &value);

    friend bool operator==(const SceneBreakdown &, const SceneBreakdown &) = default;
};

namespace detail {

[[nodiscard]] QJsonObject elementsToJson(const BreakdownElements &elements);
/// An object of category id -> array of strings; throws DecodingError otherwise.
[[nodiscard]] BreakdownElements elementsFromJson(const QJsonObject &object, const QString &context);

} // namespace detail

} // namespace tolvex
