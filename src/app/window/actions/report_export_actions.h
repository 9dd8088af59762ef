// The Reports menu's production, scheduling and casting reports: each is built from the window's
// caches and the document and shown in the report preview (PDF) or the CSV preview.
#pragma once

#include "app/workspace/window_action_group.h"

namespace tolvex {

class ReportExportActions : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit ReportExportActions(WindowContext *window);

    [[nodiscard]] QStringList commands() const override;
    bool handleCommand(const QString &name) override;
    [[nodiscard]] bool readsCaches(const QString &) const override { return true; }
    [[nodiscard]] QString sheetTitle(const QString &name) const override;
};

} // namespace tolvex
