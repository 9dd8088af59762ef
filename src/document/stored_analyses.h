// The latest result of each language-model analysis, kept with the screenplay so a reopened
// document shows it without asking the model again.
#pragma once

#include "grounding/coverage.h"
#include "grounding/deep_coverage.h"
#include "grounding/qa_turn.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace tolvex {

/// The on-device script report ("coverage.json").
struct StoredCoverage
{
    Coverage coverage;
    QDateTime generatedAt;
    QString backendLabel;   ///< "on-device (Apple)" for the on-device model

    [[nodiscard]] QJsonObject toJson() const;
    /// Strict at this level; the report itself decodes strictly too. Throws DecodingError.
    [[nodiscard]] static StoredCoverage fromJson(const QJsonValue &value);

    friend bool operator==(const StoredCoverage &, const StoredCoverage &);
};

/// The cloud deep read's notes ("deepcoverage.json").
struct StoredDeepCoverage
{
    DeepCoverage coverage;
    QDateTime generatedAt;
    QString backendLabel;   ///< the model's display name

    [[nodiscard]] QJsonObject toJson() const;
    /// Strict at this level ("coverage" must be an object); the notes inside decode leniently.
    [[nodiscard]] static StoredDeepCoverage fromJson(const QJsonValue &value);

    friend bool operator==(const StoredDeepCoverage &, const StoredDeepCoverage &);
};

/// The reader conversation, oldest turn first ("asktolvex.json").
struct StoredAskTolvex
{
    std::vector<QATurn> turns;
    QDateTime updatedAt;
    QString backendLabel;

    [[nodiscard]] QJsonObject toJson() const;
    /// Strict at this level; one turn without its question or answer fails the record.
    [[nodiscard]] static StoredAskTolvex fromJson(const QJsonValue &value);

    friend bool operator==(const StoredAskTolvex &, const StoredAskTolvex &);
};

} // namespace tolvex
