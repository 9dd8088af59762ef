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

#include <algorithm>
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
    : SingleInstance(std::move(serverName), Limits{}, parent)
{
}

SingleInstance::SingleInstance(QString serverName, Limits limits, QObject *parent)
    : QObject(parent), m_serverName(std::move(serverName)), m_limits(limits)
{
    // Only the person who started Tolvex may hand it files.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    m_watch.setInterval(m_limits.watchIntervalMilliseconds);
    connect(&m_watch, &QTimer::timeout, this, &SingleInstance::keepListening);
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

QString SingleInstance::lockPath() const
{
    // Beside the socket; a bare name is placed in the temporary folder, as Qt places its socket.
    const QString name = m_serverName + QStringLiteral(".lock");
    return QDir::isAbsolutePath(name) ? name : QDir(QDir::tempPath()).filePath(name);
}

bool SingleInstance::anotherInstanceHoldsTheName() const
{
    if (m_lock && m_lock->isLocked())
        return false;
    QLockFile lock(lockPath());
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

bool SingleInstance::listen()
{
    // The lock says which process owns the name. A running instance that cannot answer at the
    // moment (every connection it can take is busy) still holds it, so a later launch never
    // takes the name from under it. A lock left by an instance that ended is stale: its process
    // is gone, and the lock is taken over.
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(lockPath());
        m_lock->setStaleLockTime(0);
    }
    if (!m_lock->isLocked() && !m_lock->tryLock(0))
        return false;
    // Asked too: with access options Qt puts its socket in place by renaming it over the name,
    // so listening would silently take the name from a running instance.
    if (isAnswering()) {
        m_lock->unlock();
        return false;
    }
    // Whatever is left at the name is the socket of an instance that ended without cleaning up.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName)) {
        m_lock->unlock();
        return false;
    }
    qCInfo(lcLaunch) << "listening on" << m_server.fullServerName();
    m_watch.start();
    return true;
}

void SingleInstance::keepListening()
{
    if (m_server.isListening())
        return;
    // The server closes itself for good when an accept fails (every file handle in use). Once
    // handles are free again the name is taken back, unless another instance answers on it by
    // then: it is the one later launches reach, and this one stops asking.
    if (isAnswering()) {
        qCWarning(lcLaunch) << "another instance answers on" << m_serverName << "; no longer listening";
        m_watch.stop();
        return;
    }
    QLocalServer::removeServer(m_serverName);
    if (m_server.listen(m_serverName))
        qCInfo(lcLaunch) << "listening again on" << m_server.fullServerName();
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
        // At the limit, the oldest connection still waiting for its message makes room: a launch
        // is always heard, however many connections sit silent.
        while (int(m_connections.size()) >= std::max(1, m_limits.maximumConnections)) {
            const QPointer<QLocalSocket> oldest = m_connections.front();
            m_connections.pop_front();
            if (oldest && !oldest->property("answered").toBool())
                closeConnection(oldest);
        }
        m_connections.push_back(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] {
            std::erase_if(m_connections, [socket](const QPointer<QLocalSocket> &open) {
                return open.isNull() || open.data() == socket;
            });
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        // A connection that says nothing in time is closed, so silent ones cannot pile up. The
        // timer belongs to the connection and goes with it, rather than waiting out its time
        // after every launch.
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, this, [this, socket] {
            if (!socket->property("answered").toBool())
                closeConnection(socket);
        });
        idle->start(m_limits.idleTimeoutMilliseconds);
        // Bytes may have arrived with the connection.
        if (socket->bytesAvailable() > 0)
            serve(socket);
    }
}

void SingleInstance::closeConnection(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::serve(QLocalSocket *socket)
{
    if (socket->property("answered").toBool())
        return;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= maximumMessageBytes)
            closeConnection(socket);
        return;
    }
    // Bounded by what has arrived: a bare bound would have every launch set aside its full size.
    const qint64 bound = std::min(socket->bytesAvailable() + 1, maximumMessageBytes);
    const std::optional<QStringList> paths = filesOf(socket->readLine(bound).trimmed());
    if (!paths) {
        closeConnection(socket);
        return;
    }
    socket->setProperty("answered", true);
    socket->write(acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    emit launched(*paths);
}

} // namespace tolvex
