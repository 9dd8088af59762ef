// The paint device a text view's document is laid out for: the view's window answers for it.
#pragma once

#include <QPaintDevice>

class QWidget;

namespace tolvex {

/// Measures as the window `view` is shown in does: its resolution, depth and pixel ratio (the
/// view's own size aside). A view set deep inside its window finds its screen by walking up
/// through every widget around it, each time it is asked; the text layout asks once for every
/// line an edit moves, which on a long script is thousands of times a keystroke.
class WindowMetrics final : public QPaintDevice
{
public:
    explicit WindowMetrics(const QWidget *view);

    [[nodiscard]] QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    [[nodiscard]] int metric(PaintDeviceMetric metric) const override;

private:
    const QWidget *m_view;
};

} // namespace tolvex
