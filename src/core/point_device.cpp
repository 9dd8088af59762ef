/*
 * Hands out a one-pixel image at 72 dots per inch: 72 / 0.0254 rounds to 2835 dots per metre.
 */
#include "core/point_device.h"

#include <QImage>

namespace tolvex {

QPaintDevice *pointDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace tolvex
