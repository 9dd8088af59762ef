// Keys a writer typed while a question Tolvex raised by itself stood in their way: held rather
// than taken as answers, then typed into the script they were meant for, in the order they came.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace tolvex {

class KeysTypedAhead : public QObject
{
    Q_OBJECT

public:
    explicit KeysTypedAhead(QObject *parent = nullptr);
    ~KeysTypedAhead() override;

    /// From now until endHold, every key pressed or released is kept instead of reaching
    /// `question` (the window and what it holds), the window it stands over, or any other. A key
    /// the question takes as a shortcut (its answers' Alt mnemonics) still acts there. Keys of
    /// modifiers alone are not kept: what they change travels with the keys they were held for.
    void holdFrom(QWidget *question);
    void endHold();
    /// Forgets the keys held: the question went unanswered, and no script was chosen for them.
    void forget() { m_keys.clear(); }

    [[nodiscard]] bool isEmpty() const { return m_keys.empty(); }
    /// The window that had the keyboard as the hold began, where the writer's keys were going.
    [[nodiscard]] QWidget *keyboardWasWith() const { return m_keyboardWasWith; }

    /// Hands the held keys to `window` as the window system would have, in order, and forgets
    /// them: its shortcuts and its focused field take them as typed there.
    void typeInto(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class WindowSystemHold;
    void keep(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text, bool autoRepeat,
              ushort count);

    struct Key
    {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat;
        ushort count;
    };

    QPointer<QWidget> m_question;
    QPointer<QWidget> m_keyboardWasWith;
    std::vector<Key> m_keys;
    std::unique_ptr<WindowSystemHold> m_windowSystemHold;
};

} // namespace tolvex
