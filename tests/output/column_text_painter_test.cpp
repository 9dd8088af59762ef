// Lines drawn on the screenplay grid keep the width of their cells.
#include "output/column_text_painter.h"

#include "core/page_geometry.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

/// The right edge of the ink of `text` drawn as one line of a dialogue column.
int inkRight(const QString &text)
{
    QImage image(600, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const AttributedText attributed{text, {}};
        ColumnTextPainter::draw(painter, attributed, {{0, text.size()}}, PageGeometry::standard().bodyFont(),
                                QRectF(10, 10, 500, 20), Qt::AlignLeft, std::nullopt);
    }
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                right = std::max(right, x);
        }
    }
    return right;
}

} // namespace

// Spaces that hang at a line's end (the words before a boneyard cut out of a speech, "Yes. /*
// no */") take their cells: the words before them are drawn at their width, not squeezed.
TEST(ColumnTextPainter, SpacesHangingAtALinesEndSqueezeNothing)
{
    const int plain = inkRight(QStringLiteral("Yes."));
    ASSERT_GT(plain, 10);
    EXPECT_EQ(inkRight(QStringLiteral("Yes. ")), plain);
    EXPECT_EQ(inkRight(QStringLiteral("Yes.   ")), plain);
    EXPECT_EQ(inkRight(QStringLiteral("Yes.\t")), plain);
}
