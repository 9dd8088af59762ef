// Descriptions of the synthesis stages' tensor check failures.
#include "speech/pipeline_validation_error.h"

#include <QStringList>

namespace tolvex {

// The text is held twice: as UTF-8 in the base class for what(), and as a QString that needs no
// conversion back.
PipelineValidationError::PipelineValidationError(Kind kind, const QString &description)
    : std::runtime_error(description.toStdString()), m_kind(kind), m_description(description)
{
}

// Gives "[1, 512]" for two dimensions and "[]" for a scalar.
QString shapeText(const TensorShape &shape)
{
    QStringList dimensions;
    for (const std::int64_t dimension : shape)
        dimensions.append(QString::number(dimension));
    return u'[' + dimensions.join(QStringLiteral(", ")) + u']';
}

PipelineValidationError PipelineValidationError::unsupportedDurationDataType(MultiArrayDataType type)
{
    return {Kind::unsupportedDurationDataType,
            QStringLiteral("Unsupported pred_dur MLMultiArray data type: ") + displayName(type)};
}

PipelineValidationError PipelineValidationError::invalidDurationValue(double value)
{
    // The default number format keeps up to six significant digits, so 2.5 reads "2.5" and a NaN
    // reads "nan".
    return {Kind::invalidDurationValue,
            QStringLiteral("pred_dur holds a value that is not a frame count: ") + QString::number(value)};
}

PipelineValidationError PipelineValidationError::invalidArrayShape(const QString &operation, const QString &expected,
                                                                   const TensorShape &actual)
{
    // All three texts are filled in by one arg call, so a percent sign in one of them cannot be
    // taken for a placeholder.
    return {Kind::invalidArrayShape,
            QStringLiteral("%1 expected %2, got shape %3").arg(operation, expected, shapeText(actual))};
}

PipelineValidationError PipelineValidationError::invalidDurationAgreement(const QString &inputKey, double canonical,
                                                                          double observed, double toleranceFraction)
{
    // The fraction becomes a whole percentage by dropping decimals: 0.05 is shown as 5 and 0.125
    // as 12. This affects the message only. Both durations are shown with two decimals.
    const int percent = int(toleranceFraction * 100);
    return {Kind::invalidDurationAgreement,
            QStringLiteral("Config F duration mismatch for %1: observed %2s vs canonical %3s exceeds %4% tolerance")
                .arg(inputKey, QString::number(observed, 'f', 2), QString::number(canonical, 'f', 2),
                     QString::number(percent))};
}

} // namespace tolvex
