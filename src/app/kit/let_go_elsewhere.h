// Large values let go of on a pool thread rather than on the window's.
#pragma once

#include <QThreadPool>

#include <memory>
#include <utility>

namespace tolvex {

/// Lets go of `held` on a thread of `pool`: freeing a long script's parse, pages or caches took
/// the window's thread tens of milliseconds. Whoever lets go last frees it, so every owner of a
/// value shared with the window lets go this way; a null `held` costs nothing.
template <typename T>
void letGoElsewhere(std::shared_ptr<T> held, QThreadPool &pool = *QThreadPool::globalInstance())
{
    if (held)
        pool.start([gone = std::move(held)] {});
}

} // namespace tolvex
