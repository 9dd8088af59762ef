#include "app/write/window_metrics.h"

#include <QTimer>
#include <QWidget>

namespace tolvex {

WindowMetrics::WindowMetrics(const QWidget *view)
    : m_view(view)
{
}

int WindowMetrics::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_view->width();
    case PdmHeight:
        return m_view->height();
    case PdmWidthMM:
        return m_view->widthMM();
    case PdmHeightMM:
        return m_view->heightMM();
    default:
        break;
    }
    const auto slot = size_t(metric);
    if (slot >= m_known.size())
        return windowMetric(metric);
    if (!m_known[slot]) {
        m_known[slot] = windowMetric(metric);
        if (!m_forgetting) {
            m_forgetting = true;
            QTimer::singleShot(0, m_view, [this] {
                m_known = {};
                m_forgetting = false;
            });
        }
    }
    return *m_known[slot];
}

int WindowMetrics::windowMetric(PaintDeviceMetric metric) const
{
    // The view shows on its window's screen, and the window finds that screen at once.
    const QWidget *window = m_view->window();
    switch (metric) {
    case PdmNumColors:
        return window->colorCount();
    case PdmDepth:
        return window->depth();
    case PdmDpiX:
        return window->logicalDpiX();
    case PdmDpiY:
        return window->logicalDpiY();
    case PdmPhysicalDpiX:
        return window->physicalDpiX();
    case PdmPhysicalDpiY:
        return window->physicalDpiY();
    case PdmDevicePixelRatio:
        return int(window->devicePixelRatio());
    case PdmDevicePixelRatioScaled:
        return int(window->devicePixelRatio() * devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace tolvex
