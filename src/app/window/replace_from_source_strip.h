// The question whether a linked source's newer script may replace the one in the window, when the
// writer changed it here since it was last taken. The window finds this by itself as it opens,
// while the writer may already be typing, so it is asked in a strip that takes no key: nothing
// typed before the writer saw the question can answer it.
#pragma once

#include "app/window/banner_strips.h"

class QPushButton;

namespace tolvex {

class ReplaceFromSourceStrip : public BannerStrip
{
    Q_OBJECT

public:
    explicit ReplaceFromSourceStrip(QWidget *parent = nullptr);

    /// Shows the question until one of its buttons is pressed or it is withdrawn.
    void ask(const QString &message, const QString &informativeText);
    void withdraw();

    [[nodiscard]] QPushButton *replaceButton() const { return m_replace; }
    [[nodiscard]] QPushButton *keepButton() const { return m_keep; }

signals:
    void replaceChosen();
    void keepChosen();

private:
    QPushButton *m_replace = nullptr;
    QPushButton *m_keep = nullptr;
};

} // namespace tolvex
