// A tiny HTTP/1.1 server on 127.0.0.1 for the downloader tests: fixed answers per path, a log of
// the paths asked for, and paths whose connection is dropped without an answer.
#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

class LocalAssetServer : public QObject
{
public:
    LocalAssetServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }

    [[nodiscard]] QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    void serve(const QString &path, const QByteArray &body, int status = 200) { m_answers.insert(path, {status, body}); }
    void drop(const QString &path) { m_dropped.insert(path); }
    /// Sends the headers and half the body of the path's answer, then closes the connection.
    void cutShort(const QString &path) { m_cut.insert(path); }
    /// Sends the headers and half the body, then keeps the connection open and silent.
    void stall(const QString &path) { m_stalled.insert(path); }
    void stopDropping(const QString &path) { m_dropped.remove(path); }
    /// Answers every path without an answer of its own with this status and body.
    void serveFallback(int status, const QByteArray &body) { m_fallback = {status, body}; }

    /// Ends the cut-short and stalled paths when it goes out of scope.
    struct Reset
    {
        explicit Reset(LocalAssetServer &server) : server(server) {}
        ~Reset()
        {
            server.m_cut.clear();
            server.m_stalled.clear();
        }
        LocalAssetServer &server;
    };

    [[nodiscard]] const QStringList &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    struct Answer
    {
        int status = 404;
        QByteArray body = "<html>not found</html>";
    };

    void answer(QTcpSocket *socket)
    {
        QByteArray &pending = m_buffers[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        const QString path = requestLine.size() > 1 ? QString::fromUtf8(requestLine[1]) : QString();
        m_requests.append(path);
        if (m_dropped.contains(path)) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        const Answer answer = m_answers.value(path, m_fallback);
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Length: "
                              + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n"
                              + answer.body;
        if (m_cut.contains(path) || m_stalled.contains(path))
            response.chop(answer.body.size() - answer.body.size() / 2);
        socket->write(response);
        if (m_stalled.contains(path))
            return;
        socket->disconnectFromHost();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    Answer m_fallback;
    QSet<QString> m_dropped;
    QSet<QString> m_cut;
    QSet<QString> m_stalled;
    QStringList m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
