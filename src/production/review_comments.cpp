#include "production/review_comments.h"

#include "core/json_coding.h"
#include "core/regex.h"

namespace tolvex {

namespace {

/// The same place in the script: same scene (or both on the whole script), same prompt.
bool sameTarget(const ReviewComment &existing, const ReviewComment &incoming)
{
    return existing.sceneKey == incoming.sceneKey && existing.prompt == incoming.prompt;
}

/// The note an incoming one revises. A named reader's note on a target is replaced by that
/// reader's next note there. Without a name nobody can tell two readers apart, so an anonymous
/// note only refreshes an identical one and a different text is kept beside it.
bool revises(const ReviewComment &existing, const ReviewComment &incoming)
{
    if (existing.source != ReviewComment::Source::imported || existing.reviewer != incoming.reviewer
        || !sameTarget(existing, incoming))
        return false;
    return !incoming.reviewer.isEmpty() || existing.body == incoming.body;
}

QDateTime parseWholeSecondDate(const json::ObjectReader &reader, const QString &key)
{
    // Stored dates carry whole seconds; a fraction means the file came from elsewhere.
    static const Regex form(uR"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2})$)");
    const QString text = reader.requiredString(key);
    if (!form.contains(text))
        reader.fail(key, QStringLiteral("isn't an ISO 8601 date with whole seconds"));
    return json::parseDate(text);
}

} // namespace

QString rawValue(ReviewComment::Source source)
{
    return source == ReviewComment::Source::imported ? QStringLiteral("imported") : QStringLiteral("manual");
}

std::optional<ReviewComment::Source> reviewSourceFromRaw(const QString &raw)
{
    if (raw == u"imported")
        return ReviewComment::Source::imported;
    if (raw == u"manual")
        return ReviewComment::Source::manual;
    return std::nullopt;
}

QJsonObject ReviewComment::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), json::uuidText(id));
    if (sceneKey)
        object.insert(QStringLiteral("sceneKey"), sceneKey->toJson());
    if (prompt)
        object.insert(QStringLiteral("prompt"), *prompt);
    object.insert(QStringLiteral("body"), body);
    object.insert(QStringLiteral("reviewer"), reviewer);
    object.insert(QStringLiteral("source"), rawValue(source));
    object.insert(QStringLiteral("createdAt"), json::dateText(createdAt));
    object.insert(QStringLiteral("resolved"), resolved);
    return object;
}

ReviewComment ReviewComment::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Review comment"));
    ReviewComment comment;
    comment.id = reader.requiredUuid(QStringLiteral("id"));
    if (const auto key = reader.optionalObject(QStringLiteral("sceneKey")))
        comment.sceneKey = SceneKey::fromJson(*key);
    comment.prompt = reader.optionalString(QStringLiteral("prompt"));
    comment.body = reader.requiredString(QStringLiteral("body"));
    comment.reviewer = reader.requiredString(QStringLiteral("reviewer"));
    const auto source = reviewSourceFromRaw(reader.requiredString(QStringLiteral("source")));
    if (!source)
        reader.fail(QStringLiteral("source"), QStringLiteral("isn't \u201cimported\u201d or \u201cmanual\u201d"));
    comment.source = *source;
    comment.createdAt = parseWholeSecondDate(reader, QStringLiteral("createdAt"));
    comment.resolved = reader.requiredBool(QStringLiteral("resolved"));
    return comment;
}

void ReviewComments::mergeImported(const QList<ReviewComment> &incoming)
{
    for (const ReviewComment &comment : incoming) {
        auto target = std::find_if(items.begin(), items.end(),
                                   [&](const ReviewComment &item) { return revises(item, comment); });
        if (target == items.end()) {
            items.append(comment);
            continue;
        }
        // The note keeps its identity and its resolved mark; only what it says and when change.
        target->body = comment.body;
        target->createdAt = comment.createdAt;
    }
}

QJsonObject ReviewComments::toJson() const
{
    QJsonArray array;
    for (const ReviewComment &comment : items)
        array.append(comment.toJson());
    return QJsonObject{{QStringLiteral("items"), array}};
}

ReviewComments ReviewComments::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Review comments"));
    ReviewComments comments;
    for (const QJsonValue &item : reader.requiredArray(QStringLiteral("items")))
        comments.items.append(ReviewComment::fromJson(item));
    return comments;
}

} // namespace tolvex
