// Every control that can be chosen shows whether it is: the window's own and those of every
// sheet its commands open, under both warm themes, measured from the pixels the control paints
// chosen and unchosen; and a chosen control's symbol still reads on the fill it wears.
#include "app/kit/app_theme.h"
#include "app/kit/theme_style.h"
#include "app/window/document_window.h"

#include "colour_contrast.h"
#include "export_test_support.h"
#include "interface_walk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QToolButton>

#include <algorithm>

namespace tolvex {
namespace {

/// `button` painted chosen or not, with nothing told of the change and no partner unchosen.
QImage paintedAs(QAbstractButton *button, bool chosen)
{
    QButtonGroup *group = button->group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = button->autoExclusive();
    const bool was = button->isChecked();
    const QSignalBlocker quiet(button);
    if (group)
        group->setExclusive(false);
    button->setAutoExclusive(false);
    button->setChecked(chosen);
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    button->setChecked(was);
    button->setAutoExclusive(autoExclusive);
    if (group)
        group->setExclusive(groupExclusive);
    return image;
}

/// The strongest difference, as a contrast ratio, between a pixel of `button` chosen and the same
/// pixel unchosen: the dot of a radio button, the tick of a box, the fill of a segment.
double chosenStateContrast(QAbstractButton *button)
{
    const QImage on = paintedAs(button, true);
    const QImage off = paintedAs(button, false);
    double strongest = 1.0;
    for (int y = 0; y < std::min(on.height(), off.height()); ++y) {
        for (int x = 0; x < std::min(on.width(), off.width()); ++x) {
            if (on.pixel(x, y) != off.pixel(x, y))
                strongest = std::max(strongest, testsupport::contrastRatio(QColor(on.pixel(x, y)), QColor(off.pixel(x, y))));
        }
    }
    return strongest;
}

/// How well the symbol of a chosen `button` reads on the fill it wears: the strongest contrast,
/// within the symbol's square, between a pixel and the fill (the colour most of the button
/// wears). The button is drawn with its symbol alone, which then sits at its centre.
double symbolOnFillContrast(QAbstractButton *button)
{
    auto *tool = qobject_cast<QToolButton *>(button);
    const Qt::ToolButtonStyle style = tool ? tool->toolButtonStyle() : Qt::ToolButtonIconOnly;
    const QString text = button->text();
    if (tool)
        tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        button->setText(QString());
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (tool)
        tool->setToolButtonStyle(style);
    else
        button->setText(text);

    QHash<QRgb, int> uses;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++uses[image.pixel(x, y)];
    QRgb fill = 0;
    int most = 0;
    for (auto use = uses.cbegin(); use != uses.cend(); ++use) {
        if (use.value() > most) {
            most = use.value();
            fill = use.key();
        }
    }
    QRect symbol(QPoint(0, 0), button->iconSize());
    symbol.moveCenter(image.rect().center());
    symbol &= image.rect();
    double strongest = 1.0;
    for (int y = symbol.top(); y <= symbol.bottom(); ++y)
        for (int x = symbol.left(); x <= symbol.right(); ++x)
            strongest = std::max(strongest, testsupport::contrastRatio(QColor(image.pixel(x, y)), QColor(fill)));
    return strongest;
}

QString describe(const QAbstractButton *button)
{
    QString where;
    for (const QWidget *w = button->parentWidget(); w && where.isEmpty(); w = w->parentWidget())
        where = w->objectName();
    return QStringLiteral("%1 \"%2\" %3 in %4")
        .arg(QString::fromLatin1(button->metaObject()->className()), button->text(), button->objectName(), where);
}

/// The visible, enabled checkable controls of `top` whose chosen state reads at less than 3:1.
QStringList faintChoices(const QWidget *top, int &measured)
{
    QStringList faint;
    for (QAbstractButton *button : top->findChildren<QAbstractButton *>()) {
        if (!button->isCheckable() || !button->isVisible() || !button->isEnabled() || button->width() < 4)
            continue;
        ++measured;
        const double ratio = chosenStateContrast(button);
        if (ratio < 3.0)
            faint << QStringLiteral("%1: %2").arg(describe(button)).arg(ratio, 0, 'f', 2);
        // A chosen control's symbol on the fill it wears chosen: the fill alone tells it is
        // chosen, not what it is (a shown panel's switch was a blank gold square).
        if (button->isChecked() && !button->icon().isNull()) {
            const double symbol = symbolOnFillContrast(button);
            if (symbol < 3.0)
                faint << QStringLiteral("%1, its symbol on the fill: %2").arg(describe(button)).arg(symbol, 0, 'f', 2);
        }
    }
    return faint;
}

class ChosenStateContrastTest : public testing::SampleWindowTest
{
protected:
    void SetUp() override
    {
        QApplication::setStyle(createAppStyle());
        SampleWindowTest::SetUp();
    }
    void TearDown() override
    {
        SampleWindowTest::TearDown();
        ThemeManager::instance().setTheme(AppTheme::system);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
};

TEST_F(ChosenStateContrastTest, EveryChoiceInTheWindowAndItsSheetsReadsInBothWarmThemes)
{
    ThemeManager &themes = ThemeManager::instance();
    window->resize(1400, 800);
    window->setShowReference(true);
    window->setShowMaterials(true);
    for (AppTheme theme : {AppTheme::warm, AppTheme::warmDark}) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        themes.setTheme(theme);
        QApplication::processEvents();
        int measured = 0;
        EXPECT_EQ(faintChoices(window, measured).join(u'\n').toStdString(), "");
        EXPECT_GE(measured, 4) << "the sidebar's switch at least";
        for (const char *command : testing::sheetCommands()) {
            SCOPED_TRACE(command);
            QDialog *sheet = testing::openSheet(window, command);
            if (!sheet) {
                ADD_FAILURE() << "no sheet opened";
                continue;
            }
            // A sheet's panes that only show for one choice are measured too: the PDF sheet's
            // By Character pane holds its own choices.
            for (QAbstractButton *mode : sheet->findChildren<QAbstractButton *>()) {
                if (mode->objectName().startsWith(u"mode.") && mode->isVisible()) {
                    mode->click();
                    QApplication::processEvents();
                    EXPECT_EQ(faintChoices(sheet, measured).join(u'\n').toStdString(), "") << "with " << mode->objectName().toStdString();
                }
            }
            EXPECT_EQ(faintChoices(sheet, measured).join(u'\n').toStdString(), "");
            sheet->reject();
            QApplication::processEvents();
        }
    }
}

} // namespace
} // namespace tolvex
