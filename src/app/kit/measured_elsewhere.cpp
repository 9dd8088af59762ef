/*
 * Chooses by scene count or a process-wide switch where rows are measured, and lets a view report
 * readiness once.
 */
#include "app/kit/measured_elsewhere.h"

#include <atomic>

namespace tolvex {

namespace MeasuredElsewhere {

namespace {

std::atomic<bool> always{false};

} // namespace

bool goesElsewhere(std::size_t scenes)
{
    return always.load() || scenes >= fromScenes;
}

void setAlwaysForTests(bool on)
{
    always = on;
}

} // namespace MeasuredElsewhere

void PendingView::markReady()
{
    if (m_ready)
        return;
    // Set before the signal, so a slot asking isReady() gets true.
    m_ready = true;
    emit ready();
}

} // namespace tolvex
