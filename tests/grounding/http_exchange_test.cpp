// The hand-read HTTP reply against raw bytes from a local server: every framing a service may
// use, what counts as whole, cut off or not HTTP at all, and the cap in each framing.
#include "grounding/http_exchange.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using Outcome = HttpExchange::Outcome;

/// Answers every request with `raw`, then closes the connection; or, given an `endlessFiller`,
/// follows `raw` with that filler over and over as the client takes it and never closes: a reply
/// whose next line never ends.
class RawServer
{
public:
    explicit RawServer(QByteArray raw, const QByteArray &endlessFiller = {}) : m_raw(std::move(raw))
    {
        while (!endlessFiller.isEmpty() && m_piece.size() < 64 * 1024)
            m_piece += endlessFiller;
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n") || m_answered)
                        return;
                    m_answered = true;
                    socket->write(m_raw);
                    if (m_piece.isEmpty())
                        socket->disconnectFromHost();
                    else
                        more(socket);
                });
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
                    if (!m_piece.isEmpty())
                        more(socket);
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

    /// Bytes of endless filler written so far.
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
    QByteArray m_raw;
    QByteArray m_piece;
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
        RawServer server(c.head, c.filler);
        const HttpExchange::Reply reply = server.post(4 * 1024 * 1024);
        EXPECT_EQ(reply.outcome, Outcome::transportFailed);
        EXPECT_TRUE(reply.transportError.contains(QLatin1String("line"))) << reply.transportError.toStdString();
        // Reading stopped near the bound, far short of the 4 MiB the body may take.
        EXPECT_LT(server.written, 1024 * 1024);
    }
}

