// Hosts the checkup tab in a document window, keeps its inputs current, takes the writer to what
// a finding names, and opens the structure X-ray from the Reports menu.
#pragma once

#include "app/checkup/checkup_view.h"
#include "app/workspace/window_action_group.h"

#include <QPointer>

namespace tolvex {

class StructureXrayView;

class CheckupActions : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit CheckupActions(WindowContext *window);
    /// With the on-device model replaced, for tests.
    CheckupActions(WindowContext *window, CheckupView::BackendFactory backends);

    [[nodiscard]] QStringList commands() const override;
    bool handleCommand(const QString &name) override;

    [[nodiscard]] CheckupView *view() const { return m_view; }
    /// Where a finding leads: its scene's heading selected in the Write tab, else its character
    /// in the Cast tab, else the tab it names; nothing otherwise.
    void navigateToFinding(const ConsistencyFinding &finding);
    void openStructureXray();

private:
    void refresh();

    QPointer<CheckupView> m_view;
};

} // namespace tolvex
