// The script copied into memory of a pool thread's own, for work that reads it there.
#pragma once

#include <QString>

#include <functional>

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

/// Runs `work` on `pool` (the global pool when none) with its own copy of `text`. The copy is
/// made at once, on a thread kept for copies: `text`, which the window goes on typing into, is
/// shared only while it is copied, never while the work waits behind the pool's other work (the
/// caches of a long script, a recovery copy), which may take seconds.
void runOnOwnCopy(const QString &text, std::function<void(QString)> work, QThreadPool *pool = nullptr);

} // namespace tolvex
