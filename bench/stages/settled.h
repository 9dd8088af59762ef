// Timing window work to the moment it is done: everything it posted has run, layout and paint
// included. Shared by the stages that drive widgets.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace tolvex::bench {

/// Everything posted runs, the window included: layout, paint and the flush to the screen.
inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

/// A pause in typing of `milliseconds`, the window's timers run in it: the window falls quiet
/// between the works of a pause, so a wait for it to fall idle would end before the later ones.
inline void pauseFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

/// The milliseconds from `act` to the moment everything it posted has run.
inline double timeSettled(const std::function<void()> &act)
{
    const auto start = std::chrono::steady_clock::now();
    act();
    settle();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// Notes whether the application handled any event, the bench's own wake-up left out.
class EventWatch : public QObject
{
public:
    explicit EventWatch(int ignoredTimer) : m_ignoredTimer(ignoredTimer) { qApp->installEventFilter(this); }
    ~EventWatch() override { qApp->removeEventFilter(this); }

    /// Whether an event came since the last call.
    bool takeSeen() { return std::exchange(m_seen, false); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!(event->type() == QEvent::Timer && static_cast<QTimerEvent *>(event)->timerId() == m_ignoredTimer))
            m_seen = true;
        return false;
    }

private:
    int m_ignoredTimer;
    bool m_seen = false;
};

/// How long nothing may happen before the window counts as idle; the work a change leaves to
/// timers (the caches' rebuild, layout in steps, a deferred scroll) comes sooner than this.
inline constexpr double quietMilliseconds = 60;

struct IdleTiming
{
    double untilIdle = 0;      ///< to the end of the last event handled before all fell quiet
    double longestStall = 0;   ///< the longest the event loop was held by one turn: what a click waits for at worst
};

/// Times `act` to the end of the last event the application handled before it fell quiet:
/// posted events, timers and the platform's expose and paint all count, on any platform. The
/// quiet wait itself is not counted. `act` itself counts as a stall.
inline IdleTiming timeIdle(const std::function<void()> &act)
{
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); };
    QTimer wake;   // returns the event loop to this function now and then when all is quiet
    wake.start(2);
    EventWatch watch(wake.timerId());
    const auto start = Clock::now();
    act();
    IdleTiming timing;
    timing.longestStall = milliseconds(Clock::now() - start);
    auto lastWork = Clock::now();
    while (milliseconds(Clock::now() - lastWork) < quietMilliseconds) {
        const auto turn = Clock::now();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (watch.takeSeen()) {
            lastWork = Clock::now();
            timing.longestStall = std::max(timing.longestStall, milliseconds(lastWork - turn));
        }
    }
    timing.untilIdle = milliseconds(lastWork - start);
    return timing;
}

/// The milliseconds from `act` to the end of the last event the application handled before it
/// fell quiet (timeIdle).
inline double timeUntilIdle(const std::function<void()> &act)
{
    return timeIdle(act).untilIdle;
}

} // namespace tolvex::bench
