#include "app/shell/single_instance.h"

#include "app/shell/launch_log.h"

#include <QDateTime>
#include <QDeadlineTimer>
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

// One line of compact JSON each way: {"files": [...], "until": ms} from the later launch, "ok"
// back. "until" is when the launch stops waiting for the answer (milliseconds since the epoch);
// a message read after it is left alone, since that launch has told the writer it got none.
constexpr char filesKey[] = "files";
constexpr char untilKey[] = "until";
constexpr char acknowledgement[] = "ok\n";
/// What a launch waits past its "until" for an answer the instance sent just before it.
constexpr int answerGraceMilliseconds = 1000;
constexpr int connectMilliseconds = 5000;

QByteArray launchMessage(const QStringList &paths, qint64 until)
{
    const QJsonObject message{{QLatin1String(filesKey), QJsonArray::fromStringList(paths)},
                              {QLatin1String(untilKey), double(until)}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

struct LaunchMessage
{
    QStringList paths;
    std::optional<qint64> until;
};

/// The files of a message and how long its launch waits, or nullopt when it is not one.
std::optional<LaunchMessage> launchOf(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue files = document.object().value(QLatin1String(filesKey));
    if (!files.isArray())
        return std::nullopt;
    LaunchMessage message;
    for (const QJsonValue &file : files.toArray()) {
        if (!file.isString())
            return std::nullopt;
        message.paths << file.toString();
    }
    const QJsonValue until = document.object().value(QLatin1String(untilKey));
    if (until.isDouble())
        message.until = qint64(until.toDouble());
    else if (!until.isUndefined())
        return std::nullopt;
    return message;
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
    return deliver(paths, timeoutMilliseconds) == Delivery::answered;
}

SingleInstance::Delivery SingleInstance::deliver(const QStringList &paths, int answerMilliseconds) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(std::min(answerMilliseconds, connectMilliseconds)))
        return Delivery::notDelivered;
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + answerMilliseconds;
    socket.write(launchMessage(paths, until));
    // A message not wholly sent ends without its line end, which the instance never acts on.
    if (!socket.waitForBytesWritten(answerMilliseconds))
        return Delivery::notDelivered;
    QDeadlineTimer deadline(answerMilliseconds + answerGraceMilliseconds);
    QByteArray reply;
    while (!reply.contains('\n') && !deadline.hasExpired() && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.readAll();
    reply += socket.readAll();
    if (reply == acknowledgement) {
        qCInfo(lcLaunch) << "handed" << paths.size() << "files to the running instance";
        return Delivery::answered;
    }
    // Closed without an answer before the wait ran out: the instance acts on a message only
    // once it has answered it, so this one was refused (its connections were full) and may go
    // again. Otherwise the instance holds it unread, busy, and leaves it once past its "until".
    if (reply.isEmpty() && socket.state() == QLocalSocket::UnconnectedState && !deadline.hasExpired())
        return Delivery::notDelivered;
    qCWarning(lcLaunch) << "the running instance did not answer within" << answerMilliseconds << "ms";
    return Delivery::unanswered;
}

SingleInstance::Launch SingleInstance::handOverOrListen(const QStringList &paths, int answerMilliseconds)
{
    // The files go to the running instance once at most: a message it took but did not answer
    // in time is never sent again (it would open the files once more for each sending).
    const auto handed = [&]() -> std::optional<Launch> {
        switch (deliver(paths, answerMilliseconds)) {
        case Delivery::answered: return Launch::handedOver;
        case Delivery::unanswered: return Launch::unanswered;
        case Delivery::notDelivered: return std::nullopt;
        }
        return std::nullopt;
    };
    if (const std::optional<Launch> launch = handed())
        return *launch;
    if (listen())
        return Launch::listening;
    // Another launch took the name between the two steps, or the running instance refused the
    // connection while its connections were full: hand over to it instead, trying a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (const std::optional<Launch> launch = handed())
            return *launch;
    }
    return anotherInstanceHoldsTheName() ? Launch::unanswered : Launch::alone;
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
        // is always heard, however many connections sit silent. One whose message has come in
        // unread is not silent, and is served.
        while (int(m_connections.size()) >= std::max(1, m_limits.maximumConnections)) {
            const QPointer<QLocalSocket> oldest = m_connections.front();
            m_connections.pop_front();
            if (oldest && !serveWhatArrived(oldest))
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
            if (!serveWhatArrived(socket))
                closeConnection(socket);
        });
        idle->start(m_limits.idleTimeoutMilliseconds);
        // Bytes may have arrived with the connection.
        if (socket->bytesAvailable() > 0)
            serve(socket);
    }
}

bool SingleInstance::serveWhatArrived(QLocalSocket *socket)
{
    // The event loop reads a connection only in its own turn. A message can reach the system after
    // the loop last looked, and the time-out fall due in that same turn (its timers run after the
    // connections, and fire every timer due by then, not only those due when it looked): closing
    // then would drop a launch whose message is already here. So what has arrived is read first,
    // without waiting for more.
    if (!socket->property("answered").toBool() && socket->state() == QLocalSocket::ConnectedState
        && socket->waitForReadyRead(0))
        serve(socket);
    return socket->property("answered").toBool();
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
    const std::optional<LaunchMessage> message = launchOf(socket->readLine(bound).trimmed());
    if (!message) {
        closeConnection(socket);
        return;
    }
    // Read too late: that launch stopped waiting and told the writer Tolvex did not answer, so
    // opening its files now would surprise them (and a retry of theirs would open them twice).
    if (message->until && QDateTime::currentMSecsSinceEpoch() > *message->until) {
        qCInfo(lcLaunch) << "a launch message read after its launch stopped waiting was left alone";
        closeConnection(socket);
        return;
    }
    socket->setProperty("answered", true);
    socket->write(acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    emit launched(message->paths);
}

} // namespace tolvex
