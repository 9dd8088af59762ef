#include "app/dialogs/notice_board.h"

#include "app/dialogs/message_box_words.h"
#include "app/dialogs/notice_text.h"
#include "app/document/document.h"
#include "app/kit/keys_typed_ahead.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace tolvex {

namespace {

constexpr char noticeName[] = "notice";

/// Leaves the keyboard where the writer was typing when a platform activates a notice anyway (one
/// that activates every window shown, a click on it): the keys it is handed go on to that window,
/// so that they reach the script and none closes the notice unread, and the keyboard goes back
/// there once the activations already on their way have come (the writer going to another window
/// meanwhile goes there). That is the window the notice stands over, unless the writer was typing
/// in another script's window as it came: the notice then stands over its own script's window,
/// out of sight, and the keys belong to the script typed in.
class KeyboardStaysBelow : public QObject
{
public:
    KeyboardStaysBelow(QWidget *notice, QWidget *below) : QObject(notice), m_notice(notice), m_below(below)
    {
        followTheWindowTypedIn();
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { followTheWindowTypedIn(); });
    }

    void setBelow(QWidget *below) { m_below = below; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QWidget *keys = windowForTheKeys();
        switch (event->type()) {
        case QEvent::WindowActivate:
            QTimer::singleShot(0, this, [this] {
                QWidget *back = windowForTheKeys();
                if (QApplication::activeWindow() == m_notice && back)
                    back->activateWindow();
            });
            break;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // With no window below (one shown at the start, before any window of the launch was
            // active, or one whose window has gone) the keys go nowhere: a space or a Return
            // would press its button, and Escape close it, unread.
            if (keys)
                QCoreApplication::sendEvent(keys->focusWidget() ? keys->focusWidget() : keys, event);
            return true;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void followTheWindowTypedIn()
    {
        QWidget *active = QApplication::activeWindow();
        // A sheet or a question counts as the window it asks in: the keys go where they went.
        if (active && active != m_notice && !NoticeBoard::isNotice(active))
            m_typedIn = active;
    }
    [[nodiscard]] QWidget *windowForTheKeys() const
    {
        if (m_typedIn && m_typedIn->isVisible())
            return m_typedIn;
        return m_below && m_below->isVisible() ? m_below.data() : nullptr;
    }

    QWidget *m_notice;
    QPointer<QWidget> m_below;
    QPointer<QWidget> m_typedIn;   ///< the last window but a notice that had the keyboard
};

/// Runs `gone` as the window a notice was shown over is hidden, before the application asks
/// whether that was its last window.
class WindowGoing : public QObject
{
public:
    WindowGoing(QWidget *notice, std::function<void()> gone) : QObject(notice), m_gone(std::move(gone)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_gone();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_gone;
};

} // namespace

NoticeBoard &NoticeBoard::instance()
{
    static NoticeBoard *board = [] {
        auto *made = new NoticeBoard;
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return *board;
}

bool NoticeBoard::isNotice(const QWidget *widget)
{
    return qobject_cast<const QMessageBox *>(widget) && widget->objectName() == QLatin1String(noticeName);
}

QList<QMessageBox *> NoticeBoard::shown() const
{
    QList<QMessageBox *> boxes;
    for (const Entry &entry : m_entries) {
        if (entry.box && entry.box->isVisible())
            boxes << entry.box;
    }
    return boxes;
}

void NoticeBoard::closePassing()
{
    QList<QPointer<QMessageBox>> passing;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.box && entry.box->isVisible() && !entry.keptForNextStart)
            passing << entry.box;
    }
    for (const QPointer<QMessageBox> &box : std::as_const(passing)) {
        if (box)
            box->close();
    }
}

QList<Notice> NoticeBoard::unread() const
{
    QList<Notice> notices;
    for (const Entry &entry : m_entries) {
        if (entry.box && entry.box->isVisible())
            notices << Notice{entry.box->text(), entry.box->informativeText(), nullptr, {}, entry.subject,
                              entry.keptForNextStart};
    }
    return notices;
}

NoticeBoard::Entry *NoticeBoard::entryOf(const QObject *about)
{
    for (Entry &entry : m_entries) {
        if (entry.about == about && entry.box && entry.box->isVisible())
            return &entry;
    }
    return nullptr;
}

NoticeBoard::Entry *NoticeBoard::entryOf(const QMessageBox *box)
{
    for (Entry &entry : m_entries) {
        if (entry.box == box)
            return &entry;
    }
    return nullptr;
}

QMessageBox *NoticeBoard::show(const Notice &notice)
{
    if (Entry *entry = notice.about ? entryOf(notice.about) : nullptr) {
        // What the earlier notice said of a file the later one speaks of again is no longer
        // true: it is replaced where it stands, and the notice stays where the writer saw it.
        QMessageBox *box = entry->box;
        const bool sameKind = box->text() == notice.message;
        box->setText(notice.message);
        box->setInformativeText(sameKind ? NoticeText::merged(box->informativeText(), notice.details)
                                         : notice.details);
        showWordsAsWritten(*box);
        entry->untilSavedAs = notice.untilSavedAs;
        // Merged, it still says what the earlier one did; replaced, only what the later one does.
        entry->keptForNextStart = notice.keptForNextStart || (sameKind && entry->keptForNextStart);
        box->adjustSize();
        // Raised over another document's window, it would stand there, its own window under both.
        if (windowToStandOver(notice.about) == QApplication::activeWindow())
            box->raise();
        return box;
    }

    // Not modal and not activated: the window under it keeps the keyboard, so a writer typing on
    // after Ctrl+S loses no key to it and no space or Return presses its button unseen.
    auto *box = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), notice.message,
                                QMessageBox::Ok);
    box->setObjectName(QLatin1String(noticeName));
    box->setInformativeText(notice.details);
    showWordsAsWritten(*box);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    box->button(QMessageBox::Ok)->setFocusPolicy(Qt::NoFocus);
    QWidget *over = windowToStandOver(notice.about);
    box->installEventFilter(new KeyboardStaysBelow(box, nullptr));
    if (over)
        standOver(box, over);
    else
        standOverTheFirstWindowActive(box);

    Entry entry{box, notice.about, notice.subject, false, notice.untilSavedAs, notice.keptForNextStart};
    if (const auto *document = qobject_cast<const Document *>(notice.about)) {
        entry.subject = document->displayName();
        connect(document, &Document::displayNameChanged, box, [this, box, document] {
            if (Entry *named = entryOf(box))
                named->subject = document->displayName();
            retitle();
        });
        connect(document, &QObject::destroyed, box, [this, box] {
            if (Entry *closed = entryOf(box)) {
                closed->about = nullptr;
                closed->closed = true;
            }
            standAlone(box);
            retitle();
        });
    }
    const auto forget = [this, box] {
        m_entries.removeIf([box](const Entry &entry) { return !entry.box || entry.box == box; });
        retitle();
    };
    connect(box, &QDialog::finished, this, forget);
    connect(box, &QObject::destroyed, this, forget);
    m_entries.append(entry);
    box->show();
    retitle();
    place(box, over);
    QWidget *active = QApplication::activeWindow();
    if (over && active && active != over && !isNotice(active))
        keepUnder(box, active);
    return box;
}

