/*
 * Builds a small busy dialog whose ways of closing meet in done(): giveWay() ends it as accepted,
 * Cancel and Escape as rejected.
 */
#include "app/sheets/preparing_sheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tolvex {

PreparingSheet::PreparingSheet(const QString &title, const QString &command, QWidget *parent)
    : QDialog(parent)
    , m_command(command)
{
    setObjectName(QStringLiteral("preparingSheet"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("preparingTitle"));
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *message = new QLabel(QStringLiteral("Reading the latest changes to the script\u2026"), this);
    message->setTextFormat(Qt::PlainText);
    layout->addWidget(message);
    auto *busy = new QProgressBar(this);
    // A range with both ends at 0 makes Qt show a moving busy indicator instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumHeight(8);
    layout->addWidget(busy);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    // Keys the writer goes on typing land here: neither Space nor Return gives up the command.
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

void PreparingSheet::giveWay()
{
    done(QDialog::Accepted);
}

void PreparingSheet::done(int result)
{
    // The flag is set before QDialog::done() runs, because that sends the finished signals. A slot
    // that closes the sheet again in response returns here, so the first result stands, and
    // hasClosed() already answers true in such a slot.
    if (std::exchange(m_closed, true))
        return;
    QDialog::done(result);
}

} // namespace tolvex
