// The main road through a real document window, driven by keys and clicks: the sample, a new
// scene typed in, the preview, a breakdown correction with undo and redo, save, reopen. Also
// leaves a picture of every tab of the sample in the build folder for a reviewer.
#include "app/window/document_window.h"

#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/menu_commands.h"
#include "app/preview/preview_view.h"
#include "app/production/breakdown_row_view.h"
#include "app/production/breakdown_view.h"
#include "app/production/chip_group_view.h"
#include "app/production/stripboard_view.h"
#include "app/window/tab_host.h"
#include "app/workspace/editor_view_model.h"

#include "app_test_support.h"
#include "picture_checks.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUndoStack>

namespace tolvex {
namespace {

using testing::AppTest;

// Drives a document window with key and mouse events and checks the result after each step. The
// first test is one long chain through a shared controller: type a scene, look at it in the
// preview, correct its cast, undo and redo, save, close and open the file again, so each step
// needs the state the one before it left. The second test draws each tab of the sample and saves
// the pictures. Checks read both what a view shows and what the window has derived from the
// script.
class WindowEndToEndTest : public AppTest
{
protected:
    DocumentWindow *openWindow(Document *document)
    {
        auto *window = new DocumentWindow(document, &controller);
        window->resize(1100, 800);
        window->show();
        window->activateWindow();
        // Activation comes from the window system some time after the request, and the focus
        // checks need it. This is an EXPECT because an ASSERT returns no value and so cannot stand
        // in a function that returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, 30000));
        return window;
    }

    void TearDown() override
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<DocumentWindow *>(widget))
                window->deleteLater();
        }
        QApplication::processEvents();
    }

    // The search is case-sensitive and looks inside one element at a time, so text that runs
    // across two elements is not found.
    static bool pagesShow(const std::vector<PaginatedPage> &pages, const QString &text)
    {
        for (const PaginatedPage &page : pages)
            for (const PaginatedItem &item : page.items)
                if (item.element.text.contains(text))
                    return true;
        return false;
    }

    DocumentController controller{prompts};
};

