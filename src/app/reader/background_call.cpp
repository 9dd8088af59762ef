#include "app/reader/background_call.h"

namespace tolvex {

QThreadPool &requestPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;   // lives as long as the application
        p->setMaxThreadCount(8);
        p->setExpiryTimeout(30'000);
        // Requests whose panels have closed are cancelled and end within moments; let them end
        // before the application object they report to goes away.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [p] { p->waitForDone(5000); });
        return p;
    }();
    return *pool;
}

} // namespace tolvex
