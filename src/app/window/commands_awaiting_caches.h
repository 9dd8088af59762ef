// The commands the writer chose while the window's caches were being rebuilt on another thread:
// each runs once they land, once however often it was chosen, and none after its window or its
// owner has gone.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace tolvex {

class CommandsAwaitingCaches
{
public:
    /// Adds `command` under `key`, or puts it in place of the one waiting under the same key.
    void add(QObject *guard, const QString &key, std::function<void()> command);
    /// Runs the waiting commands in the order first chosen, while `current` holds: a command that
    /// changes the script leaves those after it waiting for the caches to follow.
    void runWhile(const std::function<bool()> &current);
    void clear() { m_waiting.clear(); }
    [[nodiscard]] bool empty() const { return m_waiting.empty(); }

private:
    struct Waiting
    {
        QString key;
        QPointer<QObject> guard;
        std::function<void()> command;
    };
    std::vector<Waiting> m_waiting;
};

} // namespace tolvex
