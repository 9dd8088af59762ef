// Calls a worker thread hands back to an object on the interface thread: they run there while the
// object lives, and never once it has begun to go, however the two threads meet.
#include "app/kit/return_path.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace tolvex {
namespace {

/// Runs `work` on a thread of its own and returns once it has ended.
template <typename Work>
void onAnotherThread(Work &&work)
{
    std::thread thread(std::forward<Work>(work));
    thread.join();
}

TEST(ReturnPathTest, CallsRunOnTheReceiversThreadInTheOrderPosted)
{
    QObject receiver;
    const ReturnPath back(&receiver);
    std::vector<int> ran;
    std::vector<QThread *> ranOn;
    onAnotherThread([&] {
        for (int n = 0; n < 3; ++n)
            back.post([&, n] {
                ran.push_back(n);
                ranOn.push_back(QThread::currentThread());
            });
    });
    QTRY_COMPARE_WITH_TIMEOUT(ran.size(), size_t(3), 30'000);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    for (QThread *thread : ranOn)
        EXPECT_EQ(thread, receiver.thread());
}

TEST(ReturnPathTest, CallsForAReceiverThatHasGoneAreDropped)
{
    const struct
    {
        const char *name;
        bool postedBeforeItWent;
        bool closedByHand;
    } cases[] = {
        {"posted after it went", false, false},
        {"posted before it went, not yet run", true, false},
        {"posted after its destructor closed the way", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto receiver = std::make_unique<QObject>();
        const ReturnPath back(receiver.get());
        const auto ran = std::make_shared<std::atomic<int>>(0);
        const auto post = [&] { onAnotherThread([&] { back.post([ran] { ++*ran; }); }); };
        if (c.postedBeforeItWent)
            post();
        if (c.closedByHand)
            back.close();
        else
            receiver.reset();
        if (!c.postedBeforeItWent)
            post();
        // A call still to come would be run by now: one posted to an object that lives is.
        QObject witness;
        bool witnessRan = false;
        const ReturnPath witnessBack(&witness);
        onAnotherThread([&] { witnessBack.post([&] { witnessRan = true; }); });
        QTRY_VERIFY_WITH_TIMEOUT(witnessRan, 30'000);
        EXPECT_EQ(ran->load(), 0);
    }
}

// A worker asked a guarded pointer whether its receiver still lived, then posted to it: the
// receiver could go in between, and the call was queued for an object already freed.
TEST(ReturnPathTest, AReceiverGoingWhileAThreadPostsToItIsNeverReachedAfterwards)
{
    for (int round = 0; round < 200; ++round) {
        auto receiver = std::make_unique<QObject>();
        const ReturnPath back(receiver.get());
        const auto gone = std::make_shared<std::atomic<bool>>(false);
        const auto ranAfter = std::make_shared<std::atomic<int>>(0);
        QSemaphore posting;
        std::atomic<bool> stop = false;
        std::thread worker([&, back] {
            posting.release();
            while (!stop.load())
                back.post([gone, ranAfter] {
                    if (gone->load())
                        ++*ranAfter;
                });
        });
        posting.acquire();
        QCoreApplication::processEvents();
        receiver.reset();
        gone->store(true);
        stop.store(true);
        worker.join();
        QCoreApplication::processEvents();
        ASSERT_EQ(ranAfter->load(), 0) << "round " << round;
    }
}

} // namespace
} // namespace tolvex
