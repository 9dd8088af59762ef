// Hosts the supporting materials panel as the window's materials side panel.
#pragma once

#include "app/workspace/window_action_group.h"

namespace tolvex {

class MaterialsActions : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit MaterialsActions(WindowContext *window);

    [[nodiscard]] QStringList commands() const override { return {}; }
    bool handleCommand(const QString &) override { return false; }
};

} // namespace tolvex
