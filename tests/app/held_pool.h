// Every thread of the pools the exports, requests and reads of the script run on, held until
// released: what is made there cannot be written before, so a test sees what the window does
// meanwhile.
#pragma once

#include "app/kit/background_call.h"
#include "app/kit/export_jobs.h"
#include "app/kit/script_read_pool.h"

#include "held_threads.h"

namespace tolvex::testing {

class HeldPool : public HeldThreads
{
public:
    HeldPool() : HeldThreads({&requestPool(), &exportPool(), &scriptReadPool()}) {}
};

} // namespace tolvex::testing
