// The caches of a long script follow the typing without holding the window: the rebuild after a
// pause runs on another thread once it costs more than a key may wait, and every view still reads
// caches current with the document.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/background_call.h"
#include "app/window/document_window.h"
#include "app/workspace/derived_data.h"

#include "app_test_support.h"
#include "open_document_windows.h"
#include "settled_window.h"

#include <QPointer>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <functional>
#include <optional>

namespace tolvex {
namespace {

using testing::AppTest;

/// A script long enough that deriving its caches takes longer than a key may wait.
QString longScript()
{
    QString text;
    for (int n = 0; n < 9000; ++n) {
        text += QStringLiteral("INT. ROOM %1 - DAY\n\nCARA walks in and looks at the rain on the window.\n\n"
                               "CARA\nWhere were you on the night of the %1th?\n\nBEN\n(quietly)\nOut.\n\n")
                    .arg(n);
    }
    return text;
}

bool lists(const std::vector<NameCount> &names, const QString &name)
{
    return std::any_of(names.begin(), names.end(), [&](const NameCount &row) { return row.first == name; });
}

class DerivedRebuildTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = script;
        document->setValue(value);
        document->undoStack()->clear();
        window = new DocumentWindow(document, &controller);
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(testing::waitUntilSettled(window));
        // A first pause shows what a rebuild of this script costs; the ones after it are the
        // rebuilds after a pause the writer makes.
        type(QStringLiteral("A first line.\n"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->hasPendingRebuild(); }, 20000));
    }
    void TearDown() override
    {
        testing::deleteOpenDocumentWindows();
        // A rebuild still running ends before the next test.
        ASSERT_TRUE(QTest::qWaitFor([] { return requestPool().activeThreadCount() == 0; }, 20000));
        QCoreApplication::processEvents();
    }

    /// Keys typed at the end of the script.
    void type(const QString &more) { document->setTyping(document->value().text + more); }
    [[nodiscard]] bool rebuildStartsElsewhere()
    {
        return QTest::qWaitFor([this] { return window->isRebuildingElsewhere(); }, 20000);
    }
    [[nodiscard]] bool settles()
    {
        return QTest::qWaitFor([this] { return !window->hasPendingRebuild() && !window->isRebuildingElsewhere(); },
                               20000);
    }

    static inline const QString script = longScript();
    DocumentController controller{prompts};
    Document *document = nullptr;
    QPointer<DocumentWindow> window;
};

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
        EXPECT_EQ(window->derived().parsed.titlePage.title, c.title);
        EXPECT_EQ(window->derived().sessionStartText, script) << "the checks compare with the script as opened";
    }
}

TEST_F(DerivedRebuildTest, AWindowClosedWhileItsCachesAreRebuiltElsewhereIsNotCalledBack)
{
    type(QStringLiteral("\nINT. HALL - NIGHT\n\nDANA\nLate again.\n"));
    ASSERT_TRUE(rebuildStartsElsewhere());
    delete window.data();
    ASSERT_TRUE(QTest::qWaitFor([] { return requestPool().activeThreadCount() == 0; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull());
}

} // namespace
} // namespace tolvex
