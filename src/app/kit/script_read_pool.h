// The pool work that reads a script the window holds runs on.
#pragma once

#include <QThreadPool>

namespace tolvex {

/// Where what is drawn from a long script is worked out: the window's caches, a draft's snapshot,
/// a tab's strips or comparison, a suggestion or a note. Apart from the requests' pool: a slow network read may hold every thread of that one for a minute, and quitting ends
/// the work there as requests, which this work is not.
[[nodiscard]] QThreadPool &scriptReadPool();

} // namespace tolvex