void NoticeBoard::keepUnder(QMessageBox *box, QWidget *active)
{
    // A window manager may put every window it maps on top, this one over the window being typed
    // in as well as over its own, behind: once it is there, the window typed in goes back on top.
    class AboveOnceMapped : public QObject
    {
    public:
        AboveOnceMapped(QObject *parent, QWidget *active) : QObject(parent), m_active(active) {}

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Expose) {
                if (m_active && m_active->isVisible() && m_active == QApplication::activeWindow())
                    m_active->raise();
                deleteLater();
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        QPointer<QWidget> m_active;
    };
    if (QWindow *window = box->windowHandle())
        window->installEventFilter(new AboveOnceMapped(box, active));
}

void NoticeBoard::standOver(QMessageBox *box, QWidget *over)
{
    // Kept above the window it speaks of while that window is there; on its own after.
    for (QObject *child : box->children()) {
        if (auto *keyboard = dynamic_cast<KeyboardStaysBelow *>(child))
            keyboard->setBelow(over);
    }
    box->winId();
    box->windowHandle()->setTransientParent(over->windowHandle());
    over->installEventFilter(new WindowGoing(box, [this, box] { standAlone(box); }));
}

void NoticeBoard::standOverTheFirstWindowActive(QMessageBox *box)
{
    // Shown as Tolvex starts, before the window the start brings up (the Start window, the
    // script's) has the keyboard, the notice stood on its own, and that window came up over it
    // and hid it: it goes over the first window other than a question to take the keyboard.
    auto *waiting = new QObject(box);
    connect(qApp, &QGuiApplication::focusWindowChanged, waiting, [this, box, waiting] {
        const Entry *entry = entryOf(box);
        QWidget *over = entry ? windowToStandOver(entry->about) : nullptr;
        if (!over || over->windowType() != Qt::Window || !box->isVisible())
            return;
        waiting->deleteLater();
        standOver(box, over);
        place(box, over);
        // An X11 window manager reads which window a notice stands over only as it is mapped.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            box->hide();
            box->show();
        }
        box->raise();
    });
}

