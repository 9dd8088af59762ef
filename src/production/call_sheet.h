// Call sheets: per shooting day, when and where to come, which scenes are shot and who is needed.
#pragma once

#include "core/cast_profile.h"
#include "core/document_settings.h"
#include "production/master_schedule.h"
#include "production/schedule.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex {

struct CallSheetScene
{
    std::optional<QString> sceneNumber;
    QString intExt;
    QString timeOfDay;
    QString location;
    QString heading;
    QString pageCountDisplay;             ///< the scene's length as display text
    QStringList cast;                     ///< as the master schedule lists them
    /// Which of the script's scenes with this heading and number it is (from 0), and how many
    /// there are: lines of repeated scenes are told apart by it.
    qint64 occurrence = 0;
    qint64 sameHeadingCount = 1;
    /// False for a slot whose scene left the script: listed struck through, never as a scene to shoot.
    bool inScript = true;

    friend bool operator==(const CallSheetScene &, const CallSheetScene &) = default;
};

struct CallSheetCastGroup
{
    CastingTier tier = CastingTier::unassigned;
    QStringList names;                    ///< sorted by code point; a name listed twice stays twice

    friend bool operator==(const CallSheetCastGroup &, const CallSheetCastGroup &) = default;
};

struct CallSheetDay
{
    qint64 dayNumber = 0;
    QString label;
    std::optional<QString> date;          ///< the paperwork fields of the schedule day with the same id
    std::optional<QString> callTime;
    std::optional<QString> address;
    std::optional<QString> notes;
    std::vector<CallSheetScene> scenes;   ///< slots whose scene left the script included
    std::vector<CallSheetCastGroup> castByTier;   ///< tiers in declaration order, empty tiers left out
    QStringList locations;
    QString pageCountDisplay;             ///< the day's total length ("0/8" without scenes)

    /// The scenes to shoot: slots whose scene left the script do not count.
    [[nodiscard]] qint64 sceneCount() const;

    friend bool operator==(const CallSheetDay &, const CallSheetDay &) = default;
};

struct CallSheet
{
    QString title;
    QString productionCompany;
    QString director;
    std::vector<CallSheetDay> days;       ///< one per master-schedule day

    friend bool operator==(const CallSheet &, const CallSheet &) = default;
};

/// Upper-cased character name -> tier.
using CastTierMap = QHash<QString, CastingTier>;

namespace CallSheetBuilder {

/// A master day whose id names no schedule day gets no date, call time, address or notes; when
/// two schedule days share an id the first one is used.
[[nodiscard]] CallSheet build(const std::vector<MasterScheduleDay> &masterDays, const QList<ShootDay> &scheduleDays,
                              const CastProfiles &castProfiles, const DocumentSettings &settings, const QString &title);

/// Names are grouped by the tier of their upper-cased form, `unassigned` without one.
[[nodiscard]] std::vector<CallSheetCastGroup> castByTier(const QStringList &names, const CastTierMap &tiers);

/// Keys are the profile names upper-cased; of two names that differ only in letter case the one
/// first in the map's key order supplies the tier.
[[nodiscard]] CastTierMap tierByName(const CastProfiles &castProfiles);

} // namespace CallSheetBuilder

} // namespace tolvex
