// Hosts the Preview tab in a document window: a fresh preview each time the tab is shown, fed
// the window's pages and parse as they are rebuilt, following the scene chosen in the navigator.
#pragma once

#include "app/preview/preview_view.h"
#include "app/workspace/window_action_group.h"

#include <QPointer>

namespace tolvex {

class PreviewTab : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit PreviewTab(WindowContext *window);

    /// The tab carries out no menu command of its own; showing it is the window's command.
    [[nodiscard]] QStringList commands() const override { return {}; }
    bool handleCommand(const QString &) override { return false; }

    /// The preview while the tab is shown, else none.
    [[nodiscard]] preview::PreviewView *view() const { return m_view; }

private:
    void tabChanged();
    void derivedChanged();

    QPointer<preview::PreviewView> m_view;
};

} // namespace tolvex
