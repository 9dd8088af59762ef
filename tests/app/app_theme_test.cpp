/*
 * Checks the path from a stored theme name to what is drawn: the raw string resolves to a theme,
 * and the theme gives surfaces, a palette and card styles. Most tests call these functions with a
 * palette built on the spot, so they depend on no stored setting. The two on the AppTest fixture
 * go through the shared ThemeManager and QSettings instead. That fixture clears the settings
 * before each test but does not reset the manager, so such a test must bring the manager to a
 * known theme itself.
 */
#include "app/kit/app_theme.h"

#include "app_test_support.h"

#include <QMainWindow>

#include <algorithm>
#include <cmath>

namespace tolvex {
namespace {

using testing::AppTest;

TEST(AppThemeTest, StoredValuesResolveExactlyAndAnythingElseIsTheSystemLook)
{
    // Matching is exact in case and spacing: "warmDark" resolves, while "warmdark" and " warm"
    // fall back to the system look, as the empty string does.
    const struct { const char *raw; AppTheme theme; } cases[] = {
        {"system", AppTheme::system}, {"warm", AppTheme::warm},     {"warmDark", AppTheme::warmDark},
        {"Warm", AppTheme::system},   {"", AppTheme::system},       {"warmdark", AppTheme::system},
        {"dark", AppTheme::system},   {" warm", AppTheme::system},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolvedAppTheme(QString::fromUtf8(c.raw)), c.theme) << c.raw;
    // The fallback hides whether a value was recognised, since "Warm" and "system" both resolve to
    // the system theme; here an unknown value must stay distinguishable as an empty optional.
    EXPECT_FALSE(appThemeFromRaw(QStringLiteral("Warm")).has_value());
}

TEST(AppThemeTest, SurfacesFollowTheTheme)
{
    QPalette system;
    // Window and Base get different colours, neither used by a warm theme, so a swapped role or a
    // warm colour leaking into the system look fails below.
    system.setColor(QPalette::Window, QColor(1, 2, 3));
    system.setColor(QPalette::Base, QColor(4, 5, 6));

    const ThemeSurfaces warm = ThemeSurfaces::of(AppTheme::warm, system);
    EXPECT_EQ(warm.windowBackground, QColor(0xEF, 0xEB, 0xE2));
    EXPECT_EQ(warm.cardFill, QColor(0xFA, 0xF8, 0xF3));
    EXPECT_EQ(warm.accent, QColor(0xA9, 0x78, 0x1F));
    EXPECT_EQ(warm.colorScheme, ColorScheme::light);

    const ThemeSurfaces dark = ThemeSurfaces::of(AppTheme::warmDark, system);
    EXPECT_EQ(dark.windowBackground, QColor(0x1F, 0x1B, 0x17));
    EXPECT_EQ(dark.cardFill, QColor(0x2A, 0x25, 0x1F));
    EXPECT_EQ(dark.accent, QColor(0xC9, 0xA9, 0x61));
    EXPECT_EQ(dark.colorScheme, ColorScheme::dark);

    const ThemeSurfaces plain = ThemeSurfaces::of(AppTheme::system, system);
    EXPECT_EQ(plain.windowBackground, QColor(1, 2, 3));
    EXPECT_EQ(plain.cardFill, QColor(4, 5, 6));
    // The system look names no accent at all, so callers must handle the empty optional.
    EXPECT_FALSE(plain.accent.has_value());
    EXPECT_EQ(plain.colorScheme, ColorScheme::followSystem);
}

// Disabled menu items were etched with the platform's white "light" shade: on the dark theme
// each showed a second, white copy of its text.
TEST(AppThemeTest, DisabledTextCarriesNoVisibleEtchOnEitherWarmTheme)
{
    for (AppTheme theme : {AppTheme::warm, AppTheme::warmDark}) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        const QPalette palette = themedPalette(theme, QPalette());
        const QColor etch = palette.color(QPalette::Disabled, QPalette::Light);
        // Two outcomes pass: a fully transparent shade paints nothing, and one equal to the
        // disabled Window colour vanishes into the background.
        EXPECT_TRUE(etch.alpha() == 0 || etch == palette.color(QPalette::Disabled, QPalette::Window))
            << etch.name(QColor::HexArgb).toStdString();
    }
}

/// The contrast ratio of two opaque colours, from their relative luminance (1:1 to 21:1).
double contrastRatio(const QColor &a, const QColor &b)
{
    // Reads only red, green and blue, so a translucent colour would be measured as if it were
    // opaque.
    const auto luminance = [](const QColor &colour) {
        // Undoes the sRGB curve, which is a straight line near black and a power above it: a
        // channel of 0.5 becomes about 0.214.
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        // The weights add up to 1, so white has luminance 1 and black 0.
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    // Sorting the two makes the ratio the same whichever colour is the text; white and black give
    // 1.05 / 0.05 = 21.
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The text of a selected row, and plain text on every surface, must stay readable: 4.5:1 at
// least. White on the warm gold was 3.9:1.
TEST(AppThemeTest, SelectedAndPlainTextReadAtFourAndAHalfToOneInEveryWarmTheme)
{
    const struct {
        const char *pair;
        QPalette::ColorRole foreground;
        QPalette::ColorRole background;
    } pairs[] = {
        {"selected text", QPalette::HighlightedText, QPalette::Highlight},
        {"text on base", QPalette::Text, QPalette::Base},
        {"text on window", QPalette::WindowText, QPalette::Window},
        {"button text", QPalette::ButtonText, QPalette::Button},
        {"alternate rows", QPalette::Text, QPalette::AlternateBase},
        {"tool tips", QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    // The system look is the platform's own palette, passed through untouched.
    for (AppTheme theme : {AppTheme::warm, AppTheme::warmDark}) {
        const QPalette palette = themedPalette(theme, QPalette());
        for (const auto &pair : pairs) {
            // Inactive counts too, because a selection stays on screen when its window loses
            // focus. Disabled text is not held to this limit.
            for (auto group : {QPalette::Active, QPalette::Inactive}) {
                const QColor foreground = palette.color(group, pair.foreground);
                const QColor background = palette.color(group, pair.background);
                EXPECT_GE(contrastRatio(foreground, background), 4.5)
                    << rawValue(theme).toStdString() << ": " << pair.pair << ", " << foreground.name().toStdString()
                    << " on " << background.name().toStdString();
            }
        }
    }
}

TEST_F(AppTest, SwitchingTheThemeReThemesEveryFollowedWindowAndBackToTheSystemPalette)
{
    ThemeManager &manager = ThemeManager::instance();
    // An earlier test in the same process may have left another theme set.
    manager.setTheme(AppTheme::system);
    QMainWindow first;
    QMainWindow second;
    manager.follow(&first);
    manager.follow(&second);

    manager.setTheme(AppTheme::warmDark);
    EXPECT_EQ(QSettings().value(QStringLiteral("app.theme")).toString(), QStringLiteral("warmDark"));
    // No events are processed in between, so setTheme must have changed both palettes by the time
    // it returns.
    for (QWidget *window : {static_cast<QWidget *>(&first), static_cast<QWidget *>(&second)})
        EXPECT_EQ(window->palette().color(QPalette::Window), ThemeColors::warmDarkWindowBackground());

    manager.setTheme(AppTheme::system);
    // The system colour varies with the platform, so it is compared with the palette the manager
    // holds rather than a fixed value.
    EXPECT_EQ(first.palette().color(QPalette::Window), manager.systemPalette().color(QPalette::Window));
    EXPECT_NE(first.palette().color(QPalette::Window), ThemeColors::warmWindowBackground());
}

TEST_F(AppTest, AnUnknownStoredThemeGivesTheSystemLook)
{
    // Written straight to the settings, because setTheme takes an AppTheme and could not store an
    // unknown name.
    QSettings().setValue(QStringLiteral("app.theme"), QStringLiteral("Warm"));
    ThemeManager::instance().reload();
    EXPECT_EQ(ThemeManager::instance().currentTheme(), AppTheme::system);
}

} // namespace
} // namespace tolvex

namespace tolvex {
namespace {

TEST(CardStyleTest, RolesAndThemesGiveTheirRadiusFillAndBorder)
{
    QPalette palette;
    // Fixes the ink that the black system fills in the table are expected to come from.
    palette.setColor(QPalette::WindowText, Qt::black);
    QColor warmInk = ThemeColors::warmInk();
    warmInk.setAlphaF(0.08f);
    QColor white = Qt::white;
    white.setAlphaF(0.06f);

    // Expected system opacities are rounded to 8 bits: 255 * 0.035 = 8.925 gives 9, and 255 * 0.05
    // = 12.75 gives 13.
    const struct {
        const char *name;
        CardRole role;
        AppTheme theme;
        qreal radius;
        QColor fill;
        std::optional<QColor> border;
    } cases[] = {
        {"system row", CardRole::row, AppTheme::system, 6, QColor(0, 0, 0, qRound(255 * 0.035)), std::nullopt},
        {"system panel", CardRole::panel, AppTheme::system, 8, QColor(0, 0, 0, qRound(255 * 0.05)), std::nullopt},
        {"warm panel", CardRole::panel, AppTheme::warm, 8, ThemeColors::warmCardFill(), warmInk},
        {"warm dark row", CardRole::row, AppTheme::warmDark, 6, ThemeColors::warmDarkCardFill(), white},
    };
    for (const auto &c : cases) {
        const CardStyle style = cardStyle(c.role, c.theme, palette);
        EXPECT_EQ(style.cornerRadius, c.radius) << c.name;
        // rgb() leaves out the alpha, so the colour must match exactly while the opacity is
        // compared separately.
        EXPECT_EQ(style.fill.rgb(), c.fill.rgb()) << c.name;
        // The tolerance allows one 8-bit step, about 0.0039, but not two.
        EXPECT_NEAR(style.fill.alphaF(), c.fill.alphaF(), 0.005) << c.name;
        // Must be fatal: the checks below dereference style.border whenever a border is expected.
        ASSERT_EQ(style.border.has_value(), c.border.has_value()) << c.name;
        if (c.border) {
            EXPECT_EQ(style.border->rgb(), c.border->rgb()) << c.name;
            EXPECT_NEAR(style.border->alphaF(), c.border->alphaF(), 0.005) << c.name;
        }
    }
}

} // namespace
} // namespace tolvex
