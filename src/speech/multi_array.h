// An n-dimensional array of model inputs and outputs: shape, strides in elements, one element type.
#pragma once

#include <QString>
#include <qfloat16.h>

#include <cstdint>
#include <vector>

namespace tolvex {

enum class MultiArrayDataType { float32, float16, float64, int32 };

/// "float32", "float16", "float64", "int32".
[[nodiscard]] QString displayName(MultiArrayDataType type);

using TensorShape = std::vector<std::int64_t>;

/// Element storage with explicit strides, so that arrays handed over by a model runtime in a
/// padded or transposed layout can be read without copying. Logical order is row-major.
class MultiArray
{
public:
    /// A zero-filled array with row-major contiguous strides. Throws std::invalid_argument for a
    /// negative dimension, std::bad_alloc when the storage cannot be had.
    MultiArray(TensorShape shape, MultiArrayDataType type);
    /// A zero-filled array with the given strides (one per dimension, in elements, not negative);
    /// the storage covers every element they reach.
    MultiArray(TensorShape shape, TensorShape strides, MultiArrayDataType type);

    [[nodiscard]] const TensorShape &shape() const { return m_shape; }
    [[nodiscard]] const TensorShape &strides() const { return m_strides; }
    [[nodiscard]] MultiArrayDataType dataType() const { return m_type; }
    /// The product of the shape; 1 for an empty shape.
    [[nodiscard]] std::int64_t count() const;

    /// The element at a logical index (one entry per dimension), converted to double.
    [[nodiscard]] double value(const TensorShape &index) const;
    void setValue(const TensorShape &index, double value);
    /// The element at a storage offset.
    [[nodiscard]] double valueAtOffset(std::int64_t offset) const;
    void setValueAtOffset(std::int64_t offset, double value);

    /// The storage of a float32 array (nullptr for other types); offsets follow the strides.
    [[nodiscard]] float *floatData();
    [[nodiscard]] const float *floatData() const;
    /// The number of elements in the storage.
    [[nodiscard]] std::int64_t storageCount() const { return m_storageCount; }

private:
    [[nodiscard]] std::int64_t offsetOf(const TensorShape &index) const;

    TensorShape m_shape;
    TensorShape m_strides;
    MultiArrayDataType m_type;
    std::int64_t m_storageCount = 0;
    // Only the vector of the array's element type is used.
    std::vector<float> m_floats;
    std::vector<qfloat16> m_halves;
    std::vector<double> m_doubles;
    std::vector<std::int32_t> m_ints;
};

/// Row-major strides of a shape: the last dimension has stride 1.
[[nodiscard]] TensorShape contiguousStrides(const TensorShape &shape);

} // namespace tolvex
