#include "app/workspace/window_action_group.h"

namespace tolvex {

WindowActionGroup::WindowActionGroup(WindowContext *window) : QObject(window->widget()), m_window(window) {}

WindowActionGroup::~WindowActionGroup() = default;

} // namespace tolvex
