// A document window brought up as the window stages time it. Shared by the stages that drive one.
#pragma once

#include "settled.h"

#include "app/window/document_window.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"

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

/// Waits until every line of the window's script has its styles: a long script's lines past its
/// first pages take them a stretch a turn after the first paint, and a stage that times an edit
/// would time those turns of the open's along with it.
inline void waitUntilStyled(DocumentWindow &window)
{
    while (window.writeView()->editor()->hasUnstyledLines())
        pauseFor(50);
    settle();
}

} // namespace tolvex::bench
