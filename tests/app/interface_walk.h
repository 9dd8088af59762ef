// Walks what a person sees: the sheets the window's commands open, and the texts of a window's
// visible widgets.
#pragma once

#include "app/kit/menu_commands.h"
#include "app/window/document_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTextDocumentFragment>

#include <vector>

namespace tolvex::testing {

/// Commands that open a sheet over the document window.
inline const std::vector<const char *> &sheetCommands()
{
    static const std::vector<const char *> commands{
        Commands::editTitlePage,       Commands::openDocumentSettings,    Commands::openMusicCues,
        Commands::openProductionFlags, Commands::exportBackgroundScanPDF, Commands::openStructureXray,
        Commands::exportPDF,           Commands::exportCastListScoped,    Commands::readAloudScoped,
    };
    return commands;
}

/// The visible dialog over the application's windows, if any.
inline QDialog *shownSheet()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

/// Runs `command` in `window` and returns the sheet it opened.
inline QDialog *openSheet(DocumentWindow *window, const char *command)
{
    window->activateWindow();
    window->handleCommand(QString::fromLatin1(command));
    QApplication::processEvents();
    return shownSheet();
}

/// The texts `top`'s visible widgets show: labels (rich text as it reads), buttons, tabs, group
/// titles, combo box entries, placeholders, tooltips and the rows of item views.
inline QStringList visibleTexts(const QWidget *top)
{
    QStringList texts{top->windowTitle()};
    for (const QWidget *w : top->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        texts << w->toolTip();
        if (const auto *label = qobject_cast<const QLabel *>(w))
            texts << (Qt::mightBeRichText(label->text()) ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                         : label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            texts << button->text();
        else if (const auto *box = qobject_cast<const QGroupBox *>(w))
            texts << box->title();
        else if (const auto *line = qobject_cast<const QLineEdit *>(w))
            texts << line->text() << line->placeholderText();
        else if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        } else if (const auto *tabs = qobject_cast<const QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        } else if (const auto *view = qobject_cast<const QAbstractItemView *>(w); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < std::min(model->rowCount(), 200); ++row) {
                for (int column = 0; column < model->columnCount(); ++column)
                    texts << model->index(row, column).data().toString();
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

} // namespace tolvex::testing
