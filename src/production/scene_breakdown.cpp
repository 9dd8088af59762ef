/*
 * Counts what a scene's breakdown lists and carries the breakdown to and from JSON. toJson and
 * fromJson mirror each other key by key, so a field added to one has to be added to the other. The
 * category map goes through the two helpers in detail, and input of the wrong shape ends in a
 * DecodingError, not in a default value.
 */
#include "production/scene_breakdown.h"

#include "core/json_coding.h"

namespace tolvex {

qsizetype SceneBreakdown::elementCount() const
{
    // An item listed under two categories counts twice: 2 cast names, 3 props and 1 wardrobe item
    // give 6.
    qsizetype count = cast.size();
    for (const QStringList &items : elements)
        count += items.size();
    return count;
}

QJsonObject SceneBreakdown::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), json::uuidText(id));
    object.insert(QStringLiteral("heading"), heading);
    // A number that is present but empty is still written, which keeps it apart from having no
    // number at all.
    if (sceneNumber)
        object.insert(QStringLiteral("sceneNumber"), *sceneNumber);
    object.insert(QStringLiteral("intExt"), intExt);
    object.insert(QStringLiteral("timeOfDay"), timeOfDay);
    object.insert(QStringLiteral("location"), location);
    object.insert(QStringLiteral("cast"), json::fromStringList(cast));
    object.insert(QStringLiteral("elements"), detail::elementsToJson(elements));
    return object;
}

SceneBreakdown SceneBreakdown::fromJson(const QJsonValue &value)
{
    const QString context = QStringLiteral("Scene breakdown");
    const json::ObjectReader reader(value, context);
    SceneBreakdown breakdown;
    breakdown.id = reader.requiredUuid(QStringLiteral("id"));
    breakdown.heading = reader.requiredString(QStringLiteral("heading"));
    breakdown.sceneNumber = reader.optionalString(QStringLiteral("sceneNumber"));
    breakdown.intExt = reader.requiredString(QStringLiteral("intExt"));
    breakdown.timeOfDay = reader.requiredString(QStringLiteral("timeOfDay"));
    breakdown.location = reader.requiredString(QStringLiteral("location"));
    breakdown.cast = reader.requiredStringList(QStringLiteral("cast"));
    // The context goes along because elementsFromJson starts its messages with it, as in "Scene
    // breakdown: elements “props” isn't a list."
    breakdown.elements = detail::elementsFromJson(reader.requiredObject(QStringLiteral("elements")),
                                                  context);
    return breakdown;
}

namespace detail {

QJsonObject elementsToJson(const BreakdownElements &elements)
{
    QJsonObject object;
    for (auto it = elements.cbegin(); it != elements.cend(); ++it)
        object.insert(it.key(), json::fromStringList(it.value()));
    return object;
}

BreakdownElements elementsFromJson(const QJsonObject &object, const QString &context)
{
    BreakdownElements elements;
    // Category ids are taken as they come, with no check against a table of known ones, so an
    // unfamiliar category survives reading and writing.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString what = QStringLiteral("%1: elements \u201c%2\u201d").arg(context, it.key());
        if (!it.value().isArray())
            throw DecodingError(what + QStringLiteral(" isn't a list."));
        elements.insert(it.key(), json::toStringList(it.value(), what));
    }
    return elements;
}

} // namespace detail

} // namespace tolvex
