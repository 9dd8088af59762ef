// The neural voices' runtime library is opened on first use rather than linked: a library that
// is missing or is not ONNX Runtime is reported, the first usable one is taken.
#include "speech/onnx_model_runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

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

// The runtime's telemetry wrote an empty "mat-debug-<pid>.log" into the shared /tmp and a database
// under the user's cache on every launch that used a neural voice.
TEST(OnnxRuntimeLibrary, LeavesNothingInTheSharedTemporaryFolderNorTheUsersCache)
{
    const QString debugLog = QStringLiteral("/tmp/mat-debug-%1.log").arg(qint64(::getpid()));
    const QString telemetry = QDir::home().filePath(QStringLiteral(".cache/Microsoft/DeveloperTools/.onnxruntime"));
    const bool telemetryWasThere = QFileInfo::exists(telemetry);

    OnnxModelRuntime runtime;
    const QString compiled = runtime.compile(QStringLiteral(TOLVEX_STAGE_MODELS_DIR "/kokoro_duration_t128.onnx"));
    QFile::remove(compiled);

    EXPECT_FALSE(QFileInfo::exists(debugLog));
    if (!telemetryWasThere) {
        EXPECT_FALSE(QFileInfo::exists(telemetry));
    }
}

} // namespace
} // namespace tolvex

#endif
