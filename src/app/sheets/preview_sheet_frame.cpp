/*
 * Builds a dialog with a header row over a divider, leaving m_layout open for content below, and
 * carries out saving a copy. saveCopy() asks for a path, passes it to the caller's write function
 * and shows an error if that fails. Done and a successful save both end in the dismissed signal;
 * nothing here closes the dialog itself.
 */
#include "app/sheets/preview_sheet_frame.h"

#include "app/document/user_prompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvex {

PreviewSheetFrame::PreviewSheetFrame(const QString &title, const Size &size, UserPrompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_title(title)
    , m_prompts(prompts)
{
    setWindowTitle(title);
    setMinimumSize(size.minimum);
    resize(size.initial);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_header = new QHBoxLayout;
    m_header->setContentsMargins(12, 12, 12, 12);
    m_header->setSpacing(12);
    auto *heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("reportTitle"));
    heading->setTextFormat(Qt::PlainText);
    QFont headline = heading->font();
    headline.setBold(true);
    heading->setFont(headline);
    // The title is measured with the heading's own metrics, so the bold font has to be set first.
    // The tooltip keeps the full title.
    heading->setText(heading->fontMetrics().elidedText(title, Qt::ElideMiddle, size.titleWidth));
    heading->setToolTip(title);
    m_header->addWidget(heading);
    m_header->addStretch();
    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(QStringLiteral("doneButton"));
    // Keeps Return pressed elsewhere in the dialog from triggering Done.
    m_done->setAutoDefault(false);
    connect(m_done, &QPushButton::clicked, this, &PreviewSheetFrame::dismissed);
    m_header->addWidget(m_done);
    m_layout->addLayout(m_header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    m_layout->addWidget(divider);
}

void PreviewSheetFrame::addHeaderButton(QPushButton *button)
{
    button->setParent(this);
    // Inserting at Done's current index keeps Done last and the added buttons in call order: the
    // first goes in at 2 and moves Done to 3, where the next one goes.
    m_header->insertWidget(m_header->indexOf(m_done), button);
}

std::optional<QString> PreviewSheetFrame::chooseCopyPath(const QString &suggestedName, const QString &extension,
                                                         const QString &typeName)
{
    const std::optional<ExportChoice> choice = m_prompts.chooseExportLocation(
        {QStringLiteral("Export ") + m_title, suggestedName, extension, typeName, {}, false, {}});
    if (!choice)
        return std::nullopt;
    return choice->path;
}

QString PreviewSheetFrame::copyFailure(const QString &kind, const QString &path) const
{
    // The three-argument arg() fills all the markers in one pass, so a percent sign and digit
    // within the title or path stay as they are.
    return QStringLiteral("Could not write the %1 %2 to %3.").arg(m_title, kind, path);
}

bool PreviewSheetFrame::saveCopy(const QString &suggestedName, const QString &extension, const QString &typeName,
                                 const QString &kind, const std::function<bool(const QString &path)> &write)
{
    const std::optional<QString> path = chooseCopyPath(suggestedName, extension, typeName);
    // Cancelling the prompt returns false without a message, so the result alone does not tell it
    // from a failed write.
    if (!path)
        return false;
    if (!write(*path)) {
        m_prompts.showError(copyFailure(kind, *path));
        return false;
    }
    emit dismissed();
    return true;
}

} // namespace tolvex
