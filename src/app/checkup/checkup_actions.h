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
    [[nodiscard]] bool readsCaches(const QString &) const override { return true; }
    [[nodiscard]] QString sheetTitle(const QString &) const override { return QStringLiteral("Structure X-ray"); }

    /// The tab's view, built now if the tab has not shown yet.
    [[nodiscard]] CheckupView *view() const;
    /// Where a finding leads: its scene's heading selected in the Write tab, else its character
    /// in the Cast tab, else the tab it names; nothing otherwise.
    void navigateToFinding(const ConsistencyFinding &finding);
    void openStructureXray();

private:
    void buildView();
    void refresh();

    /// Given to the view when it is built.
    CheckupView::BackendFactory m_backends;
    QPointer<CheckupView> m_view;
    bool m_viewBuilt = false;
};

} // namespace tolvex
