/*
 * Sends one HTTP/1.1 POST over a plain or TLS socket and blocks in a local event loop until an
 * outcome is settled. post() checks the request, then ties the socket's signals, a timeout and a
 * cancellation poll to a single finish(). Received bytes go to an HttpReplyReader, which judges
 * whether the reply is complete, while failureText() words the connection failures. The handlers
 * capture locals of post() by reference, so the socket is disconnected from them before the reply
 * is put together.
 */
#include "grounding/http_exchange.h"

#include "grounding/http_reply_reader.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>

namespace tolvex {

namespace {

/// What the socket may hold before this side reads it: the service waits for us beyond that.
constexpr qint64 socketBufferBytes = 64 * 1024;

// Builds the whole message in one buffer. Headers are copied as given, so post() must have refused
// line breaks first. Host, Content-Length and Connection are added here and would appear twice if
// the request listed them too.
QByteArray requestBytes(const HttpExchange::Request &request)
{
    const QUrl &url = request.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    // A request target cannot be empty: a URL with only a host and the query x=1 is sent as
    // "/?x=1".
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    const bool secure = url.scheme() == QLatin1String("https");
    const int defaultPort = secure ? 443 : 80;
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    // The port is named only when it differs from the scheme's own: https on 443 sends the bare
    // host, on 8443 it adds ":8443".
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());
    QByteArray bytes = "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : request.headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\nConnection: close\r\n\r\n";
    return bytes + request.body;
}

bool holdsLineBreak(const QByteArray &text)
{
    return text.contains('\r') || text.contains('\n');
}

} // namespace

QString HttpExchange::failureText(QAbstractSocket::SocketError error, const QString &socketText,
                                  const QList<QSslError> &certificateErrors)
{
    // A refused certificate ends the handshake, and the close that follows would otherwise
    // hide why.
    if (!certificateErrors.isEmpty()) {
        QStringList reasons;
        for (const QSslError &certificateError : certificateErrors) {
            // Several certificates of one chain can fail for the same reason, which is then given
            // once.
            if (!reasons.contains(certificateError.errorString()))
                reasons.append(certificateError.errorString());
        }
        return QStringLiteral("The service's certificate was refused: %1.").arg(reasons.join(QStringLiteral("; ")));
    }
    if (error == QAbstractSocket::SslHandshakeFailedError)
        return QStringLiteral("The secure connection to the service could not be set up: %1").arg(socketText);
    if (error == QAbstractSocket::RemoteHostClosedError || socketText.isEmpty())
        return QStringLiteral("The connection closed before a reply arrived.");
    return socketText;
}

// Other events of the calling thread are still handled while this waits, so unrelated code on that
// thread may run before it returns.
HttpExchange::Reply HttpExchange::post(const Request &request)
{
    Reply reply;
    const QString scheme = request.url.scheme();
    const bool secure = scheme == QLatin1String("https");
    if (!secure && scheme != QLatin1String("http")) {
        reply.transportError = QStringLiteral("“%1” is not an address Tolvex can send to.").arg(request.url.toDisplayString());
        return reply;
    }
    for (const auto &[name, value] : request.headers) {
        // A line break would end the header and start others of the text's own making.
        if (holdsLineBreak(name) || holdsLineBreak(value)) {
            reply.transportError = QStringLiteral("A request header holds a line break.");
            return reply;
        }
    }
    // Checked before a socket exists, so a request already cancelled never reaches the network.
    if (request.cancelled && request.cancelled()) {
        reply.outcome = Outcome::cancelled;
        return reply;
    }

    HttpReplyReader reader(request.maximumBodyBytes);
    QEventLoop loop;
    std::optional<Outcome> ended;
    // The first outcome stands; `error` says what failed for transportFailed.
    const auto finish = [&](Outcome outcome, const QString &error = {}) {
        // Several signals can follow one another, such as a disconnection after a complete reply;
        // the later ones must not replace the outcome.
        if (ended)
            return;
        ended = outcome;
        if (outcome == Outcome::transportFailed)
            reply.transportError = error;
        loop.quit();
    };

    std::unique_ptr<QTcpSocket> socket = secure ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    socket->setReadBufferSize(socketBufferBytes);
    QTcpSocket *connection = socket.get();
    const QByteArray message = requestBytes(request);
    // Runs on `encrypted` for https and on `connected` for http, so over TLS nothing is written
    // until the handshake has succeeded.
    const auto send = [&] { connection->write(message); };
    QList<QSslError> certificateErrors;
    if (secure) {
        auto *secureConnection = static_cast<QSslSocket *>(connection);
        QObject::connect(secureConnection, &QSslSocket::encrypted, &loop, send);
        // The errors are only collected for failureText(). They are not ignored, so Qt ends the
        // handshake.
        QObject::connect(secureConnection, &QSslSocket::sslErrors, &loop,
                         [&](const QList<QSslError> &errors) { certificateErrors += errors; });
    } else
        QObject::connect(connection, &QTcpSocket::connected, &loop, send);
    QObject::connect(connection, &QTcpSocket::readyRead, &loop, [&] {
        if (const std::optional<Outcome> decided = reader.feed(connection->readAll()))
            finish(*decided, reader.refusal());
    });
    QObject::connect(connection, &QTcpSocket::disconnected, &loop, [&] {
        // Bytes still buffered are fed before closed() is asked, so the verdict covers all that
        // arrived.
        reader.feed(connection->readAll());
        const Outcome outcome = reader.closed();
        const QString refusal = reader.refusal();
        finish(outcome, refusal.isEmpty() ? failureText(QAbstractSocket::RemoteHostClosedError, {}, certificateErrors)
                                          : refusal);
    });
    QObject::connect(connection, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;   // the disconnection says whether the reply was whole
        // What arrived before the error is read first, so a reply that it completes still counts.
        // Otherwise a known status means the reply had begun and was cut off; without one, the
        // connection itself failed.
        if (const std::optional<Outcome> decided = reader.feed(connection->readAll()))
            finish(*decided, reader.refusal());
        else if (reader.status() > 0)
            finish(Outcome::interrupted);
        else
            finish(Outcome::transportFailed, failureText(error, connection->errorString(), certificateErrors));
    });

    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] { finish(Outcome::timedOut); });
    // The flag is polled: the thread that sets it has no event loop of ours to post into.
    QTimer cancelPoll;
    QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
        if (request.cancelled())
            finish(Outcome::cancelled);
    });
    // Cancellation is noticed within about 50 ms. Without a callback the poll never starts, so its
    // handler cannot call an empty one.
    if (request.cancelled)
        cancelPoll.start(50);
    // Started once, before connecting, and not restarted when data arrives: the limit covers the
    // whole exchange.
    timer.start(request.timeoutMilliseconds);

    const QString host = request.url.host();
    if (secure)
        static_cast<QSslSocket *>(connection)->connectToHostEncrypted(host, quint16(request.url.port(443)));
    else
        connection->connectToHost(host, quint16(request.url.port(80)));
    // An outcome may be settled during the connect call itself. quit() has no effect on a loop not
    // yet running, so entering it then would wait for a signal already spent.
    if (!ended)
        loop.exec();

    // Nothing more of the connection reaches the handlers above, which end with this call.
    QObject::disconnect(connection, nullptr, &loop, nullptr);
    connection->abort();
    reply.outcome = *ended;
    reply.status = reader.status();
    // An oversized body is withheld; the other outcomes hand over whatever the reader holds.
    if (reply.outcome != Outcome::tooLarge)
        reply.body = reader.body();
    return reply;
}

} // namespace tolvex
