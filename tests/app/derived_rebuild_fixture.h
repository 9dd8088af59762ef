// A window on a script whose every rebuild of the caches counts as costly, so that it takes the
// path of a script of megabytes (the rebuild elsewhere) on any machine.
#pragma once

#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/background_call.h"
#include "app/kit/script_read_pool.h"
#include "app/window/document_window.h"
#include "app/window/rebuild_wait.h"
#include "app/workspace/derived_data.h"

#include "app_test_support.h"
#include "held_pool.h"
#include "open_document_windows.h"
#include "settled_window.h"

#include <QPointer>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace tolvex::testing {

/// A script long enough that deriving its caches takes longer than a key may wait, at `scenes`
/// scenes; a shorter one is made to count as costly.
inline QString longScript(int scenes = 9000)
{
    QString text;
    for (int n = 0; n < scenes; ++n) {
        text += QStringLiteral("INT. ROOM %1 - DAY\n\nCARA walks in and looks at the rain on the window.\n\n"
                               "CARA\nWhere were you on the night of the %1th?\n\nBEN\n(quietly)\nOut.\n\n")
                    .arg(n);
    }
    return text;
}

inline bool lists(const std::vector<NameCount> &names, const QString &name)
{
    return std::any_of(names.begin(), names.end(), [&](const NameCount &row) { return row.first == name; });
}

class DerivedRebuildTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // How long a rebuild takes depends on the machine: each counts as costly, so that the
        // window takes the path of a script of megabytes on any machine.
        RebuildWait::setLeastCostForTests(RebuildWait::costlyRebuildMs);
        document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = scriptText();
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
        ASSERT_TRUE(QTest::qWaitFor([] { return scriptReadPool().activeThreadCount() == 0; }, 20000));
        QCoreApplication::processEvents();
        RebuildWait::setLeastCostForTests(0);
    }
    [[nodiscard]] virtual const QString &scriptText() const { return script; }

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

} // namespace tolvex::testing
