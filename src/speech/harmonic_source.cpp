// Harmonic-plus-noise source: seeded phases and noise, the source's linear layer and the
// windowed transform, with phase arithmetic in double and the rest in single precision.
#include "speech/harmonic_source.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace tolvex {

namespace {

// A periodic Hann window, 0.5 - 0.5 cos(2 pi n / 20): 0.5 at n = 5 and 1 at n = 10. Mirrored
// entries differ in their last digits, so folding the table by symmetry would change the output
// slightly.
constexpr float hannWindow[20] = {
    0.0f,         0.02447173f,  0.0954914987f, 0.206107378f,  0.345491469f, 0.49999997f,  0.654508531f,
    0.793892622f, 0.904508471f, 0.97552824f,   1.0f,          0.97552824f,  0.904508471f, 0.793892741f,
    0.654508531f, 0.500000238f, 0.345491648f,  0.206107467f,  0.0954916775f, 0.0244718194f,
};

// Shared by SeededRNG and fillGaussianNoise, so both walk the same sequence of states when started
// from the same seed.
std::uint64_t xorshift(std::uint64_t state)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

double secureUnitDouble() { return QRandomGenerator::system()->generateDouble(); }

} // namespace

std::uint64_t SeededRNG::next()
{
    state = xorshift(state);
    return state;
}

// Dropping 11 bits leaves 53, which a double holds exactly, so the conversion cannot round up to
// 1; the largest result is 1 - 2^-53.
double SeededRNG::nextUnitDouble() { return double(next() >> 11) * 0x1.0p-53; }

std::vector<float> upsampleF0(const std::vector<float> &f0)
{
    std::vector<float> upsampled;
    upsampled.reserve(f0.size() * HarmonicConstants::upsampleScale);
    for (const float value : f0)
        upsampled.insert(upsampled.end(), size_t(HarmonicConstants::upsampleScale), value);
    return upsampled;
}

std::vector<double> linearResample(const std::vector<double> &input, std::int64_t outputCount)
{
    std::vector<double> output(size_t(std::max<std::int64_t>(outputCount, 0)), 0.0);
    const auto n = std::int64_t(input.size());
    if (n == 0 || outputCount <= 0)
        return output;
    // A single output is the mean of the whole input, not the value at its centre. harmonicSource
    // gets here when the signal is no longer than 300 samples.
    if (outputCount == 1) {
        double sum = 0;
        for (const double value : input)
            sum += value;
        output[0] = sum / double(n);
        return output;
    }
    if (outputCount == n)
        return input;
    const double scale = double(n) / double(outputCount);
    for (std::int64_t j = 0; j < outputCount; ++j) {
        // Maps the centre of output cell j to an input position, then clamps it to the ends.
        // Resampling {0, 10} to four values gives scale 0.5 and positions -0.25, 0.25, 0.75 and
        // 1.25; the outer two clamp to 0 and 1, so the result is 0, 2.5, 7.5, 10.
        double x = (double(j) + 0.5) * scale - 0.5;
        x = std::min(x, double(n - 1));
        x = x > 0 ? x : 0.0;   // also maps NaN to 0
        const auto i0 = std::int64_t(x);
        // At the last input value there is no right neighbour; i1 then equals i0, which keeps the
        // read in bounds.
        const std::int64_t i1 = std::min(i0 + 1, n - 1);
        const double f = x - double(i0);
        output[size_t(j)] = (1 - f) * input[size_t(i0)] + f * input[size_t(i1)];
    }
    return output;
}

