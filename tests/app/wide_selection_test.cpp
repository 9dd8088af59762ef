// A selection taken over a long script and taken away again: the page is laid out again once for
// the emphasis marks it shows or hides, not once for each line that holds some.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "open_document_windows.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace tolvex {
namespace {

using testing::AppTest;

class WideSelectionTest : public AppTest
{
protected:
    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    DocumentController controller{prompts};
};

// Regression: Select All in a long script restyled each line holding an emphasis on its own, and
// each restyled line laid out the page again below it: on a script of a few hundred pages the
// window took no key for seconds, and as long again for the click that took the selection away.
TEST_F(WideSelectionTest, SelectAllAndTheClickAfterItLayThePageOutOnce)
{
    const QString script = u"INT. ROOM - DAY\n\nShe is *very* **late** and _knows_ it.\n\n"_qs.repeated(3000);
    auto *document = new Document(TolvexDocument::fromText(script), &controller);
    auto *window = new DocumentWindow(document, &controller);
    window->resize(900, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    QTextEdit *page = window->editor();
    page->setFocus();
    int layouts = 0;
    QObject::connect(page->document()->documentLayout(), &QAbstractTextDocumentLayout::update, window, [&] { ++layouts; });
    const struct
    {
        const char *name;
        std::function<void()> act;
    } steps[] = {
        {"Select All", [&] { QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier); }},
        {"Copy of it", [&] { QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier); }},
        {"the click that takes it away", [&] {
             QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->viewport()->rect().center());
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        layouts = 0;
        step.act();
        // Thousands of lines hold an emphasis; the page is laid out a handful of times at most.
        EXPECT_LT(layouts, 20);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), script);
    EXPECT_FALSE(page->textCursor().hasSelection());
    EXPECT_EQ(document->value().text, script);
}

} // namespace
} // namespace tolvex
