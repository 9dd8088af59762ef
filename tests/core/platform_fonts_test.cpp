// Font lookup with its fallbacks, bold and italic faces, and the current drawing target.
#include "core/platform_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tolvex;

namespace {

bool courierPrimeInstalled()
{
    return QFontDatabase::hasFamily(QStringLiteral("Courier Prime"));
}

} // namespace

TEST(PlatformFontResolver, MissingFamilyFallsBackToFixedPitchAtTheAskedSize)
{
    const QFont font = PlatformFontResolver::font(QStringLiteral("No Such Font"), 12);
    // Measured, not asked of the font's own flags: a dual-spaced face calls itself monospaced.
    EXPECT_TRUE(PlatformFontResolver::drawsAtOneAdvance(font)) << QFontInfo(font).family().toStdString();
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12);
}

TEST(PlatformFontResolver, FallbackFamilyIsTheFirstTrulyFixedPitchOneWhateverIsInstalled)
{
    // Machines differ in their fonts; the choice is tested on made-up lists. "Noto Sans Mono"
    // stands for a dual-spaced face that fontconfig offers as "monospace".
    const auto fixed = [](const QString &family) { return family.endsWith(QStringLiteral("Fixed")); };
    struct Case
    {
        const char *name;
        QStringList preferred;
        QStringList installed;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"first preferred that is installed and fixed", {"Gone Fixed", "Noto Sans Mono", "B Fixed"},
         {"Noto Sans Mono", "A Fixed", "B Fixed"}, QStringLiteral("B Fixed")},
        {"no preferred one: the first fixed in name order", {"Noto Sans Mono"},
         {"Zed Fixed", "Noto Sans Mono", "Alpha Fixed", "Serif"}, QStringLiteral("Alpha Fixed")},
        {"nothing fixed installed", {"Noto Sans Mono"}, {"Noto Sans Mono", "Serif"}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlatformFontResolver::fixedPitchFamily(c.preferred, c.installed, fixed), c.expected) << c.name;
}

TEST(PlatformFontResolver, FindsInstalledFamilyAndFamilyStyleNames)
{
    if (!courierPrimeInstalled())
        GTEST_SKIP() << "Courier Prime is not installed";
    const QFont regular = PlatformFontResolver::font(QStringLiteral("Courier Prime"), 12);
    EXPECT_EQ(QFontInfo(regular).family(), QStringLiteral("Courier Prime"));
    EXPECT_FALSE(PlatformFontTraits::isBold(regular));
    EXPECT_FALSE(PlatformFontTraits::isItalic(regular));

    const QFont boldItalic = PlatformFontResolver::font(QStringLiteral("Courier Prime Bold Italic"), 12);
    EXPECT_EQ(QFontInfo(boldItalic).family(), QStringLiteral("Courier Prime"));
    EXPECT_TRUE(PlatformFontTraits::isBold(boldItalic));
    EXPECT_TRUE(PlatformFontTraits::isItalic(boldItalic));
    EXPECT_DOUBLE_EQ(boldItalic.pointSizeF(), 12);
}

TEST(PlatformFontTraits, ConvertsToBoldAndItalicAndLeavesAFontAloneWithoutFlags)
{
    const QFont base = PlatformFontResolver::font(QStringLiteral("Courier Prime"), 12);
    EXPECT_EQ(PlatformFontTraits::font(base, false, false), base);

    struct Case
    {
        bool bold;
        bool italic;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        const QFont converted = PlatformFontTraits::font(base, c.bold, c.italic);
        EXPECT_EQ(PlatformFontTraits::isBold(converted), c.bold) << c.bold << c.italic;
        EXPECT_EQ(PlatformFontTraits::isItalic(converted), c.italic) << c.bold << c.italic;
        EXPECT_EQ(QFontInfo(converted).family(), QFontInfo(base).family());
        EXPECT_DOUBLE_EQ(converted.pointSizeF(), 12);
    }
}

TEST(PlatformGraphics, RestoresThePreviousTargetAfterwardsEvenOnThrow)
{
    QImage image(100, 200, QImage::Format_ARGB32);
    QPainter outer(&image);
    QPainter *seenInside = nullptr;
    EXPECT_EQ(PlatformGraphics::currentPainter(), nullptr);
    PlatformGraphics::withContext(outer, true, [&] {
        seenInside = PlatformGraphics::currentPainter();
        QImage other(10, 10, QImage::Format_ARGB32);
        QPainter inner(&other);
        PlatformGraphics::withContext(inner, true, [&] {
            EXPECT_EQ(PlatformGraphics::currentPainter(), &inner);
        });
        EXPECT_EQ(PlatformGraphics::currentPainter(), &outer);
    });
    EXPECT_EQ(seenInside, &outer);
    EXPECT_EQ(PlatformGraphics::currentPainter(), nullptr);

    EXPECT_THROW(PlatformGraphics::withContext(outer, true, [] { throw std::runtime_error("drawing failed"); }),
                 std::runtime_error);
    EXPECT_EQ(PlatformGraphics::currentPainter(), nullptr);
    EXPECT_TRUE(outer.transform().isIdentity());
}

TEST(PlatformGraphics, FlippedRunsYDownAndUnflippedRunsYUp)
{
    QImage image(100, 200, QImage::Format_ARGB32);
    QPainter painter(&image);
    PlatformGraphics::withContext(painter, true, [&] {
        EXPECT_EQ(painter.transform().map(QPointF(10, 0)), QPointF(10, 0));
    });
    PlatformGraphics::withContext(painter, false, [&] {
        EXPECT_EQ(painter.transform().map(QPointF(10, 0)), QPointF(10, 200));
        EXPECT_EQ(painter.transform().map(QPointF(10, 150)), QPointF(10, 50));
    });
    EXPECT_TRUE(painter.transform().isIdentity());
}
