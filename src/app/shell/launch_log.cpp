#include "app/shell/launch_log.h"

#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QTimer>
#include <QWidget>

// Warnings only by default: a person starting Tolvex from a terminal sees no chatter.
Q_LOGGING_CATEGORY(lcLaunch, "tolvex.launch", QtWarningMsg)

namespace tolvex {

namespace {

class FirstPaintLog : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->isWindow())
            return false;
        const QString kind = QString::fromLatin1(widget->metaObject()->className()).section(u':', -1);
        if (m_seen.contains(kind))
            return false;
        m_seen.insert(kind);
        // Noted once the painted frame has gone to the screen, after this round of events.
        QTimer::singleShot(0, this, [kind] { qCInfo(lcLaunch).noquote() << "first paint of" << kind; });
        return false;
    }

private:
    QSet<QString> m_seen;
};

} // namespace

void logFirstWindowPaints()
{
    if (!lcLaunch().isInfoEnabled())
        return;
    qApp->installEventFilter(new FirstPaintLog(qApp));
}

} // namespace tolvex
