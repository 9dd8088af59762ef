#include "app/window/commands_awaiting_caches.h"

#include <algorithm>

namespace tolvex {

void CommandsAwaitingCaches::add(QObject *guard, const QString &key, quint64 chosenAt, std::function<void()> command)
{
    const auto same = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Waiting &w) { return w.key == key; });
    if (same != m_waiting.end()) {
        same->guard = guard;
        same->chosenAt = chosenAt;
        same->command = std::move(command);
        return;
    }
    m_waiting.push_back({key, chosenAt, guard, std::move(command)});
}

void CommandsAwaitingCaches::runWhile(const std::function<bool(quint64 chosenAt)> &ready,
                                      const std::function<void()> &emptied)
{
    // Taken off the list before it runs: a command may run the window's events (a file panel),
    // and a rebuild landing meanwhile must not run it again.
    while (!m_waiting.empty() && ready(m_waiting.front().chosenAt)) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.erase(m_waiting.begin());
        if (m_waiting.empty())
            emptied();
        if (next.guard)
            next.command();
    }
}

void CommandsAwaitingCaches::remove(const QString &key)
{
    std::erase_if(m_waiting, [&](const Waiting &w) { return w.key == key; });
}

} // namespace tolvex
