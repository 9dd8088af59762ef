// The result of a consistency checkup: page, scene, runtime and cast figures and the findings.
#pragma once

#include "scriptci/consistency_finding.h"

#include <QJsonObject>
#include <QString>

#include <vector>

namespace tolvex {

struct ConsistencyMetrics
{
    int bodyPages = 0;    ///< all pages less a title page with content; never below 0
    int totalPages = 0;   ///< the title page included
    bool hasTitlePage = false;
    int sceneCount = 0;   ///< top-level scene headings
    QString runtimeEstimate;   ///< runtime band for the body pages; may be empty
    int speakingCharacters = 0;

    /// The keys are the field names; all six are required on reading. Throws DecodingError.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static ConsistencyMetrics fromJson(const QJsonValue &value);

    friend bool operator==(const ConsistencyMetrics &, const ConsistencyMetrics &) = default;
};

struct ConsistencyReport
{
    ConsistencyMetrics metrics;
    std::vector<ConsistencyFinding> findings;   ///< in the order of sortFindings

    /// {"metrics", "findings"}, both required on reading. Throws DecodingError.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static ConsistencyReport fromJson(const QJsonValue &value);

    friend bool operator==(const ConsistencyReport &, const ConsistencyReport &) = default;
};

} // namespace tolvex
