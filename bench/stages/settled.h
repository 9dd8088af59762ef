// Timing window work to the moment it is done: everything it posted has run, layout and paint
// included. Shared by the stages that drive widgets.
#pragma once

#include <QCoreApplication>

#include <chrono>
#include <functional>

namespace tolvex::bench {

/// Everything posted runs, the window included: layout, paint and the flush to the screen.
inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

/// The milliseconds from `act` to the moment everything it posted has run.
inline double timeSettled(const std::function<void()> &act)
{
    const auto start = std::chrono::steady_clock::now();
    act();
    settle();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace tolvex::bench
