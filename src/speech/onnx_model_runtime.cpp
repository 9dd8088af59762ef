// ONNX Runtime behind the model-runtime seam: sessions on the CPU, arrays converted by name.
#include "speech/onnx_model_runtime.h"

#ifdef TOLVEX_HAS_ONNXRUNTIME
#include "core/private_temporary_folder.h"
#include "speech/tensor_operations.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>

// The program does not link ONNX Runtime: its library (28 MB) is opened on first use, so a
// launch that never speaks with a neural voice does not pay for mapping it.
#define ORT_API_MANUAL_INIT
#include <onnxruntime_cxx_api.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#endif

namespace tolvex {

#ifdef TOLVEX_HAS_ONNXRUNTIME

namespace {

/// Throws ModelRuntimeError unless ONNX Runtime's library is open.
void requireRuntime()
{
    // The soname first: the installed program's run path names the folder beside it, and
    // LD_LIBRARY_PATH may name another; then the library this program was built against.
    static const QString failure = openOnnxRuntime(
        {QByteArrayLiteral("libonnxruntime.so.1"), QByteArrayLiteral(TOLVEX_ONNXRUNTIME_BUILD_LIBRARY)});
    // The static above runs the search once per process and keeps its outcome. A failed search is
    // therefore not repeated: each later call throws the same message.
    if (!failure.isEmpty())
        throw ModelRuntimeError(QStringLiteral("ONNX Runtime could not be loaded: ") + failure);
}

// Call requireRuntime first. Making the environment goes through the API table that
// openOnnxRuntime installs, and with manual initialization there is none before that.
Ort::Env &environment()
{
    // One environment per process, made on first use (thread-safe static) and kept: sessions
    // must not outlive it.
    static Ort::Env env = [] {
        Ort::Env made(ORT_LOGGING_LEVEL_ERROR, "tolvex");
        made.DisableTelemetryEvents();
        return made;
    }();
    return env;
}

Ort::SessionOptions sessionOptions(GraphOptimizationLevel level)
{
    Ort::SessionOptions options;
    options.SetGraphOptimizationLevel(level);
    // Two cores give 2 threads and sixteen give 4, so one run does not take over a large machine.
    options.SetIntraOpNumThreads(std::clamp(QThread::idealThreadCount(), 1, 4));
    options.SetInterOpNumThreads(1);
    return options;
}

// Both values go into one arg call, so a path that itself contains %2 is not filled in by mistake.
QString messageOf(const Ort::Exception &error, const QString &path)
{
    return QStringLiteral("ONNX Runtime could not use %1: %2").arg(path, QString::fromUtf8(error.what()));
}

// What the model declares about one input, copied out of the session once so that a prediction
// need not ask for it again. An input that is not a tensor keeps the undefined type, which
// toTensor refuses.
struct Port
{
    std::string name;
    ONNXTensorElementDataType type = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
    std::vector<std::int64_t> shape;   ///< as declared; -1 for a dynamic dimension
    bool isTensor = false;
};

// Reads the element at a row-major position whatever the array's strides are. With contiguous
// strides the position is the storage offset itself; otherwise it is first turned into an index,
// as position 4 in shape [2, 3] becomes [1, 1]. The caller works out the flag once, outside its
// loop.
double elementAt(const MultiArray &array, std::int64_t flatIndex, bool contiguous)
{
    return contiguous ? array.valueAtOffset(flatIndex) : array.value(rowMajorIndex(flatIndex, array.shape()));
}

template <typename T>
void fillTensor(T *target, const MultiArray &array)
{
    const std::int64_t count = array.count();
    const bool contiguous = hasContiguousStrides(array.shape(), array.strides());
    for (std::int64_t i = 0; i < count; ++i) {
        const double value = elementAt(array, i, contiguous);
        // Integers are rounded, not cut off, so an id held as 2.9999999 arrives as 3 and not 2.
        if constexpr (std::is_integral_v<T>)
            target[i] = static_cast<T>(std::llround(value));
        else
            target[i] = static_cast<T>(value);
    }
}

// Makes a tensor of the type the port declares and fills it in dense row-major order. The buffer
// comes from the runtime's allocator and belongs to the tensor, so the array is not referenced
// after the return. The dimensions are the array's own; they are not compared with the port here,
// and a mismatch is left for the run to report.
Ort::Value toTensor(const MultiArray &array, const Port &port)
{
    Ort::AllocatorWithDefaultOptions allocator;
    const std::vector<std::int64_t> &shape = array.shape();
    switch (port.type) {
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT: {
        Ort::Value tensor = Ort::Value::CreateTensor<float>(allocator, shape.data(), shape.size());
        float *target = tensor.GetTensorMutableData<float>();
        // A block copy is right only when the element type matches and the strides leave no gaps.
        // A float32 array with padded rows has to take the element-by-element way, or padding
        // would be read as data.
        if (array.dataType() == MultiArrayDataType::float32 && hasContiguousStrides(shape, array.strides()))
            std::memcpy(target, array.floatData(), size_t(array.count()) * sizeof(float));
        else
            fillTensor(target, array);
        return tensor;
    }
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_DOUBLE: {
        Ort::Value tensor = Ort::Value::CreateTensor<double>(allocator, shape.data(), shape.size());
        fillTensor(tensor.GetTensorMutableData<double>(), array);
        return tensor;
    }
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT16: {
        Ort::Value tensor = Ort::Value::CreateTensor<Ort::Float16_t>(allocator, shape.data(), shape.size());
        auto *target = tensor.GetTensorMutableData<Ort::Float16_t>();
        const bool contiguous = hasContiguousStrides(shape, array.strides());
        // The half-precision type is built from a float, so each value is narrowed from double to
        // float first; that is why this case has its own loop instead of using fillTensor.
        for (std::int64_t i = 0; i < array.count(); ++i)
            target[i] = Ort::Float16_t(float(elementAt(array, i, contiguous)));
        return tensor;
    }
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64: {
        Ort::Value tensor = Ort::Value::CreateTensor<std::int64_t>(allocator, shape.data(), shape.size());
        fillTensor(tensor.GetTensorMutableData<std::int64_t>(), array);
        return tensor;
    }
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT32: {
        Ort::Value tensor = Ort::Value::CreateTensor<std::int32_t>(allocator, shape.data(), shape.size());
        fillTensor(tensor.GetTensorMutableData<std::int32_t>(), array);
        return tensor;
    }
    // Also reached by inputs that are not tensors, whose type stayed undefined.
    default:
        throw ModelRuntimeError(QStringLiteral("The model's input \"%1\" has an element type the speech engine "
                                               "does not feed")
                                    .arg(QString::fromStdString(port.name)));
    }
}

// The source is dense and row-major, and the target must be too, since element i is stored at
// offset i. The callers pass an array they have just made from the tensor's shape.
template <typename T>
void copyOut(MultiArray &array, const T *source)
{
    for (std::int64_t i = 0; i < array.count(); ++i)
        array.setValueAtOffset(i, double(source[i]));
}

// Copies the values out, so the result stays valid after the run's output tensors are released.
MultiArray fromTensor(const Ort::Value &tensor, const std::string &name)
{
    const Ort::TensorTypeAndShapeInfo info = tensor.GetTensorTypeAndShapeInfo();
    // The shape of a finished output holds real sizes, even where the model declares a dimension
    // as dynamic.
    const std::vector<std::int64_t> shape = info.GetShape();
    switch (info.GetElementType()) {
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT: {
        MultiArray array(shape, MultiArrayDataType::float32);
        std::memcpy(array.floatData(), tensor.GetTensorData<float>(), size_t(array.count()) * sizeof(float));
        return array;
    }
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT16: {
        MultiArray array(shape, MultiArrayDataType::float16);
        const auto *source = tensor.GetTensorData<Ort::Float16_t>();
        for (std::int64_t i = 0; i < array.count(); ++i)
            array.setValueAtOffset(i, double(source[i].ToFloat()));
        return array;
    }
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_DOUBLE: {
        MultiArray array(shape, MultiArrayDataType::float64);
        copyOut(array, tensor.GetTensorData<double>());
        return array;
    }
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64: {
        MultiArray array(shape, MultiArrayDataType::float64);
        copyOut(array, tensor.GetTensorData<std::int64_t>());
        return array;
    }
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT32: {
        MultiArray array(shape, MultiArrayDataType::int32);
        copyOut(array, tensor.GetTensorData<std::int32_t>());
        return array;
    }
    default:
        throw ModelRuntimeError(QStringLiteral("The model's output \"%1\" has an element type the speech engine "
                                               "does not read")
                                    .arg(QString::fromStdString(name)));
    }
}

// A loaded model: the session plus its input and output names, read once when it is built. Both
// lists keep the session's order and do not change afterwards, which lets predict pair names with
// values by position and hand out pointers into the stored strings.
class OnnxSpeechModel : public SpeechModel
{
public:
    // The environment is requested while the session is being built, so it exists before the
    // session does. All optimizations are allowed here because the result stays in memory on this
    // machine, unlike the graph that compile saves.
    explicit OnnxSpeechModel(const QString &path)
        : m_session(environment(), QFile::encodeName(path).constData(), sessionOptions(ORT_ENABLE_ALL))
    {
        Ort::AllocatorWithDefaultOptions allocator;
        // The runtime returns each name in a buffer that is freed at the end of the statement.
        // Port and the output list store it as a string, so nothing points into that buffer later.
        for (size_t i = 0; i < m_session.GetInputCount(); ++i)
            m_inputs.push_back(port(m_session.GetInputNameAllocated(i, allocator).get(), m_session.GetInputTypeInfo(i)));
        for (size_t i = 0; i < m_session.GetOutputCount(); ++i)
            m_outputs.push_back(m_session.GetOutputNameAllocated(i, allocator).get());
    }

