#include "app/kit/app_theme.h"

#include "app_test_support.h"

#include <QMainWindow>

namespace tolvex {
namespace {

using testing::AppTest;

TEST(AppThemeTest, StoredValuesResolveExactlyAndAnythingElseIsTheSystemLook)
{
    const struct { const char *raw; AppTheme theme; } cases[] = {
        {"system", AppTheme::system}, {"warm", AppTheme::warm},     {"warmDark", AppTheme::warmDark},
        {"Warm", AppTheme::system},   {"", AppTheme::system},       {"warmdark", AppTheme::system},
        {"dark", AppTheme::system},   {" warm", AppTheme::system},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolvedAppTheme(QString::fromUtf8(c.raw)), c.theme) << c.raw;
    EXPECT_FALSE(appThemeFromRaw(QStringLiteral("Warm")).has_value());
}

TEST(AppThemeTest, SurfacesFollowTheTheme)
{
    QPalette system;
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
        EXPECT_TRUE(etch.alpha() == 0 || etch == palette.color(QPalette::Disabled, QPalette::Window))
            << etch.name(QColor::HexArgb).toStdString();
    }
}

TEST_F(AppTest, SwitchingTheThemeReThemesEveryFollowedWindowAndBackToTheSystemPalette)
{
    ThemeManager &manager = ThemeManager::instance();
    manager.setTheme(AppTheme::system);
    QMainWindow first;
    QMainWindow second;
    manager.follow(&first);
    manager.follow(&second);

    manager.setTheme(AppTheme::warmDark);
    EXPECT_EQ(QSettings().value(QStringLiteral("app.theme")).toString(), QStringLiteral("warmDark"));
    for (QWidget *window : {static_cast<QWidget *>(&first), static_cast<QWidget *>(&second)})
        EXPECT_EQ(window->palette().color(QPalette::Window), ThemeColors::warmDarkWindowBackground());

    manager.setTheme(AppTheme::system);
    EXPECT_EQ(first.palette().color(QPalette::Window), manager.systemPalette().color(QPalette::Window));
    EXPECT_NE(first.palette().color(QPalette::Window), ThemeColors::warmWindowBackground());
}

TEST_F(AppTest, AnUnknownStoredThemeGivesTheSystemLook)
{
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
    palette.setColor(QPalette::WindowText, Qt::black);
    QColor warmInk = ThemeColors::warmInk();
    warmInk.setAlphaF(0.08f);
    QColor white = Qt::white;
    white.setAlphaF(0.06f);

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
        EXPECT_EQ(style.fill.rgb(), c.fill.rgb()) << c.name;
        EXPECT_NEAR(style.fill.alphaF(), c.fill.alphaF(), 0.005) << c.name;
        ASSERT_EQ(style.border.has_value(), c.border.has_value()) << c.name;
        if (c.border) {
            EXPECT_EQ(style.border->rgb(), c.border->rgb()) << c.name;
            EXPECT_NEAR(style.border->alphaF(), c.border->alphaF(), 0.005) << c.name;
        }
    }
}

} // namespace
} // namespace tolvex
