// The production flag register: the twelve risk categories with their planning texts, confirmed
// flags and detected candidates.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tolvex {

/// Declaration order is the order of `allFlagCategories()` and of detection.
enum class FlagCategory { firearm, stunt, vehicle, explosion, vfx, fire, water, heights, minor, animal, weather, period };

/// Ordered by raw value: low < medium < high.
enum class SpecialtyBurden { low = 0, medium = 1, high = 2 };

[[nodiscard]] QString rawValue(FlagCategory category);
/// Exact, case-sensitive; anything else gives nullopt.
[[nodiscard]] std::optional<FlagCategory> flagCategoryFromRaw(const QString &raw);
[[nodiscard]] const QList<FlagCategory> &allFlagCategories();
/// The display label ("Firearm / weapons").
[[nodiscard]] QString title(FlagCategory category);
/// The departments that usually handle the category; a hint, never stored.
[[nodiscard]] QString suggestedDepartments(FlagCategory category);
/// One planning sentence.
[[nodiscard]] QString handlingNote(FlagCategory category);
[[nodiscard]] SpecialtyBurden burden(FlagCategory category);
[[nodiscard]] bool inStuntVFXBreakdown(FlagCategory category);
/// Every category but `vfx`.
[[nodiscard]] bool inRiskRegister(FlagCategory category);

/// "Lower burden", "Medium burden", "High specialty burden".
[[nodiscard]] QString label(SpecialtyBurden burden);
/// 0, 1 or 2; any other integer gives nullopt.
[[nodiscard]] std::optional<SpecialtyBurden> specialtyBurdenFromRaw(qint64 raw);

struct ProductionFlagCandidate;

struct ProductionFlag
{
    QUuid id = QUuid::createUuid();
    FlagCategory category = FlagCategory::firearm;
    QString summary;
    QString notes;
    QStringList sceneRefs;
    QString sourcePhrase;                 ///< empty for a flag added by hand

    /// A new flag of the candidate's category holding only its scene; the signal is dropped.
    [[nodiscard]] static ProductionFlag fromCandidate(const ProductionFlagCandidate &candidate);

    /// Every key always written.
    [[nodiscard]] QJsonObject toJson() const;
    /// Every key required. Throws DecodingError.
    [[nodiscard]] static ProductionFlag fromJson(const QJsonValue &value);

    friend bool operator==(const ProductionFlag &, const ProductionFlag &) = default;
};

struct ProductionFlagData
{
    QList<ProductionFlag> flags;          ///< register order

    [[nodiscard]] static ProductionFlagData empty() { return {}; }

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static ProductionFlagData fromJson(const QJsonValue &value);

    friend bool operator==(const ProductionFlagData &, const ProductionFlagData &) = default;
};

/// A detected flag, not yet confirmed; never stored.
struct ProductionFlagCandidate
{
    QString sceneRef;
    QString heading;
    FlagCategory category = FlagCategory::firearm;
    QString signal;
    QString sourcePhrase;

    /// sceneRef + U+0001 + the category's raw value: one candidate per scene and category.
    [[nodiscard]] QString id() const;

    /// The candidates the register does not hold yet, in the given order: a flag of the same
    /// category that lists the candidate's scene holds it.
    [[nodiscard]] static QList<ProductionFlagCandidate> pending(const QList<ProductionFlagCandidate> &candidates,
                                                                const QList<ProductionFlag> &flags);

    friend bool operator==(const ProductionFlagCandidate &, const ProductionFlagCandidate &) = default;
};

} // namespace tolvex
