// The editor's text view: key and mouse events counted as the writer's own, the undo keys
// passed on to the menu, Tab and Return offered to the editor first.
#include "app/write/fountain_text_view.h"

#include "app/write/in_place_line_layout.h"
#include "app/write/script_line_break.h"
#include "app/write/shown_text.h"

#include <QAbstractTextDocumentLayout>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTextBlock>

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

/// What `key` does to the text when the view acts on it.
RefusedChange::Kind changeOfKey(const QKeyEvent &key)
{
    if (key.matches(QKeySequence::Cut))
        return RefusedChange::Kind::cut;
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete || key.matches(QKeySequence::DeleteEndOfLine)
        || key.matches(QKeySequence::DeleteCompleteLine))
        return RefusedChange::Kind::deletion;
    return RefusedChange::Kind::insertion;
}

/// Whether `at` falls between the "\r" and the "\n" of one of `script`'s Windows line ends.
bool splitsWindowsLineEnd(const QString &script, qsizetype at)
{
    return at > 0 && at < script.size() && script.at(at - 1) == u'\r' && script.at(at) == u'\n';
}

/// `at`, or the place before the line end's "\r" when it falls between that and its "\n".
qsizetype offWindowsLineEnd(const QString &script, qsizetype at)
{
    return splitsWindowsLineEnd(script, at) ? at - 1 : at;
}

} // namespace

FountainTextView::FountainTextView(QWidget *parent)
    : QTextEdit(parent)
{
    document()->setDocumentLayout(new InPlaceLineLayout(document()));
    // The viewport measures the same as its window, only at greater cost: the layout asks for
    // the resolution for every line an edit moves below it.
    document()->documentLayout()->setPaintDevice(&m_layoutMetrics);
}

FountainTextView::~FountainTextView()
{
    // The document outlives this view's members for a moment: it is the text edit's to delete.
    document()->documentLayout()->setPaintDevice(viewport());
}

void FountainTextView::resizeEvent(QResizeEvent *event)
{
    // A resize made while the view is hidden (its height following an edit made from another
    // tab) reaches it when it is shown again with no size before it. Qt takes that for a new
    // width and lays the whole script out again, which on the longest scripts held the window
    // for a second as Write came back. The width the script is laid out at tells whether the
    // width really changed.
    if (!event->oldSize().isValid() && lineWrapMode() == WidgetWidth
        && qFuzzyCompare(document()->pageSize().width(), qreal(viewport()->width()))) {
        QResizeEvent sameWidth(event->size(), QSize(event->size().width(), event->oldSize().height()));
        QTextEdit::resizeEvent(&sameWidth);
        return;
    }
    QTextEdit::resizeEvent(event);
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
    const QScopedValueRollback change(m_changeInProgress, std::optional(changeOfKey(*event)));
    keepSelectionOffWindowsLineEnd();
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
    if (event->matches(QKeySequence::Cut)) {
        cut();
        event->accept();
        return;
    }
    if (!isReadOnly() && takeOutWindowsLineEnd(*event)) {
        event->accept();
        return;
    }
    if (!isReadOnly() && typingRefused(*event)) {
        event->accept();
        return;
    }
    // Shift+Return would put a line separator inside the paragraph: one block drawn in one look
    // while the page breaks the line there. A script's lines end in one way only, so it is an
    // ordinary line break, without the blank line Return may add.
    const bool shifted = (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    if (shifted && !isReadOnly() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        QTextCursor cursor = textCursor();
        const QString lineBreak = ScriptLineBreak::at(scriptText(), cursor.selectionStart(), cursor.selectionEnd());
        bool refused = false;
        emit typingAsked(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), lineBreak, &refused);
        if (!refused) {
            insertScriptText(cursor, lineBreak);
            setTextCursor(cursor);
        }
        event->accept();
        return;
    }
    const int before = textCursor().position();
    QTextEdit::keyPressEvent(event);
    const bool stepsOn = event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar);
    keepOffWindowsLineEnd(stepsOn ? before : -1);
}

