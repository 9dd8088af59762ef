/*
 * Shows the state of the recovery copies, driven by two signals of the document's autosaver.
 * `install` places a hidden notice at the top of the window and connects it through `follow`; from
 * then on a failed copy brings up the orange message and a restored one the green. Each message
 * sets the text, the tooltip and the dismiss button anew, so nothing is left over from the one
 * before.
 */
#include "app/window/recovery_notice.h"

#include "app/document/autosaver.h"
#include "app/document/document_controller.h"
#include "app/kit/app_theme.h"
#include "app/kit/symbol_icon.h"
#include "app/window/document_window.h"

#include <QBoxLayout>
#include <QToolButton>

namespace tolvex {

RecoveryNotice *RecoveryNotice::install(DocumentWindow &window)
{
    auto *notice = new RecoveryNotice(window.centralWidget());
    if (auto *column = qobject_cast<QBoxLayout *>(window.centralWidget()->layout()))
        column->insertWidget(0, notice);
    // The autosaver is looked up once, at this point. If there is none, the notice stays in place,
    // hidden.
    notice->follow(DocumentController::autosaverOf(window.document()));
    return notice;
}

RecoveryNotice::RecoveryNotice(QWidget *parent)
    : BannerStrip(parent)
{
    setObjectName(QStringLiteral("recoveryNotice"));
    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(QStringLiteral("dismiss"));
    m_dismiss->setAutoRaise(true);
    m_dismiss->setIcon(symbolIcon(Symbol::xmarkCircle, QPalette::PlaceholderText));
    m_dismiss->setToolTip(tr("Dismiss"));
    m_dismiss->setAccessibleName(tr("Dismiss"));
    row()->addWidget(m_dismiss);
    // Dismissing only hides the notice, so the next signal can show it again.
    connect(m_dismiss, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

void RecoveryNotice::follow(Autosaver *autosaver)
{
    if (!autosaver)
        return;
    connect(autosaver, &Autosaver::copyFailed, this, &RecoveryNotice::showFailure);
    connect(autosaver, &Autosaver::copyRestored, this, &RecoveryNotice::showRestored);
}

// The cause is the text after the last ": ", so "/tmp/a: No space left on device" gives "No space
// left on device". A reason without that separator is used whole.
void RecoveryNotice::showFailure(const QString &reason)
{
    // The system's own words for the cause come last in the message ("…: No space left on
    // device"); the path before them is no help here.
    QString cause = reason.section(QStringLiteral(": "), -1).trimmed();
    if (cause.compare(QLatin1String("Unknown error"), Qt::CaseInsensitive) == 0)
        cause.clear();   // says nothing the sentence does not

    const QColor orange = ThemeColors::statusOrange();
    // The cause is put in brackets before the full stop, and an empty one leaves no empty brackets
    // behind.
    setContent(Symbol::warning, orange,
               tr("Crash protection is off: the recovery copy of this document could not be written%1. "
                  "Save the document, or make room on the disk; Tolvex keeps trying.")
                   .arg(cause.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cause)),
               orange);
    // The full reason, path included, stays readable as the tooltip.
    setToolTip(reason);
    m_dismiss->hide();   // this one stays while it is true
    show();
}

void RecoveryNotice::showRestored()
{
    const QColor green = ThemeColors::statusGreen();
    setContent(Symbol::ok, green, tr("Crash protection is back on: the recovery copy is written again."),
               green);
    // Without this the reason for the earlier failure would still appear over the good news.
    setToolTip(QString());
    // Brings back the button that `showFailure` hid, since this message may be closed.
    m_dismiss->show();
    show();
}

} // namespace tolvex
