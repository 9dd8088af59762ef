// The window's sheets: one window-modal dialog at a time; a sheet asked for while another is
// open waits and opens on the next turn of the event loop after that one closes.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QQueue>

class QWidget;

namespace tolvex {

class SheetPresenter : public QObject
{
    Q_OBJECT

public:
    explicit SheetPresenter(QWidget *window);

    /// Shows `sheet` window-modal over the window (now, or after the open one closes). The
    /// presenter takes it: it is reparented to the window and deleted once closed.
    void present(QDialog *sheet);
    /// The sheet on screen, if any.
    [[nodiscard]] QDialog *current() const { return m_current; }
    /// Sheets waiting for the current one to close.
    [[nodiscard]] qsizetype pendingCount() const { return m_pending.size(); }

signals:
    void sheetOpened(QDialog *sheet);
    void sheetClosed();

private:
    void openNext();
    void show(QDialog *sheet);

    QWidget *m_window = nullptr;
    QPointer<QDialog> m_current;
    QQueue<QPointer<QDialog>> m_pending;
};

} // namespace tolvex
