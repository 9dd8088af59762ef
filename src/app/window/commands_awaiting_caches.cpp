#include "app/window/commands_awaiting_caches.h"

#include <algorithm>

namespace tolvex {

void CommandsAwaitingCaches::add(QObject *guard, const QString &key, std::function<void()> command)
{
    const auto same = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Waiting &w) { return w.key == key; });
    if (same != m_waiting.end()) {
        same->guard = guard;
        same->command = std::move(command);
        return;
    }
    m_waiting.push_back({key, guard, std::move(command)});
}

void CommandsAwaitingCaches::runWhile(const std::function<bool()> &current)
{
    // Taken off the list before it runs: a command may run the window's events (a file panel),
    // and a rebuild landing meanwhile must not run it again.
    while (!m_waiting.empty() && current()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.erase(m_waiting.begin());
        if (next.guard)
            next.command();
    }
}

} // namespace tolvex
