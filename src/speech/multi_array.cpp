// Strided element storage of the model tensors.
#include "speech/multi_array.h"

#include <QtNumeric>
#include <qfloat16.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tolvex {

QString displayName(MultiArrayDataType type)
{
    switch (type) {
    case MultiArrayDataType::float32: return QStringLiteral("float32");
    case MultiArrayDataType::float16: return QStringLiteral("float16");
    case MultiArrayDataType::float64: return QStringLiteral("float64");
    case MultiArrayDataType::int32: return QStringLiteral("int32");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

TensorShape contiguousStrides(const TensorShape &shape)
{
    TensorShape strides(shape.size(), 1);
    std::int64_t stride = 1;
    // Runs from the last dimension to the first; testing before the decrement keeps the unsigned
    // index from wrapping. Shape {2, 3, 4} gives {12, 4, 1}.
    for (size_t d = shape.size(); d-- > 0;) {
        strides[d] = stride;
        // A zero dimension counts as 1, so the strides before it do not collapse to zero: {2, 0,
        // 4} gives {4, 4, 1}.
        stride *= std::max<std::int64_t>(shape[d], 1);
    }
    return strides;
}

// `shape` is copied, not moved: argument evaluation order is unspecified, so a move could empty it
// before contiguousStrides() reads it.
MultiArray::MultiArray(TensorShape shape, MultiArrayDataType type)
    : MultiArray(shape, contiguousStrides(shape), type)
{
}

MultiArray::MultiArray(TensorShape shape, TensorShape strides, MultiArrayDataType type)
    : m_shape(std::move(shape)), m_strides(std::move(strides)), m_type(type)
{
    if (m_strides.size() != m_shape.size())
        throw std::invalid_argument("multi-array strides do not match its shape");
    // Storage ends at the furthest element reached. Shape {2, 3} with strides {4, 1} reaches 1 × 4
    // + 2 × 1 = 6, so 7 elements are stored, without padding after the last row. An empty shape
    // gets one element, a zero dimension none.
    std::int64_t lastOffset = 0;
    bool empty = false;
    for (size_t d = 0; d < m_shape.size(); ++d) {
        if (m_shape[d] < 0 || m_strides[d] < 0)
            throw std::invalid_argument("multi-array dimensions and strides must not be negative");
        if (m_shape[d] == 0)
            empty = true;
        else
            lastOffset += (m_shape[d] - 1) * m_strides[d];
    }
    m_storageCount = empty ? 0 : lastOffset + 1;
    const auto size = size_t(m_storageCount);
    switch (m_type) {
    case MultiArrayDataType::float32: m_floats.assign(size, 0.0f); break;
    case MultiArrayDataType::float16: m_halves.assign(size, qfloat16(0.0f)); break;
    case MultiArrayDataType::float64: m_doubles.assign(size, 0.0); break;
    case MultiArrayDataType::int32: m_ints.assign(size, 0); break;
    }
}

// Counts logical elements, which may differ from storageCount(): the padded {2, 3} array above has
// 6 against 7.
std::int64_t MultiArray::count() const
{
    std::int64_t product = 1;
    for (const std::int64_t dimension : m_shape)
        product *= dimension;
    return product;
}

std::int64_t MultiArray::offsetOf(const TensorShape &index) const
{
    if (index.size() != m_shape.size())
        throw std::out_of_range("multi-array index has the wrong number of dimensions");
    std::int64_t offset = 0;
    for (size_t d = 0; d < index.size(); ++d) {
        // Each entry is checked by itself, because a wrong one can still land inside the storage:
        // {0, 3} in that padded array would give offset 3, a padding slot.
        if (index[d] < 0 || index[d] >= m_shape[d])
            throw std::out_of_range("multi-array index out of range");
        offset += index[d] * m_strides[d];
    }
    return offset;
}

double MultiArray::value(const TensorShape &index) const { return valueAtOffset(offsetOf(index)); }

void MultiArray::setValue(const TensorShape &index, double value) { setValueAtOffset(offsetOf(index), value); }

// Offsets address the storage directly, padding included. An array with a zero dimension rejects
// every offset.
double MultiArray::valueAtOffset(std::int64_t offset) const
{
    if (offset < 0 || offset >= m_storageCount)
        throw std::out_of_range("multi-array offset out of range");
    const auto at = size_t(offset);
    switch (m_type) {
    case MultiArrayDataType::float32: return m_floats[at];
    case MultiArrayDataType::float16: return double(float(m_halves[at]));
    case MultiArrayDataType::float64: return m_doubles[at];
    case MultiArrayDataType::int32: return m_ints[at];
    }
    return 0;
}

void MultiArray::setValueAtOffset(std::int64_t offset, double value)
{
    if (offset < 0 || offset >= m_storageCount)
        throw std::out_of_range("multi-array offset out of range");
    const auto at = size_t(offset);
    switch (m_type) {
    case MultiArrayDataType::float32: m_floats[at] = float(value); return;
    case MultiArrayDataType::float16: m_halves[at] = qfloat16(float(value)); return;
    case MultiArrayDataType::float64: m_doubles[at] = value; return;
    // NaN is tested first because clamping would let it through. Fractions are cut toward zero:
    // 2.9 becomes 2, and 3e9 becomes 2147483647.
    case MultiArrayDataType::int32:
        // Out-of-range conversions are undefined, so saturate.
        m_ints[at] = std::isnan(value) ? 0
                                       : std::int32_t(std::clamp(value, double(std::numeric_limits<std::int32_t>::min()),
                                                                 double(std::numeric_limits<std::int32_t>::max())));
        return;
    }
}

// A null result does not prove another type, since an empty float32 array may also give null.
float *MultiArray::floatData() { return m_type == MultiArrayDataType::float32 ? m_floats.data() : nullptr; }

const float *MultiArray::floatData() const
{
    return m_type == MultiArrayDataType::float32 ? m_floats.data() : nullptr;
}

} // namespace tolvex
