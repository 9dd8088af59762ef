// Waiting for a shown document window to settle. A window paints the script first and derives
// its caches on the turn after that paint; the sidebar, the vitals and the title's script name
// are filled from them then.
#pragma once

#include "app/window/document_window.h"

#include <QTest>

namespace tolvex::testing {

/// Processes events until `window`, already shown, has derived its caches from the document;
/// false when it has not within a few seconds.
[[nodiscard]] inline bool waitUntilSettled(const DocumentWindow *window)
{
    return QTest::qWaitFor([window] { return !window->hasPendingRebuild(); }, 30000);
}

} // namespace tolvex::testing
