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

} // namespace
} // namespace tolvex
