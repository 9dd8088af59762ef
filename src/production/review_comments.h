// Readers' notes on the script: hand-written or imported from a filled review copy.
#pragma once

#include "production/scene_key.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tolvex {

struct ReviewComment
{
    enum class Source { imported, manual };

    QUuid id = QUuid::createUuid();
    std::optional<SceneKey> sceneKey;     ///< absent for a note on the whole script
    std::optional<QString> prompt;        ///< the question answered; absent for a scene note
    QString body;
    QString reviewer;                     ///< may be empty
    Source source = Source::manual;
    QDateTime createdAt;
    bool resolved = false;

    /// "sceneKey" and "prompt" only when present; "createdAt" as ISO 8601 UTC whole seconds.
    [[nodiscard]] QJsonObject toJson() const;
    /// Every key but "sceneKey" and "prompt" required; dates with fractional seconds fail.
    /// Throws DecodingError.
    [[nodiscard]] static ReviewComment fromJson(const QJsonValue &value);

    friend bool operator==(const ReviewComment &, const ReviewComment &) = default;
};

/// "imported" or "manual".
[[nodiscard]] QString rawValue(ReviewComment::Source source);
[[nodiscard]] std::optional<ReviewComment::Source> reviewSourceFromRaw(const QString &raw);

struct ReviewComments
{
    QList<ReviewComment> items;           ///< insertion order; never sorted

    [[nodiscard]] static ReviewComments empty() { return {}; }

    /// Merges the comments of one import, in order. The first imported item by the same named
    /// reviewer on the same scene and prompt takes the incoming body and time and keeps its id
    /// and resolved mark (a reader's revised note replaces their earlier one; importing the same
    /// copy twice adds nothing). Anonymous notes replace only an identical anonymous note, so
    /// different unnamed readers keep all their notes. Any other incoming comment is appended
    /// unchanged. Manual comments are never touched and nothing is removed.
    void mergeImported(const QList<ReviewComment> &incoming);

    /// {"items": [...]} in list order.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static ReviewComments fromJson(const QJsonValue &value);

    friend bool operator==(const ReviewComments &, const ReviewComments &) = default;
};

} // namespace tolvex
