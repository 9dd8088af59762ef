// The wait for the work on the application's pools and on Qt's own, at the end of each test and of
// the process: work still running past it goes on while the process tears down the fonts, patterns
// and libraries it uses.
#include "app/kit/background_call.h"
#include "app/kit/own_copy.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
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

// Work on Qt's own pool (a preview paginating, review notes being read, a copy's work handed on
// without a pool named) was not waited for: it ran on into the next test, or into the end of the
// process, measuring with fonts already gone.
TEST(ApplicationPoolsTest, WorkOnTheGlobalPoolIsWaitedFor)
{
    const struct
    {
        const char *name;
        std::function<void(std::function<void()>)> start;
    } cases[] = {
        {"started there", [](std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }},
        {"a copy's work handed on without a pool named",
         [](std::function<void()> work) {
             (void)runOnOwnCopy(QStringLiteral("a line"), [work = std::move(work)](QString) { work(); });
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto running = std::make_shared<QSemaphore>();
        const auto ends = std::make_shared<QSemaphore>();
        c.start([running, ends] {
            running->release();
            (void)ends->tryAcquire(1, 60'000);
        });
        ASSERT_TRUE(running->tryAcquire(1, 60'000));
        EXPECT_FALSE(applicationPoolsDone(300)) << "the wait was done while the work still ran";
        ends->release();
        EXPECT_TRUE(applicationPoolsDone(60'000));
    }
}

} // namespace
} // namespace tolvex
