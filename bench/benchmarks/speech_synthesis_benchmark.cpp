// The processor stages of one synthesis at the bucket lengths the reading uses: the harmonic
// source and its spectrum, and the expansion of token features to frames.
#include "speech/harmonic_source.h"
#include "speech/tensor_operations.h"

#include <benchmark/benchmark.h>

namespace {

void harmonicSourceOfABucket(benchmark::State &state)
{
    const std::vector<float> f0(size_t(state.range(0)) * 80, 140.0f);
    const std::vector<float> weights(9, 0.1f);
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvex::computeHarDebugComponents(f0, weights, 42, 0.0f));
}
BENCHMARK(harmonicSourceOfABucket)->Arg(3)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

void alignmentOfAHundredTokens(benchmark::State &state)
{
    const tolvex::MultiArray prosody({1, 100, 640}, tolvex::MultiArrayDataType::float32);
    const tolvex::MultiArray text({1, 512, 100}, tolvex::MultiArrayDataType::float32);
    const std::vector<int> durations(100, 6);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tolvex::alignTokenMajorToFrames(prosody, durations, 640, 600));
        benchmark::DoNotOptimize(tolvex::alignChannelMajorToFrames(text, durations, 512, 600));
    }
}
BENCHMARK(alignmentOfAHundredTokens)->Unit(benchmark::kMillisecond);

} // namespace
