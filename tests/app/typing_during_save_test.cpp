// What the writer types right after Ctrl+S: the keys wait while the document is saved, and every
// one reaches the script, in order, whatever the save then has to say.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "document/disk_file.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "keys_from_the_window_system.h"
#include "material_on_disk.h"
#include "real_notices.h"
#include "wait_for.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTextCursor>
#include <QTimer>

#include <functional>

namespace tolvex {
namespace {

using testing::AppTest;

/// The alerts a person sees: each a real application-modal box, which stays up until the test
/// has looked at the window under it, unless something presses its button first. The notices
/// are the application's own.
class ModalAlerts : public testing::RealNotices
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
};

using testing::shownNotice;

using testing::pressWhileBusy;
using testing::typeWhileBusy;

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
        showActive();
        QTest::keyClicks(window->editor(), QStringLiteral(" ONE"));
        DiskFile::waitForFingerprints();
    }

    /// The document in a window of its own, active, the caret at the script's end.
    void showActive()
    {
        ASSERT_NE(document, nullptr);
        window = new DocumentWindow(document, &controller);
        window->resize(600, 400);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
        window->editor()->setFocus();
        window->editor()->moveCursor(QTextCursor::End);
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

// Regression: a save that ended in an error said so in an application-modal alert: the first key
// the writer typed on went to it, and a space pressed its OK unseen and was missing from the
// script. What went wrong is told as any other outcome of a save is, and every key reaches the
// script.
TEST_F(TypingDuringSaveTest, ASaveThatFailsTakesNoKeyTypedOnAndSaysWhy)
{
    struct Case
    {
        const char *label;
        /// Leaves a document open in `window` whose save is refused.
        std::function<void(const QTemporaryDir &folder)> refuse;
    };
    const Case cases[] = {
        {"the folder replaced by a file",
         [&](const QTemporaryDir &folder) {
             const QString inner = folder.filePath(QStringLiteral("Drafts"));
             ASSERT_TRUE(QDir().mkpath(inner));
             path = inner + QStringLiteral("/Film.qndl");
             TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.")).save(path);
             document = controller.openDocument(path);
             ASSERT_TRUE(QDir(inner).removeRecursively());
             QFile file(inner);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"a new document saved into a folder that refuses every write",
         [&](const QTemporaryDir &) {
             document = controller.newDocument();
             document->setTyping(QStringLiteral("INT. DOCK - NIGHT\n\nWaves."));
             alerts.saveLocations.push_back(QStringLiteral("/proc/Film.qndl"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        alerts.errors.clear();
        alerts.lookedAt = 0;
        QTemporaryDir folder;
        c.refuse(folder);
        showActive();

        pressWhileBusy(Qt::Key_S, Qt::ControlModifier);
        const QString typed = QStringLiteral(" and on after");
        typeWhileBusy(typed);
        WAIT_FOR_TRUE(document->value().text.endsWith(typed) || alerts.lookedAt > 0, 5000);
        const QString more = QStringLiteral(" more");
        typeWhileBusy(more);
        WAIT_FOR_TRUE(document->value().text.endsWith(more) || alerts.lookedAt > 0, 5000);

        EXPECT_EQ(document->value().text, QStringLiteral("INT. DOCK - NIGHT\n\nWaves.") + typed + more);
        EXPECT_EQ(alerts.lookedAt, 0) << "the failure took the window's keys";
        ASSERT_EQ(alerts.errors.size(), 1);
        EXPECT_TRUE(document->isModified());
        QMessageBox *notice = shownNotice();
        ASSERT_NE(notice, nullptr) << "a key the writer typed closed the failure unread";
        EXPECT_EQ(notice->text(), alerts.errors[0]);
        EXPECT_EQ(QApplication::activeWindow(), window) << "the keyboard stays with the script";
        testing::closeNotices();
        delete window;
        window = nullptr;
    }
}

} // namespace
} // namespace tolvex
