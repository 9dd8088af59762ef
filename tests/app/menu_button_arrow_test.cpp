// The tabs' Export menu buttons keep their arrow beside the label, never over it.
#include "app/kit/menu_commands.h"
#include "app/kit/theme_style.h"
#include "app/window/document_window.h"

#include "export_test_support.h"

#include <QApplication>
#include <QMenu>
#include <QStyleFactory>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace tolvex {
namespace {

class MenuButtonArrowTest : public testing::SampleWindowTest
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
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
};

TEST_F(MenuButtonArrowTest, ExportMenuButtonsLeaveRoomForTheirArrow)
{
    for (AppTab tab : {AppTab::cast, AppTab::breakdown, AppTab::schedule}) {
        window->setActiveTab(tab);
        QApplication::processEvents();
        int seen = 0;
        for (QToolButton *button : window->findChildren<QToolButton *>()) {
            if (!button->isVisible() || !button->menu() || !button->text().startsWith(QStringLiteral("Export")))
                continue;
            ++seen;
            const std::string name = menuName(tab).toStdString() + " " + button->text().toStdString();
            QStyleOptionToolButton option;
            option.initFrom(button);
            option.rect = QRect(QPoint(), button->sizeHint());
            option.text = button->text();
            option.icon = button->icon();
            option.toolButtonStyle = button->toolButtonStyle();
            option.features = QStyleOptionToolButton::HasMenu;
            option.subControls = QStyle::SC_ToolButton;
            QStyle *style = button->style();
            const QRect label = style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, button);
            const QRect arrow = style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
            const QRect text = button->fontMetrics().boundingRect(label, Qt::AlignCenter | Qt::TextShowMnemonic,
                                                                  button->text());
            EXPECT_FALSE(arrow.isEmpty()) << name;
            EXPECT_FALSE(text.intersects(arrow)) << name;
            EXPECT_GE(button->sizeHint().width(),
                      button->fontMetrics().horizontalAdvance(button->text())
                          + style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button))
                << name;
        }
        EXPECT_GE(seen, 1) << menuName(tab).toStdString();
    }
}

} // namespace
} // namespace tolvex
