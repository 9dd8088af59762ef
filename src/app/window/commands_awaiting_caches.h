// The commands the writer chose while the window's caches were being rebuilt on another thread:
// each runs once they land, once however often it was chosen, and none after its window or its
// owner has gone. Each keeps the change of the script it was chosen at: caches made from the
// script as it stood then serve it, however many keys the writer typed since.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace tolvex {

class CommandsAwaitingCaches
{
public:
    /// Adds `command`, chosen at the script's change `chosenAt`, under `key`, or puts it in place
    /// of the one waiting under the same key.
    void add(QObject *guard, const QString &key, quint64 chosenAt, std::function<void()> command);
    /// Runs the waiting commands in the order first chosen, while `ready` holds for the next one's
    /// change: a command that changes the script leaves those after it waiting for the caches
    /// to follow. `emptied` is called as the last one is taken off, before it runs.
    void runWhile(const std::function<bool(quint64 chosenAt)> &ready, const std::function<void()> &emptied);
    /// Whether caches made at the script's change `from` serve the next command waiting.
    [[nodiscard]] bool servedBy(quint64 from) const { return !m_waiting.empty() && m_waiting.front().chosenAt <= from; }
    /// Drops the command waiting under `key`, if any.
    void remove(const QString &key);
    void clear() { m_waiting.clear(); }
    [[nodiscard]] bool empty() const { return m_waiting.empty(); }

private:
    struct Waiting
    {
        QString key;
        quint64 chosenAt = 0;
        QPointer<QObject> guard;
        std::function<void()> command;
    };
    std::vector<Waiting> m_waiting;
};

} // namespace tolvex
