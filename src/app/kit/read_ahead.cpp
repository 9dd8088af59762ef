// The thread that work begun ahead of a script's write runs on.
#include "app/kit/read_ahead.h"

namespace tolvex {

QThreadPool &readAheadPool()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;   // lives as long as the application
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

} // namespace tolvex
