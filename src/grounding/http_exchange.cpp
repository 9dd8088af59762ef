#include "grounding/http_exchange.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>

namespace tolvex {

namespace {

/// The status line and headers together; no service sends more before its body. The trailers
/// after the last chunk are held to the same bound.
constexpr qsizetype maximumHeadBytes = 64 * 1024;
/// One chunk-size line (digits and any extension) or the line end after a chunk's data; a real
/// one is a few bytes, and waiting longer for its end would hold whatever the service sends.
constexpr qsizetype maximumFramingLineBytes = 4 * 1024;
/// What the socket may hold before this side reads it: the service waits for us beyond that.
constexpr qint64 socketBufferBytes = 64 * 1024;

/// Reads a reply as its bytes arrive: the status line, the headers, then the body in whichever
/// framing the headers give, counting the body against the cap as it grows.
class ReplyReader
{
public:
    enum class State {
        statusLine, headers, fixedBody, chunkSize, chunkData, chunkEnd, trailers, untilClose,
        done, tooLarge, malformed,
        lineTooLong,   ///< a line of the head, the chunk framing or the trailers passed its bound
    };

    explicit ReplyReader(qint64 cap) : m_cap(cap) {}

    void feed(const QByteArray &bytes)
    {
        m_pending += bytes;
        qsizetype position = 0;
        while (position < m_pending.size() && !ended()) {
            if (!step(position))
                break;   // waits for more bytes
        }
        m_pending.remove(0, position);
        // A line still waiting for its end counts as it grows, so a line that never ends is
        // refused at its bound instead of being held until the timeout.
        if (!ended() && waitsForLine() && m_pending.size() > lineBudget())
            m_state = State::lineTooLong;
    }

    /// The connection ended: a body that runs until the close is whole now.
    void closed()
    {
        if (m_state == State::untilClose)
            m_state = State::done;
    }

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool ended() const
    {
        return m_state == State::done || m_state == State::tooLarge || m_state == State::malformed
               || m_state == State::lineTooLong;
    }
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const QByteArray &body() const { return m_body; }

private:
    [[nodiscard]] bool isInHead() const { return m_state == State::statusLine || m_state == State::headers; }
    [[nodiscard]] bool waitsForLine() const
    {
        return isInHead() || m_state == State::chunkSize || m_state == State::chunkEnd || m_state == State::trailers;
    }

    /// How many bytes the line the reader waits for may still take, its line end included.
    [[nodiscard]] qsizetype lineBudget() const
    {
        if (isInHead())
            return maximumHeadBytes - m_headBytes;
        if (m_state == State::trailers)
            return maximumHeadBytes - m_trailerBytes;
        return maximumFramingLineBytes;
    }

    /// The next line from `position`, without its line end; nullopt until the line is complete,
    /// or when it is longer than its bound (the state then says so).
    std::optional<QByteArray> line(qsizetype &position)
    {
        const qsizetype end = m_pending.indexOf('\n', position);
        if (end < 0)
            return std::nullopt;
        const qsizetype length = end + 1 - position;
        if (length > lineBudget()) {
            m_state = State::lineTooLong;
            return std::nullopt;
        }
        QByteArray text = m_pending.mid(position, end - position);
        if (text.endsWith('\r'))
            text.chop(1);
        if (isInHead())
            m_headBytes += length;
        else if (m_state == State::trailers)
            m_trailerBytes += length;
        position = end + 1;
        return text;
    }

    void take(qsizetype &position, qint64 most)
    {
        const qsizetype count = qsizetype(std::min<qint64>(most, m_pending.size() - position));
        m_body.append(m_pending.constData() + position, count);
        position += count;
        m_remaining -= count;
        if (m_body.size() > m_cap) {
            m_body.clear();
            m_state = State::tooLarge;
        }
    }

    /// One step of the reply; false when it needs more bytes.
    bool step(qsizetype &position)
    {
        switch (m_state) {
        case State::statusLine: {
            const auto text = line(position);
            if (!text)
                return false;
            // "HTTP/1.1 200 OK"
            const QList<QByteArray> parts = text->split(' ');
            bool number = false;
            m_status = parts.size() >= 2 ? parts[1].toInt(&number) : 0;
            if (!text->startsWith("HTTP/1.") || !number || parts[1].size() != 3)
                m_state = State::malformed;
            else
                m_state = State::headers;
            return true;
        }
        case State::headers: {
            const auto text = line(position);
            if (!text)
                return false;
            if (!text->isEmpty()) {
                header(*text);
                return true;
            }
            startBody();
            return true;
        }
        case State::fixedBody:
            take(position, m_remaining);
            if (m_state == State::fixedBody && m_remaining == 0)
                m_state = State::done;
            return true;
        case State::untilClose:
            take(position, m_pending.size() - position);
            return true;
        case State::chunkSize: {
            const auto text = line(position);
            if (!text)
                return false;
            bool number = false;
            const qsizetype extension = text->indexOf(';');   // "1f4;name=value"
            const QByteArray size = (extension < 0 ? *text : text->first(extension)).trimmed();
            m_remaining = size.toLongLong(&number, 16);
            if (!number || size.isEmpty() || m_remaining < 0)
                m_state = State::malformed;
            else if (m_remaining == 0)
                m_state = State::trailers;
            else if (m_body.size() + m_remaining > m_cap)
                m_state = State::tooLarge;   // a chunk announced past the cap is not waited for
            else
                m_state = State::chunkData;
            return true;
        }
        case State::chunkData:
            take(position, m_remaining);
            if (m_state == State::chunkData && m_remaining == 0)
                m_state = State::chunkEnd;
            return true;
        case State::chunkEnd: {
            const auto text = line(position);
            if (!text)
                return false;
            m_state = text->isEmpty() ? State::chunkSize : State::malformed;
            return true;
        }
        case State::trailers: {
            const auto text = line(position);
            if (!text)
                return false;
            if (text->isEmpty())
                m_state = State::done;
            return true;
        }
        case State::done:
        case State::tooLarge:
        case State::malformed:
        case State::lineTooLong:
            return false;
        }
        return false;
    }

