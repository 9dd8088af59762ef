// Any bytes as what a later launch sends the running Tolvex over its local socket: the running
// instance takes a well-formed list of files, closes on anything else, never crashes, never
// answers one connection twice, and keeps taking launches afterwards.
#include "app/shell/launch_log.h"
#include "app/shell/single_instance.h"
#include "core/private_temporary_folder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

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

/// Sends `bytes` on a new connection and waits, running the instance's events, until it answers
/// or closes. A message without its line end is cut off by the sender, as a launch that dies
/// part-way does.
Exchange exchange(SingleInstance &instance, const QByteArray &bytes)
{
    Exchange result;
    const QMetaObject::Connection counting =
        QObject::connect(&instance, &SingleInstance::launched, [&](const QStringList &paths) {
            ++result.launches;
            result.paths = paths;
        });
    QLocalSocket client;
    client.connectToServer(instance.serverName());
    const QDeadlineTimer deadline(2000);
    while (client.state() == QLocalSocket::ConnectingState && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (client.state() != QLocalSocket::ConnectedState)
        std::abort();   // the instance stopped taking launches
    client.write(bytes);
    if (!bytes.contains('\n')) {
        client.flush();
        client.disconnectFromServer();
    }
    while (client.state() != QLocalSocket::UnconnectedState && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        result.reply += client.readAll();
    }
    result.reply += client.readAll();
    QCoreApplication::processEvents();
    QObject::disconnect(counting);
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
