// The failures of the tensor checks between the synthesis stages, with readable descriptions.
#pragma once

#include "speech/multi_array.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace tolvex {

class PipelineValidationError : public std::runtime_error
{
public:
    enum class Kind { unsupportedDurationDataType, invalidDurationValue, invalidArrayShape, invalidDurationAgreement };

    [[nodiscard]] static PipelineValidationError unsupportedDurationDataType(MultiArrayDataType type);
    /// A predicted duration that is not finite or does not fit a frame count.
    [[nodiscard]] static PipelineValidationError invalidDurationValue(double value);
    [[nodiscard]] static PipelineValidationError invalidArrayShape(const QString &operation, const QString &expected,
                                                                   const TensorShape &actual);
    [[nodiscard]] static PipelineValidationError invalidDurationAgreement(const QString &inputKey, double canonical,
                                                                          double observed, double toleranceFraction);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &description() const { return m_description; }

private:
    PipelineValidationError(Kind kind, const QString &description);

    Kind m_kind;
    QString m_description;
};

/// "[1, 12, 512]".
[[nodiscard]] QString shapeText(const TensorShape &shape);

} // namespace tolvex
