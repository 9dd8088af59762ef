// One synthesis: token ids, a voice style and a speed through the duration, pitch-and-energy,
// decoder and generator models to trimmed 24 kHz samples.
#pragma once

#include "speech/kokoro_pipeline.h"
#include "speech/tensor_dump.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvex {

struct KokoroSynthesisRequest
{
    std::vector<std::int32_t> inputIds;
    std::vector<std::int32_t> attentionMask;   ///< non-zero for a real token; may be empty
    std::vector<float> refS;                   ///< at least 256 values; later ones are never read
    float speed = 1;
    std::uint64_t seed = 42;                   ///< noise of the harmonic source
    bool warmModelsBeforeTiming = false;
    std::optional<double> bucketDurationOverrideSeconds;
};

/// Runs one request through the provider's models, synchronously on the caller's thread. With a
/// dump writer every intermediate tensor is recorded in it. Throws PipelineError (audioTooLong
/// when the speech would outlast the largest bucket), PipelineValidationError, TensorDumpError,
/// ModelRuntimeError or the provider's and models' own errors; records already written stay in
/// the writer.
[[nodiscard]] SynthesisResult runSynthesis(const KokoroSynthesisRequest &request, const KokoroModelProvider &provider,
                                           const std::vector<float> &linearWeights, float linearBias,
                                           TensorDumpWriter *tensorDump = nullptr);

/// The pipeline's ordinary synthesis: seed 42, no warm-up, no bucket override, no dump.
[[nodiscard]] SynthesisResult synthesize(const KokoroPipeline &pipeline, const std::vector<std::int32_t> &inputIds,
                                         const std::vector<std::int32_t> &attentionMask,
                                         const std::vector<float> &refS, float speed);

} // namespace tolvex
