// A one-thread HTTP server on 127.0.0.1 for the client tests: it records each request and answers
// with the next scripted status and body. The client's own event loop drives it.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <deque>
#include <optional>
#include <vector>

struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;   ///< names in lower case
    QByteArray body;

    [[nodiscard]] QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

struct ScriptedReply
{
    int status = 200;
    QByteArray body;
    /// When set, only this many bytes of the body are written before the connection closes,
    /// while the header still announces the whole body: a reply cut off mid-way.
    std::optional<qsizetype> cutAfter;
};

class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    [[nodiscard]] QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }

    void reply(int status, const QByteArray &body) { m_replies.push_back({status, body, std::nullopt}); }
    void replyCut(int status, const QByteArray &body, qsizetype cutAfter)
    {
        m_replies.push_back({status, body, cutAfter});
    }
    void replyJson(int status, const QJsonObject &object)
    {
        reply(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    /// Records requests but never answers them, as a stalled service would.
    bool holdReplies = false;
    std::vector<RecordedRequest> requests;

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        RecordedRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() - headerEnd - 4 < length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        m_buffers.remove(socket);
        requests.push_back(request);
        if (holdReplies)
            return;

        const ScriptedReply next = m_replies.empty() ? ScriptedReply{500, {}, std::nullopt} : m_replies.front();
        if (!m_replies.empty())
            m_replies.pop_front();
        QByteArray response = "HTTP/1.1 " + QByteArray::number(next.status) + " Scripted\r\n"
                              + "Content-Type: application/json\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(next.body.size()) + "\r\n\r\n"
                              + (next.cutAfter ? next.body.left(*next.cutAfter) : next.body);
        socket->write(response);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::deque<ScriptedReply> m_replies;
    QMap<QTcpSocket *, QByteArray> m_buffers;
};
