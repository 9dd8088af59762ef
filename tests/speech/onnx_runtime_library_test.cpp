// The neural voices' runtime library is opened on first use rather than linked: a library that
// is missing or is not ONNX Runtime is reported, the first usable one is taken.
#include "speech/onnx_model_runtime.h"

#include <gtest/gtest.h>

#ifdef TOLVEX_HAS_ONNXRUNTIME

namespace tolvex {
namespace {

TEST(OnnxRuntimeLibrary, TakesTheFirstUsableCandidateAndSaysWhyNoneWas)
{
    const QByteArray built = QByteArrayLiteral(TOLVEX_ONNXRUNTIME_BUILD_LIBRARY);
    const QByteArray missing = QByteArrayLiteral("/nonexistent/libonnxruntime.so.1");
    const QByteArray other = QByteArrayLiteral("libz.so.1");   // loads, but offers no runtime
    struct Case
    {
        std::vector<QByteArray> candidates;
        QString failureMentions;   ///< empty: the runtime opens
    };
    const std::vector<Case> cases{
        {{}, QStringLiteral("no library")},
        {{missing}, QStringLiteral("/nonexistent/libonnxruntime.so.1")},
        {{other}, QStringLiteral("libz.so.1 is not a version of ONNX Runtime")},
        {{missing, other, built}, {}},
        {{built, missing}, {}},
    };
    for (const Case &c : cases) {
        const QString failure = openOnnxRuntime(c.candidates);
        SCOPED_TRACE(failure.toStdString());
        if (c.failureMentions.isEmpty())
            EXPECT_TRUE(failure.isEmpty());
        else
            EXPECT_TRUE(failure.contains(c.failureMentions));
    }
}

} // namespace
} // namespace tolvex

#endif
