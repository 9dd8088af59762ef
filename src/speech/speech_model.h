// Our seam to a neural model runtime: a loaded model that predicts named arrays from named
// arrays, and the runtime that compiles and loads model packages.
#pragma once

#include "speech/multi_array.h"
#include "speech/tensor_operations.h"

#include <QString>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tolvex {

using FeatureMap = std::map<QString, MultiArray>;

/// A loaded model. Prediction must be safe to call again with new inputs; it throws
/// ModelRuntimeError (or the runtime's own error) when it fails.
class SpeechModel
{
public:
    virtual ~SpeechModel() = default;
    /// The inputs the model declares, with their shapes where they are arrays of fixed size; an
    /// input with a dynamic dimension has no declared shape, so callers size it from the data.
    [[nodiscard]] virtual std::vector<ModelInputDescription> inputDescriptions() const = 0;
    [[nodiscard]] virtual FeatureMap predict(const FeatureMap &inputs) const = 0;
};

/// Where a model runs.
enum class ComputeUnits { cpuAndGPU, cpuAndNeuralEngine };

class ModelRuntimeError : public std::runtime_error
{
public:
    explicit ModelRuntimeError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }

    [[nodiscard]] const QString &description() const { return m_description; }

private:
    QString m_description;
};

/// Compiles model packages and loads compiled models.
class ModelRuntime
{
public:
    virtual ~ModelRuntime() = default;
    /// How the runtime's model packages are named in a models folder (".mlpackage", ".onnx").
    [[nodiscard]] virtual QString packageExtension() const { return QStringLiteral(".mlpackage"); }
    /// The name ending of its compiled copies in the compiled-model cache.
    [[nodiscard]] virtual QString compiledExtension() const { return QStringLiteral(".mlmodelc"); }
    /// Compiles a package into a compiled model at a temporary location of the runtime's choice
    /// and returns that location.
    [[nodiscard]] virtual QString compile(const QString &packagePath) = 0;
    [[nodiscard]] virtual std::shared_ptr<const SpeechModel> load(const QString &compiledPath, ComputeUnits units) = 0;
};

/// The runtime of a system without a neural model backend: every compile and load fails with
/// ModelRuntimeError, so a pipeline cannot be built and the caller falls back to system voices.
class UnavailableModelRuntime : public ModelRuntime
{
public:
    [[nodiscard]] static QString unavailableDescription();

    [[nodiscard]] QString compile(const QString &packagePath) override;
    [[nodiscard]] std::shared_ptr<const SpeechModel> load(const QString &compiledPath, ComputeUnits units) override;
};

} // namespace tolvex
