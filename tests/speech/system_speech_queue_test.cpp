/*
 * Runs the speech queue, alone and inside a TTSPlayer, between a fake synthesizer and a fake sink
 * whose sample counts are known in advance. An utterance goes in through speak(), its buffers
 * reach the sink, which logs them, and a report says whether it finished or was cancelled. The
 * queue works while the test thread sleeps or polls, so the log and the reports have their own
 * mutexes. The player tests pump Qt events instead, since its changes arrive through the event
 * loop.
 */
#include "speech/system_speech_queue.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace tolvex;

namespace {

/// Every text renders as 0.1 s of a constant 0.5 per word at 10,000 Hz, in buffers of 0.1 s.
class WordSynthesizer : public SystemSpeechSynthesizer
{
public:
    // Hands over one buffer of 1000 samples per word and ignores the voice and the rate. A false
    // return from deliver means that the audio is no longer wanted, so rendering ends there.
    void render(const QString &text, const std::optional<SystemVoice> &, double, const Delivery &deliver) override
    {
        for (qsizetype word = 0; word < text.split(' ', Qt::SkipEmptyParts).size(); ++word) {
            if (!deliver({10000, 1, std::vector<float>(1000, 0.5f)}))
                return;
        }
    }
};

/// Records what it is given: one letter per played slice, "s" for silence and "v" for voice.
class RecordingSink : public PcmSink
{
public:
    // Shared between the sink, which the queue owns, and the test, which can then read it at any
    // time. Set delay and broken before the first speak(): play() reads delay without taking the
    // lock.
    struct Log
    {
        std::mutex mutex;
        QString played;
        qint64 silentSamples = 0;
        qint64 voicedSamples = 0;
        int discards = 0;
        std::chrono::milliseconds delay{0};
        bool broken = false;   ///< a sink with no device behind it
        int suspends = 0;
        int resumes = 0;
        bool timersWork = true;   ///< every slice came on a thread where Qt timers run
    };
    explicit RecordingSink(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    bool play(const std::vector<float> &mono, int) override
    {
        // Sleeps before locking, so a test can read the log while a slice is being "played".
        std::this_thread::sleep_for(m_log->delay);
        std::lock_guard guard(m_log->mutex);
        // A real sink starts timers here, which need a thread with an event dispatcher.
        m_log->timersWork = m_log->timersWork && QAbstractEventDispatcher::instance(QThread::currentThread());
        if (m_log->broken)
            return false;
        // The first sample decides for the whole slice: 0.5 counts as voice, and zero or an empty
        // slice as silence.
        const bool voiced = !mono.empty() && mono.front() != 0.0f;
        // A letter is added only when the kind changes, so neighbouring slices of one kind share a
        // letter: two words in a row still give a single "v".
        if (m_log->played.isEmpty() || m_log->played.back() != (voiced ? u'v' : u's'))
            m_log->played.append(voiced ? u'v' : u's');
        (voiced ? m_log->voicedSamples : m_log->silentSamples) += static_cast<qint64>(mono.size());
        return true;
    }
    void discard() override
    {
        std::lock_guard guard(m_log->mutex);
        ++m_log->discards;
    }
    void suspend() override
    {
        std::lock_guard guard(m_log->mutex);
        ++m_log->suspends;
    }
    void resume() override
    {
        std::lock_guard guard(m_log->mutex);
        ++m_log->resumes;
    }

private:
    std::shared_ptr<Log> m_log;
};

struct QueueFixture
{
    // Must stay ahead of the queue, because members are initialised in order and the sink is built
    // from this log.
    std::shared_ptr<RecordingSink::Log> log = std::make_shared<RecordingSink::Log>();
    SystemSpeechQueue queue{std::make_unique<WordSynthesizer>(), std::make_unique<RecordingSink>(log)};
    std::mutex mutex;
    std::vector<std::pair<QString, bool>> reports;   ///< text, finished

