// An HTTP/1.1 reply read as its bytes arrive: the status line, the headers, then the body in
// whichever framing the headers give (an announced length, chunks, or until the connection
// closes), the body counted against its cap as it grows and every line held to its bound, so
// that nothing the service sends is held past them. HttpExchange feeds it what its socket reads.
#pragma once

#include "grounding/http_exchange.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tolvex {

class HttpReplyReader
{
public:
    /// The status line and headers together; no service sends more before its body. The
    /// trailers after the last chunk are held to the same bound.
    static constexpr qsizetype maximumHeadBytes = 64 * 1024;
    /// One chunk-size line (digits and any extension) or the line end after a chunk's data; a
    /// real one is a few bytes, and waiting longer for its end would hold whatever is sent.
    static constexpr qsizetype maximumFramingLineBytes = 4 * 1024;
    /// Interim replies ("100 Continue") taken before the real one; a service sends one, if any.
    static constexpr int maximumInterimReplies = 8;

    /// `cap`: the most body bytes taken; a reply announcing or growing past it is tooLarge.
    explicit HttpReplyReader(qint64 cap) : m_cap(cap) {}

    /// Takes the bytes that arrived. The outcome once the reply has decided it (whole, past the
    /// cap, not HTTP, a line past its bound); nullopt while more is awaited. Bytes arriving after
    /// that are not read.
    std::optional<HttpExchange::Outcome> feed(const QByteArray &bytes);

    /// The connection ended after the bytes fed so far: a body that runs until the close is whole
    /// now, a reply begun and not finished is interrupted, and no reply at all failed.
    [[nodiscard]] HttpExchange::Outcome closed();

    /// The outcome decided so far, nullopt while the reply goes on.
    [[nodiscard]] std::optional<HttpExchange::Outcome> outcome() const;
    /// Why the reply is no HTTP the exchange can take; empty unless the reader refused it.
    [[nodiscard]] QString refusal() const;

    /// 0 until a status line arrived.
    [[nodiscard]] int status() const { return m_status; }
    /// The body read so far; empty once it went past the cap.
    [[nodiscard]] const QByteArray &body() const { return m_body; }
    /// Bytes received and not yet read as part of the reply: at most one unfinished line.
    [[nodiscard]] qsizetype heldBytes() const { return m_pending.size(); }

private:
    enum class State {
        statusLine, headers, fixedBody, chunkSize, chunkData, chunkEnd, trailers, untilClose,
        done, tooLarge, malformed,
        lineTooLong,   ///< one line of the head, the chunk framing or the trailers passed its bound
        headTooLarge,   ///< short lines, but more of them before the body than the head's bound
        trailersTooLarge,   ///< short lines, but more of them after the last chunk than the bound
        endlessInterim,   ///< more interim replies than any service sends before its answer
    };

    [[nodiscard]] bool ended() const;
    [[nodiscard]] bool isInHead() const;
    [[nodiscard]] bool waitsForLine() const;
    [[nodiscard]] qsizetype lineBudget() const;
    /// The line waited for went past what is left of its bound.
    void refuseLine();
    std::optional<QByteArray> line(qsizetype &position);
    void take(qsizetype &position, qint64 most);
    bool step(qsizetype &position);
    void header(const QByteArray &text);
    void startBody();

    qint64 m_cap;
    State m_state = State::statusLine;
    QByteArray m_pending;
    /// Where in m_pending the search for the next line end goes on: no line end lies before it.
    qsizetype m_searched = 0;
    qsizetype m_headBytes = 0;
    qsizetype m_trailerBytes = 0;
    int m_status = 0;
    int m_interimReplies = 0;
    bool m_chunked = false;
    qint64 m_length = -1;
    qint64 m_remaining = 0;
    QByteArray m_body;
};

} // namespace tolvex
