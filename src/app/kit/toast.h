// A one-line notice with an "Undo" button that a view slides in at its bottom after a destructive
// action. The toast never dismisses itself: its host removes it (slideOut) in the undo action or
// when the host's own timer runs out.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tolvex {

class UndoToast : public QWidget
{
    Q_OBJECT
public:
    /// `undo` runs on every press of "Undo", as often as it is pressed while the toast is shown.
    UndoToast(const QString &message, std::function<void()> undo, QWidget *parent);

    [[nodiscard]] QString message() const { return m_message; }
    /// The message as it fits on one line now (cut with an ellipsis when too long).
    [[nodiscard]] QString shownMessage() const;
    [[nodiscard]] QPushButton *undoButton() const { return m_undoButton; }

    /// Places the toast along the bottom of its parent and slides it up while fading it in.
    void slideIn();
    /// Slides the toast down while fading it out, then deletes it.
    void slideOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitMessage();
    [[nodiscard]] QRect restingGeometry() const;

    QString m_message;
    std::function<void()> m_undo;
    QLabel *m_label = nullptr;
    QPushButton *m_undoButton = nullptr;
    bool m_leaving = false;
};

} // namespace tolvex
