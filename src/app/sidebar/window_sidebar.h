// Puts the script sidebar into a document window and keeps it fed from the window's caches.
#pragma once

namespace tolvex {

class WindowContext;

/// Hosts a SidebarView in `window`: it shows the caches after every rebuild (while it is on
/// screen, and as soon as it comes back), and a chosen scene or note moves the editor through
/// the window's editor view model.
/// The read-aloud controls go in with `SidebarView::setReadAloudToolbar`, reached through
/// `qobject_cast<SidebarView *>(window.sidebar())`.
void installSidebar(WindowContext &window);

} // namespace tolvex