void FountainTextView::keepOffWindowsLineEnd(int before)
{
    // The "\r" of a Windows line end is shown as a stand-in at the end of its line, the "\n"
    // as the line's end: what is typed after the stand-in goes between the two, which every
    // reader of the script takes as a line of its own, though it shows on this one. End, a click
    // past the line or an arrow stops before the "\r"; the arrow stepping on from there goes to
    // the next line. End pressed there again stays: it too takes the cursor past the "\r".
    QTextCursor cursor = textCursor();
    const int at = cursor.position();
    const QTextBlock block = cursor.block();
    if (at == block.position() || at != block.position() + block.length() - 1)
        return;
    const QString script = scriptText();
    if (at > script.size() || script.at(at - 1) != u'\r')
        return;
    const bool onward = before == at - 1 && block.next().isValid();
    cursor.setPosition(onward ? at + 1 : at - 1,
                       cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}

void FountainTextView::keepSelectionOffWindowsLineEnd()
{
    // A drag still held past a line's end ends its selection after the stand-in of the line
    // end's "\r", before its "\n": a key typed over it or a cut took the "\r" and left the "\n",
    // or, from there into the next line, took the "\n" and left the "\r" inside the joined line,
    // where every other program breaks it again. An edge there stands before the "\r", so that
    // the line end goes whole or stays.
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    const QString script = scriptText();
    const qsizetype anchor = offWindowsLineEnd(script, cursor.anchor());
    const qsizetype position = offWindowsLineEnd(script, cursor.position());
    if (anchor == cursor.anchor() && position == cursor.position())
        return;
    cursor.setPosition(int(anchor));
    cursor.setPosition(int(position), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void FountainTextView::keepDropOffWindowsLineEnd()
{
    // A drop past a line's end lands after the stand-in of a Windows line end's "\r", between it
    // and its "\n", as a click there does. The drop has taken moved text out of its place by now
    // and the script hears of it only once the drop is done, so the page's own text tells where
    // the stand-in is.
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const int at = cursor.position();
    if (cursor.hasSelection() || at == block.position() || at != block.position() + block.length() - 1)
        return;
    if (document()->characterAt(at - 1) != ShownText::of(QChar(u'\r')))
        return;
    cursor.setPosition(at - 1);
    setTextCursor(cursor);
}

bool FountainTextView::takeOutWindowsLineEnd(const QKeyEvent &key)
{
    // Delete at a line's end or Backspace at a line's start, or their word-wise forms, takes the
    // whole Windows line end. The view would take one character of it: the "\r" alone, drawn as
    // nothing, so the key seems lost while the line end turns into another kind; or the "\n"
    // alone, leaving the "\r" inside the joined line, where every other program breaks it again.
    // Shift+Backspace deletes as Backspace does (Shift+Delete is a cut, taken before).
    const bool plain = (key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    const bool backward = (plain && key.key() == Qt::Key_Backspace) || key.matches(QKeySequence::DeleteStartOfWord);
    const bool forward = (plain && key.key() == Qt::Key_Delete) || key.matches(QKeySequence::DeleteEndOfWord);
    if (!backward && !forward)
        return false;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    const QString script = scriptText();
    const qsizetype from = backward ? cursor.position() - 2 : cursor.position();
    if (from < 0 || from + 1 >= script.size() || script.at(from) != u'\r' || script.at(from + 1) != u'\n')
        return false;
    bool refused = false;
    emit typingAsked(from, 2, QString(), &refused);
    if (refused)
        return true;
    cursor.setPosition(int(from));
    cursor.setPosition(int(from + 2), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    return true;
}

bool FountainTextView::typingRefused(const QKeyEvent &key)
{
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype selected = cursor.selectionEnd() - start;
    const QString script = scriptText();
    const bool plain = (key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    bool refused = false;
    // Taking a character out may grow the script too: a line break taken out joins two lines
    // into one, and a boneyard's "/" taken out brings back all it hid.
    if (plain && selected == 0 && (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)) {
        const qsizetype at = key.key() == Qt::Key_Backspace ? start - 1 : start;
        if (at >= 0 && at < script.size())
            emit typingAsked(at, 1, QString(), &refused);
        return refused;
    }
    // What the view itself types: printable text, without Control (AltGr comes as Control+Alt).
    const QString text = key.text();
    const Qt::KeyboardModifiers control = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (text.isEmpty() || !text.front().isPrint() || control == Qt::ControlModifier) {
        if (selected > 0 && (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete))
            emit typingAsked(start, selected, QString(), &refused);
        return refused;
    }
    emit typingAsked(start, selected, text, &refused);
    return refused;
}

void FountainTextView::inputMethodEvent(QInputMethodEvent *event)
{
    keepSelectionOffWindowsLineEnd();
    if (!event->commitString().isEmpty() && !isReadOnly()) {
        const QTextCursor cursor = textCursor();
        const qsizetype start = cursor.selectionStart() + event->replacementStart();
        const qsizetype removed = (cursor.selectionEnd() - cursor.selectionStart()) + event->replacementLength();
        bool refused = false;
        emit typingAsked(std::max<qsizetype>(start, 0), removed, event->commitString(), &refused);
        if (refused) {
            event->accept();
            return;
        }
    }
    QTextEdit::inputMethodEvent(event);
}

void FountainTextView::mousePressEvent(QMouseEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    QTextEdit::mousePressEvent(event);
    keepOffWindowsLineEnd(-1);
}

void FountainTextView::mouseReleaseEvent(QMouseEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    QTextEdit::mouseReleaseEvent(event);
    keepOffWindowsLineEnd(-1);
}

void FountainTextView::mouseMoveEvent(QMouseEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    QTextEdit::mouseMoveEvent(event);
}

void FountainTextView::dropEvent(QDropEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    // Text dragged from the script itself (the page starts the drag) leaves its place in the
    // same change.
    const bool moved = (event->source() == this || event->source() == viewport()) && event->dropAction() == Qt::MoveAction;
    const QScopedValueRollback change(m_changeInProgress,
                                      std::optional(moved ? RefusedChange::Kind::move : RefusedChange::Kind::insertion));
    m_dropping = true;
    QTextEdit::dropEvent(event);
    m_dropping = false;
    m_incoming.clear();
}

void FountainTextView::cut()
{
    keepSelectionOffWindowsLineEnd();
    const QTextCursor cursor = textCursor();
    if (isReadOnly() || !cursor.hasSelection())
        return;
    const QScopedValueRollback change(m_changeInProgress, std::optional(RefusedChange::Kind::cut));
    bool refused = false;
    emit typingAsked(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), QString(), &refused);
    if (!refused)
        QTextEdit::cut();
}

void FountainTextView::insertScriptText(QTextCursor &cursor, const QString &text)
{
    m_incoming = text;
    const QString &script = scriptText();
    const qsizetype end = cursor.selectionEnd();
    cursor.insertText(ShownText::of(text, end < script.size() ? script.at(end) : QChar()));
    m_incoming.clear();
}

void FountainTextView::putAskedCutIn(QMenu *menu)
{
    for (QAction *item : menu->actions()) {
        if (item->objectName() != u"edit-cut")
            continue;
        disconnect(item, &QAction::triggered, nullptr, nullptr);
        connect(item, &QAction::triggered, this, &FountainTextView::cut);
    }
}

QMimeData *FountainTextView::createMimeDataFromSelection() const
{
    // The view shows some of the script's characters by stand-ins (a Windows line end as a zero
    // width space): what leaves it is the script's own text, which no other program misreads.
    // The text control hands the selection to the primary selection while a key or the mouse is
    // still moving it, before the cursor is taken off the place between a line end's "\r" and
    // its "\n": an edge there stands before the "\r", so that the line end leaves whole or not
    // at all, as it does once the cursor is put back.
    const QTextCursor cursor = textCursor();
    const QString script = scriptText();
    const auto edge = [&script](int at) {
        return offWindowsLineEnd(script, std::clamp<qsizetype>(at, 0, script.size()));
    };
    const qsizetype start = edge(cursor.selectionStart());
    const qsizetype end = std::max(start, edge(cursor.selectionEnd()));
    auto *data = new QMimeData;
    data->setText(script.mid(start, end - start));
    return data;
}

void FountainTextView::insertFromMimeData(const QMimeData *source)
{
    // The script is plain text: only the text is taken, in one read of the source, and the view
    // is handed a copy of its own. The source itself may hold no format at all (what the system
    // hands over when no program owns the clipboard), which the text control does not expect and
    // crashes on, or lose what it held by the next look (the program that copied quit).
    QString text = source ? source->text() : QString();
    if (text.isEmpty())
        return;   // nothing to paste, or nothing the script can hold
    if (m_dropping)
        keepDropOffWindowsLineEnd();
    else
        keepSelectionOffWindowsLineEnd();
    // A drop that moves text within the page has taken it out of its place by now, in an edit the
    // script hears of once the drop is done: the script read here is the one before the move,
    // which ends its lines as it does after.
    const QTextCursor cursor = textCursor();
    QString after = scriptText();
    const qsizetype start = std::clamp<qsizetype>(cursor.selectionStart(), 0, after.size());
    const qsizetype end = std::clamp<qsizetype>(cursor.selectionEnd(), start, after.size());
    text = ScriptLineBreak::withLineEnds(text, ScriptLineBreak::at(after, start, end));
    const QChar next = end < after.size() ? after.at(end) : QChar();
    if (!m_dropping) {
        // The script as the paste would leave it, the selection replaced by the text.
        after.replace(start, end - start, text);
        bool refused = false;
        emit insertAsked(after, start, end - start, text, &refused);
        if (refused)
            return;
    }
    // The view shows the text with its stand-ins; the script takes it as it is (the editor
    // reads it here while the view reports the change, which a drop does once it is done).
    m_incoming = text;
    QMimeData plain;
    plain.setText(ShownText::of(text, next));
    QTextEdit::insertFromMimeData(&plain);
    if (!m_dropping)
        m_incoming.clear();
}

} // namespace tolvex
