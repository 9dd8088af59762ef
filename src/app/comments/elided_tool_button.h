// A tool button that may be drawn narrower than its text: the text is then cut short with an
// ellipsis, so a long scene name never pushes the comments panel wider than it is.
#pragma once

#include <QToolButton>

namespace tolvex {

class ElidedToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ElidedToolButton(QWidget *parent = nullptr);

    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tolvex
