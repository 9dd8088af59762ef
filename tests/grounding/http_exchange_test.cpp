// The hand-read HTTP reply against raw bytes from a local server: every framing a service may
// use, what counts as whole, cut off or not HTTP at all, and the cap in each framing.
#include "grounding/http_exchange.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using Outcome = HttpExchange::Outcome;

/// Answers every request with `raw`, then closes the connection.
class RawServer
{
public:
    explicit RawServer(QByteArray raw) : m_raw(std::move(raw))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n") || m_answered)
                        return;
                    m_answered = true;
                    socket->write(m_raw);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    [[nodiscard]] HttpExchange::Reply post(qint64 cap = 1000)
    {
        HttpExchange::Request request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/v1/messages").arg(m_server.serverPort()));
        request.headers = {{"x-api-key", "k"}};
        request.body = "{}";
        request.timeoutMilliseconds = 5000;
        request.maximumBodyBytes = cap;
        return HttpExchange::post(request);
    }

    [[nodiscard]] const QByteArray &request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_raw;
    QByteArray m_request;
    bool m_answered = false;
};

TEST(HttpExchangeTest, EachFramingIsReadWholeOrJudgedCutOrRefused)
{
    const QByteArray big(1001, 'x');
    const struct Case
    {
        const char *name;
        QByteArray raw;
        Outcome outcome;
        int status;
        QByteArray body;
    } cases[] = {
        {"announced length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", Outcome::complete, 200, "hello"},
        {"bytes past the announced length are not the body", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello",
         Outcome::complete, 200, "he"},
        {"until the connection closes", "HTTP/1.1 200 OK\r\n\r\nhello", Outcome::complete, 200, "hello"},
        {"chunks with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nX-Trailer: 1\r\n\r\n",
         Outcome::complete, 200, "hello"},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 5\n\nhello", Outcome::complete, 200, "hello"},
        {"an interim reply first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok",
         Outcome::complete, 201, "ok"},
        {"no body", "HTTP/1.1 204 No Content\r\n\r\n", Outcome::complete, 204, ""},
        {"a redirect is a reply", "HTTP/1.1 302 Found\r\nLocation: http://elsewhere/\r\nContent-Length: 0\r\n\r\n",
         Outcome::complete, 302, ""},
        {"cut short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhello", Outcome::interrupted, 200, "hello"},
        {"chunks cut before the last", "HTTP/1.1 503 Busy\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
         Outcome::interrupted, 503, "hello"},
        {"a chunk size that is no number", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n",
         Outcome::transportFailed, 200, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", Outcome::transportFailed, 0, ""},
        {"nothing at all", "", Outcome::transportFailed, 0, ""},
        {"length announced past the cap", "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n", Outcome::tooLarge, 200, ""},
        {"a chunk announced past the cap", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e9\r\n",
         Outcome::tooLarge, 200, ""},
        {"chunks growing past the cap",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1f4\r\n" + big.left(500) + "\r\n1f5\r\n" + big.left(501)
             + "\r\n0\r\n\r\n",
         Outcome::tooLarge, 200, ""},
        {"a closing body growing past the cap", "HTTP/1.1 500 Oops\r\n\r\n" + big, Outcome::tooLarge, 500, ""},
        {"exactly the cap", "HTTP/1.1 200 OK\r\n\r\n" + big.left(1000), Outcome::complete, 200, big.left(1000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server(c.raw);
        const HttpExchange::Reply reply = server.post();
        EXPECT_EQ(reply.outcome, c.outcome);
        if (c.outcome != Outcome::transportFailed) {
            EXPECT_EQ(reply.status, c.status);
        }
        EXPECT_EQ(reply.body, c.body);
        if (c.outcome == Outcome::transportFailed) {
            EXPECT_FALSE(reply.transportError.isEmpty());
        }
    }
}

/// Answers every request with `head`, then `filler` over and over as the client takes it, never
/// closing: a reply whose next line never ends.
class EndlessServer
{
public:
    EndlessServer(QByteArray head, QByteArray filler) : m_head(std::move(head)), m_filler(std::move(filler))
    {
        while (m_piece.size() < 64 * 1024)
            m_piece += m_filler;
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n") || m_answered)
                        return;
                    m_answered = true;
                    socket->write(m_head);
                    more(socket);
                });
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { more(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    [[nodiscard]] HttpExchange::Reply post()
    {
        HttpExchange::Request request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/v1/messages").arg(m_server.serverPort()));
        request.body = "{}";
        request.timeoutMilliseconds = 5000;
        request.maximumBodyBytes = 4 * 1024 * 1024;
        return HttpExchange::post(request);
    }

    qint64 written = 0;

private:
    void more(QTcpSocket *socket)
    {
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 4 * m_piece.size())
            return;
        socket->write(m_piece);
        written += m_piece.size();
    }

    QTcpServer m_server;
    QByteArray m_head;
    QByteArray m_filler;
    QByteArray m_piece;
    QByteArray m_request;
    bool m_answered = false;
};

TEST(HttpExchangeTest, ALineThatNeverEndsIsRefusedAtItsBoundNotHeldUntilTheTimeout)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct Case
    {
        const char *name;
        QByteArray head;
        QByteArray filler;
    } cases[] = {
        {"the status line", "HTTP/1.1 200 ", "O"},
        {"a header line", "HTTP/1.1 200 OK\r\nX-Long: ", "a"},
        {"a chunk-size line of digits", chunked, "f"},
        {"a chunk extension", chunked + "5;name=", "v"},
        {"the line end after a chunk", chunked + "5\r\nhello", "x"},
        {"a trailer line", chunked + "5\r\nhello\r\n0\r\nX-Trailer: ", "t"},
        {"trailer lines without an end", chunked + "0\r\n", "X-Trailer: t\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EndlessServer server(c.head, c.filler);
        const HttpExchange::Reply reply = server.post();
        EXPECT_EQ(reply.outcome, Outcome::transportFailed);
        EXPECT_TRUE(reply.transportError.contains(QLatin1String("line"))) << reply.transportError.toStdString();
        // Reading stopped near the bound, far short of the 4 MiB the body may take.
        EXPECT_LT(server.written, 1024 * 1024);
    }
}

TEST(HttpExchangeTest, TheRequestNamesItsHostLengthAndCloseAndNothingWithALineBreakIsSent)
{
    RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    ASSERT_EQ(server.post().outcome, Outcome::complete);
    EXPECT_TRUE(server.request().startsWith("POST /v1/messages HTTP/1.1\r\nHost: 127.0.0.1:")) << server.request().constData();
    EXPECT_TRUE(server.request().contains("\r\nx-api-key: k\r\n"));
    EXPECT_TRUE(server.request().contains("\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}"));

    HttpExchange::Request injected;
    injected.url = QUrl(QStringLiteral("http://127.0.0.1:1/"));
    injected.headers = {{"x-api-key", "k\r\nx-injected: yes"}};
    const HttpExchange::Reply refused = HttpExchange::post(injected);
    EXPECT_EQ(refused.outcome, Outcome::transportFailed);
    EXPECT_FALSE(refused.transportError.isEmpty());
}

} // namespace
} // namespace tolvex
