#include "app/window/sheet_presenter.h"

#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace tolvex {

namespace {

/// Shrinks `sheet` to the available area of the window's screen, leaving room for the window
/// manager's title bar and borders: a sheet made for a large screen (the Script Report asks for
/// 620×640) never opens with its buttons below the edge of a small one.
void fitWithinScreen(QDialog *sheet, const QWidget *window)
{
    const QScreen *screen = window ? window->screen() : sheet->screen();
    if (!screen)
        return;
    const int titleBar = sheet->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sheet);
    const QSize available = screen->availableGeometry().size() - QSize(8, std::max(titleBar, 24) + 8);
    if (available.isEmpty())
        return;
    sheet->setMinimumSize(sheet->minimumSize().boundedTo(available));
    // A sheet never resized takes its size hint when shown.
    const QSize wanted = sheet->testAttribute(Qt::WA_Resized) ? sheet->size() : sheet->sizeHint();
    if (wanted.width() > available.width() || wanted.height() > available.height())
        sheet->resize(wanted.boundedTo(available));
}

} // namespace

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
    fitWithinScreen(sheet, m_window);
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
