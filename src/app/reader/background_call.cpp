#include "app/reader/background_call.h"

namespace tolvex {

QThreadPool &requestPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;   // lives as long as the application
        p->setMaxThreadCount(8);
        p->setExpiryTimeout(30'000);
        return p;
    }();
    return *pool;
}

} // namespace tolvex
