// The background (extras) register: confirmed groups, detected candidates and union status.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tolvex {

enum class UnionStatus { union_, nonUnion };

/// "union" or "nonUnion".
[[nodiscard]] QString rawValue(UnionStatus status);
[[nodiscard]] std::optional<UnionStatus> unionStatusFromRaw(const QString &raw);
/// "Union" or "Non-union".
[[nodiscard]] QString label(UnionStatus status);

struct BackgroundCandidate;

/// One confirmed group of background performers.
struct BackgroundBucket
{
    /// The largest head count the register file holds back exactly (2^53 - 1).
    static constexpr qint64 maxCount = 9007199254740991;

    QUuid id = QUuid::createUuid();
    QString name;
    std::optional<qint64> count;          ///< head count; none until entered (0 is a count)
    QString era;
    QString wardrobe;
    QString specialSkills;
    QString shootDays;                    ///< free text; never parsed
    QString rate;
    std::optional<UnionStatus> unionStatus;
    QStringList sceneRefs;
    QString sourcePhrase;                 ///< empty for a bucket added by hand
    QString signal;                       ///< empty for a bucket added by hand

    /// A new bucket named after the candidate, holding only its scene; the heading is not kept.
    [[nodiscard]] static BackgroundBucket fromCandidate(const BackgroundCandidate &candidate);

    /// "count" and "union" only when set; every other key always.
    [[nodiscard]] QJsonObject toJson() const;
    /// All keys but "count" and "union" required. Throws DecodingError. A count that is not a
    /// whole number from 0 to `maxCount` reads as no count rather than failing the register.
    [[nodiscard]] static BackgroundBucket fromJson(const QJsonValue &value);

    friend bool operator==(const BackgroundBucket &, const BackgroundBucket &) = default;
};

struct BackgroundData
{
    QList<BackgroundBucket> buckets;      ///< register order

    [[nodiscard]] static BackgroundData empty() { return {}; }

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static BackgroundData fromJson(const QJsonValue &value);

    friend bool operator==(const BackgroundData &, const BackgroundData &) = default;
};

/// A detected mention of background performers, not yet confirmed; never stored.
struct BackgroundCandidate
{
    QString sceneRef;
    QString heading;
    QString signal;                       ///< lower case from the detector
    QString sourcePhrase;

    /// sceneRef + U+0001 + the signal lower-cased: the identity across detection runs.
    [[nodiscard]] QString id() const;
    /// The signal's space-separated words with their first character upper-cased ("Crowd Of").
    [[nodiscard]] QString suggestedName() const;

    /// The candidates no bucket covers yet, in the given order. A bucket covers a candidate when
    /// its signal equals the candidate's ignoring case and it lists the candidate's scene.
    [[nodiscard]] static QList<BackgroundCandidate> pending(const QList<BackgroundCandidate> &candidates,
                                                            const QList<BackgroundBucket> &buckets);

    friend bool operator==(const BackgroundCandidate &, const BackgroundCandidate &) = default;
};

} // namespace tolvex
