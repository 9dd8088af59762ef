// Any bytes as what a service sends back to an HTTP request, after which it closes the
// connection, read by the reader HttpExchange feeds from its socket: the first byte picks the
// body cap and the size of the pieces the bytes arrive in, the rest is the reply. The reader gives
// a reply or a typed error, never a crash; it never holds more than one unfinished line within
// its bound nor a body past the cap; and the reply reads the same however its bytes arrive.
#include "grounding/anthropic_client.h"
#include "grounding/http_reply_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace tolvex;
using Outcome = HttpExchange::Outcome;

/// The model client's cap, and small ones the fuzzer can reach.
constexpr qint64 caps[] = {AnthropicClient::maximumReplyBytes, 1000, 16, 0};

struct Read
{
    Outcome outcome = Outcome::transportFailed;
    int status = 0;
    QByteArray body;
    QString refusal;

    friend bool operator==(const Read &, const Read &) = default;
};

/// Feeds `reply` in pieces of `piece` bytes, as reads of the socket deliver it, stopping where
/// the exchange stops: once the reader has decided, or at the close after the last byte.
Read read(const QByteArray &reply, qint64 cap, qsizetype piece)
{
    HttpReplyReader reader(cap);
    std::optional<Outcome> decided;
    for (qsizetype at = 0; at < reply.size() && !decided; at += piece) {
        decided = reader.feed(reply.mid(at, piece));
        if (reader.heldBytes() > HttpReplyReader::maximumHeadBytes || reader.body().size() > cap)
            std::abort();   // held more than a line's bound or a body past the cap
    }
    Read result;
    result.outcome = decided ? *decided : reader.closed();
    result.status = reader.status();
    result.body = reader.body();
    result.refusal = reader.refusal();
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qint64 cap = caps[data[0] % std::size(caps)];
    const qsizetype piece = 1 + data[0] / std::size(caps) % 64;
    const QByteArray reply(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const Read whole = read(reply, cap, qMax<qsizetype>(1, reply.size()));
    switch (whole.outcome) {
    case Outcome::complete:
        if (whole.status < 100 || whole.status > 599 || !whole.refusal.isEmpty())
            std::abort();
        break;
    case Outcome::interrupted:
        if (whole.status == 0 || !whole.refusal.isEmpty())
            std::abort();   // a reply begun, then broken off
        break;
    case Outcome::tooLarge:
        if (!whole.body.isEmpty() || !whole.refusal.isEmpty())
            std::abort();   // nothing of a refused body is kept
        break;
    case Outcome::transportFailed:
        if (whole.refusal.isEmpty() && whole.status != 0)
            std::abort();   // failed without a reason while a reply had begun
        break;
    case Outcome::timedOut:
    case Outcome::cancelled:
        std::abort();   // the reader never decides these
    }
    if (read(reply, cap, piece) != whole)
        std::abort();   // the reply read differently as it arrived in pieces
    return 0;
}
