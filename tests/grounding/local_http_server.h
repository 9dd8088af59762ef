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

#include <algorithm>
#include <deque>
#include <memory>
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
    /// When set, the body is `body`, then this many filler bytes ("x") written a piece at a time
    /// as the client takes them, then `tail`: a huge reply that never sits whole in memory.
    std::optional<qint64> streamedFiller;
    QByteArray tail;
    bool announceLength = true;
    /// The streamed body sent in chunks ("Transfer-Encoding: chunked"), as streaming services do.
    bool chunked = false;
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

    void reply(int status, const QByteArray &body) { m_replies.push_back(scripted(status, body)); }
    void replyCut(int status, const QByteArray &body, qsizetype cutAfter)
    {
        ScriptedReply reply = scripted(status, body);
        reply.cutAfter = cutAfter;
        m_replies.push_back(reply);
    }
    /// A reply of `head`, `filler` bytes of "x" and `tail`, written as the client reads it; with
    /// `announceLength` false the header gives no length and the body ends when the connection does;
    /// `chunked` sends the body in chunks instead.
    void replyStreamed(int status, const QByteArray &head, qint64 filler, const QByteArray &tail, bool announceLength,
                       bool chunked = false)
    {
        ScriptedReply reply = scripted(status, head);
        reply.streamedFiller = filler;
        reply.tail = tail;
        reply.announceLength = announceLength && !chunked;
        reply.chunked = chunked;
        m_replies.push_back(reply);
    }
    /// Bytes of body the last streamed reply got written before it ended or the client left.
    qint64 streamedBytes = 0;

    void replyJson(int status, const QJsonObject &object)
    {
        reply(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    /// Records requests but never answers them, as a stalled service would.
    bool holdReplies = false;
    std::vector<RecordedRequest> requests;

private:
    static ScriptedReply scripted(int status, const QByteArray &body)
    {
        ScriptedReply reply;
        reply.status = status;
        reply.body = body;
        return reply;
    }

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

        const ScriptedReply next = m_replies.empty() ? scripted(500, {}) : m_replies.front();
        if (!m_replies.empty())
            m_replies.pop_front();
        if (next.streamedFiller) {
            stream(socket, next);
            return;
        }
        QByteArray response = "HTTP/1.1 " + QByteArray::number(next.status) + " Scripted\r\n"
                              + "Content-Type: application/json\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(next.body.size()) + "\r\n\r\n"
                              + (next.cutAfter ? next.body.left(*next.cutAfter) : next.body);
        socket->write(response);
        socket->disconnectFromHost();
    }

    void stream(QTcpSocket *socket, const ScriptedReply &reply)
    {
        const qint64 total = reply.body.size() + *reply.streamedFiller + reply.tail.size();
        QByteArray header = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n"
                            + "Content-Type: application/json\r\nConnection: close\r\n";
        if (reply.announceLength)
            header += "Content-Length: " + QByteArray::number(total) + "\r\n";
        if (reply.chunked)
            header += "Transfer-Encoding: chunked\r\n";
        const bool chunked = reply.chunked;
        const auto framed = [chunked](const QByteArray &bytes) {
            return chunked && !bytes.isEmpty() ? QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n" : bytes;
        };
        socket->write(header + "\r\n" + framed(reply.body));
        streamedBytes = reply.body.size();
        auto remaining = std::make_shared<qint64>(*reply.streamedFiller);
        const QByteArray piece(64 * 1024, 'x');
        const QByteArray tail = reply.tail;
        const auto more = [this, socket, remaining, piece, tail, framed, chunked] {
            if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 4 * piece.size())
                return;
            if (*remaining <= 0) {
                if (*remaining == 0) {
                    socket->write(framed(tail) + (chunked ? QByteArray("0\r\n\r\n") : QByteArray()));
                    streamedBytes += tail.size();
                    socket->disconnectFromHost();
                    *remaining = -1;
                }
                return;
            }
            const qint64 n = std::min<qint64>(*remaining, piece.size());
            socket->write(framed(piece.left(n)));
            *remaining -= n;
            streamedBytes += n;
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    QTcpServer m_server;
    std::deque<ScriptedReply> m_replies;
    QMap<QTcpSocket *, QByteArray> m_buffers;
};
