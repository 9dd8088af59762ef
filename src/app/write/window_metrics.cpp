#include "app/write/window_metrics.h"

#include <QWidget>

namespace tolvex {

WindowMetrics::WindowMetrics(const QWidget *view)
    : m_view(view)
{
}

int WindowMetrics::metric(PaintDeviceMetric metric) const
{
    // The view shows on its window's screen, and the window finds that screen at once.
    const QWidget *window = m_view->window();
    switch (metric) {
    case PdmWidth:
        return m_view->width();
    case PdmHeight:
        return m_view->height();
    case PdmWidthMM:
        return m_view->widthMM();
    case PdmHeightMM:
        return m_view->heightMM();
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
    }
    return QPaintDevice::metric(metric);
}

} // namespace tolvex