QWidget *NoticeBoard::windowToStandOver(const QObject *about) const
{
    QWidget *active = QApplication::activeWindow();
    if (active && isNotice(active))
        active = nullptr;
    // A question answered and kept up only until the keyboard settles goes in a moment: a
    // notice over it was left on its own under the window the answer opened.
    while (active && KeysTypedAhead::isAnsweredQuestion(active))
        active = active->parentWidget() ? active->parentWidget()->window() : nullptr;
    if (!about || !m_windowsShowing)
        return active;
    const QList<QWidget *> showing = m_windowsShowing(about);
    if (showing.isEmpty())
        return active;
    // A sheet or question of the document's own window counts as that window.
    for (QWidget *window = active; window; window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (showing.contains(window))
            return active;
    }
    // The writer went to another document's window while this one's save ran: over that window,
    // the notice hid the script typed in there and spoke of a document not in sight.
    return showing.front();
}

void NoticeBoard::withdrawUntilSavedAs(const QObject *about, const QString &path)
{
    // A save failure left up after the save that followed went through told the writer the work
    // was not on disk when it was. The notice names the file by its name alone, so a save under
    // that name in another folder answers it too; a failed Save As to another name stays true.
    Entry *entry = about ? entryOf(about) : nullptr;
    if (entry && !entry->untilSavedAs.isEmpty()
        && QFileInfo(entry->untilSavedAs).fileName() == QFileInfo(path).fileName())
        entry->box->close();
}

void NoticeBoard::standAlone(QMessageBox *box)
{
    // A notice above a window that is gone would go with it, and the application would end
    // with the window, taking the notice unread: standing alone, it keeps the application
    // until the writer closes it.
    if (QWindow *window = box->windowHandle())
        window->setTransientParent(nullptr);
}

void NoticeBoard::retitle()
{
    const QList<QMessageBox *> boxes = shown();
    const QString application = QApplication::applicationDisplayName();
    for (const Entry &entry : std::as_const(m_entries)) {
        if (!entry.box)
            continue;
        QString subject = entry.subject;
        if (!subject.isEmpty() && entry.closed)
            subject = tr("%1 (closed)").arg(subject);
        const qsizetype index = boxes.indexOf(entry.box);
        if (boxes.size() > 1 && index >= 0) {
            const QString place = QString::number(index + 1);
            const QString count = QString::number(boxes.size());
            subject = subject.isEmpty() ? tr("Notice %1 of %2").arg(place, count)
                                        : tr("%1 (notice %2 of %3)").arg(subject, place, count);
        }
        // The application's name goes last: the window system adds it to a title that does not
        // end with it, and the notice would name Tolvex twice.
        entry.box->setWindowTitle(subject.isEmpty() ? application
                                                    : QStringLiteral("%1 \u2014 %2").arg(subject, application));
    }
}

void NoticeBoard::place(QMessageBox *box, QWidget *over)
{
    QRect anchor;
    if (over && over->isVisible())
        anchor = over->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        anchor = screen->availableGeometry();
    if (!anchor.isValid())
        return;
    // Each notice already up moves the next one down and along by a title bar: every notice
    // stays in sight, none wholly under another.
    const int step = std::max(32, box->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8);
    const qsizetype others = shown().size() - 1;
    QPoint topLeft = anchor.center() - QPoint(box->width() / 2, box->height() / 2);
    topLeft += QPoint(step, step) * int(std::max<qsizetype>(0, others));
    box->move(topLeft);
}

} // namespace tolvex
