// What the writer types right after Ctrl+S: the keys wait while the document is saved, and every
// one reaches the script, in order, whatever the save then has to say.
#include "app/document/document.h"
#include "app/dialogs/dialog_prompts.h"
#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "document/disk_file.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "material_on_disk.h"
#include "wait_for.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextCursor>
#include <QTimer>

#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace tolvex {
namespace {

using testing::AppTest;

/// The alerts a person sees: each a real application-modal box, which stays up until the test
/// has looked at the window under it, unless something presses its button first.
class ModalAlerts : public testing::ScriptedPrompts
{
public:
    /// Runs while an alert is up, once the events its loop takes in have run.
    std::function<void(QMessageBox &alert)> whileShown;
    int lookedAt = 0;

    void showError(const QString &message, const QString &details) override
    {
        ScriptedPrompts::showError(message, details);
        QMessageBox alert(QMessageBox::Warning, QString(), message, QMessageBox::Ok, QApplication::activeWindow());
        alert.setInformativeText(details);
        // Pressing the button ends the box's loop at once; a look that never comes says so.
        QTimer::singleShot(0, &alert, [this, &alert] {
            for (int pass = 0; pass < 5; ++pass)
                QCoreApplication::processEvents();
            ++lookedAt;
            if (whileShown)
                whileShown(alert);
            alert.done(QMessageBox::Ok);
        });
        alert.exec();
    }

    /// What a save has to tell: the real notice, on screen as a person sees it.
    void showNotice(const QString &message, const QString &details) override
    {
        errors << message;
        errorDetails << details;
        DialogPrompts().showNotice(message, details);
    }
};

/// The notice on screen, or null when none is shown.
QMessageBox *shownNotice()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible() && box->objectName() == u"notice")
            return box;
    }
    return nullptr;
}

/// Keys as the window system hands them over: queued, and taken in by whatever event loop runs
/// next, for the window that has the focus then.
void pressWhileBusy(int key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        nullptr, QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        nullptr, QEvent::KeyRelease, key, modifiers, text);
}

void typeWhileBusy(const QString &letters)
{
    for (const QChar c : letters) {
        const int key = c == u' ' ? int(Qt::Key_Space) : int(Qt::Key_A) + (c.toLower().unicode() - u'a');
        pressWhileBusy(key, Qt::NoModifier, QString(c));
    }
}

class TypingDuringSaveTest : public AppTest
{
protected:
    void TearDown() override { delete window; }

    /// A film saved in `folder` with a material large enough to be left on disk, open in an
    /// active window with " ONE" typed at the script's end.
    void openFilm(const QTemporaryDir &folder)
    {
        path = folder.filePath(QStringLiteral("Film.qndl"));
        testing::saveWithClipOnDisk(path, QStringLiteral("INT. DOCK - NIGHT\n\nWaves."));
        document = controller.openDocument(path);
        ASSERT_NE(document, nullptr);
        window = new DocumentWindow(document, &controller);
        window->resize(600, 400);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->editor()->setFocus();
        window->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->editor(), QStringLiteral(" ONE"));
        DiskFile::waitForFingerprints();
    }

    [[nodiscard]] QString clip() const { return path + QStringLiteral("/Document.textbundle/assets/clip.mov"); }

    ModalAlerts alerts;
    DocumentController controller{alerts};
    QString path;
    Document *document = nullptr;
    DocumentWindow *window = nullptr;
};

// Regression: the save held the window's input while it ran, then opened its alert before the
// held keys reached the editor: the alert's modality swallowed every one of them, and a held
// space could press its button before the writer saw it. Then, with the held keys delivered, the
// keys typed on after the alert came up went to it, a space pressed its button, and the letters
// between were lost. The keys reach the script, in order, before the save says anything and
// after, and what it says stays until the writer closes it.
TEST_F(TypingDuringSaveTest, EveryLetterTypedRightAfterCtrlSReachesTheScriptWhateverTheSaveSays)
{
    const qint64 gigabyte = qint64(1024) * 1024 * 1024;
    struct Case
    {
        const char *label;
        std::function<void(const QString &clip)> change;
        const char *alert;   ///< what the alert's details say, or nothing when there is none
    };
    const Case cases[] = {
        {"the material rewritten at its size", testing::rewriteAtItsSize, "new at the same size"},
        {"the material grown past 1 GB", [&](const QString &clip) { testing::replaceBySparseFile(clip, gigabyte + 1); },
         "would be larger than 1 GB"},
        {"the material removed", [](const QString &clip) { ASSERT_TRUE(QFile::remove(clip)); }, "was removed"},
        {"the material left alone", [](const QString &) {}, nullptr},
    };
    const QString held = QStringLiteral(" held letters here");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        alerts.errors.clear();
        alerts.errorDetails.clear();
        alerts.lookedAt = 0;
        QTemporaryDir folder;
        openFilm(folder);
        c.change(clip());

        pressWhileBusy(Qt::Key_S, Qt::ControlModifier);
        typeWhileBusy(held);
        WAIT_FOR_TRUE(document->value().text.endsWith(held) || !alerts.errors.isEmpty(), 5000);
        QCoreApplication::processEvents();
        const QString typed = QStringLiteral("Waves. ONE") + held;
        EXPECT_TRUE(document->value().text.endsWith(typed)) << document->value().text.toStdString();

        // The writer types on, a space among the letters, with whatever the save said on screen.
        const QString after = QStringLiteral(" and on after");
        typeWhileBusy(after);
        WAIT_FOR_TRUE(document->value().text.endsWith(after), 5000);
        EXPECT_TRUE(document->value().text.endsWith(typed + after)) << document->value().text.toStdString();
        EXPECT_TRUE(TolvexDocument::open(path).text.endsWith(QStringLiteral("Waves. ONE")))
            << "what was typed before Ctrl+S is saved";
        EXPECT_EQ(alerts.lookedAt, 0) << "the save's outcome blocked the window";
        QMessageBox *notice = shownNotice();
        if (!c.alert) {
            EXPECT_TRUE(alerts.errors.isEmpty()) << alerts.errors.join(u'\n').toStdString();
            EXPECT_EQ(notice, nullptr);
        } else {
            ASSERT_EQ(alerts.errors.size(), 1);
            EXPECT_TRUE(alerts.errorDetails[0].contains(QLatin1String(c.alert))) << alerts.errorDetails[0].toStdString();
            ASSERT_NE(notice, nullptr) << "a key the writer typed closed the notice unread";
            EXPECT_TRUE(notice->informativeText().contains(QLatin1String(c.alert)));
            delete notice;
        }
        delete window;
        window = nullptr;
    }
}

} // namespace
} // namespace tolvex
