// Audio files and the audio device live in a module opened on first use: a module that is missing
// or is some other library is reported, and the program's own is found where the build put it.
#include "speech/media_backend.h"
#include "speech/system_speech_queue.h"

#include <QFile>

#include "module_loader_cases.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

bool moduleMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libtolvex_media.so");
}

// Every document window holds a sink for its system voices: holding one must not load the module,
// or opening a script would map FFmpeg and Qt Multimedia after all.
TEST(MediaModule, ASinkThatNeverPlaysDoesNotLoadTheModule)
{
    if (moduleMapped())
        GTEST_SKIP() << "an earlier test in this process loaded the module";
    {
        AudioOutputSink sink;
        sink.suspend();
        sink.resume();
        sink.discard();
        sink.close();
    }
    EXPECT_FALSE(moduleMapped());
}

TEST(MediaModule, TakesTheFirstUsableCandidateAndSaysWhyNoneWas)
{
    testsupport::expectModuleLoaderTakesTheFirstUsable(
        media::openModule, QByteArrayLiteral(TOLVEX_MEDIA_BUILD_MODULE), QByteArrayLiteral("libtolvex_media.so"),
        QStringLiteral("audio module"),
        [](const media::Backend &backend) {
            EXPECT_TRUE(backend.openM4A && backend.applyMetadata && backend.makeLiveOutput && backend.makeOutputSink
                        && backend.hasOutputDevice && backend.toMono);
        },
        [](const QString &) {});
}

TEST(MediaModule, TheProgramsOwnModuleIsOpenedOnFirstUse)
{
    QString failure;
    EXPECT_NE(media::backend(&failure), nullptr) << failure.toStdString();
    EXPECT_NO_THROW((void)media::requireBackend());
}

} // namespace
} // namespace tolvex
