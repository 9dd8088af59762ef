// Tensor alignment, packing and validation of the synthesis stages.
#include "speech/tensor_operations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvex {

namespace {

// Turns predicted token durations into frame counts, spreads per-token values over those frames,
// and moves data between strided arrays and flat vectors. The durations read by
// readPredictedDurations have the form that buildAlignmentMatrix and the two align functions take;
// the latter share alignToFrames and differ only in which source axis holds the tokens. Frame
// results are float32 arrays of shape (1, channels, frames), written row by row. The functions
// keep no state between calls, and the shape, duration and agreement checks report failures as
// PipelineValidationError.
std::int64_t readCount(const MultiArray &array, std::optional<std::int64_t> limit)
{
    return limit ? std::min(array.count(), *limit) : array.count();
}

// tokenMajor is (1, tokens, channels), channelMajor is (1, channels, tokens).
enum class SourceLayout { tokenMajor, channelMajor };

// Repeats each token's channel values for as many frames as its duration says. With durations {2,
// 3} and 4 frames, token 0 fills frames 0 and 1, token 1 fills frames 2 and 3, and its third frame
// is cut. Frames left over after the last token keep what makeZeroMultiArray put there.
MultiArray alignToFrames(const MultiArray &source, const std::vector<int> &durations, int channels, int frames,
                         SourceLayout layout)
{
    const TensorShape &shape = source.shape();
    const size_t channelDimension = layout == SourceLayout::tokenMajor ? 2 : 1;
    const size_t tokenDimension = layout == SourceLayout::tokenMajor ? 1 : 2;
    // The rank is tested first because the tests after it index up to dimension 2.
    if (shape.size() < 3 || shape[0] != 1 || shape[channelDimension] != channels) {
        if (layout == SourceLayout::tokenMajor)
            throw PipelineValidationError::invalidArrayShape(
                QStringLiteral("alignTokenMajorToFrames"),
                QStringLiteral("(1, tokens, %1)").arg(channels), shape);
        throw PipelineValidationError::invalidArrayShape(QStringLiteral("alignChannelMajorToFrames"),
                                                         QStringLiteral("(1, %1, tokens)").arg(channels), shape);
    }
    // Extra trailing dimensions would make the element index ambiguous; read them at index 0.
    const auto sourceIndex = [&](std::int64_t token, std::int64_t channel) {
        TensorShape index(shape.size(), 0);
        index[tokenDimension] = token;
        index[channelDimension] = channel;
        return index;
    };

    MultiArray result = makeZeroMultiArray(channels, frames);
    float *out = result.floatData();
    // Durations and tokens may differ in number; the surplus on either side is ignored.
    const std::int64_t tokens = std::min<std::int64_t>(std::int64_t(durations.size()), shape[tokenDimension]);
    // Float32 data is read straight from storage through the strides, which also handles padded
    // rows. Other element types go through value() and are converted.
    const float *direct = source.dataType() == MultiArrayDataType::float32 && source.strides().size() > 2
                              ? source.floatData()
                              : nullptr;
    const std::int64_t tokenStride = source.strides()[tokenDimension];
    const std::int64_t channelStride = source.strides()[channelDimension];

    std::int64_t cursor = 0;
    for (std::int64_t i = 0; i < tokens && cursor < frames; ++i) {
        // The run is clipped to the frames still free, so the fill below stays inside its channel
        // row. A zero or negative duration is skipped without moving the cursor.
        const std::int64_t run = std::min<std::int64_t>(frames - cursor, durations[size_t(i)]);
        if (run < 1)
            continue;
        for (std::int64_t j = 0; j < channels; ++j) {
            const float value = direct ? direct[tokenStride * i + channelStride * j]
                                       : float(source.value(sourceIndex(i, j)));
            // Each channel owns a row of `frames` values: with 4 frames, channel 1 at cursor 2
            // starts at offset 6.
            std::fill_n(out + j * frames + cursor, run, value);
        }
        cursor += run;
    }
    return result;
}

} // namespace

// Gives every token at least one frame. Non-integer types are rounded with halves away from zero:
// 2.5 becomes 3, while 0.3 and -4 both end up as 1. An empty array or a limit below 1 gives an
// empty list.
std::vector<int> readPredictedDurations(const MultiArray &predictedDurations, std::optional<std::int64_t> limit)
{
    const std::int64_t n = readCount(predictedDurations, limit);
    if (n < 1)
        return {};
    const size_t rank = predictedDurations.shape().size();
    if (rank != 1 && rank != 2)
        throw PipelineValidationError::unsupportedDurationDataType(predictedDurations.dataType());

    std::vector<int> durations;
    durations.reserve(size_t(n));
    for (std::int64_t i = 0; i < n; ++i) {
        // A rank 2 array is read along row 0 only, so its first dimension has to be 1 unless the
        // limit stays within one row.
        const TensorShape index = rank == 2 ? TensorShape{0, i} : TensorShape{i};
        double value = predictedDurations.value(index);
        if (predictedDurations.dataType() != MultiArrayDataType::int32) {
            // A non-finite or enormous duration would ask for an unbounded number of frames.
            if (!std::isfinite(value) || value > double(std::numeric_limits<std::int32_t>::max()))
                throw PipelineValidationError::invalidDurationValue(value);
            value = std::round(value);
        }
        // Negative values are raised to 0 before the conversion, since a large negative double
        // does not fit an int; the outer max then enforces the one-frame minimum.
        durations.push_back(std::max(1, int(std::max(value, 0.0))));
    }
    return durations;
}

