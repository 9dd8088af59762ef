// The wait for the work on the application's pools, at the end of each test and of the process:
// work still running past it goes on while the process tears down the fonts, patterns and
// libraries it uses.
#include "app/kit/background_call.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace tolvex {
namespace {

/// Released when the pool thread it was set on ends: a wait that finds a pool idle ends its
/// threads, so this tells that the wait has looked at that pool.
struct ThreadEndSignal
{
    std::shared_ptr<QSemaphore> ended;

    ~ThreadEndSignal()
    {
        if (ended)
            ended->release();
    }
};

thread_local ThreadEndSignal threadEnd;

// The thread for copies hands each copy to the pool its work runs on, which may have been made
// before it: the wait looked at that pool first, found it idle, and was done once the copy was
// handed on, while the work went on into the end of the process.
TEST(ApplicationPoolsTest, WorkHandedToAPoolTheWaitHadFoundIdleIsWaitedFor)
{
    // The wait looks at the pools in the order they were made.
    QThreadPool *handedTo = applicationPool(1);
    QThreadPool *between = applicationPool(1);
    QThreadPool *handing = applicationPool(1);

    // The thread of the pool in between tells when the wait has come past the first pool.
    const auto lookedPast = std::make_shared<QSemaphore>();
    const auto marked = std::make_shared<QSemaphore>();
    between->start([lookedPast, marked] {
        threadEnd.ended = lookedPast;
        marked->release();
    });
    ASSERT_TRUE(marked->tryAcquire(1, 60'000));

    const auto handedWorkEnds = std::make_shared<QSemaphore>();
    handing->start([lookedPast, handedWorkEnds, handedTo] {
        if (lookedPast->tryAcquire(1, 60'000))
            handedTo->start([handedWorkEnds] { (void)handedWorkEnds->tryAcquire(1, 60'000); });
    });

    EXPECT_FALSE(applicationPoolsDone(300)) << "the wait was done while the work handed on still ran";
    handedWorkEnds->release();
    EXPECT_TRUE(applicationPoolsDone(60'000));
}

} // namespace
} // namespace tolvex
