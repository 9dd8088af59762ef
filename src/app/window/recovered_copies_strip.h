// The strip across the top of a document window that says an earlier session left recovery
// copies, when the launch opened a document: the writer's keys stay with the script, and the
// copies are listed when the writer asks for them.
#pragma once

#include "app/window/banner_strips.h"

#include <functional>

class QPushButton;
class QToolButton;

namespace tolvex {

class DocumentWindow;

class RecoveredCopiesStrip : public BannerStrip
{
    Q_OBJECT

public:
    /// Shows the strip at the top of `window`, naming `count` copies (the strip already there
    /// is told the new count). Its button runs `showList`; neither of its buttons ever holds the
    /// keyboard, so no key typed in the script presses one.
    static RecoveredCopiesStrip *offer(DocumentWindow &window, qsizetype count, std::function<void()> showList);
    /// The strip of `window`, or null when none was offered there.
    [[nodiscard]] static RecoveredCopiesStrip *of(const DocumentWindow &window);

    explicit RecoveredCopiesStrip(QWidget *parent = nullptr);

    void setCount(qsizetype count);
    [[nodiscard]] QPushButton *showButton() const { return m_show; }
    [[nodiscard]] QToolButton *dismissButton() const { return m_dismiss; }

private:
    QPushButton *m_show = nullptr;
    QToolButton *m_dismiss = nullptr;
    std::function<void()> m_showList;
};

} // namespace tolvex
