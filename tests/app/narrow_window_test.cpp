// A window on a laptop screen with side panels open: the panels give way before the script, and a
// script pane still narrower than a page line scrolls sideways instead of cutting its lines.
#include "app/window/detail_splitter.h"
#include "app/window/document_window.h"
#include "app/window/toolbar_items.h"
#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/page_container_view.h"
#include "app/write/write_view.h"

#include "export_test_support.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

namespace tolvex {
namespace {

TEST(DetailSplitterTest, PanelsGiveWayInProportionDownToTheirMinimums)
{
    struct Case
    {
        const char *name;
        QList<int> sizes;
        QList<int> minimums;
        int wanted;
        QList<int> balanced;
    };
    const std::vector<Case> cases{
        {"room enough already", {700, 300}, {0, 240}, 600, {700, 300}},
        {"one panel gives what it has above its minimum", {300, 400}, {0, 240}, 500, {460, 240}},
        {"one panel gives only the deficit", {300, 400}, {0, 240}, 350, {350, 350}},
        {"two panels in proportion", {200, 340, 380}, {0, 240, 280}, 400, {400, 240, 280}},
        {"two panels, part of their room", {200, 440, 480}, {0, 240, 280}, 300, {300, 390, 430}},
        {"a hidden panel gives nothing", {200, 0, 400}, {0, 240, 280}, 400, {320, 0, 280}},
        {"panels at their minimums", {200, 240, 280}, {0, 240, 280}, 600, {200, 240, 280}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DetailSplitter::balanced(c.sizes, c.minimums, c.wanted), c.balanced) << c.name;
}

class NarrowWindowTest : public testing::SampleWindowTest
{
protected:
    /// The window at `width` × 768 with `panels` open, laid out.
    void showAt(int width, bool reference, bool comments, bool materials)
    {
        window->setShowReference(reference);
        window->setShowComments(comments);
        window->setShowMaterials(materials);
        window->resize(width, 768);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    [[nodiscard]] FountainTextEditor *editor() const { return window->writeView()->editor(); }
    [[nodiscard]] QSplitter *detail() const { return window->findChild<QSplitter *>(QStringLiteral("detailColumn")); }
    /// The widths the panels shown stand above their minimums, summed.
    [[nodiscard]] int panelsSpare() const
    {
        int spare = 0;
        for (int i = 1; i < detail()->count(); ++i) {
            const QWidget *panel = detail()->widget(i);
            if (panel->isVisible())
                spare += panel->width() - std::max(panel->minimumWidth(), panel->minimumSizeHint().width());
        }
        return spare;
    }
};

TEST_F(NarrowWindowTest, OnALaptopScreenThePanelsGiveWayAndTheScriptScrollsRatherThanCutsItsLines)
{
    struct Case
    {
        const char *name;
        int width;
        bool reference, comments, materials;
    };
    const Case cases[] = {
        {"1366 with three panels", 1366, true, true, true},
        {"1366 with two panels", 1366, true, true, false},
        {"1440 with two panels", 1440, true, false, true},
        {"1920 with three panels", 1920, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        showAt(c.width, c.reference, c.comments, c.materials);
        ASSERT_NE(detail(), nullptr);
        const QWidget *script = detail()->widget(0);
        const int readable = editor()->readableWidth();
        if (script->width() < readable) {
            EXPECT_LE(panelsSpare(), 2) << "a panel kept room the script needed: script " << script->width();
        }
        // Whatever room it has, the page line is whole: beside the pane or a scroll away.
        QScrollArea *area = editor()->scrollArea();
        EXPECT_GE(editor()->pageContainer()->width(), editor()->containerWidth());
        const bool cut = area->viewport()->width() < editor()->pageContainer()->width();
        EXPECT_EQ(area->horizontalScrollBar()->isVisible(), cut) << "viewport " << area->viewport()->width();
        if (cut) {
            EXPECT_GE(area->horizontalScrollBar()->maximum(),
                      editor()->pageContainer()->width() - area->viewport()->width());
        }
        // Finding and replacing there keeps the window on the screen.
        editor()->openReplaceBar();
        QApplication::processEvents();
        EXPECT_EQ(window->width(), c.width) << "the find bar widened the window";
        editor()->findBar()->hide();
    }
    // A wide screen gives the script its whole line with the panels open.
    showAt(1920, true, true, false);
    EXPECT_GE(detail()->widget(0)->width(), editor()->readableWidth());
}

// At a 760-pixel window with the Reference panel shown, the find bar's Match Case and Whole Words
// boxes were drawn over the Find field. Wherever the bar is, its boxes stand clear of the field
// and of each other, whole: beside the field where there is room, on a line under it otherwise.
TEST_F(NarrowWindowTest, TheFindBarsBoxesNeverCoverItsField)
{
    struct Case
    {
        const char *name;
        int width;
        bool reference;
        bool besideTheField;
    };
    const Case cases[] = {
        {"760 with the Reference panel", 760, true, false},
        {"760 alone", 760, false, true},
        {"1366 with the Reference panel", 1366, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        showAt(c.width, c.reference, false, false);
        editor()->openReplaceBar();
        QApplication::processEvents();
        FindBar *bar = editor()->findBar();
        const auto box = [bar](const QWidget *widget) { return QRect(widget->mapTo(bar, QPoint(0, 0)), widget->size()); };
        const QRect field = box(bar->field());
        const QRect matchCase = box(bar->matchCaseBox());
        const QRect wholeWords = box(bar->wholeWordsBox());
        EXPECT_FALSE(matchCase.intersects(field)) << "Match Case over the field";
        EXPECT_FALSE(wholeWords.intersects(field)) << "Whole Words over the field";
        EXPECT_FALSE(matchCase.intersects(wholeWords));
        for (const QCheckBox *option : {bar->matchCaseBox(), bar->wholeWordsBox()}) {
            EXPECT_GE(option->width(), option->sizeHint().width()) << option->text().toStdString() << " cut";
            EXPECT_LE(box(option).right(), bar->width()) << option->text().toStdString() << " past the bar";
        }
        EXPECT_EQ(matchCase.top() < field.bottom(), c.besideTheField);
        EXPECT_GE(bar->field()->width(), bar->field()->minimumWidth());
        bar->hide();
    }
}

// At 1366 × 768 with three side panels the script was squeezed to about 210 px, no cue in view:
// past their minimums the panels opened longest ago close (the one the window opened by itself
// first), the script keeps its page column, and each switch shows whether its panel is open.
TEST_F(NarrowWindowTest, OnALaptopThePanelsOpenedFirstCloseSoTheScriptKeepsItsPageColumn)
{
    const struct
    {
        const char *name;
        int width;
        std::vector<SidePanel> opened;   ///< in the order the writer opened them
        std::vector<SidePanel> stay;
        bool quickstart = false;   ///< then the window opens the Reference panel by itself
    } cases[] = {
        {"1366, three opened", 1366, {SidePanel::reference, SidePanel::comments, SidePanel::materials},
         {SidePanel::comments, SidePanel::materials}},
        {"1366, three opened in another order", 1366,
         {SidePanel::materials, SidePanel::reference, SidePanel::comments}, {SidePanel::comments}},
        {"1920, three opened", 1920, {SidePanel::reference, SidePanel::comments, SidePanel::materials},
         {SidePanel::reference, SidePanel::comments, SidePanel::materials}},
        {"900, one opened", 900, {SidePanel::comments}, {SidePanel::comments}},
        {"1366, the quickstart's Reference after two the writer opened", 1366,
         {SidePanel::comments, SidePanel::materials}, {SidePanel::comments, SidePanel::materials}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showAt(c.width, false, false, false);
        for (SidePanel panel : c.opened) {
            window->setSidePanelShown(panel, true);
            QApplication::processEvents();
        }
        if (c.quickstart)
            window->showPanelGivingWayFirst(SidePanel::reference);
        QApplication::processEvents();
        QApplication::processEvents();
        // The panel the writer opened last stays, even where it leaves the script short.
        if (c.width >= 1366) {
            EXPECT_GE(detail()->widget(0)->width(), editor()->readableWidth());
        }
        for (SidePanel panel : {SidePanel::reference, SidePanel::comments, SidePanel::materials}) {
            const bool stays = std::find(c.stay.begin(), c.stay.end(), panel) != c.stay.end();
            EXPECT_EQ(window->isSidePanelShown(panel), stays) << int(panel);
            if (QWidget *view = window->builtSidePanel(panel)) {
                EXPECT_EQ(view->isVisible(), stays) << int(panel);
            }
            EXPECT_EQ(WindowToolbar::of(*window)->panelToggle(panel)->isChecked(), stays) << int(panel);
        }
    }
}

// A panel the window closed for room at 1366 × 768 stayed closed when the window was widened
// again: it comes back once there is room for it beside the script's page column, and it is the
// first to go again. A panel the writer closed stays closed.
TEST_F(NarrowWindowTest, APanelClosedForRoomComesBackWhenTheWindowWidens)
{
    const auto shown = [this] {
        std::vector<SidePanel> panels;
        for (SidePanel panel : {SidePanel::reference, SidePanel::comments, SidePanel::materials}) {
            const bool on = window->isSidePanelShown(panel);
            EXPECT_EQ(WindowToolbar::of(*window)->panelToggle(panel)->isChecked(), on) << int(panel);
            if (QWidget *view = window->builtSidePanel(panel)) {
                EXPECT_EQ(view->isVisible(), on) << int(panel);
            }
            if (on)
                panels.push_back(panel);
        }
        return panels;
    };
    const auto settle = [] {
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
    };
    const std::vector<SidePanel> all{SidePanel::reference, SidePanel::comments, SidePanel::materials};
    const std::vector<SidePanel> lastTwo{SidePanel::comments, SidePanel::materials};
    showAt(1366, false, false, false);
    for (SidePanel panel : all) {
        window->setSidePanelShown(panel, true);
        settle();
    }
    EXPECT_EQ(shown(), lastTwo);

    window->resize(1920, 768);
    settle();
    EXPECT_EQ(shown(), all) << "widened, the window gives the panel back";
    EXPECT_GE(detail()->widget(0)->width(), editor()->readableWidth());

    window->resize(1366, 768);
    settle();
    EXPECT_EQ(shown(), lastTwo) << "the panel that came back is the first to go again";

    // Closed by the writer, a panel stays closed however wide the window grows.
    window->setSidePanelShown(SidePanel::materials, false);
    settle();
    window->resize(1920, 768);
    settle();
    EXPECT_EQ(shown(), (std::vector<SidePanel>{SidePanel::reference, SidePanel::comments}));
}

TEST_F(NarrowWindowTest, TheReferencePanelsTextsAreWholeBesideASecondPanel)
{
    showAt(1440, true, false, true);
    QWidget *reference = detail()->widget(1);
    ASSERT_TRUE(reference->isVisible());
    QStringList clipped;
    for (const QLabel *label : reference->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        // Cut by its own width, or by the visible part of the scroll area it sits in.
        const QWidget *visibleArea = reference;
        for (const QWidget *w = label->parentWidget(); w && w != reference; w = w->parentWidget()) {
            if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w)) {
                visibleArea = area->viewport();
                break;
            }
        }
        const int right = label->mapTo(visibleArea->window(), QPoint(label->width(), 0)).x();
        const int edge = visibleArea->mapTo(visibleArea->window(), QPoint(visibleArea->width(), 0)).x();
        if (label->width() < label->minimumSizeHint().width() || right > edge + 1)
            clipped << label->text();
    }
    EXPECT_EQ(clipped.join(u'\n').toStdString(), "");
}

} // namespace
} // namespace tolvex
