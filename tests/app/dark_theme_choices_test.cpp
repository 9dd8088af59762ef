// Under the dark theme a chosen option, a check box and the reference panel's example arrows read
// from the pixels and colours the widgets actually paint, not from the palette alone.
#include "app/reference/markup_reference.h"
#include "app/reference/reference_panel.h"
#include "app/kit/app_theme.h"
#include "app/shell/settings_window.h"
#include "app/kit/theme_style.h"
#include "app/sheets/scene_scope_picker.h"

#include "app_test_support.h"
#include "colour_contrast.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <cmath>

namespace tolvex {
namespace {

double contrast(const QColor &a, const QColor &b)
{
    return testsupport::contrastRatio(a, b);
}

/// The colour covering most of the widget as painted: a button's face rather than its label.
QColor faceColour(QWidget *widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor(best);
}

class DarkThemeChoicesTest : public testing::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        QApplication::setStyle(createAppStyle());
        ThemeManager::instance().setTheme(AppTheme::warmDark);
    }

    void TearDown() override
    {
        ThemeManager::instance().setTheme(AppTheme::system);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }

    static QColor windowColour() { return QApplication::palette().color(QPalette::Window); }
};

// Each mode of the scope picker, chosen in turn, stands apart from the modes left unchosen.
TEST_F(DarkThemeChoicesTest, ChosenSegmentStandsApartFromTheOthers)
{
    const std::vector<ExportMode> modes{ExportMode::wholeScript, ExportMode::sceneRange, ExportMode::individual};
    std::vector<SceneBreakdown> scenes(3);
    SceneScopePicker picker(scenes, std::nullopt, modes, QStringLiteral("help"), nullptr, nullptr, 170);
    picker.resize(520, 300);
    picker.show();
    for (ExportMode chosen : modes) {
        auto *button = picker.findChild<QPushButton *>(QStringLiteral("mode.") + rawValue(chosen));
        ASSERT_TRUE(button);
        button->click();
        ASSERT_TRUE(button->isChecked());
        const QColor chosenFace = faceColour(button);
        for (ExportMode other : modes) {
            if (other == chosen)
                continue;
            auto *unchosen = picker.findChild<QPushButton *>(QStringLiteral("mode.") + rawValue(other));
            ASSERT_FALSE(unchosen->isChecked());
            const QColor otherFace = faceColour(unchosen);
            EXPECT_GE(contrast(chosenFace, otherFace), 2.0)
                << rawValue(chosen).toStdString() << " " << chosenFace.name().toStdString() << " beside "
                << rawValue(other).toStdString() << " " << otherFace.name().toStdString();
        }
    }
}

// The box shows against the window whether ticked or not.
TEST_F(DarkThemeChoicesTest, SettingsCheckBoxShowsOnTheDarkWindow)
{
    SettingsWindow settings;
    settings.show();
    auto *box = settings.findChild<QCheckBox *>(QStringLiteral("enableCloud"));
    ASSERT_TRUE(box);
    for (bool ticked : {false, true}) {
        box->setChecked(ticked);
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QImage image = box->grab(indicator).toImage();
        double strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                strongest = std::max(strongest, contrast(QColor(image.pixel(x, y)), windowColour()));
        EXPECT_GE(strongest, 3.0) << (ticked ? "ticked" : "unticked");
    }
}

// The arrow before an example keeps its contrast when the theme changes after the row was built.
TEST_F(DarkThemeChoicesTest, ExampleArrowContrastsWithItsBackgroundInEitherTheme)
{
    const MarkupRow *withExample = nullptr;
    for (const auto &section : markupReference())
        for (const auto &row : section.rows)
            if (!withExample && row.example)
                withExample = &row;
    ASSERT_TRUE(withExample);
    for (AppTheme built : {AppTheme::warm, AppTheme::warmDark}) {
        ThemeManager::instance().setTheme(built);
        QWidget host;   // a window that wears the theme, as the panel's does
        ThemeManager::instance().follow(&host);
        auto *view = new MarkupRowView(*withExample, &host);
        ThemeManager::instance().setTheme(AppTheme::warmDark);
        ASSERT_TRUE(view->arrowLabel());
        EXPECT_EQ(view->arrowLabel()->text(), QString::fromUtf8("\u2192"));
        const QColor mark = view->arrowLabel()->palette().color(QPalette::WindowText);
        EXPECT_GE(contrast(testsupport::composited(mark, windowColour()), windowColour()), 3.0)
            << "built under " << rawValue(built).toStdString();
    }
}

} // namespace
} // namespace tolvex
