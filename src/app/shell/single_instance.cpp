#include "app/shell/single_instance.h"

#include "app/shell/launch_log.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

namespace tolvex {

namespace {

// One line of compact JSON each way: {"files": [...]} from the later launch, "ok" back.
constexpr char filesKey[] = "files";
constexpr char acknowledgement[] = "ok\n";

QByteArray launchMessage(const QStringList &paths)
{
    const QJsonObject message{{QLatin1String(filesKey), QJsonArray::fromStringList(paths)}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

/// The files of a message, or nullopt when it is not one.
std::optional<QStringList> filesOf(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue files = document.object().value(QLatin1String(filesKey));
    if (!files.isArray())
        return std::nullopt;
    QStringList paths;
    for (const QJsonValue &file : files.toArray()) {
        if (!file.isString())
            return std::nullopt;
        paths << file.toString();
    }
    return paths;
}

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_serverName(std::move(serverName))
{
    // Only the person who started Tolvex may hand it files.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

QString SingleInstance::defaultServerName()
{
    // The runtime folder belongs to the person alone (Qt makes one with mode 0700 when the
    // session has none), so no one else can listen in their place.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("tolvex.socket"));
}

QString SingleInstance::absoluteArgumentPath(const QString &path)
{
    const QUrl url(path);
    if (url.isLocalFile())
        return QFileInfo(url.toLocalFile()).absoluteFilePath();
    return QFileInfo(path).absoluteFilePath();
}

bool SingleInstance::handOver(const QStringList &paths, int timeoutMilliseconds) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    socket.write(launchMessage(paths));
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(timeoutMilliseconds))
        reply += socket.readAll();
    if (reply != acknowledgement)
        return false;
    qCInfo(lcLaunch) << "handed" << paths.size() << "files to the running instance";
    return true;
}

bool SingleInstance::listen()
{
    // Asked first: with access options Qt puts its socket in place by renaming it over the name,
    // so listening would silently take the name from a running instance.
    if (isAnswering())
        return false;
    // Whatever is left at the name is the socket of an instance that ended without cleaning up.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName))
        return false;
    qCInfo(lcLaunch) << "listening on" << m_server.fullServerName();
    return true;
}

bool SingleInstance::isAnswering() const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    return socket.waitForConnected(1000);
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->property("answered").toBool())
                return;
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() >= maximumMessageBytes)
                    socket->abort();
                return;
            }
            const std::optional<QStringList> paths = filesOf(socket->readLine(maximumMessageBytes).trimmed());
            if (!paths) {
                socket->abort();
                return;
            }
            socket->setProperty("answered", true);
            socket->write(acknowledgement);
            socket->flush();
            socket->disconnectFromServer();
            emit launched(*paths);
        });
    }
}

} // namespace tolvex
