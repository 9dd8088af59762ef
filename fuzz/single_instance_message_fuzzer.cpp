// Any bytes as what a later launch sends the running Tolvex over its local socket: the running
// instance takes a well-formed list of files, closes on anything else, never crashes, never
// answers one connection twice, and keeps taking launches afterwards.
#include "app/shell/launch_log.h"
#include "app/shell/single_instance.h"
#include "core/private_temporary_folder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The launch log lives with the window code, which this target leaves out.
Q_LOGGING_CATEGORY(lcLaunch, "tolvex.launch")

namespace {

using namespace tolvex;

struct Exchange
{
    QByteArray reply;
    int launches = 0;
    QStringList paths;
};

/// Sends `bytes` on a new connection and runs the instance's events until both ends of it are
/// gone: the instance answered or closed, and its side of the connection was deleted. Nothing
/// waits a fixed time; the deadline only catches an instance that neither answers nor closes.
/// A message without its line end is cut off by the sender once the instance has taken the
/// connection, as a launch that dies part-way does.
Exchange exchange(SingleInstance &instance, const QByteArray &bytes)
{
    Exchange result;
    QEventLoop loop;
    QObject::connect(&instance, &SingleInstance::launched, &loop, [&](const QStringList &paths) {
        ++result.launches;
        result.paths = paths;
    });
    const bool cutOff = !bytes.contains('\n');
    QLocalSocket client;
    QObject::connect(&client, &QLocalSocket::connected, &loop, [&] { client.write(bytes); });
    QObject::connect(&client, &QLocalSocket::readyRead, &loop, [&] { result.reply += client.readAll(); });
    // Checked after every event. Every exchange before this one ended with the instance holding
    // no connection, so one held now is this one. The loop ends once the client is unconnected
    // and the instance's side is deleted (its sockets leave that list as they go).
    QTimer settle;
    settle.setInterval(0);
    QObject::connect(&settle, &QTimer::timeout, &loop, [&] {
        if (cutOff && client.state() == QLocalSocket::ConnectedState && instance.connectionCount() > 0)
            client.disconnectFromServer();
        if (client.state() == QLocalSocket::UnconnectedState && instance.connectionCount() == 0)
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [] {
        std::abort();   // the instance neither answered nor closed the connection
    });
    client.connectToServer(instance.serverName());
    settle.start();
    deadline.start(2000);
    loop.exec();
    result.reply += client.readAll();
    if (client.error() == QLocalSocket::ServerNotFoundError || client.error() == QLocalSocket::ConnectionRefusedError)
        std::abort();   // the instance stopped taking launches
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_single_instance_message";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static SingleInstance *instance = [] {
        const QString folder = PrivateTemporaryFolder::newFolder();
        auto *made = new SingleInstance(folder + QStringLiteral("/tolvex.socket"),
                                        SingleInstance::Limits{4, 200, 60000});
        if (folder.isEmpty() || !made->listen())
            std::abort();
        return made;
    }();

    const Exchange sent = exchange(*instance, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (sent.launches > 1 || (sent.launches == 1) != (sent.reply == "ok\n"))
        std::abort();   // answered twice, or answered without taking the files (or the reverse)

    // A well-formed launch is still taken afterwards.
    const QStringList files{QStringLiteral("/home/writer/Night Ferry.qndl")};
    const QByteArray message =
        QJsonDocument(QJsonObject{{QStringLiteral("files"), QJsonArray::fromStringList(files)}}).toJson(QJsonDocument::Compact) + '\n';
    const Exchange next = exchange(*instance, message);
    if (next.launches != 1 || next.paths != files)
        std::abort();
    return 0;
}
