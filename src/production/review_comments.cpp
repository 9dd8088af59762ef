#include "production/review_comments.h"

#include "core/json_coding.h"
#include "core/regex.h"

namespace tolvex {

namespace {

/// The same note: same scene, reviewer, prompt and text. The text takes part so that two
/// readers under one name (or none) never lose a note to each other.
bool sameNote(const ReviewComment &existing, const ReviewComment &incoming)
{
    return existing.sceneKey == incoming.sceneKey && existing.reviewer == incoming.reviewer
        && existing.prompt == incoming.prompt && existing.body == incoming.body;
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
        auto target = std::find_if(items.begin(), items.end(), [&](const ReviewComment &item) {
            return item.source == ReviewComment::Source::imported && sameNote(item, comment);
        });
        if (target == items.end())
            items.append(comment);
        else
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
