// Scripted answers to every question, with the notices shown as a person sees them: real
// windows on screen, which the tests find, read and close as a writer does.
#pragma once

#include "app/dialogs/dialog_prompts.h"
#include "app/dialogs/notice_board.h"

#include "app_test_support.h"

#include <QMessageBox>
#include <QPushButton>

namespace tolvex::testing {

class RealNotices : public ScriptedPrompts
{
public:
    /// Recorded as an alert is, then shown as the application shows it.
    void showNotice(const Notice &notice) override
    {
        errors << notice.message;
        errorDetails << notice.details;
        DialogPrompts().showNotice(notice);
    }
    void withdrawSaveFailures(const Document *document, const QString &path) override
    {
        DialogPrompts().withdrawSaveFailures(document, path);
    }
};

/// As RealNotices, with every alert that would take the keyboard counted: a failure that should
/// come as a notice is caught coming as an alert.
class AlertCountingNotices : public RealNotices
{
public:
    int modalAlerts = 0;

    void showError(const QString &message, const QString &details) override
    {
        ++modalAlerts;
        ScriptedPrompts::showError(message, details);
    }
};

/// The notices on screen, the oldest first.
inline QList<QMessageBox *> shownNotices()
{
    return NoticeBoard::instance().shown();
}

/// The one notice on screen, or null when none (or more than one) is shown.
inline QMessageBox *shownNotice()
{
    const QList<QMessageBox *> notices = shownNotices();
    return notices.size() == 1 ? notices.front() : nullptr;
}

/// Closes every notice, as the writer does with each one's button.
inline void closeNotices()
{
    for (QMessageBox *notice : shownNotices())
        notice->button(QMessageBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tolvex::testing
