// A document window brought up as the window stages time it. Shared by the stages that drive one.
#pragma once

#include "settled.h"

#include "app/window/document_window.h"

#include <QApplication>
#include <QTextEdit>

namespace tolvex::bench {

/// Shows `window` at a laptop's size and waits until its caches are derived and its script laid
/// out: no stage times that first rebuild or the layout in steps after the first paint.
inline void showSettled(DocumentWindow &window)
{
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1280, 860);
    window.show();
    window.activateWindow();
    // A blinking caret would keep the window from ever falling idle.
    QApplication::setCursorFlashTime(0);
    settle();
    window.ensureDerivedCurrent();
    (void)window.editor()->document()->size();
}

} // namespace tolvex::bench
