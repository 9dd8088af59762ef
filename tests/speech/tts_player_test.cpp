/*
 * Drives TTSPlayer with a queue that plays no sound, so a test decides when an utterance ends and
 * then checks the player's state, the delays and the chosen voices. The player owns the fake
 * queue, while the test reaches the same data through a shared struct. Finishing an utterance
 * takes it off the queue, sends the finished report and runs the event loop, after which the state
 * can be checked. Tests that cause cancel reports run the event loop themselves before they look.
 */
#include "speech/tts_player.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

/// A queue that plays nothing: the test finishes utterances by hand. Stopping reports every
/// queued utterance as cancelled, as the platform synthesizer does.
class FakeQueue : public QueuedSpeechSynthesizer
{
public:
    // Lives outside the queue because the player takes the queue over as a unique_ptr; the fixture
    // keeps a second owner of this data to inspect it and to send reports.
    struct Shared
    {
        std::vector<UtteranceHandle> queued;
        std::vector<UtteranceHandle> spoken;   ///< everything ever handed over
        bool paused = false;
        Reports reports;
    };
    explicit FakeQueue(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    void setReports(Reports reports) override { m_shared->reports = std::move(reports); }
    void speak(const UtteranceHandle &utterance) override
    {
        m_shared->queued.push_back(utterance);
        m_shared->spoken.push_back(utterance);
    }
    void stopSpeaking() override
    {
        // Moved out before the first report, so a callback sees an empty queue and can add speech
        // without disturbing the loop below. A moved-from vector has no guaranteed content, hence
        // the clear() that follows.
        auto cancelled = std::move(m_shared->queued);
        m_shared->queued.clear();
        m_shared->paused = false;
        for (const auto &utterance : cancelled) {
            if (m_shared->reports.cancelled)
                m_shared->reports.cancelled(utterance);
        }
    }
    void pauseAtWordBoundary() override { m_shared->paused = true; }
    void continueSpeaking() override { m_shared->paused = false; }
    bool isPaused() const override { return m_shared->paused; }
    // Pausing leaves the queue as it is, so a paused utterance still counts as speaking.
    bool isSpeaking() const override { return !m_shared->queued.empty(); }

private:
    std::shared_ptr<Shared> m_shared;
};

struct PlayerFixture
{
    // Must stay above the player: members are initialised in order of declaration, and the
    // player's initialiser uses this pointer.
    std::shared_ptr<FakeQueue::Shared> queue = std::make_shared<FakeQueue::Shared>();
    TTSPlayer player{std::make_unique<FakeQueue>(queue)};

    // Ends the oldest queued utterance; the queue must not be empty, as front() is undefined then.
    // The handle is copied before erase() removes the queue's own, and the report follows the
    // removal, so the last one finds the queue empty.
    void finishNext()
    {
        const UtteranceHandle next = queue->queued.front();
        queue->queued.erase(queue->queued.begin());
        queue->reports.finished(next);
        QCoreApplication::processEvents();
    }
};

// A null character gives an action line, which stands for narration; otherwise the line is
// dialogue.
SpeechUnit line(const QString &text, std::optional<QString> character = QStringLiteral("ANN"))
{
    return SpeechUnit::speak(text, character ? SpeechRole::dialogue : SpeechRole::action, character);
}

TTSVoiceRouter routerWithDefault(std::optional<SystemVoice> defaultVoice)
{
    TTSVoiceRouter router;
    router.defaultVoice = std::move(defaultVoice);
    router.autoAssignedVoices.insert("ANN", SystemVoice{"ann-voice", "Ann", "en-US", 1, SystemVoice::female});
    return router;
}

} // namespace