    QueueFixture()
    {
        // The first callback marks an utterance as finished and the second as cancelled; the third
        // is left empty.
        queue.setReports({[this](const UtteranceHandle &u) { note(u, true); },
                          [this](const UtteranceHandle &u) { note(u, false); }, {}});
    }
    void note(const UtteranceHandle &utterance, bool finished)
    {
        std::lock_guard guard(mutex);
        reports.emplace_back(utterance->text, finished);
    }
    size_t reportCount()
    {
        std::lock_guard guard(mutex);
        return reports.size();
    }
    // Polls every 5 ms and gives up after the limit, so a lost report fails the test instead of
    // hanging it. It is satisfied by more reports than asked for; a test that needs an exact
    // number checks that itself.
    bool waitForReports(size_t count, int milliseconds = 3000)
    {
        QElapsedTimer clock;
        clock.start();
        while (reportCount() < count && clock.elapsed() < milliseconds)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return reportCount() >= count;
    }
};

UtteranceHandle utterance(const QString &text, double pre = 0, double post = 0)
{
    return std::make_shared<const Utterance>(Utterance{text, std::nullopt, 0.81, pre, post});
}

} // namespace

TEST(SystemSpeechQueueTest, PlaysUtterancesInOrderWithTheirDelaysAsSilence)
{
    QueueFixture f;
    f.queue.speak(utterance("one two", 0.2));
    f.queue.speak(utterance("three", 0, 0.1));
    ASSERT_TRUE(f.waitForReports(2));
    EXPECT_EQ(f.reports, (std::vector<std::pair<QString, bool>>{{"one two", true}, {"three", true}}));
    std::lock_guard guard(f.log->mutex);
    // The three words of both utterances merge into one "v", as no silence falls between them. The
    // delays lie at the outer ends.
    EXPECT_EQ(f.log->played, "svs");
    EXPECT_EQ(f.log->voicedSamples, 3000);
    // 0.2 s at the default 22,050 Hz before any speech, 0.1 s at the speech's 10,000 Hz after it.
    EXPECT_EQ(f.log->silentSamples, 4410 + 1000);
    EXPECT_TRUE(f.log->timersWork);
    EXPECT_EQ(f.log->suspends, 0);
    EXPECT_FALSE(f.queue.isSpeaking());
}

TEST(SystemSpeechQueueTest, StopCancelsTheCurrentAndQueuedUtterances)
{
    QueueFixture f;
    // At 40 ms a slice the ten words take about 400 ms, so the stop after 60 ms falls in the
    // middle of the first utterance while the second is still waiting.
    f.log->delay = std::chrono::milliseconds(40);
    f.queue.speak(utterance("a b c d e f g h i j"));
    f.queue.speak(utterance("later"));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    f.queue.stopSpeaking();
    ASSERT_TRUE(f.waitForReports(2));
    // Leaves time for a stray extra report to show up before the count is checked for exactly two.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard guard(f.mutex);
    EXPECT_EQ(f.reports.size(), 2u);
    for (const auto &[text, finished] : f.reports)
        EXPECT_FALSE(finished) << text.toStdString();
    // All ten words would be 10000 samples, so fewer means that the stop cut the reading short.
    EXPECT_LT(f.log->voicedSamples, 10000);
    EXPECT_GE(f.log->discards, 1);
}

TEST(SystemSpeechQueueTest, PauseHoldsTheReadingUntilItContinues)
{
    QueueFixture f;
    f.log->delay = std::chrono::milliseconds(20);
    f.queue.speak(utterance("a b c d e f"));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    f.queue.pauseAtWordBoundary();
    EXPECT_TRUE(f.queue.isPaused());
    // The slice in flight when the pause came may still land; after that nothing more does.
    const auto voiced = [&] {
        std::lock_guard guard(f.log->mutex);
        return f.log->voicedSamples;
    };
    // -1 can never equal a sample count, so the loop runs at least once. It ends when two readings
    // 100 ms apart agree, or after 2 s.
    qint64 heldAt = -1;
    QElapsedTimer clock;
    clock.start();
    while (heldAt != voiced() && clock.elapsed() < 2000) {
        heldAt = voiced();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(voiced(), heldAt);
    // Six words are 6000 samples; a smaller count shows that the reading was held before its end
    // and had not already finished.
    EXPECT_LT(heldAt, 6000);
    EXPECT_EQ(f.reportCount(), 0u);
    {
        // What the sink holds is held too, not played out.
        std::lock_guard guard(f.log->mutex);
        EXPECT_EQ(f.log->suspends, 1);
        EXPECT_EQ(f.log->resumes, 0);
    }
    f.queue.continueSpeaking();
    ASSERT_TRUE(f.waitForReports(1));
    // One report covers the whole text and says finished, so a pause neither splits an utterance
    // nor cancels it.
    EXPECT_EQ(f.reports.front(), (std::pair<QString, bool>{"a b c d e f", true}));
    std::lock_guard guard(f.log->mutex);
    EXPECT_EQ(f.log->resumes, 1);
}

TEST(SystemSpeechQueueTest, PlayerReturnsToIdleWhenTheQueueFinishes)
{
    auto log = std::make_shared<RecordingSink::Log>();
    TTSPlayer player(std::make_unique<SystemSpeechQueue>(std::make_unique<WordSynthesizer>(),
                                                         std::make_unique<RecordingSink>(log)));
    player.speak({SpeechUnit::speak("Hello there.", SpeechRole::action), SpeechUnit::pause(PauseLength::short_)},
                 TTSVoiceRouter());
    // Checked before any event is processed, so playing must be set within speak() itself.
    EXPECT_EQ(player.state(), TTSPlayer::State::playing);
    QElapsedTimer clock;
    clock.start();
    // Sleeping would not do here: the player gets back to idle only if this thread handles its
    // events. The 3 s limit turns a missing change into a failed check.
    while (player.state() != TTSPlayer::State::idle && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(player.state(), TTSPlayer::State::idle);
}

TEST(SystemSpeechQueueTest, WithoutAnAudioDeviceTheReadingFailsInsteadOfFinishing)
{
    auto log = std::make_shared<RecordingSink::Log>();
    log->broken = true;
    TTSPlayer player(std::make_unique<SystemSpeechQueue>(std::make_unique<WordSynthesizer>(),
                                                         std::make_unique<RecordingSink>(log)));
    QStringList messages;
    // Connected before speak(), so no failure can be signalled unheard.
    QObject::connect(&player, &TTSPlayer::outputFailed, [&](const QString &message) { messages.append(message); });
    // Several units are queued on the broken sink, yet just one message is expected for the whole
    // reading.
    player.speak({SpeechUnit::speak("Hello there.", SpeechRole::action), SpeechUnit::pause(PauseLength::long_),
                  SpeechUnit::speak("And again.", SpeechRole::action)},
                 TTSVoiceRouter());
    QElapsedTimer clock;
    clock.start();
    while (messages.isEmpty() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(messages, QStringList{TTSPlayer::noAudioDeviceMessage()});
    EXPECT_EQ(player.state(), TTSPlayer::State::idle);
    // Gives a second message the chance to arrive before the count is checked.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(messages.size(), 1);

    // A stop before the failure report arrives leaves nothing to report.
    player.speak({SpeechUnit::speak("Once more.", SpeechRole::action)}, TTSVoiceRouter());
    // Called before events are processed again, so a failure report already on its way must be
    // dropped when it is handled below.
    player.stop();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(messages.size(), 1);
}
