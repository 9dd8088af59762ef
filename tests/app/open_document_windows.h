// Document windows as tests open them for typing, and delete them: every window a test leaves
// open is deleted when it ends, so that none outlives the test that opened it and answers the
// next test's commands.
#pragma once

#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "app/write/fountain_text_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTest>

namespace tolvex::testing {

/// Deletes every document window still open. Each is held by a QPointer: deleting one may take
/// another it owns with it.
inline void deleteOpenDocumentWindows()
{
    QList<QPointer<DocumentWindow>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<DocumentWindow *>(widget))
            windows << window;
    }
    for (const auto &window : windows)
        delete window.data();
}

/// A window on `document` shown at a size where the script's lines are drawn, active, and its
/// editor taking the keys, as the writer has it when typing.
inline DocumentWindow *showWritingWindow(Document *document, DocumentController &controller)
{
    auto *window = new DocumentWindow(document, &controller);
    window->resize(700, 500);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    window->editor()->setFocus();
    return window;
}

} // namespace tolvex::testing