std::vector<float> fillGaussianNoise(std::int64_t count, std::optional<std::uint64_t> seed)
{
    std::vector<float> values(size_t(std::max<std::int64_t>(count, 0)), 0.0f);
    std::uint64_t s = seed ? *seed : QRandomGenerator::system()->bounded(std::numeric_limits<quint64>::max());
    const auto uniform = [&s] {
        s = xorshift(s);
        // The low 24 bits convert to float exactly. The divisor is their largest value, so both 0
        // and 1 can occur, unlike in nextUnitDouble.
        return float(s & 0xFFFFFF) / 16777215.0f;
    };
    const auto draw = [&](float &cosine, float *sine) {
        // The floor keeps log away from 0, where rho would be infinite; it limits rho to about
        // 5.65. u1 has to be drawn before u2, or a seed would give other noise.
        const float u1 = std::max(uniform(), 1.1920929e-7f);
        const float u2 = uniform();
        const float rho = std::sqrt(-2.0f * std::log(u1));
        const float theta = u2 * 6.283185f;
        cosine = rho * std::cos(theta);
        if (sine)
            *sine = rho * std::sin(theta);
    };
    std::int64_t i = 0;
    for (; i + 1 < count; i += 2)
        draw(values[size_t(i)], &values[size_t(i + 1)]);
    // An odd count leaves one slot, filled by the cosine half of a fresh pair; the sine half is
    // dropped.
    if (i < count)
        draw(values[size_t(i)], nullptr);
    return values;
}

std::vector<float> harmonicSource(const std::vector<float> &upsampled, const std::vector<float> &linearWeights,
                                  std::optional<std::uint64_t> seed, float linearBias)
{
    using namespace HarmonicConstants;
    if (linearWeights.size() < size_t(harmonicCount))
        throw std::invalid_argument("the harmonic source needs nine linear weights");
    const auto length = std::int64_t(upsampled.size());
    if (length == 0)
        return {};
    // Rounds up so that a partial last block gets a point of its own: 301 samples give 2 points.
    const std::int64_t points = (length + upsampleScale - 1) / upsampleScale;

    std::optional<SeededRNG> phaseGenerator;
    if (seed)
        phaseGenerator = SeededRNG{*seed};

    std::vector<float> sines(size_t(harmonicCount * length));
    std::vector<double> rad(static_cast<size_t>(length));
    const double phaseScale = 2 * std::numbers::pi * upsampleScale;
    for (int h = 0; h < harmonicCount; ++h) {
        const double factor = double(h + 1) / sampleRate;
        for (std::int64_t i = 0; i < length; ++i) {
            // Cycles per sample: a pitch of 240 gives 0.01 for h = 0 and 0.03 for h = 2. Taking
            // the fraction changes only values outside [0, 1), which the ninth harmonic reaches at
            // a pitch of about 2667.
            const double x = double(upsampled[size_t(i)]) * factor;
            rad[size_t(i)] = x - std::floor(x);
        }
        if (h >= 1)
            rad[0] += phaseGenerator ? phaseGenerator->nextUnitDouble() : secureUnitDouble();
        std::vector<double> cumulative = linearResample(rad, points);
        // The running sum turns the advance per point into a phase. It grows along the signal, so
        // single precision would gradually lose the fraction of a cycle that the sine depends on.
        for (size_t j = 1; j < cumulative.size(); ++j)
            cumulative[j] += cumulative[j - 1];
        // Each point stands for 300 samples, hence the factor 300 on top of 2 pi: 0.01 cycles per
        // sample become 3 cycles, or 6 pi radians, per point.
        for (double &value : cumulative)
            value *= phaseScale;
        // Back to one phase per sample. This yields at least `length` values, and the surplus of a
        // partial last block is not read. Clamping in linearResample holds the phase constant over
        // the first and last 150 values.
        const std::vector<double> phase = linearResample(cumulative, upsampleScale * points);
        float *row = sines.data() + h * length;
        for (std::int64_t i = 0; i < length; ++i)
            row[i] = sineAmp * float(std::sin(phase[size_t(i)]));
    }

    // One value per harmonic and sample, in the same row layout as `sines`. The noise stream
    // starts from the seed itself, so it does not depend on how many phase values were drawn.
    const std::vector<float> noise = fillGaussianNoise(harmonicCount * length, seed);
    std::vector<float> output(static_cast<size_t>(length));
    for (std::int64_t i = 0; i < length; ++i) {
        const float voiced = upsampled[size_t(i)] > voicedThreshold ? 1.0f : 0.0f;
        // Selects the noise level: about 0.0333 where unvoiced and 0.003 where voiced. Unvoiced
        // samples also have their sines multiplied by 0, leaving noise alone.
        const float amplitude = voiced * -0.030333335f + 0.033333335f;
        float out = linearBias;
        for (int h = 0; h < harmonicCount; ++h) {
            float t = sines[size_t(h * length + i)] * voiced;
            t = amplitude * noise[size_t(h * length + i)] + t;
            out = t * linearWeights[size_t(h)] + out;
        }
        output[size_t(i)] = std::tanh(out);
    }
    return output;
}

