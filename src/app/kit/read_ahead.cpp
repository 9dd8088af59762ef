// The thread that work begun ahead of a script's write runs on.
#include "app/kit/read_ahead.h"

#include "app/kit/background_call.h"

namespace tolvex {

QThreadPool &readAheadPool()
{
    static QThreadPool *const pool = applicationPool(1);
    return *pool;
}

} // namespace tolvex
