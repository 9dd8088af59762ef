// The cloud deep read's development notes as a value, with the JSON form the model answers in
// and the document stores.
#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

namespace tolvex {

struct DeepCoverage
{
    struct Point
    {
        QString heading;
        QString body;

        [[nodiscard]] QJsonObject toJson() const;
        /// Strict: both keys required as texts; throws DecodingError.
        [[nodiscard]] static Point fromJson(const QJsonValue &value);

        friend bool operator==(const Point &, const Point &);
    };

    QString logline;
    QString synopsis;
    QString whereItStands;
    std::vector<Point> protect;         ///< what works and must be guarded
    std::vector<Point> opportunities;   ///< ranked, most leverage first
    QString stagedReading;
    QString marketing;
    QString packaging;
    QString throughline;

    /// All nine keys, empty ones included.
    [[nodiscard]] QJsonObject toJson() const;
    /// Only a non-object fails. Every key is read on its own: missing, null, mistyped or
    /// otherwise unreadable gives the empty text or list, and one bad point empties its list.
    [[nodiscard]] static DeepCoverage fromJson(const QJsonValue &value);

    friend bool operator==(const DeepCoverage &, const DeepCoverage &);
};

} // namespace tolvex