// Picks the smallest bucket that holds the duration rounded up to whole seconds. From {5, 10, 15},
// 5.2 seconds becomes 6 and picks 10. Beyond the largest bucket the largest is returned, so the
// caller must expect a result shorter than `seconds`.
std::optional<int> chooseBucketSeconds(std::vector<int> buckets, double seconds)
{
    if (buckets.empty())
        return std::nullopt;
    std::sort(buckets.begin(), buckets.end());
    const double target = std::ceil(seconds);
    for (const int bucket : buckets) {
        if (bucket >= target)
            return bucket;
    }
    return buckets.back();
}

// Returns tokenCount rows of frameCount values, flattened row by row, with exactly one 1 in each
// frame column. A count of zero or less gives an empty matrix.
std::vector<float> buildAlignmentMatrix(const std::vector<int> &durations, int tokenCount, int frameCount)
{
    if (tokenCount <= 0 || frameCount <= 0)
        return {};
    // Holds the token index of each frame. Durations {1, 2} with 2 tokens and 4 frames give 0, 1,
    // 1 and, after filling, 0, 1, 1, 1, so the rows are 1 0 0 0 and 0 1 1 1.
    std::vector<int> frameToken;
    frameToken.reserve(size_t(frameCount));
    for (int t = 0; t < tokenCount && int(frameToken.size()) < frameCount; ++t) {
        // Tokens beyond the duration list, like negative durations, take no frames.
        const int duration = t < int(durations.size()) ? std::max(durations[size_t(t)], 0) : 0;
        const int take = std::min(duration, frameCount - int(frameToken.size()));
        frameToken.insert(frameToken.end(), size_t(take), t);
    }
    // Leftover frames go to the last token that received any, or to token 0 if none did.
    // alignToFrames differs here: it leaves such frames unwritten.
    const int fill = frameToken.empty() ? 0 : std::min(frameToken.back(), tokenCount - 1);
    frameToken.resize(size_t(frameCount), fill);

    std::vector<float> matrix(size_t(tokenCount) * size_t(frameCount), 0.0f);
    for (int f = 0; f < frameCount; ++f) {
        const int token = std::clamp(frameToken[size_t(f)], 0, tokenCount - 1);
        matrix[size_t(token) * size_t(frameCount) + size_t(f)] = 1.0f;
    }
    return matrix;
}

// Also swaps the axes: the source has channels last, the result has them before the frames.
MultiArray alignTokenMajorToFrames(const MultiArray &source, const std::vector<int> &durations, int channels,
                                   int frames)
{
    return alignToFrames(source, durations, channels, frames, SourceLayout::tokenMajor);
}

MultiArray alignChannelMajorToFrames(const MultiArray &source, const std::vector<int> &durations, int channels,
                                     int frames)
{
    return alignToFrames(source, durations, channels, frames, SourceLayout::channelMajor);
}

// Cuts or extends each channel row to `frames`: 3 source frames with 5 requested are copied, and
// the last 2 keep their initial content. Source channels beyond `channels` are dropped.
MultiArray padChannelMajorFrames(const MultiArray &source, int channels, int frames)
{
    const TensorShape &shape = source.shape();
    // Reading rows the source does not have would run past its storage.
    if (shape.size() != 3 || shape[0] != 1 || shape[1] < channels)
        throw PipelineValidationError::invalidArrayShape(QStringLiteral("padChannelMajorFrames"),
                                                         QStringLiteral("(1, %1, frames)").arg(channels), shape);
    MultiArray result = makeZeroMultiArray(channels, frames);
    float *out = result.floatData();
    const std::int64_t sourceFrames = shape[2];
    const std::int64_t copied = std::min<std::int64_t>(frames, sourceFrames);
    const TensorShape &strides = source.strides();
    // Whole rows can be copied only when the frames of a row are adjacent and the rows follow one
    // another without padding; anything else is read element by element below.
    if (source.dataType() == MultiArrayDataType::float32 && strides.size() > 2 && strides[2] == 1
        && strides[1] == sourceFrames) {
        const float *in = source.floatData();
        for (std::int64_t i = 0; i < channels; ++i)
            std::copy_n(in + i * strides[1], copied, out + i * frames);
        return result;
    }
    for (std::int64_t i = 0; i < channels; ++i) {
        for (std::int64_t j = 0; j < copied; ++j)
            out[i * frames + j] = float(source.value({0, i, j}));
    }
    return result;
}

