// The sheet in which one shoot day's label, date, call time, address and notes are edited.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tolvex {

/// Edits local copies only; nothing reaches the schedule before Save. Every value is free text.
class DayDetailsSheet : public QDialog
{
    Q_OBJECT

public:
    DayDetailsSheet(const QString &initialLabel, const QString &initialDate, const QString &initialCallTime,
                    const QString &initialAddress, const QString &initialNotes, QWidget *parent = nullptr);

    QLineEdit *labelField = nullptr;
    QLineEdit *dateField = nullptr;
    QLineEdit *callTimeField = nullptr;
    QLineEdit *addressField = nullptr;
    QPlainTextEdit *notesField = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *cancelButton = nullptr;

    /// Save: the label trimmed of white space and line breaks (none when blank), the date, call
    /// time and address trimmed the same way, the notes exactly as typed. The sheet stays open;
    /// the owner closes it.
    void saveFields();

signals:
    void saveRequested(const std::optional<QString> &label, const QString &date, const QString &callTime,
                       const QString &address, const QString &notes);
};

} // namespace tolvex
