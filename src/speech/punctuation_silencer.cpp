// Punctuation span silencing over a synthesized utterance.
#include "speech/punctuation_silencer.h"

#include "speech/kokoro_phoneme_vocab.h"

#include <algorithm>

namespace tolvex {

// Clamps the span to the list first, so a start before 0 or an end past the last sample is
// harmless and an empty or reversed span changes nothing.
void silenceSampleSpan(std::vector<float> &samples, std::int64_t start, std::int64_t end, int rampSamples)
{
    const std::int64_t count = std::int64_t(samples.size());
    const std::int64_t s = start >= 0 ? std::min(start, count) : 0;
    const std::int64_t e = std::min(end, count);
    if (e <= s)
        return;
    const std::int64_t ramp = std::max(rampSamples, 0);

    // Near the start the fade has just the samples that exist: with s = 3 and a ramp of 10 it
    // shrinks to 3, with factors 1, 2/3 and 1/3.
    const std::int64_t fadeOut = std::min(ramp, s);
    const float outDenominator = float(fadeOut == 0 ? 1 : fadeOut);
    for (std::int64_t k = 0; k < fadeOut; ++k)
        samples[size_t(s - fadeOut + k)] *= std::max(0.0f, 1.0f - float(k) / outDenominator);

    std::fill(samples.begin() + s, samples.begin() + e, 0.0f);

    // Mirrors the fade-out on the far side: 4 samples get 0.25, 0.5, 0.75 and 1, while a single
    // sample gets 1 and stays as it was.
    const std::int64_t fadeIn = std::min(e + ramp, count) - e;
    const float inDenominator = float(fadeIn >= 2 ? fadeIn : 1);
    for (std::int64_t k = 0; k < fadeIn; ++k)
        samples[size_t(e + k)] *= std::min(1.0f, float(k + 1) / inDenominator);
}

std::vector<float> silencePunctuationSpans(std::vector<float> audio, const std::vector<std::int32_t> &tokenIds,
                                           const std::vector<int> &durations, int samplesPerFrame, int rampSamples)
{
    if (audio.empty() || samplesPerFrame <= 0)
        return audio;
    const size_t n = std::min(tokenIds.size(), durations.size());
    std::int64_t frame = 0;
    for (size_t i = 0; i < n; ++i) {
        const int duration = durations[i];
        if (duration <= 0)
            continue;
        const std::int32_t id = tokenIds[i];
        // Looks at the direct neighbours in the list, whatever their durations, so a punctuation
        // token of no duration still silences the space beside it.
        const bool besidePunctuation = (i > 0 && KokoroVocabulary::isPunctuationTokenId(tokenIds[i - 1]))
                                       || (i + 1 < n && KokoroVocabulary::isPunctuationTokenId(tokenIds[i + 1]));
        const bool silenced = KokoroVocabulary::isPunctuationTokenId(id)
                              || (id == KokoroVocabulary::spaceTokenId && besidePunctuation);
        if (silenced)
            silenceSampleSpan(audio, frame * samplesPerFrame, (frame + duration) * samplesPerFrame, rampSamples);
        // Advances for voiced tokens too, because a token's position is the sum of the durations
        // before it.
        frame += duration;
    }
    return audio;
}

} // namespace tolvex
