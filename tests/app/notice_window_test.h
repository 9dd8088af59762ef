// A sample window whose failures come as notices on screen, as the writer sees them, with every
// alert that would take the keyboard counted; each test's notices are closed after it.
#pragma once

#include "export_test_support.h"
#include "real_notices.h"

#include <QTest>
#include <QTextCursor>

namespace tolvex::testing {

class NoticeWindowTest : public SampleWindowWith<AlertCountingNotices>
{
protected:
    /// The window active and the editor taking the keys at the script's end, as after a click.
    void giveTheEditorTheKeys()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
        window->editor()->setFocus();
        window->editor()->moveCursor(QTextCursor::End);
    }
    void TearDown() override
    {
        closeNotices();
        SampleWindowWith::TearDown();
    }
};

} // namespace tolvex::testing
