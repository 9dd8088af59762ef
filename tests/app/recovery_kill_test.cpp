// A session typing into an untitled document is killed with SIGKILL mid-typing; the next launch
// offers the recovery copy in the Start window, and restoring it gives every line typed up to
// the last copy written.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/shell/app_delegate.h"
#include "app/shell/start_window.h"
#include "app/window/document_window.h"

#include "document/file_limits.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "open_document_windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace tolvex {
namespace {

/// Sends `signal` to the session alone. A session that has already ended has no process id left
/// (0), and a signal to 0 goes to every process of this one's group: the test runner's and the
/// build's with it.
::testing::AssertionResult signalSession(QProcess &child, int signal)
{
    const qint64 pid = child.processId();
    if (child.state() != QProcess::Running || pid <= 0)
        return ::testing::AssertionFailure() << "the session had already ended (exit code " << child.exitCode()
                                             << "): " << child.readAllStandardError().toStdString();
    if (::kill(pid_t(pid), signal) != 0)
        return ::testing::AssertionFailure() << "kill: " << std::strerror(errno);
    return ::testing::AssertionSuccess();
}

class RecoveryKillTest : public testing::AppTest
{
protected:
    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    /// Starts the session the test stops, its recovery copies in "Recovery" of the scratch
    /// folder; `document`, when given, is opened at its launch.
    void startSession(QProcess &child, const QString &document = {})
    {
        // The child shares this process's settings, where the index of recovery copies lives.
        QDir settingsRoot = QFileInfo(QSettings().fileName()).absoluteDir();
        settingsRoot.cdUp();
        QStringList arguments{QApplication::organizationName(), QApplication::applicationName(),
                              settingsRoot.absolutePath(), recoveryFolder()};
        if (!document.isEmpty())
            arguments << document;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QStringLiteral(TOLVEX_AUTOSAVE_CHILD_PATH), arguments);
        ASSERT_TRUE(child.waitForStarted(10000));
    }

    [[nodiscard]] QString recoveryFolder() const { return QDir(scratch.path()).filePath(QStringLiteral("Recovery")); }

    AppDelegate delegate{prompts};   // the next launch
};

TEST_F(RecoveryKillTest, KilledWhileTypingTheNextLaunchRestoresEverythingUpToTheLastCopy)
{
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(startSession(child));

    QByteArray lastSaved;
    int copies = 0;
    const auto readCopies = [&] {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line.startsWith("SAVED ")) {
                lastSaved = QByteArray::fromBase64(line.mid(6));
                ++copies;
            }
        }
    };
    // Enough copies that typing has gone on past several of them, then the kill.
    while (copies < 4 && child.state() == QProcess::Running) {
        child.waitForReadyRead(30000);
        readCopies();
    }
    ASSERT_GE(copies, 4) << child.readAllStandardError().toStdString();
    ASSERT_TRUE(signalSession(child, SIGKILL));
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    readCopies();   // copies written before the signal arrived count too
    const QString typedUpToLastCopy = QString::fromUtf8(lastSaved);
    ASSERT_TRUE(typedUpToLastCopy.startsWith(QStringLiteral("INT. LAUNDROMAT - NIGHT\n")));

    // The next launch.
    delegate.controller().recoveryStore().setFolder(recoveryFolder());
    QSettings().setValue(QLatin1String(StartWindow::showOnLaunchKey), false);   // offered all the same
    delegate.settleLaunch();
    StartWindow *start = delegate.startWindow();
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->recoveredDocuments().size(), 1);
    EXPECT_TRUE(start->recoveredDocuments()[0].originalPath.isEmpty());
    auto *restore = start->findChild<QPushButton *>(QStringLiteral("restoreButton"));
    ASSERT_NE(restore, nullptr);
    restore->click();

    ASSERT_EQ(delegate.controller().documents().size(), 1);
    Document *restored = delegate.controller().documents()[0];
    EXPECT_TRUE(restored->isUntitled());
    EXPECT_TRUE(restored->isModified());
    EXPECT_TRUE(restored->value().text.startsWith(typedUpToLastCopy))
        << "recovered: " << restored->value().text.toStdString() << "\nlast copy: " << typedUpToLastCopy.toStdString();
    EXPECT_EQ(delegate.startWindow(), nullptr);
    EXPECT_EQ(delegate.windowsOf(restored).size(), 1);
}

// Regression: a session ended with SIGTERM (a logout, a shutdown, `kill`) died on the spot and
// left its private folder in the temporary folder until some later start. It quits as from the
// menu: the folder goes, and the unsaved work is in a recovery copy.
TEST_F(RecoveryKillTest, StoppedWithSigtermItKeepsTheWorkAndLeavesNoPrivateFolder)
{
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(startSession(child));
    QString folder;
    while (folder.isEmpty() && child.state() == QProcess::Running) {
        child.waitForReadyRead(30000);
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line.startsWith("FOLDER "))
                folder = QString::fromUtf8(QByteArray::fromBase64(line.mid(7)));
        }
    }
    ASSERT_FALSE(folder.isEmpty()) << child.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo(folder).isDir());
    QTest::qWait(300);   // some typing, not yet in a copy

    ASSERT_TRUE(signalSession(child, SIGTERM));
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    const QStringList copies = QDir(recoveryFolder()).entryList({QStringLiteral("*.tolvex-recovery")}, QDir::Files);
    EXPECT_EQ(copies.size(), 1) << "the unsaved work went with the process";
}

// Regression: with a document whose review notes were set aside at its opening, given at launch,
// SIGTERM and SIGHUP did nothing: the alert telling of it ran its own event loop before the main
// one, the signal ended that loop, and the main loop then started afresh and ran for good. The
// session ends on the signal all the same, its work in a recovery copy.
TEST_F(RecoveryKillTest, StoppedWhileAnAlertOfTheLaunchWaitsItStillEnds)
{
    // Review notes past the size an open decodes: set aside, and said so. The file is sparse.
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Notes.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. HALL - DAY\n\nRain.\n")).save(path);
    QFile comments(path + QStringLiteral("/Document.textbundle/resources/comments.json"));
    ASSERT_TRUE(comments.open(QIODevice::WriteOnly));
    ASSERT_TRUE(comments.resize(FileLimits::maximumSideFileSize + 1));
    comments.close();

    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        QDir(recoveryFolder()).removeRecursively();
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(startSession(child, path));
        bool alert = false;
        int copies = 0;
        while ((!alert || copies == 0) && child.state() == QProcess::Running) {
            child.waitForReadyRead(30000);
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                alert = alert || line == "ALERT";
                copies += line.startsWith("SAVED ") ? 1 : 0;
            }
        }
        ASSERT_TRUE(alert && copies > 0) << child.readAllStandardError().toStdString();

        ASSERT_TRUE(signalSession(child, signal));
        ASSERT_TRUE(child.waitForFinished(20000)) << "the session went on after the signal";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_FALSE(QDir(recoveryFolder()).entryList({QStringLiteral("*.tolvex-recovery")}, QDir::Files).isEmpty());
        if (child.state() != QProcess::NotRunning)
            child.kill();
    }
}

} // namespace
} // namespace tolvex
