#include "app/workspace/window_action_group.h"

#include "app/window/document_window.h"

namespace tolvex {

WindowActionGroup::WindowActionGroup(DocumentWindow *window) : QObject(window), m_window(window) {}

WindowActionGroup::~WindowActionGroup() = default;

} // namespace tolvex