    void header(const QByteArray &text)
    {
        const qsizetype colon = text.indexOf(':');
        if (colon <= 0) {
            m_state = State::malformed;
            return;
        }
        const QByteArray name = text.left(colon).trimmed().toLower();
        const QByteArray value = text.mid(colon + 1).trimmed();
        if (name == "transfer-encoding" && value.toLower().contains("chunked"))
            m_chunked = true;
        if (name == "content-length") {
            bool number = false;
            m_length = value.toLongLong(&number);
            if (!number || m_length < 0)
                m_state = State::malformed;
        }
    }

    void startBody()
    {
        if (m_status >= 100 && m_status < 200) {
            // An interim reply ("100 Continue"): the real one follows.
            m_state = State::statusLine;
            m_status = 0;
            m_chunked = false;
            m_length = -1;
            m_headBytes = 0;
            return;
        }
        if (m_status == 204 || m_status == 304)
            m_state = State::done;
        else if (m_chunked)
            m_state = State::chunkSize;
        else if (m_length < 0)
            m_state = State::untilClose;
        else if (m_length > m_cap)
            m_state = State::tooLarge;
        else if (m_length == 0)
            m_state = State::done;
        else {
            m_remaining = m_length;
            m_state = State::fixedBody;
        }
    }

    qint64 m_cap;
    State m_state = State::statusLine;
    QByteArray m_pending;
    qsizetype m_headBytes = 0;
    qsizetype m_trailerBytes = 0;
    int m_status = 0;
    bool m_chunked = false;
    qint64 m_length = -1;
    qint64 m_remaining = 0;
    QByteArray m_body;
};

QByteArray requestBytes(const HttpExchange::Request &request)
{
    const QUrl &url = request.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    const bool secure = url.scheme() == QLatin1String("https");
    const int defaultPort = secure ? 443 : 80;
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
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
    if (request.cancelled && request.cancelled()) {
        reply.outcome = Outcome::cancelled;
        return reply;
    }

    ReplyReader reader(request.maximumBodyBytes);
    QEventLoop loop;
    std::optional<Outcome> ended;
    const auto finish = [&](Outcome outcome) {
        if (!ended) {
            ended = outcome;
            loop.quit();
        }
    };
    const auto judge = [&] {
        if (reader.state() == ReplyReader::State::done)
            finish(Outcome::complete);
        else if (reader.state() == ReplyReader::State::tooLarge)
            finish(Outcome::tooLarge);
        else if (reader.state() == ReplyReader::State::malformed) {
            reply.transportError = QStringLiteral("The service's reply is not HTTP.");
            finish(Outcome::transportFailed);
        } else if (reader.state() == ReplyReader::State::lineTooLong) {
            reply.transportError = QStringLiteral("The service sent a reply line longer than any HTTP reply holds; reading stopped there.");
            finish(Outcome::transportFailed);
        }
    };

    std::unique_ptr<QTcpSocket> socket = secure ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    socket->setReadBufferSize(socketBufferBytes);
    QTcpSocket *connection = socket.get();
    const QByteArray message = requestBytes(request);
    const auto send = [&] { connection->write(message); };
    QList<QSslError> certificateErrors;
    if (secure) {
        auto *secureConnection = static_cast<QSslSocket *>(connection);
        QObject::connect(secureConnection, &QSslSocket::encrypted, &loop, send);
        QObject::connect(secureConnection, &QSslSocket::sslErrors, &loop,
                         [&](const QList<QSslError> &errors) { certificateErrors += errors; });
    } else
        QObject::connect(connection, &QTcpSocket::connected, &loop, send);
    QObject::connect(connection, &QTcpSocket::readyRead, &loop, [&] {
        reader.feed(connection->readAll());
        judge();
    });
    QObject::connect(connection, &QTcpSocket::disconnected, &loop, [&] {
        reader.feed(connection->readAll());
        reader.closed();
        judge();
        if (reader.status() > 0)
            finish(Outcome::interrupted);
        reply.transportError = failureText(QAbstractSocket::RemoteHostClosedError, {}, certificateErrors);
        finish(Outcome::transportFailed);
    });
    QObject::connect(connection, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;   // the disconnection says whether the reply was whole
        reader.feed(connection->readAll());
        judge();
        if (reader.status() > 0)
            finish(Outcome::interrupted);
        reply.transportError = failureText(error, connection->errorString(), certificateErrors);
        finish(Outcome::transportFailed);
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
    if (request.cancelled)
        cancelPoll.start(50);
    timer.start(request.timeoutMilliseconds);

    const QString host = request.url.host();
    if (secure)
        static_cast<QSslSocket *>(connection)->connectToHostEncrypted(host, quint16(request.url.port(443)));
    else
        connection->connectToHost(host, quint16(request.url.port(80)));
    if (!ended)
        loop.exec();

    // Nothing more of the connection reaches the handlers above, which end with this call.
    QObject::disconnect(connection, nullptr, &loop, nullptr);
    connection->abort();
    reply.outcome = *ended;
    reply.status = reader.status();
    if (reply.outcome != Outcome::tooLarge)
        reply.body = reader.body();
    return reply;
}

} // namespace tolvex
