// A first shooting schedule: one day per INT/EXT, location and time of day, in script order.
#pragma once

#include "production/schedule.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <vector>

namespace tolvex {

struct SceneBreakdown;

namespace ScheduleBuilder {

/// A day while its scenes are being gathered.
struct InProgress
{
    QUuid id;
    QString label;
    QList<SceneKey> sceneRefs;
};

/// One day per distinct (INT/EXT, location, time of day), compared upper-cased and trimmed, in
/// the order the combinations first appear, labelled with the first scene's heading as written
/// ("INT. Kitchen -- DAY"), trimmed. Scenes lacking a part, forced headings (no INT/EXT:
/// ".FLASHBACK") among them, go to a last day labelled "Unscheduled", which exists only when there
/// are such scenes. No breakdowns give no days. Every call draws new day ids.
[[nodiscard]] QList<ShootDay> build(const std::vector<SceneBreakdown> &breakdowns);

/// "Unscheduled", the label of the bucket day.
[[nodiscard]] QString unscheduledLabel();

} // namespace ScheduleBuilder

} // namespace tolvex
