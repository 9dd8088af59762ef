// The text view the editor writes on: it tells the writer's own selection changes from the
// editor's, hands Tab and Return to the editor first and leaves the undo keys to the document.
#pragma once

#include "app/document/refused_change.h"
#include "app/write/window_metrics.h"

#include <QTextEdit>

#include <optional>

class QMenu;

namespace tolvex {

/// The page itself. It knows which of its selection changes a person caused, and hands Tab and
/// Return to its editor first.
class FountainTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit FountainTextView(QWidget *parent = nullptr);
    ~FountainTextView() override;

    /// True while a mouse button or key event is being handled.
    [[nodiscard]] bool isHandlingUserEvent() const { return m_userEventDepth > 0; }
    /// The script exactly as the editor holds it. The view's own plain text is not: it turns
    /// no-break spaces into spaces and line and paragraph separators into line feeds.
    [[nodiscard]] QString scriptText() const { return m_scriptText ? *m_scriptText : toPlainText(); }
    void setScriptText(const QString *text) { m_scriptText = text; }
    /// What the writer's key or drop being handled does to the text, for a refusal of it to
    /// name; nothing outside one.
    [[nodiscard]] std::optional<RefusedChange::Kind> changeInProgress() const { return m_changeInProgress; }
    /// The writer's text a paste or a drop is putting in, as it came (the view shows it with its
    /// stand-ins); empty outside one.
    [[nodiscard]] const QString &incomingText() const { return m_incoming; }
    /// Puts `text`, the script's characters, in place of `cursor`'s selection: the view shows it
    /// with its stand-ins and the script takes it as it is.
    void insertScriptText(QTextCursor &cursor, const QString &text);
    /// Puts the document's Cut, asked first, in place of the text control's own in `menu`, which
    /// the view's standard context menu made.
    void putAskedCutIn(QMenu *menu);

public slots:
    /// Cut, asked first as a deletion: a refused cut leaves the clipboard as it was.
    void cut();

signals:
    /// Asked before Tab and Return; `handled` set true keeps the view from acting on the key.
    void tabPressed(bool *handled);
    void returnPressed(bool *handled);
    /// Asked before a paste goes in, with the script as it would then be: the `removed`
    /// characters at `from` of the script replaced by `inserted`; `refused` set true keeps it
    /// out. A drop is not asked: a drag that moves text has taken it out of its place by then,
    /// and the change is judged whole once made.
    void insertAsked(const QString &scriptAfter, qsizetype from, qsizetype removed, const QString &inserted,
                     bool *refused);
    /// Asked before a key or an input method puts text in or takes a line break out: the
    /// `removed` characters at `from` are to be replaced by `inserted`; `refused` set true keeps
    /// the key from acting.
    void typingAsked(qsizetype from, qsizetype removed, const QString &inserted, bool *refused);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    /// The script's own text of the selection, as plain text: what is copied, cut or dragged.
    [[nodiscard]] QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    /// Asks typingAsked for the edit `key` would make, where it can make one that grows a line
    /// or the script; true when it was refused.
    bool typingRefused(const QKeyEvent &key);
    /// Moves the cursor off the place between a Windows line end's "\r" and its "\n", where a
    /// key or a click past a line's end left it; `before` is where it stood before a key that
    /// steps one character on, -1 for any other key or a click.
    void keepOffWindowsLineEnd(int before);
    /// Moves an edge of the selection that falls between a Windows line end's "\r" and its "\n"
    /// to before the "\r", before the selection is typed over, cut or pasted over.
    void keepSelectionOffWindowsLineEnd();
    /// Moves the place a drop puts its text off the place between a Windows line end's "\r" and
    /// its "\n", where a drop past a line's end lands.
    void keepDropOffWindowsLineEnd();
    /// Delete or Backspace (or a word-wise deletion) next to a Windows line end takes both its
    /// characters, when the document lets it; true when the key was taken here.
    bool takeOutWindowsLineEnd(const QKeyEvent &key);

    int m_userEventDepth = 0;
    std::optional<RefusedChange::Kind> m_changeInProgress;
    bool m_dropping = false;
    QString m_incoming;
    const QString *m_scriptText = nullptr;
    /// What the document is laid out for, in place of the view's own viewport.
    WindowMetrics m_layoutMetrics{this};
};

} // namespace tolvex