TEST(TTSPlayerUtterancesTest, PausesBecomeDelaysAroundTheLines)
{
    struct Expected
    {
        QString text;
        double pre;
        double post;
    };
    struct Case
    {
        const char *name;
        std::vector<SpeechUnit> units;
        std::vector<Expected> utterances;
    };
    // Pauses before a line add up in its delay: short and long give A 1.7. The medium pause goes
    // to B as 0.75, not to A's post delay, which stays 0. The last pause has no line after it, so
    // it becomes B's post delay of 1.0.
    const Case cases[] = {
        {"pauses between and after",
         {SpeechUnit::pause(PauseLength::short_), SpeechUnit::pause(PauseLength::long_), line("A"),
          SpeechUnit::pause(PauseLength::medium), line("B"), SpeechUnit::pause(PauseLength::sentence)},
         {{"A", 1.7, 0}, {"B", 0.75, 1.0}}},
        {"rehearsal gap delays the line", {line("A"), SpeechUnit::rehearsalGap(4), line("B")}, {{"A", 0, 0}, {"B", 4, 0}}},
        {"only pauses and gaps", {SpeechUnit::pause(PauseLength::long_), SpeechUnit::rehearsalGap(2)}, {}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases) {
        const auto utterances = TTSPlayer::makeUtterances(c.units, {});
        // Stops the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(utterances.size(), c.utterances.size()) << c.name;
        for (size_t i = 0; i < utterances.size(); ++i) {
            EXPECT_EQ(utterances[i].text, c.utterances[i].text) << c.name;
            EXPECT_DOUBLE_EQ(utterances[i].preUtteranceDelay, c.utterances[i].pre) << c.name;
            EXPECT_DOUBLE_EQ(utterances[i].postUtteranceDelay, c.utterances[i].post) << c.name;
            EXPECT_FLOAT_EQ(static_cast<float>(utterances[i].rateScale), 0.81f) << c.name;
        }
    }
}

TEST(TTSPlayerTest, ReadsUntilTheLastLineFinishes)
{
    PlayerFixture f;
    int changes = 0;
    QObject::connect(&f.player, &TTSPlayer::stateChanged, &f.player, [&changes] { ++changes; });
    f.player.speak({line("Hi."), SpeechUnit::pause(PauseLength::short_), line("A hall.", std::nullopt)},
                   routerWithDefault(SystemVoice{"default", "Default", "en-US", 1, 0}));
    EXPECT_EQ(f.player.state(), TTSPlayer::State::playing);
    // Both lines are handed over at once, and the pause between them makes no utterance of its
    // own.
    ASSERT_EQ(f.queue->spoken.size(), 2u);
    EXPECT_EQ(f.queue->spoken[0]->voice->identifier, "ann-voice");
    EXPECT_EQ(f.queue->spoken[1]->voice->identifier, "default");   // narration: the default voice

    f.finishNext();
    EXPECT_EQ(f.player.state(), TTSPlayer::State::playing);
    f.finishNext();
    EXPECT_EQ(f.player.state(), TTSPlayer::State::idle);
    // One change to playing and one back to idle; finishing the first line adds none.
    EXPECT_EQ(changes, 2);
}

TEST(TTSPlayerTest, SpeakingAgainIsNotEndedByTheOldReadingsCancelReports)
{
    PlayerFixture f;
    const auto router = routerWithDefault(std::nullopt);
    f.player.speak({line("One."), line("Two.")}, router);
    // Replaces a reading whose two lines are still queued, so both are cancelled while the new one
    // starts.
    f.player.speak({line("Three.")}, router);
    QCoreApplication::processEvents();   // the cancel reports of One and Two arrive now
    EXPECT_EQ(f.player.state(), TTSPlayer::State::playing);
    ASSERT_EQ(f.queue->queued.size(), 1u);
    EXPECT_EQ(f.queue->queued[0]->text, "Three.");
    f.finishNext();
    EXPECT_EQ(f.player.state(), TTSPlayer::State::idle);
}

TEST(TTSPlayerTest, PauseTogglesOnlyWhileSpeaking)
{
    PlayerFixture f;
    f.player.togglePause();
    EXPECT_EQ(f.player.state(), TTSPlayer::State::idle);
    EXPECT_FALSE(f.queue->paused);

    f.player.speak({line("One.")}, routerWithDefault(std::nullopt));
    f.player.togglePause();
    EXPECT_EQ(f.player.state(), TTSPlayer::State::paused);
    EXPECT_TRUE(f.queue->paused);
    f.player.togglePause();
    EXPECT_EQ(f.player.state(), TTSPlayer::State::playing);
    EXPECT_FALSE(f.queue->paused);

    f.player.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.player.state(), TTSPlayer::State::idle);
    EXPECT_TRUE(f.queue->queued.empty());
}

TEST(TTSPlayerTest, UnitsWithoutLinesLeaveThePlayerIdleAndSilent)
{
    PlayerFixture f;
    f.player.speak({SpeechUnit::pause(PauseLength::long_), SpeechUnit::rehearsalGap(3)}, routerWithDefault(std::nullopt));
    // With no utterance queued, no finished report would ever come to end a playing state.
    EXPECT_EQ(f.player.state(), TTSPlayer::State::idle);
    EXPECT_TRUE(f.queue->spoken.empty());

    // No system voice at all: the line goes to the synthesizer's default voice.
    TTSVoiceRouter bare;
    f.player.speak({line("Hello.", QStringLiteral("NOBODY"))}, bare);
    ASSERT_EQ(f.queue->spoken.size(), 1u);
    EXPECT_FALSE(f.queue->spoken[0]->voice);
}
