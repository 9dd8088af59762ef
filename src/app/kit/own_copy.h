// The script copied into memory of a pool thread's own, for work that reads it there.
#pragma once

#include <QString>

#include <QMutex>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace tolvex {

/// `text` copied character by character where this is called. A pool thread handed the window's
/// script takes its own copy first and lets the shared one go: while the script is shared, the
/// next key typed copies all of it on the window's thread, a tenth of a second at the longest
/// scripts, and the pool's work (a parse, a package, a compression) takes far longer than the copy.
[[nodiscard]] inline QString ownCopy(const QString &text)
{
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

/// What a copy handed to the thread kept for copies holds of the script until it is made.
class CopyClaim
{
public:
    explicit CopyClaim(const QString &text)
        : m_shared(text)
    {
    }

    /// Lets go of the script before its holder changes it in place: a copy not begun is never
    /// made, and its work never runs (false); one being made is waited for, and its work runs
    /// (true). On a busy machine the thread for copies may not have begun for a long while, and
    /// the script changed while shared is copied whole on the changing thread.
    bool withdraw();
    /// A copy of the script, the script let go of; nothing when withdrawn.
    [[nodiscard]] std::optional<QString> take();

private:
    QMutex m_mutex;
    QString m_shared;
    enum class State { waiting, copied, withdrawn };
    State m_state = State::waiting;
};

/// Runs `work` on `pool` (the global pool when none) with its own copy of `text`. The copy is
/// made at once, on a thread kept for copies: `text`, which the window goes on typing into, is
/// shared only while it is copied, never while the work waits behind the pool's other work (the
/// caches of a long script, a recovery copy), which may take seconds. The claim returned lets
/// go of `text` before the copy is begun.
std::shared_ptr<CopyClaim> runOnOwnCopy(const QString &text, std::function<void(QString)> work,
                                        QThreadPool *pool = nullptr);

} // namespace tolvex
