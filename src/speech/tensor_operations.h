// Stateless tensor steps between the synthesis stages: durations, buckets, alignment to frames,
// fitting, reading and the duration check.
#pragma once

#include "speech/multi_array.h"
#include "speech/pipeline_validation_error.h"

#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

/// Frames per token from the duration model's "pred_dur" array ([n] or [1, n]), each at least 1;
/// fractional values round half away from zero. Throws PipelineValidationError for other ranks
/// (when anything is to be read) and for values that are not finite or exceed a 32-bit count.
[[nodiscard]] std::vector<int> readPredictedDurations(const MultiArray &predictedDurations,
                                                      std::optional<std::int64_t> limit = std::nullopt);

/// The shortest bucket that holds the rounded-up seconds, the longest when none does; nullopt
/// for no buckets.
[[nodiscard]] std::optional<int> chooseBucketSeconds(std::vector<int> buckets, double seconds);

/// tokens × frames row-major: entry (t, f) is 1 when frame f belongs to token t. Frames past the
/// durations belong to the last token that has any; negative durations count as 0, and a zero
/// token or frame count gives the empty matrix.
[[nodiscard]] std::vector<float> buildAlignmentMatrix(const std::vector<int> &durations, int tokenCount,
                                                      int frameCount);

/// [1, tokens, channels] -> [1, channels, frames], each token's values held over its frames.
/// Throws PipelineValidationError for another source shape.
[[nodiscard]] MultiArray alignTokenMajorToFrames(const MultiArray &source, const std::vector<int> &durations,
                                                 int channels, int frames);
/// [1, channels, tokens] -> [1, channels, frames].
[[nodiscard]] MultiArray alignChannelMajorToFrames(const MultiArray &source, const std::vector<int> &durations,
                                                   int channels, int frames);
/// The first `frames` columns of a [1, C, T] array as [1, channels, frames], zero beyond T.
/// Throws PipelineValidationError when the source is not [1, C, T] with C >= channels.
[[nodiscard]] MultiArray padChannelMajorFrames(const MultiArray &source, int channels, int frames);

[[nodiscard]] MultiArray makeZeroMultiArray(int width);
[[nodiscard]] MultiArray makeZeroMultiArray(int channels, int frames);

/// The first min(count, limit) elements in row-major order, as floats.
[[nodiscard]] std::vector<float> readFloatValues(const MultiArray &array,
                                                 std::optional<std::int64_t> limit = std::nullopt);
/// Exactly `length` values: cut, or filled with zeros.
[[nodiscard]] std::vector<float> fitLength(const std::vector<float> &values, int length);
/// Copies as many values as fit to the start of a float32 array's storage.
void copyFloatsIntoMultiArray(MultiArray &array, const std::vector<float> &values);

/// One input of a model as its description declares it.
struct ModelInputDescription
{
    QString name;
    std::optional<TensorShape> multiArrayShape;   ///< absent for inputs that are not arrays
};
/// Input name -> declared shape, for the array inputs only.
[[nodiscard]] QMap<QString, TensorShape> modelInputShapes(const std::vector<ModelInputDescription> &inputs);

/// Throws PipelineValidationError when |observed − canonical| / canonical exceeds the tolerance;
/// no check without a positive canonical and observed duration.
void validateDurationAgreement(const QString &inputKey, std::optional<double> canonical, double observed,
                               double toleranceFraction);

[[nodiscard]] bool hasContiguousStrides(const TensorShape &shape, const TensorShape &strides);
/// The multi-index of a row-major flat index.
[[nodiscard]] TensorShape rowMajorIndex(std::int64_t flatIndex, const TensorShape &shape);

} // namespace tolvex
