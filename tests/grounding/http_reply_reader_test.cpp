// The reply reader on its own: a reply reads the same whether its bytes come at once or one at a
// time, and a refused body is let go whichever way it went past the cap.
#include "grounding/http_reply_reader.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using Outcome = HttpExchange::Outcome;

struct Read
{
    Outcome outcome;
    int status;
    QByteArray body;
    QString refusal;
};

/// Feeds `reply` in pieces of `piece` bytes until the reader decides, then closes.
Read read(const QByteArray &reply, qint64 cap, qsizetype piece)
{
    HttpReplyReader reader(cap);
    std::optional<Outcome> decided;
    for (qsizetype at = 0; at < reply.size() && !decided; at += piece)
        decided = reader.feed(reply.mid(at, piece));
    return {decided ? *decided : reader.closed(), reader.status(), reader.body(), reader.refusal()};
}

TEST(HttpReplyReaderTest, AReplyReadsTheSameInOnePieceAndByteByByte)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct Case
    {
        const char *name;
        QByteArray reply;
        Outcome outcome;
        int status;
        QByteArray body;
    } cases[] = {
        {"announced length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", Outcome::complete, 200, "hello"},
        {"chunks with an extension and trailers", chunked + "3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nX-A: 1\r\nX-B: 2\r\n\r\n",
         Outcome::complete, 200, "hello"},
        {"an interim reply first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 529 Overloaded\nContent-Length: 2\n\nno",
         Outcome::complete, 529, "no"},
        {"a few interim replies first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n"
                                        "HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\nHTTP/1.1 200 OK\r\n\r\nyes",
         Outcome::complete, 200, "yes"},
        {"interim replies without end", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(10000) + "HTTP/1.1 200 OK\r\n\r\nno",
         Outcome::transportFailed, 100, ""},
        {"until the close", "HTTP/1.0 500 Oops\r\n\r\nbroke", Outcome::complete, 500, "broke"},
        {"cut short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", Outcome::interrupted, 200,
         "hello"},
        {"a chunk announced past the cap after others", chunked + "8\r\n12345678\r\n9\r\n", Outcome::tooLarge, 200, ""},
        {"a chunk announced as large as a size can be", chunked + "8\r\n12345678\r\n7fffffffffffffff\r\n",
         Outcome::tooLarge, 200, ""},
        {"a body growing past the cap", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(17, 'x'), Outcome::tooLarge, 200, ""},
        {"a chunk-size line past its bound", chunked + "1;" + QByteArray(5000, 'x') + "\r\na\r\n0\r\n\r\n",
         Outcome::transportFailed, 200, ""},
        {"a header line past the head's bound", "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(66 * 1024, 'a') + "\r\n\r\n",
         Outcome::transportFailed, 200, ""},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", Outcome::transportFailed, 0, ""},
        {"a status code with white space", "HTTP/1.1 \t00 OK\r\nContent-Length: 0\r\n\r\n", Outcome::transportFailed, 0,
         ""},
        {"a status code with a sign", "HTTP/1.1 +20 OK\r\nContent-Length: 0\r\n\r\n", Outcome::transportFailed, 0, ""},
        {"a status code below 100", "HTTP/1.1 010 OK\r\nContent-Length: 0\r\n\r\n", Outcome::transportFailed, 0, ""},
        {"a status code past 599", "HTTP/1.1 600 OK\r\nContent-Length: 0\r\n\r\n", Outcome::transportFailed, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const qsizetype piece : {c.reply.size(), qsizetype(1)}) {
            SCOPED_TRACE(piece);
            const Read got = read(c.reply, 16, piece);
            EXPECT_EQ(got.outcome, c.outcome);
            EXPECT_EQ(got.status, c.status);
            EXPECT_EQ(got.body, c.body);
        }
    }
}

