#include "app/kit/freed_memory.h"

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

} // namespace tolvex
