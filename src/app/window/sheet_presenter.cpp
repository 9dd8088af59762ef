#include "app/window/sheet_presenter.h"

#include <QTimer>
#include <QWidget>

namespace tolvex {

SheetPresenter::SheetPresenter(QWidget *window) : QObject(window), m_window(window) {}

void SheetPresenter::present(QDialog *sheet)
{
    if (!sheet)
        return;
    sheet->setParent(m_window, sheet->windowFlags() | Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    if (m_current) {
        m_pending.enqueue(sheet);
        return;
    }
    show(sheet);
}

void SheetPresenter::show(QDialog *sheet)
{
    m_current = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (m_current != sheet)
            return;
        m_current = nullptr;
        emit sheetClosed();
        // The closing sheet is still on screen while its signal runs; the next one waits a turn.
        QTimer::singleShot(0, this, &SheetPresenter::openNext);
    });
    // A sheet deleted without finishing frees the slot too.
    connect(sheet, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &SheetPresenter::openNext); });
    sheet->open();
    emit sheetOpened(sheet);
}

void SheetPresenter::openNext()
{
    if (m_current)
        return;
    while (!m_pending.isEmpty()) {
        QPointer<QDialog> next = m_pending.dequeue();
        if (next) {
            show(next);
            return;
        }
    }
}

} // namespace tolvex