// 64 KB of short header lines was refused as "a reply line longer than any HTTP reply holds":
// each refusal names what went past its bound, whichever way the bytes came.
TEST(HttpReplyReaderTest, ARefusalNamesWhatWentPastItsBound)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray shortLines = QByteArray("X-Short: 1\r\n").repeated(6000);
    const struct
    {
        const char *name;
        QByteArray reply;
        const char *says;
    } cases[] = {
        {"one header line past the bound", "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(66 * 1024, 'a') + "\r\n\r\n",
         "a reply line longer than any HTTP reply holds"},
        {"many short header lines", "HTTP/1.1 200 OK\r\n" + shortLines + "\r\n", "more header lines than any HTTP reply holds"},
        {"many short trailer lines", chunked + "2\r\nhi\r\n0\r\n" + shortLines + "\r\n",
         "more trailer lines than any HTTP reply holds"},
        {"a chunk-size line past its bound", chunked + "1;" + QByteArray(5000, 'x') + "\r\na\r\n",
         "a reply line longer than any HTTP reply holds"},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", "not HTTP"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const qsizetype piece : {c.reply.size(), qsizetype(1), qsizetype(1000)}) {
            SCOPED_TRACE(piece);
            const QString refusal = read(c.reply, 16, piece).refusal;
            EXPECT_TRUE(refusal.contains(QLatin1String(c.says))) << refusal.toStdString();
        }
    }
}

/// A reply whose head (the status line, one long header line, the blank line) is `headBytes`
/// long, then "hi" until the close.
QByteArray replyWithHead(qsizetype headBytes)
{
    const QByteArray status = "HTTP/1.1 200 OK\r\n";
    const QByteArray name = "X-Long: ";
    return status + name + QByteArray(headBytes - status.size() - name.size() - 4, 'a') + "\r\n\r\nhi";
}

// A head of two long lines, the second going past the bound, was refused as one line too long
// when read whole and as too many lines when its bytes came 33 at a time: at the bound the
// outcome and what the refusal says do not depend on how the bytes arrive.
TEST(HttpReplyReaderTest, AtTheHeadsBoundAReplyReadsTheSameHoweverItsBytesArrive)
{
    constexpr qsizetype bound = HttpReplyReader::maximumHeadBytes;
    const QByteArray status = "HTTP/1.1 200 OK\r\n";
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\n";
    const auto line = [](const char *name, qsizetype bytes) {
        return QByteArray(name) + ": " + QByteArray(bytes - qstrlen(name) - 4, 'a') + "\r\n";
    };
    const struct
    {
        const char *name;
        QByteArray reply;
        Outcome outcome;
        QByteArray body;
        const char *says;
    } cases[] = {
        {"just under the bound", replyWithHead(bound - 1), Outcome::complete, "hi", ""},
        {"at the bound", replyWithHead(bound), Outcome::complete, "hi", ""},
        {"the blank line just over the bound", replyWithHead(bound + 1), Outcome::transportFailed, "",
         "more header lines than any HTTP reply holds"},
        {"the long line just over the bound", replyWithHead(bound + 3), Outcome::transportFailed, "",
         "a reply line longer than any HTTP reply holds"},
        {"far over the bound", replyWithHead(3 * bound), Outcome::transportFailed, "",
         "a reply line longer than any HTTP reply holds"},
        {"a head of two long lines split across the bound",
         status + line("X-A", bound / 2 + 64) + line("X-B", bound / 2 + 128) + "\r\nhi", Outcome::transportFailed, "",
         "more header lines than any HTTP reply holds"},
        {"a short line, then a long one across the bound",
         status + line("X-A", bound / 4) + line("X-B", bound) + "\r\nhi", Outcome::transportFailed, "",
         "a reply line longer than any HTTP reply holds"},
        {"trailers of two long lines split across the bound",
         chunked + line("X-A", bound / 2 + 64) + line("X-B", bound / 2 + 128) + "\r\n", Outcome::transportFailed, "hi",
         "more trailer lines than any HTTP reply holds"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Read whole = read(c.reply, 16, c.reply.size());
        EXPECT_EQ(whole.outcome, c.outcome);
        EXPECT_EQ(whole.body, c.body);
        EXPECT_TRUE(whole.refusal.contains(QLatin1String(c.says))) << whole.refusal.toStdString();
        // Pieces of 33 bytes as a socket delivers them, one byte at a time, and pieces that end
        // right at the bound, just before it and just after it.
        for (const qsizetype piece : {qsizetype(33), qsizetype(1), bound, bound - 1, bound + 1}) {
            SCOPED_TRACE(piece);
            const Read inPieces = read(c.reply, 16, piece);
            EXPECT_EQ(inPieces.outcome, whole.outcome);
            EXPECT_EQ(inPieces.status, whole.status);
            EXPECT_EQ(inPieces.body, whole.body);
            EXPECT_EQ(inPieces.refusal, whole.refusal);
        }
    }
}

} // namespace
} // namespace tolvex
