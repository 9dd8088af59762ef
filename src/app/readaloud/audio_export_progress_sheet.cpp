/*
 * Shows how far an audio export has got and passes on the wish to cancel it. Progress enters
 * through setProgress, which moves the bar and rewrites the percentage. Cancel and Control-Escape
 * only emit cancelRequested and leave the sheet open. The reject override does nothing until
 * finish has set its flag, so the owner has to call finish to end the sheet.
 */
#include "app/readaloud/audio_export_progress_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tolvex {

// The casts keep the division out of whole numbers: 1 of 4 gives 0.25, not 0. A total of 0 or less
// gives 0 and is never divided by.
double TTSExportProgress::fraction() const
{
    return total < 1 ? 0.0 : double(step) / double(total);
}

QString TTSExportProgress::label() const
{
    // The fraction in floating point first, then × 100 rounded down: 29 of 100 shows 28.
    return QString::number(int(std::floor(fraction() * 100))) + QStringLiteral("% complete");
}

TTSExportProgressSheet::TTSExportProgressSheet(TTSExportProgress progress, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Exporting Audio"));
    setFixedWidth(340);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *title = new QLabel(QStringLiteral("Exporting Audio"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    column->addWidget(title, 0, Qt::AlignHCenter);

    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(280);
    column->addWidget(m_bar, 0, Qt::AlignHCenter);

    m_percent = new QLabel(this);
    m_percent->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_percent, 0, Qt::AlignHCenter);

    auto *note = new QLabel(QStringLiteral("Each character reads in their assigned voice. A line that mixes languages "
                                           "(e.g. Irish or Portuguese) is read in that one voice, so the non-English "
                                           "words may be mispronounced."),
                            this);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter);
    note->setFixedWidth(280);
    note->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(note, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // Cancel.
    m_cancel->setAutoDefault(false);
    row->addWidget(m_cancel);
    column->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, &TTSExportProgressSheet::cancelRequested);

    setProgress(progress);
}

void TTSExportProgressSheet::setProgress(TTSExportProgress progress)
{
    // The bar rounds to the nearest thousandth while the label rounds down: 2 of 3 sets the bar to
    // 667 and reads "66% complete".
    m_bar->setValue(int(std::lround(progress.fraction() * 1000)));
    m_percent->setText(progress.label());
}

QString TTSExportProgressSheet::percentText() const { return m_percent->text(); }

void TTSExportProgressSheet::finish()
{
    // Calls the base reject directly to get past the override. The dialog's result is Rejected
    // even after a successful export, so it says nothing about how the export ended.
    m_finishing = true;
    QDialog::reject();
}

void TTSExportProgressSheet::keyPressEvent(QKeyEvent *event)
{
    // Control-Escape is the Cancel button's key; Escape alone does not dismiss the export.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::ControlModifier) {
        emit cancelRequested();
        return;
    }
    // Plain Escape ends up in reject through the base class, where the override stops it.
    QDialog::keyPressEvent(event);
}

void TTSExportProgressSheet::reject()
{
    if (m_finishing)
        QDialog::reject();
}

} // namespace tolvex
