// The paint device a text view's document is laid out for: the view's window answers for it.
#pragma once

#include <QPaintDevice>

#include <array>
#include <optional>

class QWidget;

namespace tolvex {

/// Measures as the window `view` is shown in does: its resolution, depth and pixel ratio (the
/// view's own size aside). A view set deep inside its window finds its screen by walking up
/// through every widget around it, each time it is asked; the text layout asks once for every
/// line an edit moves, which on a long script is thousands of times a keystroke. So what the
/// window answers is kept until the event loop turns: a window moves to another screen, and a
/// view to another window, only between turns.
class WindowMetrics final : public QPaintDevice
{
public:
    explicit WindowMetrics(const QWidget *view);

    [[nodiscard]] QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    [[nodiscard]] int metric(PaintDeviceMetric metric) const override;

private:
    [[nodiscard]] int windowMetric(PaintDeviceMetric metric) const;

    const QWidget *m_view;
    /// What the window answered this turn, by metric.
    mutable std::array<std::optional<int>, PdmDevicePixelRatioScaled + 1> m_known;
    mutable bool m_forgetting = false;
};

} // namespace tolvex
