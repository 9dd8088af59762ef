// The single place the on-device features obtain a language-model backend.
#pragma once

#include "grounding/llm_backend.h"

#include <memory>

namespace tolvex {

class BackendResolver
{
public:
    /// The on-device backend when the platform model is usable and the cloud is not preferred;
    /// otherwise nullptr, and the caller shows its unavailable state. Never a cloud backend;
    /// `cloudOptIn` has no influence. A new runtime per call.
    [[nodiscard]] static std::unique_ptr<LLMBackend> resolve(bool prefersCloud, bool cloudOptIn);
    /// afm when usable and not preferring the cloud, else claude when opted in, else none.
    [[nodiscard]] static LLMBackendKind kind(bool afmUsable, bool prefersCloud, bool cloudOptIn);
};

} // namespace tolvex
