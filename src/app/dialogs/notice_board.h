// The notices on screen: what a save has to tell that asks nothing. Each is a window of its own
// that takes no keyboard, named after the document it speaks of, and kept until the writer
// closes it, also past its document's window and past a quit.
#pragma once

#include "app/document/user_prompts.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QMessageBox;
class QWidget;

namespace tolvex {

class NoticeBoard : public QObject
{
    Q_OBJECT

public:
    static NoticeBoard &instance();

    /// The windows showing the document `about` (a Document), for a notice about it to stand over.
    using WindowsShowing = std::function<QList<QWidget *>(const QObject *about)>;
    /// Told once by the windows' side; until then a notice stands over the active window.
    void setWindowsShowing(WindowsShowing windowsShowing) { m_windowsShowing = std::move(windowsShowing); }

    /// Shows `notice` over the active window without taking the keyboard; a notice about a
    /// document stands over that document's window instead when the active window shows another
    /// (the writer went there while a save ran): kept above it, out of the other's way. A notice about the
    /// same document still on screen says the new words in its place (the lines of both when they
    /// tell the same thing, see NoticeText::merged) rather than leaving one under the other;
    /// notices about other documents stand apart, each in sight, and each title says how many
    /// there are. A notice whose window closes, or whose document closes, stays, titled with
    /// its document's name: while one is up the application does not end by itself.
    QMessageBox *show(const Notice &notice);
    /// Closes the notice about `about` whose words last until it is saved under the name of
    /// `path` (Notice::untilSavedAs), as its document has just been.
    void withdrawUntilSavedAs(const QObject *about, const QString &path);

    /// Closes the notices on screen that go with the session (a reading nobody could hear, an
    /// export that failed): Tolvex is quitting, and nothing they say is true once it has.
    void closePassing();

    /// The notices on screen, the oldest first.
    [[nodiscard]] QList<QMessageBox *> shown() const;
    /// What the notices on screen say, the oldest first, each with the name of its document and
    /// whether it is kept for the next start.
    [[nodiscard]] QList<Notice> unread() const;
    [[nodiscard]] static bool isNotice(const QWidget *widget);

private:
    struct Entry
    {
        QPointer<QMessageBox> box;
        const QObject *about = nullptr;   ///< the document, while it is open
        QString subject;                 ///< its name, kept once it has closed
        bool closed = false;
        QString untilSavedAs;
        bool keptForNextStart = false;
    };

    NoticeBoard() = default;
    /// The notice's window is no longer there to speak of: it stands on its own.
    void standAlone(QMessageBox *box);
    void retitle();
    void place(QMessageBox *box, QWidget *over);
    /// Keeps `box` above `over` while that window is there, the keys it is handed going there.
    void standOver(QMessageBox *box, QWidget *over);
    /// A notice shown while no window has the keyboard stands over the first window that takes it.
    void standOverTheFirstWindowActive(QMessageBox *box);
    /// A notice standing over a window behind the active one stays under the active one.
    void keepUnder(QMessageBox *box, QWidget *active);
    /// The window a notice about `about` stands over: the active one, unless that shows another
    /// document and one shows `about`.
    [[nodiscard]] QWidget *windowToStandOver(const QObject *about) const;
    Entry *entryOf(const QObject *about);
    Entry *entryOf(const QMessageBox *box);

    QList<Entry> m_entries;
    WindowsShowing m_windowsShowing;
};

} // namespace tolvex
