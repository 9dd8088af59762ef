// A later launch handing its files to the running instance over the local socket, and what the
// running instance does with a launch that named no file.
#include "app/shell/single_instance.h"

#include "app/document/document.h"
#include "app/shell/app_delegate.h"
#include "app/shell/start_window.h"
#include "app/window/document_window.h"

#include "app_test_support.h"
#include "open_document_windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tolvex {
namespace {

using testing::AppTest;

class SingleInstanceTest : public AppTest
{
protected:
    [[nodiscard]] QString socketPath() const { return QDir(scratch.path()).filePath(QStringLiteral("tolvex.socket")); }

    /// Hands `paths` over from another thread (as another process would), keeping this thread's
    /// event loop turning so the listening side can answer.
    bool handOverFromElsewhere(const QStringList &paths)
    {
        const QString name = socketPath();
        auto handed = std::async(std::launch::async, [name, paths] { return SingleInstance(name).handOver(paths); });
        while (handed.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QTest::qWait(10);
        return handed.get();
    }
};

TEST_F(SingleInstanceTest, ALaterLaunchHandsItsFilesToTheListeningInstance)
{
    EXPECT_FALSE(SingleInstance(socketPath()).handOver({QStringLiteral("/nobody/listens.fountain")}, 1000));

    SingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy launched(&running, &SingleInstance::launched);

    const QStringList files{QStringLiteral("/scripts/Night Ferry.fountain"), QStringLiteral("/scripts/Ünder.fdx")};
    EXPECT_TRUE(handOverFromElsewhere(files));
    EXPECT_TRUE(handOverFromElsewhere({}));
    ASSERT_EQ(launched.size(), 2);
    EXPECT_EQ(launched[0][0].toStringList(), files);
    EXPECT_EQ(launched[1][0].toStringList(), QStringList());

    // A second instance cannot take the name while the first answers on it.
    SingleInstance rival(socketPath());
    EXPECT_FALSE(rival.listen());
}

// A file given at launch while the running instance was busy for longer than the launch waited
// for its answer opened up to four times, once with "did not answer": every wait that ran out
// sent the files again, and the busy instance opened each copy once free. A launch hands its
// files over once; when the running instance answers within the launch's wait they open once,
// and when it does not, the launch says so and they do not open later behind its back.
TEST_F(SingleInstanceTest, ALaunchWhileTheRunningInstanceIsBusyOpensItsFilesOnce)
{
    const struct
    {
        const char *name;
        int busyMilliseconds;
        int answerMilliseconds;
        SingleInstance::Launch launch;
        int opened;
    } cases[] = {
        {"busy for less than the launch waits", 1500, 4000, SingleInstance::Launch::handedOver, 1},
        {"busy for longer", 2500, 300, SingleInstance::Launch::unanswered, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SingleInstance running(socketPath());
        ASSERT_TRUE(running.listen());
        QSignalSpy launched(&running, &SingleInstance::launched);
        const QString name = socketPath();
        const QStringList files{QStringLiteral("/scripts/Night Ferry.fountain")};
        const int wait = c.answerMilliseconds;
        auto launch = std::async(std::launch::async, [name, files, wait] {
            return SingleInstance(name).handOverOrListen(files, wait);
        });
        // Busy: this thread runs no events for a while, as a long open or export holds it.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.busyMilliseconds));
        while (launch.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QTest::qWait(10);
        EXPECT_EQ(launch.get(), c.launch);
        // Whatever the launch left with the instance is read by now.
        QTest::qWait(300);
        EXPECT_EQ(launched.size(), c.opened);
        if (c.opened > 0) {
            EXPECT_EQ(launched[0][0].toStringList(), files);
        }
    }
}

TEST_F(SingleInstanceTest, AMessageThatIsNoLaunchOpensNothing)
{
    SingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy launched(&running, &SingleInstance::launched);

    for (const QByteArray &message : {QByteArray("not json\n"), QByteArray("{\"files\": [\"/a\", 3]}\n"),
                                      QByteArray("{\"paths\": [\"/a\"]}\n")}) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(message);
        socket.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 2000))
            << message.toStdString();
    }
    EXPECT_EQ(launched.size(), 0);
}

TEST_F(SingleInstanceTest, ALaunchNeverTakesTheNameFromARunningInstanceThatCannotAnswer)
{
    // A running instance so busy that a later launch cannot reach it (its connections all taken,
    // as under a flood of them) looks to that launch like no instance at all: here its socket
    // cannot be reached because the socket file is gone. The launch must still leave the name to it.
    SingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    ASSERT_TRUE(QFile::remove(socketPath()));

    SingleInstance later(socketPath());
    EXPECT_FALSE(later.listen());
    EXPECT_TRUE(later.anotherInstanceHoldsTheName());
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    EXPECT_FALSE(running.anotherInstanceHoldsTheName());
}

TEST_F(SingleInstanceTest, TheNameOfAnInstanceThatEndedIsFreeAgain)
{
    {
        SingleInstance ended(socketPath());
        ASSERT_TRUE(ended.listen());
    }
    SingleInstance next(socketPath());
    EXPECT_FALSE(next.anotherInstanceHoldsTheName());
    EXPECT_TRUE(next.listen());
}

TEST_F(SingleInstanceTest, TheSocketOfAnInstanceThatCrashedIsTakenOver)
{
    // What a killed instance leaves: a socket file that nobody listens on.
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(descriptor);
    ASSERT_TRUE(QFileInfo::exists(socketPath()));

    SingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy launched(&running, &SingleInstance::launched);
    EXPECT_TRUE(handOverFromElsewhere({QStringLiteral("/x.fountain")}));
    EXPECT_EQ(launched.size(), 1);
}

TEST_F(SingleInstanceTest, SilentConnectionsAreClosedAndALaunchIsStillHeard)
{
    SingleInstance::Limits limits;
    limits.maximumConnections = 4;
    limits.idleTimeoutMilliseconds = 60'000;
    SingleInstance running(socketPath(), limits);
    ASSERT_TRUE(running.listen());
    QSignalSpy launched(&running, &SingleInstance::launched);

    // Connections that never send a word: beyond the limit the oldest make room.
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < 12; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(socketPath());
        ASSERT_TRUE(silent.back()->waitForConnected(1000));
    }
    const auto closed = [&] {
        return std::count_if(silent.begin(), silent.end(),
                             [](const auto &s) { return s->state() == QLocalSocket::UnconnectedState; });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed() >= 8; }, 5000)) << closed() << " closed";
    EXPECT_LE(running.connectionCount(), 4);
    EXPECT_TRUE(handOverFromElsewhere({QStringLiteral("/scripts/a.fountain")}));
    EXPECT_EQ(launched.size(), 1);

    // A connection that stays silent past the time-out is closed by the listening side.
    limits.maximumConnections = 16;
    limits.idleTimeoutMilliseconds = 200;
    SingleInstance patient(socketPath() + QStringLiteral("-2"), limits);
    ASSERT_TRUE(patient.listen());
    QLocalSocket quiet;
    quiet.connectToServer(socketPath() + QStringLiteral("-2"));
    ASSERT_TRUE(quiet.waitForConnected(1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return quiet.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return patient.connectionCount() == 0; }, 5000));
}

