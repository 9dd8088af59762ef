/*
 * Keeps the registry in function-local statics, so Registrations that run before main find it
 * already constructed.
 */
#include "bench_stage.h"

namespace tolvex::bench {

std::vector<Stage> &stages()
{
    static std::vector<Stage> all;
    return all;
}

std::function<int(const QString &)> &pageCounter()
{
    static std::function<int(const QString &)> counter;
    return counter;
}

} // namespace tolvex::bench
