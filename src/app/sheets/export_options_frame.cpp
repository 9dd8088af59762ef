/*
 * Builds the common shell of an export options dialog: a centred title and script name, an empty
 * body and a footer with two buttons, separated by lines. The caller gets the pieces back in a
 * struct and fills the body with its own options. Cancel is already wired to reject the dialog,
 * while the export button is returned unconnected.
 */
#include "app/sheets/export_options_frame.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// Sets both the dialog's fixed width and the room for the script name, so the two stay in step:
// 480 - 2 * 20 leaves 440.
constexpr int sheetWidth = 480;
constexpr int sheetMargin = 20;

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    return line;
}

} // namespace

QLabel *secondaryLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    // Keeps a name containing tags from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void showScriptName(QLabel *label, const QString &scriptName)
{
    // The sheet is fixed in width, so a long title would be cut off at both edges of the centred
    // line; it ends in "…" inside the margins instead, whole in the tooltip.
    const int room = sheetWidth - 2 * sheetMargin;
    const QString shown = label->fontMetrics().elidedText(scriptName, Qt::ElideRight, room);
    label->setText(shown);
    // A name that fits clears the tooltip, so a longer name shown earlier leaves none behind.
    label->setToolTip(shown == scriptName ? QString() : scriptName);
}

ExportOptionsFrame buildExportOptionsFrame(QDialog *dialog, const QString &title, const QString &scriptName)
{
    ExportOptionsFrame frame;
    dialog->setWindowTitle(title);
    dialog->setFixedWidth(sheetWidth);
    // Installs itself as the dialog's layout, so the dialog must not have one yet.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(0, 14, 0, 14);
    header->setSpacing(2);
    auto *heading = new QLabel(title, dialog);
    QFont headline = heading->font();
    headline.setBold(true);
    heading->setFont(headline);
    header->addWidget(heading, 0, Qt::AlignHCenter);
    frame.scriptName = secondaryLabel(QString(), dialog);
    header->addWidget(frame.scriptName, 0, Qt::AlignHCenter);
    showScriptName(frame.scriptName, scriptName);
    layout->addLayout(header);
    layout->addWidget(divider(dialog));

    frame.body = new QVBoxLayout;
    frame.body->setContentsMargins(sheetMargin, sheetMargin, sheetMargin, sheetMargin);
    frame.body->setSpacing(16);
    // Placed now, still empty, so that widgets added later land between the two dividers.
    layout->addLayout(frame.body);
    layout->addWidget(divider(dialog));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addStretch();
    frame.cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    frame.cancel->setObjectName(QStringLiteral("cancelButton"));
    // Otherwise Cancel would become the default button when focused, and Return would press it.
    frame.cancel->setAutoDefault(false);
    QObject::connect(frame.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    footer->addWidget(frame.cancel);
    frame.exportButton = new QPushButton(QStringLiteral("Export…"), dialog);
    frame.exportButton->setObjectName(QStringLiteral("exportButton"));
    frame.exportButton->setDefault(true);
    footer->addWidget(frame.exportButton);
    layout->addLayout(footer);
    return frame;
}

} // namespace tolvex
