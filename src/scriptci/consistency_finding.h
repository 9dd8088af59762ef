// One problem the consistency checkup found, where to fix it, and the order findings are shown in.
#pragma once

#include "core/fountain_element.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

struct ConsistencyFinding
{
    /// What produced the finding; the raw values are the case names.
    enum class Check {
        orphanCastProfile,
        cueWithoutCastProfile,
        sluglineVariant,
        timeOfDayTypo,
        duplicateSceneNumber,
        sceneNumberOutOfOrder,
        scheduleMissingScene,
        scheduleOrphanScene,
        craftProofreading,
        undrawableCharacter,
    };

    /// Declared from lightest to heaviest; the raw values are the case names.
    enum class Severity { info, warning, error };

    Check check = Check::orphanCastProfile;
    Severity severity = Severity::info;
    QString title;                          ///< one line; the second key of the order
    QString detail;                         ///< explanation and suggested fix
    std::optional<QString> sceneHeading;    ///< trimmed heading text
    std::optional<SourceRange> sourceRange; ///< the heading element's range, as parsed
    std::optional<QString> castCharacter;
    std::optional<QString> navTab;          ///< a window tab's raw value, such as "schedule"
    std::vector<ConsistencyFinding> children;

    ConsistencyFinding() = default;
    /// The nine fields in order; a finding needs no more than its check, severity, title and
    /// detail.
    ConsistencyFinding(Check check, Severity severity, QString title, QString detail,
                       std::optional<QString> sceneHeading = std::nullopt,
                       std::optional<SourceRange> sourceRange = std::nullopt,
                       std::optional<QString> castCharacter = std::nullopt,
                       std::optional<QString> navTab = std::nullopt, std::vector<ConsistencyFinding> children = {})
        : check(check), severity(severity), title(std::move(title)), detail(std::move(detail)),
          sceneHeading(std::move(sceneHeading)), sourceRange(sourceRange), castCharacter(std::move(castCharacter)),
          navTab(std::move(navTab)), children(std::move(children))
    {
    }

    /// "check|sceneHeading|castCharacter|title" with absent parts empty. Not unique: findings of
    /// one kind with the same heading, character and title share it.
    [[nodiscard]] QString id() const;

    /// True for the findings of the on-device proofreading pass.
    [[nodiscard]] bool isCraft() const { return check == Check::craftProofreading; }

    /// The four optional fields are written only when present; "sourceRange" is [lower, upper].
    [[nodiscard]] QJsonObject toJson() const;
    /// "check", "severity", "title", "detail" and "children" are required and the raw values
    /// must name cases; a range must be two whole numbers, lower first. Throws DecodingError.
    [[nodiscard]] static ConsistencyFinding fromJson(const QJsonValue &value);

    friend bool operator==(const ConsistencyFinding &, const ConsistencyFinding &) = default;
};

[[nodiscard]] QString rawValue(ConsistencyFinding::Check check);
[[nodiscard]] std::optional<ConsistencyFinding::Check> consistencyCheckFromRaw(const QString &raw);
[[nodiscard]] const std::vector<ConsistencyFinding::Check> &allConsistencyChecks();

[[nodiscard]] QString rawValue(ConsistencyFinding::Severity severity);
[[nodiscard]] std::optional<ConsistencyFinding::Severity> consistencySeverityFromRaw(const QString &raw);
/// info, warning, error.
[[nodiscard]] const std::vector<ConsistencyFinding::Severity> &allConsistencySeverities();
/// 0 for info, 1 for warning, 2 for error.
[[nodiscard]] int rank(ConsistencyFinding::Severity severity);

/// Heaviest severity first, then titles in code-point order after canonical composition; equal
/// findings keep the order they came in. Child lists are left as they are.
void sortFindings(std::vector<ConsistencyFinding> &findings);

} // namespace tolvex
