#include "app/dialogs/kept_notices.h"

#include <QSettings>

namespace tolvex::KeptNotices {

namespace {

constexpr char arrayKey[] = "unreadNotices";
constexpr char messageKey[] = "message";
constexpr char detailsKey[] = "details";
constexpr char subjectKey[] = "subject";

} // namespace

void keep(const QList<Notice> &notices)
{
    QSettings settings;
    if (notices.isEmpty() && !settings.childGroups().contains(QLatin1String(arrayKey)))
        return;
    settings.remove(QLatin1String(arrayKey));
    if (!notices.isEmpty()) {
        settings.beginWriteArray(QLatin1String(arrayKey), int(notices.size()));
        for (int i = 0; i < notices.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue(QLatin1String(messageKey), notices[i].message);
            settings.setValue(QLatin1String(detailsKey), notices[i].details);
            settings.setValue(QLatin1String(subjectKey), notices[i].subject);
        }
        settings.endArray();
    }
    // The process ends next, perhaps before the settings would have been written by themselves.
    settings.sync();
}

QList<Notice> take()
{
    QSettings settings;
    QList<Notice> notices;
    const int count = settings.beginReadArray(QLatin1String(arrayKey));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        Notice notice;
        notice.message = settings.value(QLatin1String(messageKey)).toString();
        notice.details = settings.value(QLatin1String(detailsKey)).toString();
        notice.subject = settings.value(QLatin1String(subjectKey)).toString();
        // Unread again when this session is made to end, it is kept again.
        notice.keptForNextStart = true;
        if (!notice.message.isEmpty())
            notices << notice;
    }
    settings.endArray();
    if (count > 0) {
        settings.remove(QLatin1String(arrayKey));
        // Written at once: a start that ends on the spot after showing them shows them no more.
        settings.sync();
    }
    return notices;
}

} // namespace tolvex::KeptNotices
