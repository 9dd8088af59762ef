// The editor's text view: key and mouse events counted as the writer's own, the undo keys
// passed on to the menu, Tab and Return offered to the editor first.
#include "app/write/fountain_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace tolvex {

namespace {

class UserEventScope
{
public:
    explicit UserEventScope(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~UserEventScope() { --m_depth; }
    UserEventScope(const UserEventScope &) = delete;
    UserEventScope &operator=(const UserEventScope &) = delete;

private:
    int &m_depth;
};

} // namespace

FountainTextView::FountainTextView(QWidget *parent)
    : QTextEdit(parent)
{
    // The viewport measures the same as its window, only at greater cost: the layout asks for
    // the resolution for every line an edit moves below it.
    document()->documentLayout()->setPaintDevice(&m_layoutMetrics);
}

FountainTextView::~FountainTextView()
{
    // The document outlives this view's members for a moment: it is the text edit's to delete.
    document()->documentLayout()->setPaintDevice(viewport());
}

bool FountainTextView::event(QEvent *event)
{
    // Undo belongs to the document: the undo keys go to the menu, not to the view.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
            event->ignore();
            return false;
        }
    }
    return QTextEdit::event(event);
}

void FountainTextView::keyPressEvent(QKeyEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Tab) {
        bool handled = false;
        emit tabPressed(&handled);
        event->accept();
        return;   // Tab never inserts a tab character
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        bool handled = false;
        emit returnPressed(&handled);
        if (handled) {
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void FountainTextView::mousePressEvent(QMouseEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    QTextEdit::mousePressEvent(event);
}

void FountainTextView::mouseReleaseEvent(QMouseEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    QTextEdit::mouseReleaseEvent(event);
}

void FountainTextView::mouseMoveEvent(QMouseEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    QTextEdit::mouseMoveEvent(event);
}

void FountainTextView::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText()) {
        // The script as the paste or drop would leave it, the selection replaced by the text.
        const QTextCursor cursor = textCursor();
        QString after = scriptText();
        const qsizetype start = std::clamp<qsizetype>(cursor.selectionStart(), 0, after.size());
        const qsizetype end = std::clamp<qsizetype>(cursor.selectionEnd(), start, after.size());
        after.replace(start, end - start, source->text());
        bool refused = false;
        emit insertAsked(after, &refused);
        if (refused)
            return;
    }
    QTextEdit::insertFromMimeData(source);
}

} // namespace tolvex