TEST_F(WindowEndToEndTest, SampleNewSceneThroughPreviewBreakdownSaveAndReopen)
{
    Document *document =
        controller.openSampleDocument(DocumentController::samplePayload(), QStringLiteral("Sample Feature"));
    ASSERT_NE(document, nullptr);
    DocumentWindow *window = openWindow(document);

    // Typing right after opening goes into the script.
    QTextEdit *editor = window->editor();
    // keyClick delivers to the widget it is given even without focus, so this check is what proves
    // that the window put the keyboard in the script.
    ASSERT_EQ(QApplication::focusWidget(), editor);
    // The new scene has to be the last one: the checks below find it as the last breakdown and the
    // last strip.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("INT. LIGHTHOUSE - NIGHT"));
    QTest::keyClick(editor, Qt::Key_Return);
    // This cue is the only one in the scene, so its whole cast is MARA and removing one chip later
    // leaves an empty list.
    QTest::keyClicks(editor, QStringLiteral("MARA"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("Who keeps the light?"));
    ASSERT_TRUE(document->value().text.contains(QStringLiteral("INT. LIGHTHOUSE - NIGHT")));

    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    // The cast gives null when the shortcut led to another tab, so the ASSERT after it checks the
    // shortcut too.
    auto *preview = qobject_cast<preview::PreviewView *>(window->tabHost()->currentWidget());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(pagesShow(preview->displayedPages(), QStringLiteral("LIGHTHOUSE")));

    QTest::keyClick(window, Qt::Key_5, Qt::ControlModifier);
    auto *breakdown = qobject_cast<BreakdownView *>(window->tabHost()->currentWidget());
    ASSERT_NE(breakdown, nullptr);
    const int last = int(window->derived().breakdownsWithOverrides.size()) - 1;
    ASSERT_EQ(window->derived().breakdownsWithOverrides[size_t(last)].cast, QStringList{"MARA"});
    // The filter ignores case: the lower-case word finds INT. LIGHTHOUSE - NIGHT.
    breakdown->filterField()->setText(QStringLiteral("lighthouse"));
    QApplication::processEvents();
    // Rows are looked up by the scene's index in the whole breakdown, not by its place among the
    // filtered rows, so `last` still holds under the filter.
    ASSERT_TRUE(breakdown->rows().contains(last));
    QTest::mouseClick(breakdown->rows()[last]->header(), Qt::LeftButton);
    QApplication::processEvents();
    // The row is looked up again only after the click and its events, because its chip groups are
    // read from here on.
    BreakdownRowView *row = breakdown->rows()[last];
    ASSERT_FALSE(row->chipGroups().isEmpty());
    QTest::mouseClick(row->chipGroups()[0]->removeButtons()[0], Qt::LeftButton);
    EXPECT_EQ(window->derived().breakdownsWithOverrides[size_t(last)].cast, QStringList{});

    QTest::keyClick(window, Qt::Key_6, Qt::ControlModifier);
    auto *strips = qobject_cast<StripboardView *>(window->tabHost()->currentWidget());
    ASSERT_NE(strips, nullptr);
    EXPECT_EQ(strips->shownStrips().back().breakdown.cast, QStringList{});

    // The stripboard's filter field has the focus but nothing to undo: the keys reach the document.
    strips->filterField()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), strips->filterField());
    QTest::keyClick(strips->filterField(), Qt::Key_Z, Qt::ControlModifier);
    // One undo takes back the cast correction, the newest step; the typed speech, which is older,
    // must still be there.
    EXPECT_EQ(strips->shownStrips().back().breakdown.cast, QStringList{"MARA"});
    EXPECT_TRUE(document->value().text.contains(QStringLiteral("Who keeps the light?")));
    QTest::keyClick(strips->filterField(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(strips->shownStrips().back().breakdown.cast, QStringList{});

    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Lighthouse.qndl"));
    // The new document has no file yet, so saving asks for a place; the answer has to be queued
    // before the key is pressed.
    prompts.saveLocations.push_back(path);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(document->filePath(), path);
    ASSERT_TRUE(window->close());
    QApplication::processEvents();
    // The controller has let go of the document, so opening the path below reads the saved file.
    // `document` and `window` are not used after this.
    ASSERT_TRUE(controller.documents().isEmpty());

    Document *reopened = controller.openDocument(path);
    ASSERT_NE(reopened, nullptr);
    DocumentWindow *again = openWindow(reopened);
    const auto &breakdowns = again->derived().breakdownsWithOverrides;
    ASSERT_FALSE(breakdowns.empty());
    EXPECT_EQ(breakdowns.back().heading, QStringLiteral("INT. LIGHTHOUSE - NIGHT"));
    // MARA still speaks in the saved script, so an empty cast can only come from the correction
    // having been saved with it.
    EXPECT_EQ(breakdowns.back().cast, QStringList{});
    QTest::keyClick(again, Qt::Key_6, Qt::ControlModifier);
    strips = qobject_cast<StripboardView *>(again->tabHost()->currentWidget());
    ASSERT_NE(strips, nullptr);
    EXPECT_EQ(strips->shownStrips().back().breakdown.cast, QStringList{});
}

TEST_F(WindowEndToEndTest, PicturesOfEveryTabOfTheSample)
{
    Document *document =
        controller.openSampleDocument(DocumentController::samplePayload(), QStringLiteral("Sample Feature"));
    DocumentWindow *window = openWindow(document);
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    // mkpath also succeeds when the folder is there already, so a later run writes over the
    // earlier pictures.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (AppTab tab : allAppTabs()) {
        window->setActiveTab(tab);
        QApplication::processEvents();
        const QImage picture = window->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // The tab's view is drawn with its content, and the tab bar with its labels: a window
        // grabbed before it was laid out or painted shows neither.
        const std::string name = rawValue(tab).toStdString();
        QWidget *view = window->tabHost()->currentWidget();
        ASSERT_NE(view, nullptr) << name;
        // mapTo turns the view's top left corner into window coordinates, the ones the grabbed
        // picture is laid out in.
        EXPECT_TRUE(testsupport::showsLinesOfInk(picture, QRect(view->mapTo(window, QPoint()), view->size()), 5))
            << "tab " << name;
        QWidget *bar = window->tabBar();
        EXPECT_TRUE(testsupport::showsLinesOfInk(picture, QRect(bar->mapTo(window, QPoint()), bar->size()), 1))
            << "tab " << name;
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("tab-%1.png").arg(rawValue(tab)))));
    }
}

} // namespace
} // namespace tolvex
