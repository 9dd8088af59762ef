// The window's editor state: tabs, zoom steps and change-only notification.
#include "app/workspace/editor_view_model.h"

#include <QSignalSpy>

#include "enum_round_trip.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(EditorViewModelTest, ZoomStepsInAndOutAndBackOntoTheSteps)
{
    struct Case
    {
        int from;
        int in;
        int out;
    };
    // A zoom on a step moves to its neighbour: 175 goes to 200 or 150. One between steps lands on
    // the nearest step in that direction, so 95 gives 100 or 90, not 105 or 85. Outside the range
    // both directions come back to the edge: 250 out must give 200, not 175, so setZoom cannot
    // simply clamp to 200 first.
    const std::vector<Case> cases{{100, 110, 90}, {175, 200, 150}, {200, 200, 175}, {60, 75, 60},
                                  {95, 100, 90},  {250, 200, 200}, {40, 60, 60}};
    for (const Case &c : cases) {
        EditorViewModel model;
        model.setZoom(c.from);
        model.zoomIn();
        EXPECT_EQ(model.zoom(), c.in) << "in from " << c.from;
        // zoomIn has moved the zoom, so the start value is set again before stepping out.
        model.setZoom(c.from);
        model.zoomOut();
        EXPECT_EQ(model.zoom(), c.out) << "out from " << c.from;
    }

    EditorViewModel model;
    model.setZoom(200);
    // Attached after setZoom, so the count covers zoomIn alone, which has no step above 200 to go
    // to.
    QSignalSpy spy(&model, &EditorViewModel::zoomChanged);
    model.zoomIn();
    EXPECT_EQ(spy.count(), 0) << "no change, no notification";
}

TEST(EditorViewModelTest, WritesNotifyOnlyOnChange)
{
    EditorViewModel model;
    QSignalSpy location(&model, &EditorViewModel::cursorLocationChanged);
    model.setCursorLocation(12);
    model.setCursorLocation(12);
    EXPECT_EQ(location.count(), 1);
    // Clearing the location is a change from 12 and notifies once; clearing it again is silent.
    model.setCursorLocation(std::nullopt);
    model.setCursorLocation(std::nullopt);
    EXPECT_EQ(location.count(), 2);

    QSignalSpy scroll(&model, &EditorViewModel::pendingNavigatorScrollChanged);
    model.setPendingNavigatorScroll(TextRange{5, 0});
    model.setPendingNavigatorScroll(TextRange{5, 0});
    model.setPendingNavigatorScroll(TextRange{5, 1});
    EXPECT_EQ(scroll.count(), 2) << "location and length both compared";

    QSignalSpy sidebar(&model, &EditorViewModel::showSidebarChanged);
    // Two toggles end where they began, yet each is a change and notifies.
    model.toggleSidebar();
    model.toggleSidebar();
    EXPECT_EQ(sidebar.count(), 2);
}

TEST(EditorViewModelTest, SidebarShowsBesideTheWritingTabsOnly)
{
    EditorViewModel model;
    for (AppTab tab : allAppTabs()) {
        model.setActiveTab(tab);
        const bool writing = tab == AppTab::write || tab == AppTab::preview || tab == AppTab::titlepage;
        // The tab and the flag must both allow the sidebar: with the flag on, visibility follows
        // the tab; with it off, no tab shows it.
        model.setShowSidebar(true);
        EXPECT_EQ(model.sidebarVisible(), writing) << rawValue(tab).toStdString();
        model.setShowSidebar(false);
        EXPECT_FALSE(model.sidebarVisible()) << rawValue(tab).toStdString();
    }
}

TEST(EditorViewModelTest, ShowTabMatchesNotificationNamesExactly)
{
    EditorViewModel model;
    QSignalSpy spy(&model, &EditorViewModel::activeTabChanged);
    model.showTab(u"tolvex.showCastTab"_qs);
    EXPECT_EQ(model.activeTab(), AppTab::cast);
    model.showTab(u"tolvex.showCastTab"_qs);
    // A name in the wrong case or an unknown one leaves the cast tab active and sends nothing, so
    // the count stays at the first switch.
    model.showTab(u"tolvex.showcasttab"_qs);
    model.showTab(u"tolvex.showNothingTab"_qs);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(model.activeTab(), AppTab::cast);
    model.showTab(u"tolvex.showTitlePageTab"_qs);
    EXPECT_EQ(model.activeTab(), AppTab::titlepage);
}

TEST(EditorViewModelTest, RawValuesAreCaseSensitive)
{
    EXPECT_EQ(appTabFromRaw(u"titlepage"_qs), AppTab::titlepage);
    testsupport::expectRawValuesRoundTrip(allAppTabs(), appTabFromRaw, {"titlePage", "Write"});
    EXPECT_EQ(sidebarTabFromRaw(u"inlineNotes"_qs), SidebarTab::inlineNotes);
    testsupport::expectRawValuesRoundTrip(allSidebarTabs(), sidebarTabFromRaw, {"notes"});
}

} // namespace
} // namespace tolvex
