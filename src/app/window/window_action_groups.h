// The action groups every document window owns.
#pragma once

namespace tolvex {

class DocumentWindow;

/// Makes the window's action groups and hands each to `DocumentWindow::addActionGroup`.
void installWindowActionGroups(DocumentWindow &window);

} // namespace tolvex
