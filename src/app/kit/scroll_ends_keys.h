// Home and End for a scroll view that has no caret: the top of what it shows, and its foot.
#pragma once

class QAbstractScrollArea;

namespace tolvex {

/// Lets Ctrl+Home and Home take `area` to the top of what it scrolls, and Ctrl+End and End to
/// its foot, while it has the keyboard. A scroll area alone moves a line or a page at a key, so
/// a reader of many pages had no key to the first page or the last.
void letHomeAndEndScroll(QAbstractScrollArea &area);

} // namespace tolvex
