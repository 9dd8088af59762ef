/*
 * Delays writing a text field's content until typing pauses, through a timer object hung under the
 * field as a child with a fixed name. Attaching creates that child; flushing, showing and the
 * waiting checks find it again by name, so a field that was never attached counts as having
 * nothing waiting. Each edit by the user restarts the timer, and whether it is running is the sole
 * record that a text is still unwritten.
 */
#include "app/kit/field_commit.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace tolvex::FieldCommit {

namespace {

constexpr const char *timerName = "tolvexFieldCommitTimer";
constexpr const char *syncingProperty = "tolvexFieldCommitSyncing";

/// Holds the field's waiting write: the pause timer and what to write when it runs out.
class Committer : public QObject
{
public:
    Committer(QObject *field, std::function<void()> commit) : QObject(field), m_commit(std::move(commit))
    {
        // committer() and flushWithin() search by this name; without it the child would not be
        // found and a flush would do nothing.
        setObjectName(QLatin1String(timerName));
        m_timer.setSingleShot(true);
        m_timer.setInterval(pauseMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { m_commit(); });
    }
    void restart() { m_timer.start(); }
    [[nodiscard]] bool isWaiting() const { return m_timer.isActive(); }
    void flush()
    {
        if (!m_timer.isActive())
            return;
        // Stopped before the write, so that a flush or show called from inside it finds nothing
        // waiting and the text is not written twice.
        m_timer.stop();
        // The write may rebuild the form and delete this committer: run a copy.
        const std::function<void()> commit = m_commit;
        commit();
    }

private:
    QTimer m_timer;
    std::function<void()> m_commit;
};

Committer *committer(const QObject *field)
{
    // Null when the field has no such child. Only direct children count, so a container never
    // answers for a field inside it.
    return dynamic_cast<Committer *>(field->findChild<QObject *>(QLatin1String(timerName), Qt::FindDirectChildrenOnly));
}

/// Commits a waiting text when the field loses focus.
class FocusOutFlush : public QObject
{
public:
    FocusOutFlush(QObject *parent, std::function<void()> flush) : QObject(parent), m_flush(std::move(flush)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_flush();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_flush;
};

void flushField(const QObject *field)
{
    if (Committer *waiting = committer(field))
        waiting->flush();
}

bool isWaiting(const QObject *field)
{
    const Committer *waiting = committer(field);
    return waiting && waiting->isWaiting();
}

} // namespace

void attach(QLineEdit *field, std::function<void(const QString &)> commit)
{
    auto *waiting = new Committer(field, [field, commit] { commit(field->text()); });
    // textEdited reports the user's edits but not setText, so showing a stored value starts no
    // write.
    QObject::connect(field, &QLineEdit::textEdited, waiting, [waiting] { waiting->restart(); });
    QObject::connect(field, &QLineEdit::editingFinished, field, [field] { flush(field); });
}

void attach(QPlainTextEdit *field, std::function<void(const QString &)> commit)
{
    auto *waiting = new Committer(field, [field, commit] { commit(field->toPlainText()); });
    // textChanged also fires for setPlainText, so show() marks its own change with a property and
    // that change is skipped here.
    QObject::connect(field, &QPlainTextEdit::textChanged, waiting, [field, waiting] {
        if (!field->property(syncingProperty).toBool())
            waiting->restart();
    });
    // QPlainTextEdit has no editingFinished signal, so a filter watches for the focus leaving
    // instead.
    field->installEventFilter(new FocusOutFlush(field, [field] { flush(field); }));
}

bool isAttached(const QObject *field)
{
    return field && committer(field) != nullptr;
}

void flush(QLineEdit *field)
{
    flushField(field);
}

void flush(QPlainTextEdit *field)
{
    flushField(field);
}

void flushWithin(const QObject *root)
{
    if (!root)
        return;
    // Collected first: a write may rebuild the form and delete other fields' committers.
    QList<QPointer<Committer>> waiting;
    for (QObject *child : root->findChildren<QObject *>(QLatin1String(timerName))) {
        if (auto *committer = dynamic_cast<Committer *>(child); committer && committer->isWaiting())
            waiting << committer;
    }
    for (const QPointer<Committer> &committer : waiting) {
        if (committer)
            committer->flush();
    }
}

void show(QLineEdit *field, const QString &value)
{
    if (isWaiting(field) || field->text() == value)
        return;
    field->setText(value);
}

void show(QLineEdit *field, const QString &value, const std::function<bool(const QString &)> &readsAsStored)
{
    // With 5 stored and " 5 " typed, a check that ignores blanks leaves the typed text and the
    // cursor alone.
    if (readsAsStored(field->text()))
        return;
    show(field, value);
}

void show(QPlainTextEdit *field, const QString &value)
{
    if (isWaiting(field) || field->toPlainText() == value)
        return;
    field->setProperty(syncingProperty, true);
    field->setPlainText(value);
    field->setProperty(syncingProperty, false);
}

} // namespace tolvex::FieldCommit
