// Switching the theme while the window and its sheets are open: every sheet takes the theme's
// surfaces and every label and button stays readable on what lies behind it, in both directions.
#include "app/kit/app_theme.h"
#include "app/kit/menu_commands.h"
#include "app/window/document_window.h"
#include "app/window/toolbar_items.h"

#include "colour_contrast.h"
#include "export_test_support.h"
#include "interface_walk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include <cmath>

namespace tolvex {
namespace {

using ThemeContrastTest = testing::SampleWindowTest;

double contrast(const QColor &text, const QColor &background)
{
    return testsupport::contrastRatio(testsupport::composited(text, background), background);
}

bool styledBySheet(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->styleSheet().isEmpty())
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

/// What is painted behind `widget`: the nearest ancestor that fills its background, or the window.
QColor backgroundBehind(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return widget->palette().color(QPalette::Window);
}

/// Every visible label and button of `top` whose text stands out less than `minimum` from what
/// lies behind it. Buttons other than tool buttons draw their own face.
QStringList unreadable(const QWidget *top, double minimum)
{
    QStringList found;
    auto check = [&](const QWidget *w, const QString &text, const QColor &fg, const QColor &bg) {
        if (text.trimmed().isEmpty() || !w->isVisible() || styledBySheet(w))
            return;
        const double ratio = contrast(fg, bg);
        if (ratio < minimum)
            found << QStringLiteral("%1 \"%2\" (%3 on %4: %5)")
                         .arg(QString::fromLatin1(w->metaObject()->className()), text.left(30), fg.name(QColor::HexArgb),
                              bg.name())
                         .arg(ratio, 0, 'f', 2);
    };
    for (const QLabel *label : top->findChildren<QLabel *>()) {
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            continue;   // inline colours are the label's own
        check(label, label->text(), label->palette().color(label->foregroundRole()), backgroundBehind(label));
    }
    for (const QAbstractButton *button : top->findChildren<QAbstractButton *>()) {
        const auto *tool = qobject_cast<const QToolButton *>(button);
        const bool flat = tool && tool->autoRaise() && !tool->isChecked();
        const QColor bg = flat ? backgroundBehind(button->parentWidget()) : button->palette().color(QPalette::Button);
        check(button, button->text(), button->palette().color(button->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                              QPalette::ButtonText),
              bg);
    }
    return found;
}

// A disabled or faint secondary line may sit lower than body text; a colour kept from the other
// theme sits near 1.
constexpr double minimumContrast = 2.0;

TEST_F(ThemeContrastTest, EverySheetFollowsAThemeChangeAndStaysReadable)
{
    ThemeManager &themes = ThemeManager::instance();
    themes.setTheme(AppTheme::warm);
    for (const char *command : testing::sheetCommands()) {
        SCOPED_TRACE(command);
        themes.setTheme(AppTheme::warm);
        QDialog *sheet = testing::openSheet(window, command);
        if (!sheet) {
            ADD_FAILURE() << "no sheet opened";
            continue;
        }
        for (AppTheme theme : {AppTheme::warmDark, AppTheme::warm, AppTheme::warmDark}) {
            SCOPED_TRACE(rawValue(theme).toStdString());
            themes.setTheme(theme);
            QApplication::processEvents();
            EXPECT_EQ(sheet->palette().color(QPalette::Window), ThemeSurfaces::of(theme, themes.systemPalette()).windowBackground);
            EXPECT_EQ(unreadable(sheet, minimumContrast).join(u'\n').toStdString(), "");
        }
        sheet->reject();
        QApplication::processEvents();
    }
    themes.setTheme(AppTheme::system);
}

TEST_F(ThemeContrastTest, TheWindowAndItsPanelsStayReadableAcrossThemeChanges)
{
    ThemeManager &themes = ThemeManager::instance();
    themes.setTheme(AppTheme::warmDark);
    window->setShowReference(true);
    window->setShowMaterials(true);
    QApplication::processEvents();
    for (AppTheme theme : {AppTheme::warm, AppTheme::warmDark, AppTheme::warm}) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        themes.setTheme(theme);
        QApplication::processEvents();
        EXPECT_EQ(unreadable(window, minimumContrast).join(u'\n').toStdString(), "");
    }
    themes.setTheme(AppTheme::system);
}

TEST_F(ThemeContrastTest, TheDraftsTimelineFollowsAThemeChangeAndStaysReadable)
{
    ThemeManager &themes = ThemeManager::instance();
    themes.setTheme(AppTheme::warm);
    WindowToolbar::of(*window)->draftsButton()->click();
    QApplication::processEvents();
    QDialog *sheet = testing::shownSheet();
    ASSERT_NE(sheet, nullptr);
    for (AppTheme theme : {AppTheme::warmDark, AppTheme::warm, AppTheme::warmDark}) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        themes.setTheme(theme);
        QApplication::processEvents();
        EXPECT_EQ(unreadable(sheet, minimumContrast).join(u'\n').toStdString(), "");
    }
    sheet->reject();
    QApplication::processEvents();
    themes.setTheme(AppTheme::system);
}

} // namespace
} // namespace tolvex
