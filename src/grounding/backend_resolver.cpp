/*
 * Chooses a backend from usability and the cloud preference; resolve checks the platform itself
 * and builds, while kind decides from passed flags and builds nothing.
 */
#include "grounding/backend_resolver.h"

#include "grounding/on_device_runtime.h"

namespace tolvex {

std::unique_ptr<LLMBackend> BackendResolver::resolve(bool prefersCloud, bool /*cloudOptIn*/)
{
    if (!AFMBackend::isUsable() || prefersCloud)
        return nullptr;
    return AFMBackend::make();
}

LLMBackendKind BackendResolver::kind(bool afmUsable, bool prefersCloud, bool cloudOptIn)
{
    if (afmUsable && !prefersCloud)
        return LLMBackendKind::afm;
    return cloudOptIn ? LLMBackendKind::claude : LLMBackendKind::none;
}

} // namespace tolvex
