// The casting data of one speaking character: its profile fields joined with its scenes.
#pragma once

#include "core/cast_profile.h"

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

/// One character of the script as a casting row. Every casting export, the grouping by alias and
/// the production paperwork (day out of days, master schedule) read rows, never profiles.
struct CastBreakdownRow
{
    /// One scene the character is in, with the scene's length in eighths of a page.
    struct Scene
    {
        /// The identity of a scene when rows are merged: heading, number and occurrence, not the
        /// length (scenes that repeat a heading are different scenes).
        struct Key
        {
            QString heading;
            std::optional<QString> sceneNumber;
            qint64 occurrence = 0;

            friend bool operator==(const Key &, const Key &) = default;
        };

        QString heading;                      ///< the scene heading text, untrimmed
        std::optional<QString> sceneNumber;   ///< absent differs from the empty text
        qint64 eighths = 0;
        /// Earlier scenes of the script with the same heading and number, as a scene key counts.
        qint64 occurrence = 0;

        [[nodiscard]] Key key() const { return {heading, sceneNumber, occurrence}; }

        friend bool operator==(const Scene &, const Scene &) = default;
    };

    QString name;                         ///< the cue label the caller passed
    CastingTier tier = CastingTier::unassigned;
    QString aliasOf;                      ///< empty: the character is no alias
    QString ageMin;
    QString ageMax;
    GenderOption gender = GenderOption::unspecified;
    QString ethnicity;
    QString physical;
    QString characterDescription;
    QString speaks;
    QString castingNotes;
    QString unionStatus;
    QString performer;
    std::optional<PayingRole> payingRole;
    QString cohort;
    qint64 sceneCount = 0;                ///< scene entries, a scene listed twice counting twice
    qint64 pageEighths = 0;               ///< sum of the scenes' eighths
    std::vector<Scene> scenes;            ///< in the order of the character-scene index

    /// Stable sort by the declaration order of `CastingTier` (lead first, unassigned last); rows
    /// of one tier keep their order.
    static void sortByTier(std::vector<CastBreakdownRow> &rows);

    friend bool operator==(const CastBreakdownRow &, const CastBreakdownRow &) = default;
};

[[nodiscard]] size_t qHash(const CastBreakdownRow::Scene::Key &key, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const CastBreakdownRow::Scene &scene, size_t seed = 0) noexcept;

} // namespace tolvex
