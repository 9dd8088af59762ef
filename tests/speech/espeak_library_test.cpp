// The system voices' library is opened on first use and its functions looked up by name: a
// library that is missing or lacks one is reported, and the system's own is found.
#include "speech/espeak_library.h"
#include "speech/system_speech_synthesizer.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(EspeakLibrary, TakesTheFirstUsableCandidateAndSaysWhyNoneWas)
{
    const QByteArray system = QByteArrayLiteral("libespeak-ng.so.1");
    const QByteArray missing = QByteArrayLiteral("/nonexistent/libespeak-ng.so.1");
    const QByteArray other = QByteArrayLiteral("libz.so.1");   // loads, but is not espeak-ng
    struct Case
    {
        std::vector<QByteArray> candidates;
        QString failureMentions;   ///< empty: the library opens
    };
    const std::vector<Case> cases{
        {{}, QStringLiteral("no library")},
        {{missing}, QStringLiteral("/nonexistent/libespeak-ng.so.1")},
        {{other}, QStringLiteral("libz.so.1 has no espeak_Initialize")},
        {{missing, other, system}, {}},
    };
    for (const Case &c : cases) {
        QString failure;
        const std::optional<EspeakLibrary> library = EspeakLibrary::open(c.candidates, &failure);
        SCOPED_TRACE(failure.toStdString());
        if (c.failureMentions.isEmpty()) {
            ASSERT_TRUE(library);
            EXPECT_TRUE(library->initialize && library->setVoiceByName && library->setParameter &&
                        library->setSynthCallback && library->synth && library->listVoices);
        } else {
            EXPECT_FALSE(library);
            EXPECT_TRUE(failure.contains(c.failureMentions));
        }
    }
    QString failure;
    EXPECT_NE(EspeakLibrary::system(&failure), nullptr) << failure.toStdString();
    EXPECT_TRUE(EspeakSpeechSynthesizer::isAvailable());
}

} // namespace
} // namespace tolvex
