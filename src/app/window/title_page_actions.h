// "Edit Title Page…": the title-page editor sheet over the window, from the menu and the Title
// tab. Refused while the document is linked read-only: its title page is the source's.
#pragma once

#include "app/workspace/window_action_group.h"

#include <QPointer>

class QDialog;

namespace tolvex {

class DocumentWindow;

class TitlePageActions : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit TitlePageActions(DocumentWindow *window);

    [[nodiscard]] QStringList commands() const override;
    bool handleCommand(const QString &name) override;

    /// Presents the editor unless it is open already or the document is linked read-only;
    /// returns whether the editor is (now) shown or waiting to be.
    bool beginTitlePageEdit();
    [[nodiscard]] bool isEditingTitlePage() const { return !m_sheet.isNull(); }
    [[nodiscard]] QDialog *sheet() const { return m_sheet; }

private:
    /// The window this group belongs to, or null once it is gone.
    [[nodiscard]] DocumentWindow *window() const { return m_window; }

    QPointer<DocumentWindow> m_window;
    QPointer<QDialog> m_sheet;
};

} // namespace tolvex
