// What a grabbed picture of a view shows, measured well enough that a blank or half-drawn widget
// fails: the background of a region, the ink on it (pixels far from that background) and the
// bands of rows the ink forms, which is how lines of text look from a distance.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <cstdlib>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tolvex::testsupport {

/// Lightness far enough from the background to be a stroke of text or a rule, not anti-aliasing
/// or a faint tint.
inline constexpr int inkContrast = 96;

inline std::string describeRect(const QRect &rect)
{
    std::ostringstream out;
    out << rect.width() << "x" << rect.height() << "+" << rect.x() << "+" << rect.y();
    return out.str();
}

/// The most frequent colour of the region: what a blank region would be filled with.
inline QRgb backgroundOf(const QImage &picture, const QRect &region)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = region.intersected(image.rect());
    QHash<QRgb, int> counts;
    QRgb best = qRgb(0, 0, 0);
    int bestCount = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xff000000u;
            const int count = ++counts[pixel];
            if (count > bestCount) {
                bestCount = count;
                best = pixel;
            }
        }
    return best;
}

inline bool isInk(QRgb pixel, int backgroundGray)
{
    return std::abs(qGray(pixel) - backgroundGray) >= inkContrast;
}

/// Share of the region's pixels that are ink against its own background.
inline double inkShare(const QImage &picture, const QRect &region)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = region.intersected(image.rect());
    if (inside.isEmpty())
        return 0;
    const int background = qGray(backgroundOf(image, inside));
    qint64 ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += isInk(image.pixel(x, y), background);
    return double(ink) / (qint64(inside.width()) * inside.height());
}

/// Runs of consecutive rows holding ink, each ended by a row holding none: the lines of text
/// (or rules) the region shows, top to bottom.
inline int inkedBands(const QImage &picture, const QRect &region)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = region.intersected(image.rect());
    if (inside.isEmpty())
        return 0;
    const int background = qGray(backgroundOf(image, inside));
    int bands = 0;
    bool inBand = false;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        bool inked = false;
        for (int x = inside.left(); x <= inside.right() && !inked; ++x)
            inked = isInk(image.pixel(x, y), background);
        bands += inked && !inBand;
        inBand = inked;
    }
    return bands;
}

/// The region shows at least `lines` separate lines of ink: text, not a blank or a flat fill.
inline ::testing::AssertionResult showsLinesOfInk(const QImage &picture, const QRect &region, int lines)
{
    if (picture.isNull())
        return ::testing::AssertionFailure() << "the picture is empty";
    const int bands = inkedBands(picture, region);
    if (bands >= lines)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the region " << describeRect(region) << " shows " << bands
                                       << " lines of ink (" << inkShare(picture, region) * 100
                                       << "% of its pixels), expected at least " << lines;
}

/// The region's own background differs from `around`: a widget drawn on its surroundings, such as
/// a page on the desk or a selected row.
inline ::testing::AssertionResult standsOutFrom(const QImage &picture, const QRect &region, QRgb around)
{
    const QRgb own = backgroundOf(picture, region);
    const int distance = std::abs(qRed(own) - qRed(around)) + std::abs(qGreen(own) - qGreen(around))
                         + std::abs(qBlue(own) - qBlue(around));
    if (distance >= 24)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the region " << describeRect(region) << " has the background "
                                       << QColor(own).name().toStdString() << ", too close to "
                                       << QColor(around).name().toStdString() << " around it";
}

} // namespace tolvex::testsupport
