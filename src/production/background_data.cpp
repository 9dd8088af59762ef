#include "production/background_data.h"

#include <cmath>

#include "core/json_coding.h"
#include "core/text.h"
#include "production/register_text.h"

namespace tolvex {

QString rawValue(UnionStatus status)
{
    return status == UnionStatus::union_ ? QStringLiteral("union") : QStringLiteral("nonUnion");
}

std::optional<UnionStatus> unionStatusFromRaw(const QString &raw)
{
    if (raw == u"union")
        return UnionStatus::union_;
    if (raw == u"nonUnion")
        return UnionStatus::nonUnion;
    return std::nullopt;
}

QString label(UnionStatus status)
{
    return status == UnionStatus::union_ ? QStringLiteral("Union") : QStringLiteral("Non-union");
}

BackgroundBucket BackgroundBucket::fromCandidate(const BackgroundCandidate &candidate)
{
    BackgroundBucket bucket;
    bucket.name = candidate.suggestedName();
    bucket.sceneRefs = QStringList{candidate.sceneRef};
    bucket.sourcePhrase = candidate.sourcePhrase;
    bucket.signal = candidate.signal;
    return bucket;
}

namespace {

/// A head count the file gives back exactly, else none: one bad value costs that count only,
/// never the whole register.
std::optional<qint64> readableCount(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || d < 0 || d > double(BackgroundBucket::maxCount))
        return std::nullopt;
    return qint64(d);
}

} // namespace

QJsonObject BackgroundBucket::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), json::uuidText(id));
    object.insert(QStringLiteral("name"), name);
    if (count)
        object.insert(QStringLiteral("count"), *count);
    object.insert(QStringLiteral("era"), era);
    object.insert(QStringLiteral("wardrobe"), wardrobe);
    object.insert(QStringLiteral("specialSkills"), specialSkills);
    object.insert(QStringLiteral("shootDays"), shootDays);
    object.insert(QStringLiteral("rate"), rate);
    if (unionStatus)
        object.insert(QStringLiteral("union"), rawValue(*unionStatus));
    object.insert(QStringLiteral("sceneRefs"), json::fromStringList(sceneRefs));
    object.insert(QStringLiteral("sourcePhrase"), sourcePhrase);
    object.insert(QStringLiteral("signal"), signal);
    return object;
}

BackgroundBucket BackgroundBucket::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Background bucket"));
    BackgroundBucket bucket;
    bucket.id = reader.requiredUuid(QStringLiteral("id"));
    bucket.name = reader.requiredString(QStringLiteral("name"));
    bucket.count = readableCount(value.toObject().value(QStringLiteral("count")));
    bucket.era = reader.requiredString(QStringLiteral("era"));
    bucket.wardrobe = reader.requiredString(QStringLiteral("wardrobe"));
    bucket.specialSkills = reader.requiredString(QStringLiteral("specialSkills"));
    bucket.shootDays = reader.requiredString(QStringLiteral("shootDays"));
    bucket.rate = reader.requiredString(QStringLiteral("rate"));
    bucket.unionStatus = reader.optionalEnum(QStringLiteral("union"), unionStatusFromRaw,
                                             QStringLiteral("isn't \u201cunion\u201d or \u201cnonUnion\u201d"));
    bucket.sceneRefs = reader.requiredStringList(QStringLiteral("sceneRefs"));
    bucket.sourcePhrase = reader.requiredString(QStringLiteral("sourcePhrase"));
    bucket.signal = reader.requiredString(QStringLiteral("signal"));
    return bucket;
}

QJsonObject BackgroundData::toJson() const
{
    QJsonArray array;
    for (const BackgroundBucket &bucket : buckets)
        array.append(bucket.toJson());
    return QJsonObject{{QStringLiteral("buckets"), array}};
}

BackgroundData BackgroundData::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Background register"));
    BackgroundData data;
    data.buckets = reader.requiredList<QList<BackgroundBucket>>(QStringLiteral("buckets"));
    return data;
}

QString BackgroundCandidate::id() const
{
    return sceneRef + QChar(0x0001) + text::lowercased(signal);
}

QString BackgroundCandidate::suggestedName() const
{
    QStringList words = signal.split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words)
        word = detail::firstCharacterUppercased(word);
    return words.join(u' ');
}

QList<BackgroundCandidate> BackgroundCandidate::pending(const QList<BackgroundCandidate> &candidates,
                                                        const QList<BackgroundBucket> &buckets)
{
    QList<BackgroundCandidate> result;
    for (const BackgroundCandidate &candidate : candidates) {
        const bool covered = std::any_of(buckets.cbegin(), buckets.cend(), [&](const BackgroundBucket &bucket) {
            return detail::equalIgnoringCase(bucket.signal, candidate.signal)
                && bucket.sceneRefs.contains(candidate.sceneRef);
        });
        if (!covered)
            result.append(candidate);
    }
    return result;
}

} // namespace tolvex
