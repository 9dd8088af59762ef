// The caches of a long script follow the typing without holding the window: the rebuild after a
// pause runs on another thread once it costs more than a key may wait, and every view still reads
// caches current with the document.
#include "app/cast/cast_view.h"
#include "app/drafts/draft_actions.h"
#include "app/kit/counted.h"
#include "app/preview/preview_view.h"
#include "app/production/breakdown_view.h"
#include "app/production/stripboard_view.h"
#include "app/window/tab_host.h"
#include "document/script_counts.h"

#include "derived_rebuild_fixture.h"
#include "held_threads.h"

#include <QListWidget>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <optional>

namespace tolvex {
namespace {

using testing::DerivedRebuildTest;
using testing::lists;
using testing::longScript;

// Regression: at a script of megabytes the rebuild after every pause in the typing ran on the
// window's thread, holding it for a quarter to half a second (a second at the largest document).
TEST_F(DerivedRebuildTest, TheRebuildAfterAPauseRunsOffTheWindowsThreadAndEveryViewReadsCurrentCaches)
{
    const quint64 here = DerivedData::rebuildsOnThisThread();

    type(QStringLiteral("\nINT. HALL - NIGHT\n\nDANA\nLate again.\n"));
    ASSERT_TRUE(settles());
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
    EXPECT_TRUE(lists(window->derived().characters, QStringLiteral("DANA")));
    EXPECT_EQ(window->derived().scenes.back().heading, QStringLiteral("INT. HALL - NIGHT"));
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "caches taken from elsewhere were derived again";

    struct Case
    {
        const char *label;
        std::function<void()> meanwhile;         ///< done while the rebuild runs
        /// Whether the caches are then derived on the window's thread; either, where a view that
        /// follows the change may read them at once.
        std::optional<bool> derivedHere;
        QString heading;    ///< the last scene then
        QString character;  ///< a name the cast then lists
        QString title;      ///< the title page's title then
    };
    const Case cases[] = {
        {"a view reads the caches at once",
         [this] {
             EXPECT_EQ(window->derived().scenes.back().heading, QStringLiteral("EXT. ROOF - DAY"));
             EXPECT_TRUE(lists(window->derived().characters, QStringLiteral("EVE")));
         },
         true, "EXT. ROOF - DAY", "EVE", QString()},
        {"keys typed on",
         [this] { type(QStringLiteral("\nEXT. YARD - DAWN\n\nFINN\nCold.\n")); }, false,
         "EXT. YARD - DAWN", "FINN", QString()},
        {"the title page changed",
         [this] {
             TolvexDocument value = document->value();
             value.titlePage.title = QStringLiteral("Rain");
             document->setValue(value, QStringLiteral("Title Page"));
         },
         std::nullopt, "EXT. ROOF - DAY", "EVE", QStringLiteral("Rain")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TolvexDocument value = document->value();
        value.titlePage = {};
        document->setValue(value);
        ASSERT_TRUE(settles());
        const quint64 before = DerivedData::rebuildsOnThisThread();
        type(QStringLiteral("\nEXT. ROOF - DAY\n\nEVE\nUp here.\n"));
        ASSERT_TRUE(rebuildStartsElsewhere());
        // The rebuild under way started from an older document than what follows: what it
        // makes is never shown, and the caches end current all the same.
        c.meanwhile();
        ASSERT_TRUE(settles());
        if (c.derivedHere) {
            EXPECT_EQ(DerivedData::rebuildsOnThisThread() != before, *c.derivedHere);
        }
        EXPECT_EQ(window->derived().scenes.back().heading, c.heading);
        EXPECT_TRUE(lists(window->derived().characters, c.character));
        EXPECT_EQ(window->derived().parsed().titlePage.title, c.title);
        EXPECT_EQ(window->derived().sessionStartText, script) << "the checks compare with the script as opened";
    }
}

// Regression: the caches were rebuilt on the requests' pool, whose every thread a slow
// language-model read may hold for a minute; meanwhile the tabs showed the script as it was.
TEST_F(DerivedRebuildTest, TheRebuildLandsWhileEveryRequestIsSlow)
{
    ASSERT_TRUE(settles());
    const quint64 here = DerivedData::rebuildsOnThisThread();
    testing::HeldThreads slowRequests({&requestPool()});
    type(QStringLiteral("\nINT. HALL - NIGHT\n\nDANA\nLate again.\n"));
    ASSERT_TRUE(settles()) << "the rebuild waited behind the requests";
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
    EXPECT_TRUE(lists(window->derived().characters, QStringLiteral("DANA")));
}

TEST_F(DerivedRebuildTest, AWindowClosedWhileItsCachesAreRebuiltElsewhereIsNotCalledBack)
{
    type(QStringLiteral("\nINT. HALL - NIGHT\n\nDANA\nLate again.\n"));
    ASSERT_TRUE(rebuildStartsElsewhere());
    delete window.data();
    ASSERT_TRUE(QTest::qWaitFor([] { return scriptReadPool().activeThreadCount() == 0; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull());
}

/// The same with a script whose tab views build in moments.
class DerivedRebuildTabTest : public DerivedRebuildTest
{
protected:
    [[nodiscard]] const QString &scriptText() const override { return shortScript; }
    static inline const QString shortScript = longScript(300);
};

// Regression: a switch of tab right after keys built the tab from the caches, which rebuilt them on
// the window's thread first: the window was gone for as long as a rebuild takes.
TEST_F(DerivedRebuildTabTest, ATabShownAfterKeysWaitsForTheRebuildElsewhereAndNeverShowsStaleCaches)
{
    const quint64 here = DerivedData::rebuildsOnThisThread();
    const auto scenes = [this] { return counted(qsizetype(window->derived().scenes.size()), QStringLiteral("scene")); };
    struct Case
    {
        AppTab tab;
        /// Whether the tab's view shows the caches as they are, the character `name` typed last.
        std::function<bool(QWidget *view, const QString &name)> showsCurrent;
    };
    const Case cases[] = {
        {AppTab::breakdown,
         [&](QWidget *view, const QString &) {
             auto *breakdown = qobject_cast<BreakdownView *>(view);
             return breakdown && breakdown->subtitleText().startsWith(scenes());
         }},
        {AppTab::stripboard,
         [&](QWidget *view, const QString &) {
             auto *strips = qobject_cast<StripboardView *>(view);
             return strips && strips->subtitleText().startsWith(scenes());
         }},
        {AppTab::cast,
         [](QWidget *view, const QString &name) {
             auto *cast = qobject_cast<CastView *>(view);
             for (int row = 0; cast && row < cast->list()->count(); ++row) {
                 if (cast->list()->item(row)->data(Qt::AccessibleTextRole).toString() == name)
                     return true;
             }
             return false;
         }},
        {AppTab::preview,
         [this](QWidget *view, const QString &name) {
             auto *preview = qobject_cast<preview::PreviewView *>(view);
             if (!preview || preview->displayedPages().size() != window->derived().paginatedPages().size())
                 return false;
             // The parse Writer's View is cut from holds the cue typed last, and is the caches' own:
             // a copy of a long script's held the window at every visit.
             const std::vector<FountainElement> &elements = preview->parsed().elements;
             return &preview->parsed() == &window->derived().parsed()
                 && std::any_of(elements.begin(), elements.end(), [&](const FountainElement &element) {
                        return element.type == FountainElementType::character && element.text == name;
                    });
         }},
    };
    TabHost *tabs = window->tabHost();
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.tab));
        const QString name = QStringLiteral("EVE%1").arg(++round);
        type(QStringLiteral("\nEXT. ROOF %1 - DAY\n\n%2\nUp here.\n").arg(round).arg(name));
        window->setActiveTab(c.tab);
        EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived for the tab on the window's thread";
        // Until they land the tab says that it updates, and takes no click.
        EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("updatingTab"));
        EXPECT_FALSE(tabs->currentWidget()->isEnabled());
        ASSERT_TRUE(settles());
        QWidget *view = tabs->currentWidget();
        EXPECT_NE(view->objectName(), QStringLiteral("updatingTab"));
        EXPECT_TRUE(view->isEnabled());
        EXPECT_TRUE(c.showsCurrent(view, name));
        window->setActiveTab(AppTab::write);
    }

