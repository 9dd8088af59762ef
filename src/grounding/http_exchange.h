// One HTTP/1.1 POST, read by hand so that every way a body can arrive (an announced length, chunks,
// or until the connection closes) is counted as it comes in and stopped at a cap: the network
// library reads chunked bodies ahead of its reader, whatever its buffer limit, so a runaway
// reply would be held whole before anyone could refuse it.
#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslError>
#include <QString>
#include <QUrl>

#include <functional>

namespace tolvex {

struct HttpExchange
{
    enum class Outcome {
        complete,          ///< the whole reply arrived
        tooLarge,          ///< the body was announced or grew past the cap; reading stopped there
        timedOut,
        cancelled,
        transportFailed,   ///< no reply at all: no connection, TLS refused, not HTTP
        interrupted,       ///< the reply began but its body broke off before its end
    };

    struct Request
    {
        QUrl url;   ///< http or https
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int timeoutMilliseconds = 60000;
        qint64 maximumBodyBytes = 0;
        /// Polled while the exchange waits; true ends it as cancelled.
        std::function<bool()> cancelled;
    };

    struct Reply
    {
        Outcome outcome = Outcome::transportFailed;
        int status = 0;            ///< 0 until a status line arrived
        QByteArray body;           ///< empty when tooLarge
        QString transportError;    ///< what failed, for transportFailed
    };

    /// Sends `request` as a POST and waits for the reply in a local event loop of the calling
    /// thread (other work of that thread's event loop goes on meanwhile). Redirects are not
    /// followed: a 3xx status is the reply.
    [[nodiscard]] static Reply post(const Request &request);

    /// What the writer is told when no reply arrived: `error` is how the connection failed
    /// (RemoteHostClosedError when it closed before replying), `socketText` the socket's own words,
    /// `certificateErrors` what the TLS layer refused in the service's certificate, if anything.
    [[nodiscard]] static QString failureText(QAbstractSocket::SocketError error, const QString &socketText,
                                             const QList<QSslError> &certificateErrors);
};

} // namespace tolvex
