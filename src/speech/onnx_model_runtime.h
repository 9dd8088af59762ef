// The model runtime of Linux: ONNX Runtime on the CPU. A stage model is one ".onnx" file;
// "compiling" it writes ONNX Runtime's optimized copy of the graph, which loads faster.
#pragma once

#include "speech/speech_model.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace tolvex {

/// Whether this build carries ONNX Runtime.
[[nodiscard]] bool onnxRuntimeBuiltIn();

/// ONNX Runtime when the build carries it, else the runtime that refuses every model.
[[nodiscard]] std::unique_ptr<ModelRuntime> makeDefaultModelRuntime();

#ifdef TOLVEX_HAS_ONNXRUNTIME
/// Opens the first of these ONNX Runtime libraries (a soname or a path) that loads and offers the
/// API this program was built for, and hands it to the runtime. The program does not link the
/// library: it is opened on the first model compiled or loaded, so a launch never maps it.
/// Returns an empty string on success, else why the last candidate failed.
[[nodiscard]] QString openOnnxRuntime(const std::vector<QByteArray> &candidates);

/// Loads ".onnx" models for CPU execution (compute units are a hint the CPU ignores). A model's
/// declared inputs are fed from the arrays of the same name, converted to the element type the
/// model declares (int32 ids widen to int64); outputs come back as float32, float16, float64 or
/// int32 arrays (int64 outputs are read as float64, exact for every count a model gives).
/// Failures throw ModelRuntimeError with ONNX Runtime's message.
class OnnxModelRuntime : public ModelRuntime
{
public:
    [[nodiscard]] QString packageExtension() const override { return QStringLiteral(".onnx"); }
    [[nodiscard]] QString compiledExtension() const override { return QStringLiteral(".ort.onnx"); }
    [[nodiscard]] QString compile(const QString &packagePath) override;
    [[nodiscard]] std::shared_ptr<const SpeechModel> load(const QString &compiledPath, ComputeUnits units) override;
};
#endif

} // namespace tolvex