MultiArray makeZeroMultiArray(int width) { return MultiArray({1, width}, MultiArrayDataType::float32); }

// Nothing is cleared here: the zeros have to come from the MultiArray constructor, and the align
// and pad functions count on them for the frames they do not write.
MultiArray makeZeroMultiArray(int channels, int frames)
{
    return MultiArray({1, channels, frames}, MultiArrayDataType::float32);
}

// Returns the values in row-major order whatever the strides, at most `limit` of them.
std::vector<float> readFloatValues(const MultiArray &array, std::optional<std::int64_t> limit)
{
    const std::int64_t n = readCount(array, limit);
    if (n < 1)
        return {};
    std::vector<float> values;
    values.reserve(size_t(n));
    const TensorShape &shape = array.shape();
    if (const float *data = array.floatData()) {
        // Without gaps, storage order equals row-major order, so the first n floats can be taken
        // in one copy.
        if (hasContiguousStrides(shape, array.strides()))
            return {data, data + n};
        for (std::int64_t k = 0; k < n; ++k) {
            const TensorShape index = rowMajorIndex(k, shape);
            // The offset is the sum of index times stride. For shape {2, 3} with strides {4, 1}, k
            // = 4 gives index {1, 1} and offset 5, stepping over the padding after the first row.
            std::int64_t offset = 0;
            for (size_t d = 0; d < index.size(); ++d)
                offset += index[d] * array.strides()[d];
            values.push_back(data[offset]);
        }
        return values;
    }
    for (std::int64_t k = 0; k < n; ++k)
        values.push_back(float(array.value(rowMajorIndex(k, shape))));
    return values;
}

// Cuts or pads with zeros at the end: {1, 2, 3} becomes {1, 2} at length 2 and {1, 2, 3, 0} at
// length 4. A negative length gives an empty list.
std::vector<float> fitLength(const std::vector<float> &values, int length)
{
    std::vector<float> fitted(size_t(std::max(length, 0)), 0.0f);
    std::copy_n(values.begin(), std::min(fitted.size(), values.size()), fitted.begin());
    return fitted;
}

// Copies in storage order and ignores strides, so the array should be contiguous. Without float
// storage it does nothing, and with unequal sizes it copies the shorter length, so callers that
// need an exact fit must compare the counts first.
void copyFloatsIntoMultiArray(MultiArray &array, const std::vector<float> &values)
{
    float *data = array.floatData();
    if (!data)
        return;
    const auto count = std::min<std::int64_t>(array.storageCount(), std::int64_t(values.size()));
    std::copy_n(values.begin(), count, data);
}

QMap<QString, TensorShape> modelInputShapes(const std::vector<ModelInputDescription> &inputs)
{
    QMap<QString, TensorShape> shapes;
    for (const ModelInputDescription &input : inputs) {
        // Inputs without an array shape are left out, so a missing name can also mean an input of
        // another kind.
        if (input.multiArrayShape)
            shapes.insert(input.name, *input.multiArrayShape);
    }
    return shapes;
}

void validateDurationAgreement(const QString &inputKey, std::optional<double> canonical, double observed,
                               double toleranceFraction)
{
    // There is nothing to compare unless both durations are positive. The negated form also
    // catches NaN, for which every comparison is false.
    if (!canonical || !(*canonical > 0) || !(observed > 0))
        return;
    // The deviation is relative to the canonical value: 10 against 11.5 gives 0.15, which throws
    // at a tolerance of 0.1. A ratio equal to the tolerance passes.
    const double ratio = std::abs(observed - *canonical) / *canonical;
    if (ratio > toleranceFraction)
        throw PipelineValidationError::invalidDurationAgreement(inputKey, *canonical, observed, toleranceFraction);
}

// Works from the last dimension outwards, where each stride must equal the product of the sizes
// behind it. Shape {1, 2, 3} needs strides 3 and 1 for the last two; the first may be anything,
// because a dimension of size 1 is never stepped along.
bool hasContiguousStrides(const TensorShape &shape, const TensorShape &strides)
{
    if (shape.size() != strides.size())
        return false;
    std::int64_t expected = 1;
    for (size_t d = shape.size(); d-- > 0;) {
        if (shape[d] > 1 && strides[d] != expected)
            return false;
        expected *= std::max<std::int64_t>(shape[d], 1);
    }
    return true;
}

// Splits a flat position by remainder and quotient, last dimension first: 5 in shape {2, 3} gives
// 5 % 3 = 2 and then 1, so {1, 2}. Positions must lie below the element count, since whatever
// quotient is left at the end is dropped.
TensorShape rowMajorIndex(std::int64_t flatIndex, const TensorShape &shape)
{
    TensorShape index(shape.size(), 0);
    for (size_t d = shape.size(); d-- > 0;) {
        // Counting an empty dimension as 1 avoids a division by zero.
        const std::int64_t size = std::max<std::int64_t>(shape[d], 1);
        index[d] = flatIndex % size;
        flatIndex /= size;
    }
    return index;
}

} // namespace tolvex
