// The default notification centre.
#include "document/notification_center.h"

namespace tolvex {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString &name)
{
    emit posted(name);
}

} // namespace tolvex