MagnitudePhase stftMagnitudePhase(const std::vector<float> &signal)
{
    using namespace HarmonicConstants;
    const auto length = std::int64_t(signal.size());
    const int pad = nFFT / 2;
    std::vector<float> extended(size_t(length + 2 * pad), 0.0f);
    // An empty signal has no front or back to repeat; it keeps the 20 zeros and still yields one
    // frame.
    if (length > 0) {
        std::fill_n(extended.begin(), pad, signal.front());
        std::copy(signal.begin(), signal.end(), extended.begin() + pad);
        std::fill_n(extended.begin() + pad + length, pad, signal.back());
    }
    // With 10 samples of padding on each side, frame t is centred on sample 5t. 300 samples give
    // 61 frames, the last of which ends exactly at the end of `extended`.
    const std::int64_t frames = length / hopLength + 1;

    // The window is multiplied into the tables once, so the loop over frames needs only products
    // and sums. Eleven bins suffice because the spectrum of 20 real samples is symmetric.
    float cosines[frequencyBins][nFFT];
    float sines[frequencyBins][nFFT];
    for (int k = 0; k < frequencyBins; ++k) {
        for (int n = 0; n < nFFT; ++n) {
            const float angle = float(n) * (float(k) * 0.31415924f);
            cosines[k][n] = std::cos(angle) * hannWindow[n];
            sines[k][n] = -std::sin(angle) * hannWindow[n];
        }
    }

    MagnitudePhase result;
    result.magnitude.resize(size_t(frequencyBins * frames));
    result.phase.resize(size_t(frequencyBins * frames));
    for (int k = 0; k < frequencyBins; ++k) {
        for (std::int64_t t = 0; t < frames; ++t) {
            const float *frame = extended.data() + t * hopLength;
            float re = 0;
            float im = 0;
            for (int n = 0; n < nFFT; ++n) {
                re += cosines[k][n] * frame[n];
                im += sines[k][n] * frame[n];
            }
            const size_t at = size_t(k * frames + t);
            // The small term keeps the magnitude above zero: a silent frame gives 1e-7.
            result.magnitude[at] = std::sqrt(re * re + im * im + 1e-14f);
            result.phase[at] = std::atan2(im, re);
        }
    }
    return result;
}

HarDebugComponents computeHarDebugComponents(const std::vector<float> &f0, const std::vector<float> &linearWeights,
                                             std::optional<std::uint64_t> seed, float linearBias)
{
    HarDebugComponents components;
    components.harSource = harmonicSource(upsampleF0(f0), linearWeights, seed, linearBias);
    MagnitudePhase spectrum = stftMagnitudePhase(components.harSource);
    components.nFrames = int(spectrum.magnitude.size() / HarmonicConstants::frequencyBins);
    // `har` has to be assembled before the moves below empty the spectrum. Two pitch values make
    // 600 samples and 121 frames, so it holds 22 * 121 = 2662 values.
    components.har = spectrum.magnitude;
    components.har.insert(components.har.end(), spectrum.phase.begin(), spectrum.phase.end());
    components.magnitude = std::move(spectrum.magnitude);
    components.phase = std::move(spectrum.phase);
    return components;
}

HarResult computeHar(const std::vector<float> &f0, const std::vector<float> &linearWeights,
                     std::optional<std::uint64_t> seed, float linearBias)
{
    HarDebugComponents components = computeHarDebugComponents(f0, linearWeights, seed, linearBias);
    return {std::move(components.har), components.nFrames};
}

} // namespace tolvex