// A launch whose message had arrived could be closed unanswered, its files never opened. The event
// loop reads a connection only in the connections' part of a turn; the message came in after it
// last looked, and the turn's timers (due for another timer: the window always has one) fired
// every timer due by then, the connection's time-out among them, which closed it unread. Here the
// launch runs on this thread, so its message reaches the system only in the turn after the
// instance took the connection, as the later launch's may at any moment. A message that arrived
// is served; one still cut short at the time-out is closed.
TEST_F(SingleInstanceTest, AMessageThatArrivedIsServedEvenWhenItsTimeRunsOutInTheSameTurn)
{
    const QStringList files{QStringLiteral("/scripts/Night Ferry.fountain")};
    const QByteArray message = QByteArrayLiteral(R"({"files":["/scripts/Night Ferry.fountain"]})");
    const struct
    {
        const char *name;
        int idleMilliseconds;
        /// How long this thread is held once the message is sent, as a long open holds it.
        int heldMilliseconds;
        bool whole;
    } cases[] = {
        {"no time to send it", 0, 0, true},
        {"held past the time-out as it arrives", 100, 150, true},
        {"only part of it by the time-out", 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SingleInstance::Limits limits;
        limits.idleTimeoutMilliseconds = c.idleMilliseconds;
        SingleInstance running(socketPath(), limits);
        ASSERT_TRUE(running.listen());
        QList<QStringList> opened;
        QObject::connect(&running, &SingleInstance::launched, [&](const QStringList &paths) { opened << paths; });
        // Due in every turn, so that every turn runs its timers: without one, the time-out waits
        // for the next turn, which reads the message first.
        QTimer another;
        another.start(0);

        QLocalSocket launch;
        QByteArray reply;
        QObject::connect(&launch, &QLocalSocket::connected, [&] { launch.write(c.whole ? message + '\n' : message); });
        QObject::connect(&launch, &QLocalSocket::bytesWritten, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.heldMilliseconds));
        });
        QObject::connect(&launch, &QLocalSocket::readyRead, [&] { reply += launch.readAll(); });
        launch.connectToServer(socketPath());
        ASSERT_TRUE(QTest::qWaitFor([&] { return launch.state() == QLocalSocket::UnconnectedState; }, 5000));
        EXPECT_EQ(reply, c.whole ? QByteArray("ok\n") : QByteArray());
        EXPECT_EQ(opened, c.whole ? QList<QStringList>{files} : QList<QStringList>{});
    }

    // At the connection limit the oldest connection makes room for a newer one. Its message came
    // in with the newer connection, before the instance looked at either: it is served, not dropped.
    SingleInstance::Limits one;
    one.maximumConnections = 1;
    SingleInstance running(socketPath(), one);
    ASSERT_TRUE(running.listen());
    QSignalSpy launched(&running, &SingleInstance::launched);
    QLocalSocket oldest;
    QByteArray answer;
    QObject::connect(&oldest, &QLocalSocket::readyRead, [&] { answer += oldest.readAll(); });
    oldest.connectToServer(socketPath());
    ASSERT_TRUE(oldest.waitForConnected(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.connectionCount() == 1; }, 5000));
    oldest.write(message + '\n');
    ASSERT_TRUE(oldest.waitForBytesWritten(1000));
    QLocalSocket newer;
    newer.connectToServer(socketPath());
    ASSERT_TRUE(newer.waitForConnected(1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return oldest.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(answer, "ok\n");
    EXPECT_EQ(launched.size(), 1);
}

TEST_F(SingleInstanceTest, ListeningComesBackAfterFileHandlesRanOut)
{
    SingleInstance::Limits limits;
    limits.watchIntervalMilliseconds = 50;
    SingleInstance running(socketPath(), limits);
    ASSERT_TRUE(running.listen());

    // Leave the process room for exactly one more file handle: the connecting side takes it,
    // so accepting the connection fails and the server closes itself.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(lowestFree + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    QLocalSocket client;
    client.connectToServer(socketPath());
    const bool stopped = QTest::qWaitFor([&] { return !running.isListening(); }, 5000);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    client.abort();
    ASSERT_TRUE(stopped) << "the exhausted accept never happened";

    // Handles free again: the instance listens again and later launches reach it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.isListening(); }, 5000));
    QSignalSpy launched(&running, &SingleInstance::launched);
    EXPECT_TRUE(handOverFromElsewhere({QStringLiteral("/scripts/b.fountain")}));
    EXPECT_EQ(launched.size(), 1);
}

TEST(SingleInstanceArguments, PathsAreMadeAbsoluteForTheRunningInstance)
{
    const QString here = QDir::currentPath();
    EXPECT_EQ(SingleInstance::absoluteArgumentPath(QStringLiteral("a.fountain")), here + QStringLiteral("/a.fountain"));
    EXPECT_EQ(SingleInstance::absoluteArgumentPath(QStringLiteral("/s/a b.fdx")), QStringLiteral("/s/a b.fdx"));
    EXPECT_EQ(SingleInstance::absoluteArgumentPath(QStringLiteral("file:///s/a%20b.fdx")), QStringLiteral("/s/a b.fdx"));
}

class ReopenTest : public AppTest
{
protected:
    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    AppDelegate delegate{prompts};
};

TEST_F(ReopenTest, ALaunchWithoutFilesShowsTheStartWindowOnlyWhenNoDocumentWindowIsOpen)
{
    delegate.reopen();
    ASSERT_NE(delegate.startWindow(), nullptr);
    EXPECT_TRUE(delegate.startWindow()->isVisible());
    EXPECT_TRUE(delegate.controller().documents().isEmpty()) << "no untitled document is made";

    Document *document = delegate.controller().newDocument();
    ASSERT_EQ(delegate.windowsOf(document).size(), 1);
    const QPointer<DocumentWindow> window = delegate.windowsOf(document)[0];
    delegate.closeStartWindow();
    delegate.reopen();
    EXPECT_EQ(delegate.startWindow(), nullptr);
    EXPECT_TRUE(window->isVisible());

    // Once the last document window has closed, the Start window comes back.
    ASSERT_TRUE(delegate.controller().closeDocument(document));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull() || !window->isVisible(); }));
    delegate.reopen();
    ASSERT_NE(delegate.startWindow(), nullptr);
    EXPECT_TRUE(delegate.startWindow()->isVisible());
}

} // namespace
} // namespace tolvex
