// The frame the export-options sheets share: a fixed-width dialog with the centred title over the
// script's name, a divider, the column the options go in, a divider, and Cancel and "Export…".
#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tolvex {

/// A dimmed label that shows its text as typed.
[[nodiscard]] QLabel *secondaryLabel(const QString &text, QWidget *parent);

struct ExportOptionsFrame
{
    QVBoxLayout *body = nullptr;          ///< the options, between the two dividers
    QLabel *scriptName = nullptr;         ///< under the title
    QPushButton *cancel = nullptr;        ///< rejects the dialog
    QPushButton *exportButton = nullptr;  ///< the default button; the sheet connects it
};

/// Shows the script's name under the title on one line, ending in "…" where the sheet's
/// margins end; call again after changing the label's font.
void showScriptName(QLabel *label, const QString &scriptName);

/// Lays `dialog` out as an export-options sheet.
ExportOptionsFrame buildExportOptionsFrame(QDialog *dialog, const QString &title, const QString &scriptName);

} // namespace tolvex
