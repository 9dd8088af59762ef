/*
 * Converts development notes to and from JSON and compares them. Reading is forgiving for the
 * notes as a whole but strict for a single point: Point::fromJson throws, and pointsOrEmpty
 * catches that and gives up only the list concerned. A partly unusable model reply therefore still
 * yields its readable fields.
 */
#include "grounding/deep_coverage.h"

#include "core/json_coding.h"
#include "core/stored_value_support.h"

#include <QJsonArray>

namespace tolvex {

namespace {

// Keeps the order of the points, which carries the ranking of the opportunities.
QJsonArray pointsToJson(const std::vector<DeepCoverage::Point> &points)
{
    QJsonArray array;
    for (const auto &point : points)
        array.append(point.toJson());
    return array;
}

/// The whole list or nothing: a model reply with one malformed point gives no half list.
std::vector<DeepCoverage::Point> pointsOrEmpty(const QJsonValue &value)
{
    // A missing key also ends here, since QJsonObject::value returns an undefined value for it,
    // which is not an array.
    if (!value.isArray())
        return {};
    std::vector<DeepCoverage::Point> points;
    try {
        for (const QJsonValue &item : value.toArray())
            points.push_back(DeepCoverage::Point::fromJson(item));
    } catch (const DecodingError &) {
        // The points read so far are dropped with the local vector: if the third of five is
        // malformed, the first two are lost too. Only DecodingError is caught; other exceptions
        // pass through.
        return {};
    }
    return points;
}

QString textOrEmpty(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QString::fromLatin1(key));
    // Nothing is converted: a number such as 12 gives the empty text, not "12".
    return value.isString() ? value.toString() : QString();
}

} // namespace

QJsonObject DeepCoverage::Point::toJson() const
{
    return QJsonObject{{QStringLiteral("heading"), heading}, {QStringLiteral("body"), body}};
}

DeepCoverage::Point DeepCoverage::Point::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Development note"));
    Point point;
    point.heading = reader.requiredString(QStringLiteral("heading"));
    point.body = reader.requiredString(QStringLiteral("body"));
    return point;
}

bool operator==(const DeepCoverage::Point &a, const DeepCoverage::Point &b)
{
    return detail::sameText(a.heading, b.heading) && detail::sameText(a.body, b.body);
}

// The keys must match those in fromJson. A mismatch there raises no error; the field would just
// come back empty.
QJsonObject DeepCoverage::toJson() const
{
    return QJsonObject{
        {QStringLiteral("logline"), logline},
        {QStringLiteral("synopsis"), synopsis},
        {QStringLiteral("whereItStands"), whereItStands},
        {QStringLiteral("protect"), pointsToJson(protect)},
        {QStringLiteral("opportunities"), pointsToJson(opportunities)},
        {QStringLiteral("stagedReading"), stagedReading},
        {QStringLiteral("marketing"), marketing},
        {QStringLiteral("packaging"), packaging},
        {QStringLiteral("throughline"), throughline},
    };
}

DeepCoverage DeepCoverage::fromJson(const QJsonValue &value)
{
    // Without this check an array or a null would turn into notes with nine empty fields and pass
    // for a valid answer. An empty object is accepted and does give such notes.
    if (!value.isObject())
        throw DecodingError(QStringLiteral("Development notes: expected an object."));
    const QJsonObject object = value.toObject();
    DeepCoverage notes;
    notes.logline = textOrEmpty(object, "logline");
    notes.synopsis = textOrEmpty(object, "synopsis");
    notes.whereItStands = textOrEmpty(object, "whereItStands");
    notes.protect = pointsOrEmpty(object.value(QStringLiteral("protect")));
    notes.opportunities = pointsOrEmpty(object.value(QStringLiteral("opportunities")));
    notes.stagedReading = textOrEmpty(object, "stagedReading");
    notes.marketing = textOrEmpty(object, "marketing");
    notes.packaging = textOrEmpty(object, "packaging");
    notes.throughline = textOrEmpty(object, "throughline");
    return notes;
}

// The two lists compare element by element through Point's own operator, so the same points in
// another order make the notes unequal.
bool operator==(const DeepCoverage &a, const DeepCoverage &b)
{
    using detail::sameText;
    return sameText(a.logline, b.logline) && sameText(a.synopsis, b.synopsis)
        && sameText(a.whereItStands, b.whereItStands) && a.protect == b.protect && a.opportunities == b.opportunities
        && sameText(a.stagedReading, b.stagedReading) && sameText(a.marketing, b.marketing)
        && sameText(a.packaging, b.packaging) && sameText(a.throughline, b.throughline);
}

} // namespace tolvex
