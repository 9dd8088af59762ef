// The longest the window's thread goes without turning to its events while work runs on it:
// what a keystroke or a repaint waits for at worst. Shared by the stages that time saves.
#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

namespace tolvex::bench {

struct StallTiming
{
    double whole = 0;          ///< the milliseconds `act` took
    double longestStall = 0;   ///< the longest the thread went meanwhile without turning to its events
};

/// Times `act`, told the longest stall by a timer that fires at every turn of the event loop.
/// The timer spends the thread's own time: a measure of that time is taken without it.
inline StallTiming timeStalls(const std::function<void()> &act)
{
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    StallTiming timing;
    QTimer tick;
    tick.setInterval(0);
    auto last = Clock::now();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        timing.longestStall = std::max(timing.longestStall, since(last));
        last = Clock::now();
    });
    tick.start();
    const auto start = Clock::now();
    last = start;
    act();
    timing.whole = since(start);
    timing.longestStall = std::max(timing.longestStall, since(last));
    return timing;
}

} // namespace tolvex::bench
