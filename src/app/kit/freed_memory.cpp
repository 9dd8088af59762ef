#include "app/kit/freed_memory.h"

#include <QThreadPool>

#include <atomic>
#include <cstdlib>   // names the C library, glibc or another

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tolvex {

void FreedMemory::giveBack()
{
#if defined(__GLIBC__)
    (void)malloc_trim(0);
#endif
}

void FreedMemory::giveBackElsewhere()
{
    static std::atomic<bool> waiting = false;
    if (waiting.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        // Cleared first: memory freed while the walk runs is given back by the next call.
        waiting = false;
        giveBack();
    });
}

void FreedMemory::keepForReuse()
{
#if defined(__GLIBC__)
    // Blocks under 8 MB come from the heap rather than from a mapping of their own, and up to
    // 32 MB free at the heap's top stays there. Left to itself glibc raises these limits as it
    // goes, but trims again after bursts of frees, so each parse of a long script faulted in
    // its pages anew.
    (void)mallopt(M_MMAP_THRESHOLD, 8 << 20);
    (void)mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

} // namespace tolvex
