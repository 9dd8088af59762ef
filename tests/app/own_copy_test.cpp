// Work handed a long script runs on the pool with a copy of its own, and the script it was handed
// is let go at once, however long the pool's queue: while it is shared, the writer's next key
// copies all of it on the window's thread.
#include "app/kit/own_copy.h"

#include "held_threads.h"
#include "wait_for.h"

#include <QMutex>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace tolvex {
namespace {

TEST(OwnCopyTest, TheScriptIsLetGoWhileTheWorkStillWaitsForThePool)
{
    QString script = QStringLiteral("INT. HOUSE - DAY\n\nThe rain goes on.\n\n").repeated(5000);
    const QString asHanded(script.constData(), script.size());
    // Every thread of the pool busy with work that outlasts the copy.
    testing::HeldThreads held({QThreadPool::globalInstance()});

    QMutex lock;
    QString read;
    std::atomic<bool> ran = false;
    runOnOwnCopy(script, [&](QString own) {
        const QMutexLocker locked(&lock);
        read = std::move(own);
        ran = true;
    });
    WAIT_FOR_TRUE(script.isDetached(), 10000);
    EXPECT_FALSE(ran) << "the work itself still waits its turn";
    script[0] = u'E';   // a key, in place

    held.release();
    WAIT_FOR_TRUE(ran, 10000);
    const QMutexLocker locked(&lock);
    EXPECT_EQ(read, asHanded) << "the work reads the script as it was handed";
}

// The writer's key comes before the thread for copies has begun the copy (a busy machine): the
// claim lets go of the script there and then, so the key changes it in place, and the copy is
// never made from a script changed meanwhile. Once the copy is made, the claim says so and the
// work goes on with it.
TEST(OwnCopyTest, AClaimWithdrawnBeforeItsCopyLetsGoOfTheScriptAndNoCopyFollows)
{
    QString script = QStringLiteral("INT. HOUSE - DAY\n\nThe rain goes on.\n\n").repeated(5000);
    const QString asHanded(script.constData(), script.size());

    CopyClaim waiting(script);
    ASSERT_FALSE(script.isDetached());
    EXPECT_FALSE(waiting.withdraw()) << "no copy was made";
    EXPECT_TRUE(script.isDetached()) << "the key changes the script in place";
    script[0] = u'E';
    EXPECT_FALSE(waiting.take().has_value()) << "the copy comes after the key: none is made";

    script[0] = u'I';
    CopyClaim copied(script);
    const std::optional<QString> own = copied.take();
    ASSERT_TRUE(own.has_value());
    EXPECT_TRUE(script.isDetached());
    EXPECT_TRUE(copied.withdraw()) << "the work runs with the copy";
    EXPECT_EQ(*own, asHanded);
}

} // namespace
} // namespace tolvex
