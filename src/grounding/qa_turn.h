// One answered question of the reader conversation, as the document stores it.
#pragma once

#include <QJsonObject>
#include <QString>

namespace tolvex {

/// A reader question with its answer and whether the full screenplay was sent with it. The
/// cloud backend's conversation is a list of these, oldest first (`ClaudeBackend::QATurn` is
/// meant to name this type).
struct QATurn
{
    QString question;
    QString answer;
    bool usedScript = true;

    /// All three keys.
    [[nodiscard]] QJsonObject toJson() const;
    /// "question" and "answer" required; a missing, null or non-Boolean "usedScript" reads as
    /// true. Throws DecodingError.
    [[nodiscard]] static QATurn fromJson(const QJsonValue &value);

    friend bool operator==(const QATurn &, const QATurn &);
};

} // namespace tolvex
