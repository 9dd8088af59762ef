// The outline the materials panel shows while files are dragged over it: "Drop to add" and where
// the files will go. It lets every click and drag through to the panel below.
#pragma once

#include <QWidget>

namespace tolvex {

class DropHighlight : public QWidget
{
    Q_OBJECT

public:
    explicit DropHighlight(QWidget *parent);

    /// Covers the parent, inset 4 points, and shows.
    void showOverParent();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tolvex
