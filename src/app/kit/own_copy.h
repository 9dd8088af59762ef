// The script copied into memory of a pool thread's own, for work that reads it there.
#pragma once

#include <QString>

namespace tolvex {

/// `text` copied character by character where this is called. A pool thread handed the window's
/// script takes its own copy first and lets the shared one go: while the script is shared, the
/// next key typed copies all of it on the window's thread, a tenth of a second at the longest
/// scripts, and the pool's work (a parse, a package, a compression) takes far longer than the copy.
[[nodiscard]] inline QString ownCopy(const QString &text)
{
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

} // namespace tolvex
