#include "grounding/http_reply_reader.h"

#include <QList>

#include <algorithm>

namespace tolvex {

using Outcome = HttpExchange::Outcome;

std::optional<Outcome> HttpReplyReader::feed(const QByteArray &bytes)
{
    if (ended())
        return outcome();
    m_pending += bytes;
    qsizetype position = 0;
    while (position < m_pending.size() && !ended()) {
        if (!step(position))
            break;   // waits for more bytes
    }
    m_pending.remove(0, position);
    m_searched = std::max<qsizetype>(0, m_searched - position);
    // A line still waiting for its end counts as it grows, so a line that never ends is refused
    // at its bound instead of being held until the timeout.
    if (!ended() && waitsForLine() && m_pending.size() > lineBudget())
        refuseLine();
    if (ended())
        m_pending.clear();   // nothing after the end is read
    return outcome();
}

Outcome HttpReplyReader::closed()
{
    if (m_state == State::untilClose)
        m_state = State::done;
    if (const std::optional<Outcome> decided = outcome())
        return *decided;
    return m_status > 0 ? Outcome::interrupted : Outcome::transportFailed;
}

std::optional<Outcome> HttpReplyReader::outcome() const
{
    switch (m_state) {
    case State::done:
        return Outcome::complete;
    case State::tooLarge:
        return Outcome::tooLarge;
    case State::malformed:
    case State::lineTooLong:
    case State::headTooLarge:
    case State::trailersTooLarge:
    case State::endlessInterim:
        return Outcome::transportFailed;
    default:
        return std::nullopt;
    }
}

QString HttpReplyReader::refusal() const
{
    if (m_state == State::malformed)
        return QStringLiteral("The service's reply is not HTTP.");
    if (m_state == State::lineTooLong)
        return QStringLiteral("The service sent a reply line longer than any HTTP reply holds; reading stopped there.");
    if (m_state == State::headTooLarge)
        return QStringLiteral("The service sent more header lines than any HTTP reply holds (over %1 KB before "
                              "the body); reading stopped there.")
            .arg(maximumHeadBytes / 1024);
    if (m_state == State::trailersTooLarge)
        return QStringLiteral("The service sent more trailer lines than any HTTP reply holds (over %1 KB after "
                              "the body); reading stopped there.")
            .arg(maximumHeadBytes / 1024);
    if (m_state == State::endlessInterim)
        return QStringLiteral("The service sent interim replies without ever answering; reading stopped there.");
    return {};
}

bool HttpReplyReader::ended() const
{
    return m_state == State::done || m_state == State::tooLarge || m_state == State::malformed
           || m_state == State::lineTooLong || m_state == State::headTooLarge || m_state == State::trailersTooLarge
           || m_state == State::endlessInterim;
}

bool HttpReplyReader::isInHead() const
{
    return m_state == State::statusLine || m_state == State::headers;
}

bool HttpReplyReader::waitsForLine() const
{
    return isInHead() || m_state == State::chunkSize || m_state == State::chunkEnd || m_state == State::trailers;
}

/// How many bytes the line the reader waits for may still take, its line end included.
qsizetype HttpReplyReader::lineBudget() const
{
    if (isInHead())
        return maximumHeadBytes - m_headBytes;
    if (m_state == State::trailers)
        return maximumHeadBytes - m_trailerBytes;
    return maximumFramingLineBytes;
}

void HttpReplyReader::refuseLine()
{
    // The head and the trailers share one bound among their lines. When the lines before took
    // more of it than this one had when it went past it, the reply sent too many lines, not one
    // too long. The line is judged at the byte that went past the bound, never by its whole
    // length: a line still arriving is refused there, before its end is known, and the same
    // reply must be refused alike however its bytes arrive.
    const bool shared = isInHead() || m_state == State::trailers;
    const qsizetype before = isInHead() ? m_headBytes : m_trailerBytes;
    const qsizetype lineAtBound = lineBudget() + 1;
    if (shared && lineAtBound < before)
        m_state = isInHead() ? State::headTooLarge : State::trailersTooLarge;
    else
        m_state = State::lineTooLong;
}

/// The next line from `position`, without its line end; nullopt until the line is complete,
/// or when it is longer than its bound (the state then says so).
std::optional<QByteArray> HttpReplyReader::line(qsizetype &position)
{
    // What an earlier look at this line already searched is not searched again: a line that
    // arrives a few bytes at a time costs its length, not its length squared.
    const qsizetype end = m_pending.indexOf('\n', std::max(position, m_searched));
    if (end < 0) {
        m_searched = m_pending.size();
        return std::nullopt;
    }
    const qsizetype length = end + 1 - position;
    if (length > lineBudget()) {
        refuseLine();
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

void HttpReplyReader::take(qsizetype &position, qint64 most)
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
bool HttpReplyReader::step(qsizetype &position)
{
    switch (m_state) {
    case State::statusLine: {
        const auto text = line(position);
        if (!text)
            return false;
        // "HTTP/1.1 200 OK": the code is three digits, nothing a number reader would also take
        // (a sign, white space), and every valid one lies from 100 to 599.
        const QList<QByteArray> parts = text->split(' ');
        const bool threeDigits = parts.size() >= 2 && parts[1].size() == 3
            && std::all_of(parts[1].cbegin(), parts[1].cend(), [](char c) { return c >= '0' && c <= '9'; });
        const int code = threeDigits ? parts[1].toInt() : 0;
        if (!text->startsWith("HTTP/1.") || code < 100 || code > 599) {
            m_state = State::malformed;
            return true;
        }
        m_status = code;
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
        else if (m_remaining > m_cap - m_body.size()) {
            m_body.clear();
            m_state = State::tooLarge;   // a chunk announced past the cap is not waited for
        }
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
    case State::headTooLarge:
    case State::trailersTooLarge:
    case State::endlessInterim:
        return false;
    }
    return false;
}

void HttpReplyReader::header(const QByteArray &text)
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

void HttpReplyReader::startBody()
{
    if (m_status >= 100 && m_status < 200) {
        // An interim reply ("100 Continue"): the real one follows. The heads of interim replies
        // count against the one bound of the head, and only a few are taken: a service that
        // sends nothing else would otherwise keep the reader busy until the timeout.
        if (++m_interimReplies > maximumInterimReplies) {
            m_state = State::endlessInterim;
            return;
        }
        m_state = State::statusLine;
        m_status = 0;
        m_chunked = false;
        m_length = -1;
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

} // namespace tolvex
