/*
 * Builds the form for one day from five initial texts and reports the edited values through a
 * signal. The widgets hold the only working copy, so saveFields() reads whatever they show at that
 * moment. Cancel rejects the dialog and emits no saveRequested. Save emits it and leaves closing
 * to the receiver.
 */
#include "app/production/day_details_sheet.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvex {

DayDetailsSheet::DayDetailsSheet(const QString &initialLabel, const QString &initialDate,
                                 const QString &initialCallTime, const QString &initialAddress,
                                 const QString &initialNotes, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Day Details"_qs);
    setMinimumWidth(420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto *title = new QLabel(u"Day Details"_qs, this);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);

    // Created without a parent; addLayout() below hands it to the column, while the fields already
    // belong to the sheet.
    auto *form = new QFormLayout;
    labelField = new QLineEdit(initialLabel, this);
    form->addRow(u"Day label"_qs, labelField);
    auto *help = new QLabel(u"Empty label uses the default \u201CDay\u2009N\u201D."_qs, this);
    QFont helpFont = help->font();
    helpFont.setPointSizeF(helpFont.pointSizeF() * 0.85);
    help->setFont(helpFont);
    help->setForegroundRole(QPalette::PlaceholderText);
    form->addRow(QString(), help);
    dateField = new QLineEdit(initialDate, this);
    form->addRow(u"Date (e.g. Mon, Jun 23)"_qs, dateField);
    callTimeField = new QLineEdit(initialCallTime, this);
    form->addRow(u"Call time (e.g. 7:00 AM)"_qs, callTimeField);
    addressField = new QLineEdit(initialAddress, this);
    form->addRow(u"Shoot location / address"_qs, addressField);
    column->addLayout(form);

    auto *notesColumn = new QVBoxLayout;
    notesColumn->setSpacing(4);
    notesColumn->addWidget(new QLabel(u"Notes"_qs, this));
    notesField = new QPlainTextEdit(initialNotes, this);
    notesField->setPlaceholderText(u"Day notes\u2026"_qs);
    // Tab moves on to the next widget instead of putting a tab character into the notes.
    notesField->setTabChangesFocus(true);
    const int line = notesField->fontMetrics().lineSpacing();
    // Keeps the editor between two and six lines high, with 12 px extra: a line spacing of 16
    // gives 44 to 108 px. Longer notes scroll.
    notesField->setMinimumHeight(2 * line + 12);
    notesField->setMaximumHeight(6 * line + 12);
    notesColumn->addWidget(notesField);
    column->addLayout(notesColumn);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancelButton = new QPushButton(u"Cancel"_qs, this);
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Cancel would
    // become the button that Enter presses while it has the focus.
    cancelButton->setAutoDefault(false);
    saveButton = new QPushButton(u"Save"_qs, this);
    saveButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);

    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &DayDetailsSheet::saveFields);
    labelField->setFocus();
}

void DayDetailsSheet::saveFields()
{
    const QString label = labelField->text().trimmed();
    // A blank label goes out as nullopt, not as an empty string: "  Pickup " gives "Pickup", "   "
    // gives none. The optional is spelled out because nullopt and a QString have no common type
    // for the conditional.
    emit saveRequested(label.isEmpty() ? std::nullopt : std::optional<QString>(label), dateField->text().trimmed(),
                       callTimeField->text().trimmed(), addressField->text().trimmed(), notesField->toPlainText());
}

} // namespace tolvex