    std::vector<ModelInputDescription> inputDescriptions() const override
    {
        std::vector<ModelInputDescription> descriptions;
        for (const Port &input : m_inputs) {
            ModelInputDescription description{QString::fromStdString(input.name), std::nullopt};
            // One dynamic dimension is enough to withhold the shape: [1, -1] is reported as having
            // none, [1, 256] as it is. A scalar has no dimensions and counts as fixed.
            const bool fixed = std::all_of(input.shape.begin(), input.shape.end(),
                                           [](std::int64_t dimension) { return dimension >= 0; });
            // An input that is not a tensor has an empty shape and would pass for a fixed scalar,
            // hence the extra test.
            if (input.isTensor && fixed)
                description.multiArrayShape = input.shape;
            descriptions.push_back(std::move(description));
        }
        return descriptions;
    }

    FeatureMap predict(const FeatureMap &inputs) const override
    {
        std::vector<Ort::Value> values;
        std::vector<const char *> inputNames;
        // Walking the declared inputs rather than the given map keeps names and values at matching
        // positions. Entries the model does not declare are ignored; a declared input that is
        // absent is an error.
        for (const Port &input : m_inputs) {
            const auto found = inputs.find(QString::fromStdString(input.name));
            if (found == inputs.end())
                throw ModelRuntimeError(QStringLiteral("The model's input \"%1\" was not given")
                                            .arg(QString::fromStdString(input.name)));
            values.push_back(toTensor(found->second, input));
            inputNames.push_back(input.name.c_str());
        }
        std::vector<const char *> outputNames;
        for (const std::string &name : m_outputs)
            outputNames.push_back(name.c_str());
        try {
            // Outputs come back in the order of the names passed in, so index i of the result
            // belongs to m_outputs[i].
            std::vector<Ort::Value> outputs = m_session.Run(Ort::RunOptions{nullptr}, inputNames.data(), values.data(),
                                                            values.size(), outputNames.data(), outputNames.size());
            FeatureMap result;
            for (size_t i = 0; i < outputs.size(); ++i)
                result.emplace(QString::fromStdString(m_outputs[i]), fromTensor(outputs[i], m_outputs[i]));
            return result;
        } catch (const Ort::Exception &error) {
            throw ModelRuntimeError(QStringLiteral("ONNX Runtime failed to run the model: ") +
                                    QString::fromUtf8(error.what()));
        }
    }

private:
    static Port port(const char *name, const Ort::TypeInfo &type)
    {
        Port result{name, ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED, {}, false};
        // Tensor details exist only for tensor types, so sequences, maps and the like keep the
        // defaults set above.
        if (type.GetONNXType() == ONNX_TYPE_TENSOR) {
            const auto info = type.GetTensorTypeAndShapeInfo();
            result.type = info.GetElementType();
            result.shape = info.GetShape();
            result.isTensor = true;
        }
        return result;
    }

