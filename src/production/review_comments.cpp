#include "production/review_comments.h"

#include "core/json_coding.h"
#include "core/regex.h"

#include <QHash>

namespace tolvex {

namespace {

/// Where a note stands: its reader, its scene (or the whole script) and prompt, and for an
/// anonymous note its text too. An imported note is revised by the next with the same place: a
/// named reader's note on a target is replaced by that reader's next note there; without a name
/// nobody can tell two readers apart, so an anonymous note only refreshes an identical one and a
/// different text is kept beside it.
struct RevisionPlace
{
    QString reviewer;
    std::optional<SceneKey> sceneKey;
    std::optional<QString> prompt;
    QString anonymousBody;

    static RevisionPlace of(const ReviewComment &comment)
    {
        return {comment.reviewer, comment.sceneKey, comment.prompt,
                comment.reviewer.isEmpty() ? comment.body : QString()};
    }

    friend bool operator==(const RevisionPlace &, const RevisionPlace &) = default;
};

size_t qHash(const RevisionPlace &place, size_t seed = 0) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, place.reviewer);
    seed = combine(seed, place.sceneKey ? qHash(*place.sceneKey) : size_t(0x5ce9e));
    seed = combine(seed, place.prompt ? qHash(*place.prompt) : size_t(0x9409));
    return combine(seed, place.anonymousBody);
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
    comment.source = reader.requiredEnum(QStringLiteral("source"), reviewSourceFromRaw,
                                         QStringLiteral("isn't \u201cimported\u201d or \u201cmanual\u201d"));
    comment.createdAt = parseWholeSecondDate(reader, QStringLiteral("createdAt"));
    comment.resolved = reader.requiredBool(QStringLiteral("resolved"));
    return comment;
}

void ReviewComments::mergeImported(const QList<ReviewComment> &incoming)
{
    // The notes an incoming one may revise, found by their place, so that a copy with
    // thousands of answers merges into thousands of notes in one pass rather than one per answer.
    QHash<RevisionPlace, qsizetype> firstRevisable;
    auto index = [&](qsizetype position) {
        const ReviewComment &item = items.at(position);
        if (item.source != ReviewComment::Source::imported)
            return;
        const RevisionPlace place = RevisionPlace::of(item);
        if (!firstRevisable.contains(place))
            firstRevisable.insert(place, position);
    };
    for (qsizetype position = 0; position < items.size(); ++position)
        index(position);

    for (const ReviewComment &comment : incoming) {
        const auto found = firstRevisable.constFind(RevisionPlace::of(comment));
        if (found == firstRevisable.cend()) {
            items.append(comment);
            index(items.size() - 1);
            continue;
        }
        // The note keeps its identity and its resolved mark; only what it says and when change.
        ReviewComment &target = items[*found];
        target.body = comment.body;
        target.createdAt = comment.createdAt;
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
    comments.items = reader.requiredList<QList<ReviewComment>>(QStringLiteral("items"));
    return comments;
}

} // namespace tolvex
