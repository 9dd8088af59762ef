/*
 * Holds the focused values of one publisher at a time and emits changed() only when what is stored
 * differs.
 */
#include "app/menus/focused_state.h"

namespace tolvex {

FocusedState &FocusedState::instance()
{
    static FocusedState *state = new FocusedState;   // lives as long as the application
    return *state;
}

void FocusedState::publish(const QObject *publisher, const FocusedValues &values)
{
    if (publisher == m_publisher && values == m_values)
        return;
    m_publisher = publisher;
    m_values = values;
    emit changed();
}

void FocusedState::withdraw(const QObject *publisher)
{
    // A window that withdraws after another has published must not wipe the newer values.
    if (publisher != m_publisher)
        return;
    m_publisher = nullptr;
    if (m_values == FocusedValues{})
        return;
    m_values = {};
    emit changed();
}

} // namespace tolvex