    // A change while the tab is shown (Undo) takes its view out of reach, the writer's place in it
    // kept: a row that no longer matches its scene takes no click until the caches follow.
    window->setActiveTab(AppTab::breakdown);
    ASSERT_TRUE(settles());
    QWidget *shown = tabs->currentWidget();
    ASSERT_TRUE(cases[0].showsCurrent(shown, QString()));
    document->undoStack()->undo();
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("updatingTab"));
    EXPECT_FALSE(shown->isVisible());
    ASSERT_TRUE(settles());
    EXPECT_EQ(tabs->currentWidget(), shown);
    EXPECT_TRUE(cases[0].showsCurrent(shown, QString()));
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
}

// Regression: the snapshot after a pause read the caches first, rebuilding them on the window's
// thread when keys had come since.
TEST_F(DerivedRebuildTest, TheDraftSnapshotFollowsTheRebuildElsewhereWithItsCounts)
{
    auto *drafts = window->findChild<DraftActions *>(QStringLiteral("draftActions"));
    ASSERT_NE(drafts, nullptr);
    const quint64 here = DerivedData::rebuildsOnThisThread();
    type(QStringLiteral("\nINT. ATTIC - DAY\n\nHAL\nDust.\n"));
    drafts->takeSnapshot();
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document->value().draftHistory.entries.empty(); }, 20000));
    const DraftEntry &kept = document->value().draftHistory.entries.back();
    EXPECT_EQ(kept.text(), document->value().text);
    EXPECT_EQ(kept.sceneCount, qint64(window->derived().scenes.size()));
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here);
}

