// Every document window a test leaves open is deleted when it ends, so that none outlives the
// test that opened it and answers the next test's commands.
#pragma once

#include "app/window/document_window.h"

#include <QApplication>
#include <QList>
#include <QPointer>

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

} // namespace tolvex::testing
