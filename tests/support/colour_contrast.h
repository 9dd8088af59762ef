// How far apart two colours read: the contrast ratio of the web's accessibility guidelines, for
// tests that check text and marks can be told from what they stand on.
#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

namespace tolvex::testsupport {

/// Relative luminance of an opaque colour.
inline double luminance(const QColor &colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

/// `over` with its opacity laid on the opaque `under`.
inline QColor composited(const QColor &over, const QColor &under)
{
    const double a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

/// From 1 (the same) to 21 (black on white), whichever of the two is lighter.
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace tolvex::testsupport