    // Run is safe from several threads; the C++ wrapper merely does not mark it const.
    mutable Ort::Session m_session{nullptr};
    std::vector<Port> m_inputs;
    std::vector<std::string> m_outputs;
};

} // namespace

QString openOnnxRuntime(const std::vector<QByteArray> &candidates)
{
    // The runtime's telemetry is on by default: it writes a debug log into the shared temporary
    // folder and a database under the user's cache as soon as an environment is made. Neither is
    // ours to write; the switch must be set before the library is loaded.
    qputenv("ORT_DISABLE_TELEMETRY", "1");
    // Stays in place when the list is empty. Returning an empty string then would be read as
    // success.
    QString failure = QStringLiteral("no library was named");
    for (const QByteArray &candidate : candidates) {
        // Resolving all symbols now turns a missing dependency into a failure here, where the next
        // candidate can still be tried, instead of a crash at the first call. Local scope keeps
        // the library's symbols from being used to resolve those of libraries loaded later.
        void *library = dlopen(candidate.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            // Read straight away, because a later dl call replaces or clears the message.
            failure = QString::fromLocal8Bit(dlerror());
            continue;
        }
        using GetApiBase = const OrtApiBase *(*)();
        // Null when the library opened but does not export the entry point, in which case the
        // check below rejects it.
        const auto getApiBase = reinterpret_cast<GetApiBase>(dlsym(library, "OrtGetApiBase"));
        // The runtime answers null when it does not know the requested API version, as a library
        // older than the headers does.
        const OrtApi *api = getApiBase ? getApiBase()->GetApi(ORT_API_VERSION) : nullptr;
        if (!api) {
            dlclose(library);
            failure = QStringLiteral("%1 is not a version of ONNX Runtime this program can use")
                          .arg(QString::fromLocal8Bit(candidate));
            continue;
        }
        // Kept open for the life of the process: the environment and sessions live that long.
        Ort::InitApi(api);
        return {};
    }
    return failure;
}

QString OnnxModelRuntime::compile(const QString &packagePath)
{
    requireRuntime();
    if (!QFile::exists(packagePath))
        throw ModelRuntimeError(QStringLiteral("No model at ") + packagePath);
    // In the process's own folder, which goes at exit: a copy the cache could not take is not
    // left in the shared temporary folder for good.
    const QString optimized = PrivateTemporaryFolder::newFilePath(QStringLiteral("tolvex-model-"), compiledExtension());
    if (optimized.isEmpty())
        throw ModelRuntimeError(QStringLiteral("Could not make a temporary folder for the compiled voice model."));
    try {
        // Basic optimizations only: the saved graph must stay loadable on any CPU.
        Ort::SessionOptions options = sessionOptions(ORT_ENABLE_BASIC);
        options.SetOptimizedModelFilePath(QFile::encodeName(optimized).constData());
        // Built for its side effect: creating the session optimizes the graph and writes it to the
        // path set above. The session itself is dropped at the end of the block, and load opens
        // the written file afresh.
        Ort::Session session(environment(), QFile::encodeName(packagePath).constData(), options);
    } catch (const Ort::Exception &error) {
        // Removes whatever was written before the failure, so no partial model stays behind.
        QFile::remove(optimized);
        throw ModelRuntimeError(messageOf(error, packagePath));
    }
    return optimized;
}

std::shared_ptr<const SpeechModel> OnnxModelRuntime::load(const QString &compiledPath, ComputeUnits)
{
    requireRuntime();
    try {
        // The constructor opens the file, so a missing or damaged model surfaces here and is
        // reported with its path.
        return std::make_shared<OnnxSpeechModel>(compiledPath);
    } catch (const Ort::Exception &error) {
        throw ModelRuntimeError(messageOf(error, compiledPath));
    }
}

bool onnxRuntimeBuiltIn() { return true; }

std::unique_ptr<ModelRuntime> makeDefaultModelRuntime() { return std::make_unique<OnnxModelRuntime>(); }

#else

bool onnxRuntimeBuiltIn() { return false; }

// Callers receive a runtime object in either build and need not test the macro themselves.
std::unique_ptr<ModelRuntime> makeDefaultModelRuntime() { return std::make_unique<UnavailableModelRuntime>(); }

#endif

} // namespace tolvex
