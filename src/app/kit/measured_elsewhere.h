// A tab's view whose rows are measured from the window's caches. With the scenes of a long script
// the measure would hold the window's thread for longer than a key may wait, so it runs on a pool
// thread and the view says when its first rows are in; a change of its inputs meanwhile drops the
// measure under way for a fresh one.
#pragma once

#include <QWidget>

#include <cstddef>

namespace tolvex {

namespace MeasuredElsewhere {

/// From this many scenes on, a view measures its rows on a pool thread.
inline constexpr std::size_t fromScenes = 400;
/// Whether a view of `scenes` scenes measures them on a pool thread.
[[nodiscard]] bool goesElsewhere(std::size_t scenes);
/// Makes every view measure on a pool thread, as for a long script, whatever its length.
void setAlwaysForTests(bool always);

} // namespace MeasuredElsewhere

/// A view that may not have its rows yet when it is built: the tab shows that it is updating
/// until `ready` comes.
class PendingView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    [[nodiscard]] bool isReady() const { return m_ready; }

signals:
    /// The view's first rows are in.
    void ready();

protected:
    /// Says, once, that the first rows are in.
    void markReady();

private:
    bool m_ready = false;
};

} // namespace tolvex
