// The strips of a linked script: the re-sync message and its colours, the linked-source banner
// that follows the document's link, and the slot along the bottom of the window.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/app_theme.h"
#include "app/window/banner_strips.h"
#include "app/window/document_window.h"
#include "app_test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUndoStack>

namespace tolvex {
namespace {

// Opens a document window on a small script and checks the strips around its content through
// WindowBanners: which of them are visible, their icon and their exact wording. Re-sync outcomes
// are made from four counts, so a test case can be read as numbers next to the sentence they give.
// The window tests share a fixture that writes the document's value first and builds the window
// from it afterwards. That fixture tracks a single window, so a test that opens several has to
// delete each one before the next.
HighlandReSync::Summary summary(qsizetype reattached, int quarantined, int dropped, int orphaned)
{
    HighlandReSync::Summary s;
    s.overridesReattached = reattached;
    for (int i = 0; i < quarantined; ++i) {
        HighlandReSync::QuarantinedOverride gone;
        gone.heading = QStringLiteral("INT. GONE %1").arg(i);
        s.quarantined << gone;
    }
    for (int i = 0; i < dropped; ++i)
        s.droppedScheduleRefs << SceneKey{};
    for (int i = 0; i < orphaned; ++i)
        s.orphanedShotScenes << SceneKey{};
    return s;
}

// A count of zero leaves its sentence out, and with all four at zero "Script refreshed." takes
// their place. The sentences follow the order of the arguments: 3, 1, 2, 0 gives reattached,
// review and removed scenes, with nothing about shots.
TEST(ResyncMessage, OneSentencePerCountInOrder)
{
    const struct
    {
        HighlandReSync::Summary summary;
        const char *source;
        QString expected;
    } cases[] = {
        {summary(0, 0, 0, 0), "Highland", "Updated from Highland. Script refreshed."},
        {summary(1, 0, 0, 0), "Highland", "Updated from Highland. 1 breakdown override reattached."},
        {summary(3, 1, 2, 0), "Final Draft",
         "Updated from Final Draft. 3 breakdown overrides reattached. 1 need review. 2 scheduled scenes removed."},
        {summary(0, 0, 1, 1), "Highland",
         QString::fromUtf8("Updated from Highland. 1 scheduled scene removed. 1 scene's shots no longer match \u2014 review.")},
        {summary(0, 0, 0, 2), "Highland",
         QString::fromUtf8("Updated from Highland. 2 scenes' shots no longer match \u2014 review.")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Banners::resyncMessage(c.summary, c.source), c.expected);
}

// The controller is built from prompts, so prompts has to be declared first and outlives it. The
// window goes earlier still, in TearDown, while the controller it was given exists.
class BannerTest : public testing::AppTest
{
protected:
    // The link is nothing more than an entry in importedResources under the given key, here an
    // empty directory; a null key leaves the document unlinked. An earlier window is not deleted
    // here, it just drops out of the pointer.
    DocumentWindow *openWindow(const char *linkKey)
    {
        Document *document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = QStringLiteral("INT. ROOM - DAY\n\nA chair.\n");
        if (linkKey)
            value.importedResources[QString::fromLatin1(linkKey)] = FileNode::directory();
        document->setValue(value);
        document->undoStack()->clear();
        window = new DocumentWindow(document, &controller);
        window->resize(900, 600);
        window->show();
        return window;
    }
    // The QPointer turns null when a test has deleted the window itself, and deleting null does
    // nothing.
    void TearDown() override { delete window.data(); }

    testing::ScriptedPrompts prompts;
    DocumentController controller{prompts};
    QPointer<DocumentWindow> window;
};

TEST_F(BannerTest, NoticeShowsTheOutcomeOfTheLastResyncUntilDismissed)
{
    openWindow("highland");
    WindowBanners *banners = WindowBanners::of(*window);
    ASSERT_NE(banners, nullptr);
    HighlandResyncNotice *notice = banners->resyncNotice();
    // isVisible is also false while a parent is hidden, so these checks mean something only
    // because openWindow has already shown the window.
    EXPECT_FALSE(notice->isVisible()) << "nothing to report yet";

    banners->setResyncOutcome(summary(1, 0, 0, 0), false);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->icon(), QStringLiteral("ok")) << "reattached overrides alone are no issue";
    EXPECT_EQ(notice->text(), "Updated from Highland. 1 breakdown override reattached.");

    // The first outcome was not dismissed: a new one replaces it in place, and a single
    // quarantined override is enough to turn the icon to error.
    banners->setResyncOutcome(summary(0, 1, 0, 0), false);
    EXPECT_EQ(notice->icon(), QStringLiteral("error"));
    EXPECT_TRUE(notice->text().endsWith("1 need review."));

    banners->setResyncOutcome(summary(2, 0, 0, 0), true);
    EXPECT_EQ(notice->text(), QString::fromUtf8("Couldn't find the linked Highland file \u2014 showing the last "
                                                "imported version. Use Relink\u2026 to locate it."))
        << "a missing source wins over a summary";

    notice->dismissButton()->click();
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(BannerTest, LinkedBannerFollowsTheDocumentsLink)
{
    const struct
    {
        const char *key;
        QString text;
    } cases[] = {
        {"fdx", "Linked to Final Draft source. Edit in Final Draft."},
        {"highland", "Linked to Highland source. Edit in Highland Pro."},
    };
    for (const auto &c : cases) {
        openWindow(c.key);
        LinkedReadOnlyBanner *banner = WindowBanners::of(*window)->linkedBanner();
        EXPECT_TRUE(banner->isVisible()) << c.key;
        EXPECT_EQ(banner->text(), c.text);
        EXPECT_TRUE(banner->relinkButton()->isVisible()) << "every linked window can relink";
        // An empty handler takes the button away while the banner itself stays.
        WindowBanners::of(*window)->setRelinkHandler({});
        EXPECT_FALSE(banner->relinkButton()->isVisible()) << "no relink action, no button";
        int relinks = 0;
        WindowBanners::of(*window)->setRelinkHandler([&] { ++relinks; });
        // click() works on a hidden button too, so without this check the count below could be
        // right with no button on screen.
        ASSERT_TRUE(banner->relinkButton()->isVisible());
        banner->relinkButton()->click();
        EXPECT_EQ(relinks, 1);

        // Emptying the resources through setValue is all it takes to unlink; the open window hides
        // its banner at once, with no turn of the event loop in between.
        TolvexDocument value = window->document()->value();
        value.importedResources.clear();
        window->document()->setValue(value);
        EXPECT_FALSE(banner->isVisible()) << "the banner goes with the link";
        // Has to happen before the next openWindow overwrites the pointer, and before relinks,
        // which the handler holds by reference, goes out of scope.
        delete window.data();
    }

    openWindow(nullptr);
    EXPECT_FALSE(WindowBanners::of(*window)->linkedBanner()->isVisible());
}

TEST_F(BannerTest, BottomSlotHoldsOneBannerUnderTheContent)
{
    openWindow(nullptr);
    WindowBanners *banners = WindowBanners::of(*window);
    auto *first = new QLabel("Downloading voices");
    banners->setBottomBanner(first);
    EXPECT_TRUE(first->isVisible());
    // Both positions are mapped to the window so that they can be compared; a larger y is further
    // down.
    EXPECT_GT(first->mapTo(window, QPoint()).y(), window->editor()->mapTo(window, QPoint()).y());

    // The slot deletes the banner it replaces immediately, so a caller must not use the old
    // pointer after setting another. Null empties the slot.
    QPointer<QLabel> replaced(first);
    banners->setBottomBanner(new QLabel("Another"));
    EXPECT_TRUE(replaced.isNull());
    banners->setBottomBanner(nullptr);
    EXPECT_EQ(banners->bottomBanner(), nullptr);
}

} // namespace
} // namespace tolvex