// Regression: a window's first derive of its caches ran on its thread just after it painted: at
// the largest documents the writer's first keys waited a second.
TEST_F(DerivedRebuildTest, AWindowOpeningALongScriptDerivesItElsewhereFromTheScriptAsOpened)
{
    const QString opened = document->value().text;
    const quint64 here = DerivedData::rebuildsOnThisThread();
    QPointer<DocumentWindow> second = new DocumentWindow(document, &controller);
    second->resize(900, 600);
    second->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->isRebuildingElsewhere(); }, 20000));
    // Keys typed before it lands follow it; the checks still compare with the script as opened.
    type(QStringLiteral("\nINT. CELLAR - NIGHT\n\nGUS\nDown here.\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second->hasPendingRebuild() && !second->isRebuildingElsewhere(); },
                                20000));
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
    EXPECT_EQ(second->derived().sessionStartText, opened);
    EXPECT_EQ(second->derived().scenes.back().heading, QStringLiteral("INT. CELLAR - NIGHT"));
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here);
}

/// The same with a script one scene short of the most a document holds.
class DerivedRebuildAtSceneLimitTest : public DerivedRebuildTest
{
protected:
    [[nodiscard]] const QString &scriptText() const override { return atLimit; }
    static inline const QString atLimit =
        QStringLiteral("INT. S - DAY\n\n").repeated(FileLimits::maximumDocumentCounts.scenes - 1);
};

// The counts the limits ask with are taken with the caches on the pool: at the scene limit they
// let in the last scene there is room for and refuse the one after it, as counted here they did.
TEST_F(DerivedRebuildAtSceneLimitTest, TheCountsTakenWithTheCachesElsewhereRefuseExactlyPastTheSceneLimit)
{
    const quint64 here = DerivedData::rebuildsOnThisThread();
    QSignalSpy refused(document, &Document::changeRefused);
    type(QStringLiteral("\nINT. LAST - DAY\n\n"));
    ASSERT_TRUE(settles());
    EXPECT_EQ(qsizetype(window->derived().scenes.size()), FileLimits::maximumDocumentCounts.scenes);
    EXPECT_EQ(refused.count(), 0) << "the last scene there is room for was refused";

    const QString atTheLimit = document->value().text;
    type(QStringLiteral("INT. PAST - DAY\n\n"));
    EXPECT_EQ(document->value().text, atTheLimit) << "a scene past the limit went in";
    EXPECT_EQ(refused.count(), 1);
    type(QStringLiteral("Rain.\n"));
    EXPECT_EQ(document->value().text, atTheLimit + QStringLiteral("Rain.\n")) << "a line that makes no scene was refused";
    ASSERT_TRUE(settles());
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
}

} // namespace
} // namespace tolvex
