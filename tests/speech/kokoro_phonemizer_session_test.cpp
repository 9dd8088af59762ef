#include "speech/kokoro_phonemizer_session.h"

#include "phonemizer_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing::FakeVenv;

namespace {

// Serve mode: notes each launch in "launches", answers each request line by the text it holds,
// and otherwise echoes the raw request line it received as the phonemes.
const QByteArray servingChild = R"PY(
import json, os, sys
if sys.argv[1:] != ["--serve"]:
    sys.exit(2)
with open(os.path.join(os.path.dirname(__file__), "launches"), "a") as f:
    f.write("launch\n")
for raw in sys.stdin:
    text = json.loads(raw)[0]
    if text == "double":
        sys.stdout.write(json.dumps({"phonemes": "first"}) + "\n" + json.dumps({"phonemes": "second"}) + "\n")
    elif text == "empty":
        sys.stdout.write(json.dumps({"phonemes": ""}) + "\n")
    elif text == "bad":
        sys.stdout.write("not json\n")
    elif text == "quit":
        sys.exit(0)
    elif text == "slow":
        import time
        time.sleep(6)
        sys.stdout.write(json.dumps({"phonemes": "late reply"}) + "\n")
    else:
        sys.stdout.write(json.dumps({"phonemes": raw.rstrip("\n"), "n_tokens": 1}) + "\n")
    sys.stdout.flush()
)PY";

int launchCount(const FakeVenv &venv)
{
    QFile file(venv.path("launches"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(file.readAll().count('\n'));
}

} // namespace

TEST(KokoroPhonemizerSessionTest, UnusableVenvIsRefusedAtConstruction)
{
    SKIP_WITHOUT_PYTHON();
    FakeVenv venv(servingChild);
    QFile::remove(venv.location().scriptPath());
    try {
        KokoroPhonemizerSession session(venv.location());
        FAIL() << "expected venvUnavailable";
    } catch (const KokoroPhonemizerError &error) {
        EXPECT_EQ(error, KokoroPhonemizerError::venvUnavailable(venv.location().root));
    }
}

TEST(KokoroPhonemizerSessionTest, AnswersNothingBeforeStartAndStartsOneChildOnly)
{
    SKIP_WITHOUT_PYTHON();
    FakeVenv venv(servingChild);
    KokoroPhonemizerSession session(venv.location());
    EXPECT_FALSE(session.request("hello"));
    EXPECT_FALSE(session.isStarted());
    session.start();
    session.start();
    EXPECT_TRUE(session.isStarted());
    ASSERT_TRUE(session.request("hello"));
    EXPECT_EQ(launchCount(venv), 1);
}

TEST(KokoroPhonemizerSessionTest, EveryRequestIsOneCompactJsonLine)
{
    SKIP_WITHOUT_PYTHON();
    FakeVenv venv(servingChild);
    KokoroPhonemizerSession session(venv.location());
    session.start();
    struct Case
    {
        QString text;
        QString line;
    };
    const Case cases[] = {
        {"plain", R"(["plain"])"},
        {"She said \"no\"\nthen left\\", R"(["She said \"no\"\nthen left\\"])"},
        {"ünï ✓", "[\"ünï ✓\"]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(session.request(c.text), c.line);
}

TEST(KokoroPhonemizerSessionTest, RepliesAreMatchedByOrderAndBadRepliesAreConsumed)
{
    SKIP_WITHOUT_PYTHON();
    FakeVenv venv(servingChild);
    KokoroPhonemizerSession session(venv.location());
    session.start();
    EXPECT_FALSE(session.request("empty"));
    EXPECT_FALSE(session.request("bad"));
    EXPECT_EQ(session.request("again"), R"(["again"])");
    // Two lines in one write: the second stays buffered and answers the next request, so from
    // then on every request reads the reply to the one before it.
    EXPECT_EQ(session.request("double"), "first");
    EXPECT_EQ(session.request("next"), "second");
    EXPECT_EQ(session.request("after"), R"(["next"])");
}

TEST(KokoroPhonemizerSessionTest, ChildThatExitsLeavesADeadSession)
{
    SKIP_WITHOUT_PYTHON();
    FakeVenv venv(servingChild);
    KokoroPhonemizerSession session(venv.location());
    session.start();
    EXPECT_FALSE(session.request("quit"));
    EXPECT_FALSE(session.isRunning());
    EXPECT_FALSE(session.request("hello"));
    EXPECT_EQ(launchCount(venv), 1);
}

TEST(KokoroPhonemizerSessionTest, StalledChildIsReplacedSoItsLateReplyAnswersNothing)
{
    SKIP_WITHOUT_PYTHON();
    FakeVenv venv(servingChild);
    KokoroPhonemizerSession session(venv.location(), 2000);
    session.start();
    // A first answer shows the child is up, so the time-out below is the stalled line's own.
    ASSERT_EQ(session.request("warm"), R"(["warm"])");
    EXPECT_FALSE(session.request("slow"));
    // The next line gets its own phonemes, not the stalled line's late reply.
    EXPECT_EQ(session.request("next"), R"(["next"])");
    EXPECT_EQ(session.request("after"), R"(["after"])");
    EXPECT_EQ(launchCount(venv), 2);
}