// A service answering "100 Continue" over and over kept a core busy reading them until the
// request's timeout.
TEST(HttpExchangeTest, InterimRepliesWithoutEndAreRefusedNotReadUntilTheTimeout)
{
    RawServer server({}, "HTTP/1.1 100 Continue\r\n\r\n");
    const HttpExchange::Reply reply = server.post(4 * 1024 * 1024);
    EXPECT_EQ(reply.outcome, Outcome::transportFailed);
    EXPECT_TRUE(reply.transportError.contains(QLatin1String("interim"))) << reply.transportError.toStdString();
    EXPECT_LT(server.written, 1024 * 1024);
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

TEST(HttpExchangeTest, AFailedConnectionIsToldByItsCause)
{
    const QList<QSslError> selfSigned = {QSslError(QSslError::SelfSignedCertificate)};
    const QList<QSslError> expiredAndWrongHost = {QSslError(QSslError::CertificateExpired),
                                                  QSslError(QSslError::HostNameMismatch)};
    const struct Case
    {
        const char *name;
        QAbstractSocket::SocketError error;
        QString socketText;
        QList<QSslError> certificateErrors;
        QString expected;
    } cases[] = {
        {"a refused certificate, then the close", QAbstractSocket::RemoteHostClosedError, {}, selfSigned,
         "The service's certificate was refused: " + selfSigned[0].errorString() + "."},
        {"a refused certificate ending the handshake", QAbstractSocket::SslHandshakeFailedError,
         expiredAndWrongHost[0].errorString(), expiredAndWrongHost,
         "The service's certificate was refused: " + expiredAndWrongHost[0].errorString() + "; "
             + expiredAndWrongHost[1].errorString() + "."},
        {"a handshake failing on its own", QAbstractSocket::SslHandshakeFailedError,
         QStringLiteral("no shared cipher"), {},
         QStringLiteral("The secure connection to the service could not be set up: no shared cipher")},
        {"a close before any reply", QAbstractSocket::RemoteHostClosedError, {}, {},
         QStringLiteral("The connection closed before a reply arrived.")},
        {"a refused connection", QAbstractSocket::ConnectionRefusedError, QStringLiteral("Connection refused"), {},
         QStringLiteral("Connection refused")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HttpExchange::failureText(c.error, c.socketText, c.certificateErrors).toStdString(),
                  c.expected.toStdString());
    }
}

/// A certificate of its own making for 127.0.0.1, which no system trusts.
const char *const untrustedCertificate =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIDCzCCAfOgAwIBAgIUE4lbXcWqzc81fq6jgrB/qgNShCYwDQYJKoZIhvcNAQEL\n"
    "BQAwFDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxMzEzMjIwNVoYDzIxMjYx\n"
    "MTE5MTMyMjA1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwggEiMA0GCSqGSIb3DQEB\n"
    "AQUAA4IBDwAwggEKAoIBAQDJv042QaNTSXhLegoOPaP9DcU/wQWhKDf4BzeNsO2P\n"
    "XZRE0dSXGggn4zy/Nx1X4WEw4H+drsE2R6mqPzSW9sMfW+JFOkAMxFiTy9v14FFX\n"
    "xIJ3MJq9WHONGFcNZrkm3ExFGRN67NsZgDJx57iV7Jyeqt00OzsDy9T4rNzjya3q\n"
    "10HS78u0oa8+bGG4cXSY4Kj1ZG2Hc/23ndMj7IjTZPe+oU5aAxMrXIFOi7ZxUEj4\n"
    "Uoq4odFP2/uuiQBalcH0YOsGZNQQ3pSeDN77gJO/EldqhJPAaBzQYMgyUJqASjg/\n"
    "LZCIqC9S+zjABM2EWbuDI5919gcZB/XlNOAmui659vu7AgMBAAGjUzBRMB0GA1Ud\n"
    "DgQWBBRnpdmnptECB+sFUDADRw0CBO2ceTAfBgNVHSMEGDAWgBRnpdmnptECB+sF\n"
    "UDADRw0CBO2ceTAPBgNVHRMBAf8EBTADAQH/MA0GCSqGSIb3DQEBCwUAA4IBAQAE\n"
    "Lhsm7Cg2J8tgMLCD7QNb78E/2K85PehMHuslXlot+hsz8xJBBuPXCNO3HXwFaKpl\n"
    "fT+5P241uSN2oq8HuvQneW/pNSfFnkYqf7pU1Y+HfmM7ZQT95RB9177dbRgWlu4+\n"
    "degE3dgZhLhraSUQJgAlkmJMSgYiBkQr8ooOFhd3huQk8H6USSCsrJY0Lim0av/h\n"
    "3kjHJdTDgwi9GHdWgw6CfmLjXIXizYOEFVosmN1TUxQt441zfh6G2tMWexBhoybd\n"
    "GGumCZBWUsdp2EwuTMuvBtlX20GgtwaNj+mGVdfGjyBzWc5ZaasccHBXN43dHxPJ\n"
    "V20qFl0rfAoGIBLj1L5g\n"
    "-----END CERTIFICATE-----\n";
const char *const untrustedKey =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQDJv042QaNTSXhL\n"
    "egoOPaP9DcU/wQWhKDf4BzeNsO2PXZRE0dSXGggn4zy/Nx1X4WEw4H+drsE2R6mq\n"
    "PzSW9sMfW+JFOkAMxFiTy9v14FFXxIJ3MJq9WHONGFcNZrkm3ExFGRN67NsZgDJx\n"
    "57iV7Jyeqt00OzsDy9T4rNzjya3q10HS78u0oa8+bGG4cXSY4Kj1ZG2Hc/23ndMj\n"
    "7IjTZPe+oU5aAxMrXIFOi7ZxUEj4Uoq4odFP2/uuiQBalcH0YOsGZNQQ3pSeDN77\n"
    "gJO/EldqhJPAaBzQYMgyUJqASjg/LZCIqC9S+zjABM2EWbuDI5919gcZB/XlNOAm\n"
    "ui659vu7AgMBAAECggEABVDoEvzsYuu+L24ogqyNvCn9oLFWee/xEM7CRrA66kd8\n"
    "emQoqZyf5DEtyIB/lb4hTTDoaMBe/frdPFh/0cFWoRmb0j6RMbG6ZcnK4rIFyReR\n"
    "moNqdTY19HaH0+YSvefmW8tbD8B0m4aDWpLRDD5L+DbA/AXaVCTHi8MkuB0R2wZd\n"
    "Lst7dIaf2/K+0bSp2FcsEHqFPiVUqHrbVZ5j32pvu/ONGtQ8RrIDomWeyNLwtpgY\n"
    "QaT79Ufvp6+BIpmGFUhD1jaI/rN1jYMeiH5184eo7Z+e1pPkmtyujEjDMobJNkax\n"
    "PMYQnh0sr3CuYB7iZBg9vuo706NmRGLVg9UTx5oBKQKBgQD+YgMAc7xLY5idGBx9\n"
    "CPlTIaxp70zixZN6yXRxW2ZsYn+lEW3sYTei47UgvEW2HyKP01OUEtqZrDXkrMeI\n"
    "Bj5hLAXq4bUikNaVPyNsi51OBTNcrkTKElnqbhRLo3WaOftmSQnFl0+g60X06ZNu\n"
    "PSwo24XZ5MAOkDPwMo/TrcjFwwKBgQDLB6ItE9kh80HE04XKZFy+G62PTZc4cbRk\n"
    "WY+p23p/UwvgSNBYD5UN6Z84DkthNjGPCyGO/AB88QffOZq27WqNR9odMnl5Qqwm\n"
    "IEAmckQQRtTUm8L/b8lQguODdfAYgP4dddDgRVvte77jZXj6EWFY0CJ5+7Fc0P5X\n"
    "ya4oAsT6qQKBgQCJNijUV5kbOQ+avOSw9OQ3WRR8150rPNM+CegLNPfcQo0DZpFa\n"
    "TV4LOLP8glE/2S91UNHmLv1GosM3I5NE5clD9NEETta7XFDClBnxdKVW7is0NLPa\n"
    "I2fosZO08OiAVgIqu/7PW7yR2hYT8uGZNtnY+AAM9fw6XsIFL+Cwly6SrQKBgCnG\n"
    "l1MpK1t1/0ltsLDVd9PSRCMhdwUxOEoRt6Leu1TplJ8AvIXyJtxm/tD89/u3t/jT\n"
    "9ILETaFnwxPmeXQ8Y9lQOIwbb61Iz71Ek46VonWq7W4V4sjGiqjbVc8d/Fo+aItN\n"
    "S75p5yF1ffCyV3M1Ek/A++cXqAYOJtePcxtefoOJAoGATudkQZ+kBHyel3D6GWPI\n"
    "svNKt7KSffyhydXfHcj4o/CM7ASYdKH2TS96shIL9p/+XeN3aeQGcvf4uLD+sgHo\n"
    "Y3W6PqhmiUqVX8OJE9yL4LQd2lmYzqMqiMCsoZvFwzbvtIdl6fl+U9nQjR14lhMU\n"
    "hSDIKgP6BnJCjvXgCWV2Q0U=\n"
    "-----END PRIVATE KEY-----\n";

TEST(HttpExchangeTest, AServiceWhoseCertificateIsRefusedIsToldSo)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(QByteArray(untrustedCertificate)));
    configuration.setPrivateKey(QSslKey(QByteArray(untrustedKey), QSsl::Rsa));
    ASSERT_FALSE(configuration.localCertificate().isNull());
    ASSERT_FALSE(configuration.privateKey().isNull());
    QSslServer server;
    server.setSslConfiguration(configuration);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));

    HttpExchange::Request request;
    request.url = QUrl(QStringLiteral("https://127.0.0.1:%1/v1/messages").arg(server.serverPort()));
    request.body = "{}";
    request.timeoutMilliseconds = 5000;
    request.maximumBodyBytes = 1000;
    const HttpExchange::Reply reply = HttpExchange::post(request);
    EXPECT_EQ(reply.outcome, Outcome::transportFailed);
    EXPECT_TRUE(reply.transportError.startsWith(QLatin1String("The service's certificate was refused: ")))
        << reply.transportError.toStdString();
    EXPECT_TRUE(reply.transportError.contains(QSslError(QSslError::SelfSignedCertificate).errorString()))
        << reply.transportError.toStdString();
}

} // namespace
} // namespace tolvex
