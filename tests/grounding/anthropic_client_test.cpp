// The Messages client against a local HTTP server: what it sends, how it judges each status and
// how it decodes replies and development notes.
#include "grounding/anthropic_client.h"

#include "local_http_server.h"
#include "test_printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <chrono>
#include <thread>

using namespace tolvex;
using Case = ClaudeBackendError::Case;

namespace {

// Drives AnthropicClient in two ways: over HTTP against a LocalHttpServer that records each
// request and plays a prepared reply, and through static functions that are handed a status or a
// body directly. The helpers build reply bodies and turn a thrown error into a value that a test
// can compare. The server's behaviour has to be set before the client call, because the call
// returns only once it has an answer or has thrown. Recorded requests stay in server.requests in
// order of arrival, so a test that makes several calls reads them back by index.
QByteArray messagesReply(const QJsonArray &blocks)
{
    return QJsonDocument(QJsonObject{{"id", "msg_1"}, {"content", blocks}}).toJson(QJsonDocument::Compact);
}

QByteArray textReply(const QString &text)
{
    return messagesReply(QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}});
}

// The inner type is the same whatever the message, so tests that use this helper can tell errors
// apart by status and message text alone.
QByteArray errorEnvelope(const char *message)
{
    return QJsonDocument(QJsonObject{{"type", "error"},
                                     {"error", QJsonObject{{"type", "invalid_request_error"}, {"message", message}}}})
        .toJson();
}

// Runs the call and hands back a copy of the ClaudeBackendError it throws; an exception of another
// type passes through to the test framework.
template <typename Call>
ClaudeBackendError failureOf(Call call)
{
    try {
        call();
    } catch (const ClaudeBackendError &error) {
        return error;
    }
    // Reached when nothing was thrown. The failure is recorded here, so a caller that expects
    // emptyResponse() still fails although the placeholder below compares equal.
    ADD_FAILURE() << "expected a ClaudeBackendError";
    return ClaudeBackendError::emptyResponse();
}

/// A port with nothing listening on it.
QUrl closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The number must be read before close(), after
    // which serverPort() reports 0.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

} // namespace

TEST(AnthropicClient, SendsKeyVersionAndTheRequestBody)
{
    LocalHttpServer server;
    const AnthropicClient client{QStringLiteral("sk-test"), server.url()};
    server.reply(200, textReply(QStringLiteral("  hello \n")));
    // One user message with two blocks, of which the first alone carries a cache control, so both
    // forms are checked in a single request.
    const AnthropicClient::Message blocks{
        QStringLiteral("user"),
        std::vector<AnthropicClient::Block>{{QStringLiteral("text"), QStringLiteral("grounding"), AnthropicClient::CacheControl{}},
                                            {QStringLiteral("text"), QStringLiteral("question"), std::nullopt}}};
    // The spaces and the newline around the answer must survive; messagesRequest returns the text
    // untrimmed.
    EXPECT_EQ(client.messagesRequest(ClaudeModel::haiku, 2048, QString(), {blocks}), QStringLiteral("  hello \n"));

    // ASSERT rather than EXPECT: with no recorded request, the index below would be out of range.
    ASSERT_EQ(server.requests.size(), 1u);
    const RecordedRequest &request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/messages");
    EXPECT_EQ(request.headers.value("x-api-key"), "sk-test");
    EXPECT_EQ(request.headers.value("anthropic-version"), "2023-06-01");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    const QJsonObject body = request.json();
    EXPECT_EQ(body.value("model"), QJsonValue("claude-haiku-4-5-20251001"));
    EXPECT_EQ(body.value("max_tokens"), QJsonValue(2048));
    // A null system prompt is still sent, as an empty string. If the key were left out, value()
    // would give undefined, which is not equal to "".
    EXPECT_EQ(body.value("system"), QJsonValue(""));
    const QJsonArray content = body["messages"][0]["content"].toArray();
    // A default CacheControl is written as the ephemeral type, while a block with nullopt has no
    // cache_control key at all, not even a null one.
    EXPECT_EQ(content[0].toObject().value("cache_control"), QJsonValue(QJsonObject{{"type", "ephemeral"}}));
    EXPECT_FALSE(content[1].toObject().contains("cache_control"));

    // A ping judges the status alone: with 200 it returns normally even though this body cannot be
    // parsed.
    server.reply(200, QByteArrayLiteral("whatever, not JSON"));
    client.ping(ClaudeModel::sonnet);
    const QJsonObject ping = server.requests[1].json();
    EXPECT_EQ(ping.value("max_tokens"), QJsonValue(1));
    EXPECT_EQ(ping.value("system"), QJsonValue(""));
    EXPECT_EQ(ping.value("messages"), QJsonValue(QJsonArray{QJsonObject{{"role", "user"},
                                                                        {"content", "Reply with the single word: ok"}}}));

    // The count is taken from input_tokens in the reply, and the user text travels as a plain
    // string instead of a list of blocks.
    server.replyJson(200, QJsonObject{{"input_tokens", 12345}});
    EXPECT_EQ(client.countTokens(ClaudeModel::opus, QStringLiteral("sys"), QStringLiteral("user text")), 12345);
    EXPECT_EQ(server.requests[2].path, "/v1/messages/count_tokens");
    EXPECT_FALSE(server.requests[2].json().contains("max_tokens"));
    EXPECT_EQ(server.requests[2].json()["messages"][0]["content"], QJsonValue("user text"));
}

TEST(AnthropicClient, StatusBecomesTheErrorCase)
{
    // The rows call errorForStatus without a server; nullopt means success. A 400 becomes
    // outOfCredits when its message speaks of the credit balance, here in mixed case, and
    // otherwise requestFailed with the service's message. A body that is not JSON, or an envelope
    // without its type, gives an empty message instead of a decoding error. Statuses outside the
    // known groups, such as 0 and 302, also end as requestFailed with their number.
    const struct
    {
        int status;
        QByteArray body;
        std::optional<ClaudeBackendError> error;
    } cases[] = {
        {200, {}, std::nullopt},
        {299, {}, std::nullopt},
        {400, errorEnvelope("Your Credit Balance is too low to access the API."), ClaudeBackendError::outOfCredits()},
        {400, errorEnvelope("max_tokens: too large"), ClaudeBackendError::requestFailed(400, QStringLiteral("max_tokens: too large"))},
        {400, QByteArrayLiteral("<html>bad gateway</html>"), ClaudeBackendError::requestFailed(400, QString())},
        {400, QByteArrayLiteral("{\"error\":{\"message\":\"no type\"}}"), ClaudeBackendError::requestFailed(400, QString())},
        {401, errorEnvelope("invalid x-api-key"), ClaudeBackendError::invalidKey()},
        {403, errorEnvelope("forbidden"), ClaudeBackendError::requestFailed(403, QStringLiteral("forbidden"))},
        {404, errorEnvelope("not found"), ClaudeBackendError::requestFailed(404, QStringLiteral("not found"))},
        {429, errorEnvelope("slow down"), ClaudeBackendError::rateLimited()},
        {503, errorEnvelope("overloaded"), ClaudeBackendError::serverError(503)},
        {529, {}, ClaudeBackendError::serverError(529)},
        {0, {}, ClaudeBackendError::requestFailed(0, QString())},
        {302, {}, ClaudeBackendError::requestFailed(302, QString())},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnthropicClient::errorForStatus(c.status, c.body), c.error) << c.status;

    // The same judgement has to reach callers of the network methods, so a 404 is sent through
    // messagesRequest as well.
    LocalHttpServer server;
    const AnthropicClient client{QStringLiteral("k"), server.url()};
    server.reply(404, errorEnvelope("model: not found"));
    EXPECT_EQ(failureOf([&] { (void)client.messagesRequest(ClaudeModel::sonnet, 10, QString(), {}); }),
              ClaudeBackendError::requestFailed(404, QStringLiteral("model: not found")));
    // Valid JSON with a good status but no input_tokens must throw; returning 0 would look like a
    // real count.
    server.reply(200, QByteArrayLiteral("{}"));
    EXPECT_EQ(failureOf([&] { (void)client.countTokens(ClaudeModel::sonnet, QString(), QString()); }),
              ClaudeBackendError::decodingFailed(QStringLiteral("count_tokens")));
}

TEST(AnthropicClient, AHugeErrorMessageIsCutToItsFirstLines)
{
    // Regression: a 3 MB message from the service was shown whole in the alert.
    QByteArray lines;
    for (int i = 0; i < 100000; ++i)
        lines += "line " + QByteArray::number(i) + " of the explanation\n";
    // The envelope is built in place because errorEnvelope fixes the inner type, and this one is a
    // not_found_error.
    const std::optional<ClaudeBackendError> error = AnthropicClient::errorForStatus(
        404, QJsonDocument(QJsonObject{{"type", "error"}, {"error", QJsonObject{{"type", "not_found_error"}, {"message", QString::fromUtf8(lines)}}}})
                 .toJson());
    ASSERT_TRUE(error);
    // Five lines are kept, 0 to 4, and the ellipsis follows the last one directly, without a line
    // break before it.
    EXPECT_EQ(error->message(), QStringLiteral("line 0 of the explanation\nline 1 of the explanation\nline 2 of the "
                                               "explanation\nline 3 of the explanation\nline 4 of the explanation\u2026"));
    // One line of 5000 characters passes the line limit untouched, so the character limit has to
    // cut it: 600 characters and then the ellipsis. The temporary QByteArray lives until the end
    // of the full expression, which keeps constData() valid for the call.
    const std::optional<ClaudeBackendError> oneLong = AnthropicClient::errorForStatus(
        403, errorEnvelope(QByteArray(5000, 'x').constData()));
    ASSERT_TRUE(oneLong);
    EXPECT_EQ(oneLong->message(), QString(600, u'x') + QStringLiteral("\u2026"));
    // A message that fits is kept as it is.
    EXPECT_EQ(AnthropicClient::errorForStatus(403, errorEnvelope("forbidden"))->message(), QStringLiteral("forbidden"));
}

TEST(AnthropicClient, TransportFailureIsANetworkError)
{
    const AnthropicClient client{QStringLiteral("k"), closedPort()};
    const ClaudeBackendError error = failureOf([&] { client.ping(ClaudeModel::sonnet); });
    EXPECT_EQ(error.errorCase(), Case::network);
    // The wording comes from the network layer and may differ between systems, so the test asks
    // only that there is some text.
    EXPECT_FALSE(error.message().isEmpty());
}

TEST(AnthropicClient, KeyIsTrimmedAndAKeyWithALineBreakIsNeverSent)
{
    LocalHttpServer server;
    server.reply(200, textReply(QStringLiteral("ok")));
    // White space at the ends, including a pasted newline, is removed before the key is checked; a
    // line break inside the key is refused below.
    EXPECT_EQ(AnthropicClient(QStringLiteral(" sk-pasted\n"), server.url())
                  .messagesRequest(ClaudeModel::sonnet, 10, QString(), {}),
              QStringLiteral("ok"));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].headers.value("x-api-key"), "sk-pasted");

    // Sent as it was, this key would add a header of its own to the request.
    for (const QString &key : {QStringLiteral("sk-a\r\nx-injected: yes"), QStringLiteral("sk-a\nb"), QString()}) {
        EXPECT_EQ(failureOf([&] { AnthropicClient(key, server.url()).ping(ClaudeModel::sonnet); }),
                  ClaudeBackendError::invalidKey());
    }
    // The count is still 1 from the first call, which shows that the three bad keys were refused
    // before anything went out.
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST(AnthropicClient, SuccessReplyCutOffMidBodyIsANetworkError)
{
    LocalHttpServer server;
    const AnthropicClient client{QStringLiteral("k"), server.url()};
    const QByteArray whole = textReply(QStringLiteral("a long answer that never arrives in full"));
    // The status is 200 but only half of the body arrives. The client must report the broken
    // connection rather than try to decode the fragment.
    server.replyCut(200, whole, whole.size() / 2);
    EXPECT_EQ(failureOf([&] { (void)client.messagesRequest(ClaudeModel::sonnet, 10, QString(), {}); }),
              ClaudeBackendError::network(QStringLiteral("the connection was interrupted")));

    // A failure status keeps its own meaning even when its body is cut too.
    server.replyCut(503, errorEnvelope("overloaded"), 5);
    EXPECT_EQ(failureOf([&] { client.ping(ClaudeModel::sonnet); }), ClaudeBackendError::serverError(503));
}

TEST(AnthropicClient, ReplyLargerThanTheCapIsRefusedAsItArrives)
{
    // A well-formed answer of 8× the cap: read whole, it would be accepted as the answer.
    const qint64 filler = 8 * AnthropicClient::maximumReplyBytes;
    const QByteArray head = R"({"content":[{"type":"text","text":")";
    const QByteArray tail = R"("}]})";
    // Hides the file's Case alias inside this test, so Case{...} below is a table row and not an
    // error case.
    struct Case
    {
        const char *name;
        int status;
        bool announceLength;
        bool chunked;
    };
    // The rows cover a length known in advance, a length that shows only as data arrives, and
    // chunked transfer. For the 500 and 529 rows the size wins over the status: the result is
    // replyTooLarge, not serverError.
    for (const Case &c : {Case{"announced length", 200, true, false}, Case{"length unknown until the end", 200, false, false},
                          Case{"failure status", 500, false, false}, Case{"in chunks", 200, false, true},
                          Case{"failure status in chunks", 529, false, true}}) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        const AnthropicClient client{QStringLiteral("k"), server.url()};
        server.replyStreamed(c.status, head, filler, tail, c.announceLength, c.chunked);
        EXPECT_EQ(failureOf([&] { (void)client.messagesRequest(ClaudeModel::sonnet, 10, QString(), {}); }),
                  ClaudeBackendError::replyTooLarge());
        // Reading stopped near the cap: most of the reply was never sent, let alone held.
        EXPECT_LT(server.streamedBytes, filler / 2);
    }

    // A reply just under the cap is read as before.
    LocalHttpServer server;
    const AnthropicClient client{QStringLiteral("k"), server.url()};
    // Head, filler and tail together come to exactly maximumReplyBytes, so a body of that size
    // must still be accepted. Each filler byte is one character of the answer, hence the size
    // compared below.
    const qint64 under = AnthropicClient::maximumReplyBytes - head.size() - tail.size();
    for (const bool chunked : {false, true}) {
        server.replyStreamed(200, head, under, tail, false, chunked);
        EXPECT_EQ(client.messagesRequest(ClaudeModel::sonnet, 10, QString(), {}).size(), under) << chunked;
    }
}

TEST(AnthropicClient, CancellingEndsTheTransferAsANetworkError)
{
    LocalHttpServer server;
    // The server takes the request but does not answer, so the cancel flag is what ends the ping.
    server.holdReplies = true;
    // The flag is shared by the client and the thread. The lambda copies the shared_ptr, and the
    // atomic lets one thread write while the other reads.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    const AnthropicClient client{QStringLiteral("k"), server.url(), cancel};
    std::thread canceller([cancel] {
        // The pause gives the ping time to send its request first; the count of 1 checked below
        // depends on that.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel->store(true);
    });
    const ClaudeBackendError stalled = failureOf([&] { client.ping(ClaudeModel::sonnet); });
    // A std::thread destroyed while still joinable terminates the program, so it is joined before
    // the checks.
    canceller.join();
    EXPECT_EQ(stalled, ClaudeBackendError::network(QStringLiteral("The request was cancelled.")));
    EXPECT_EQ(server.requests.size(), 1u);

    // Already cancelled: nothing is sent.
    EXPECT_EQ(failureOf([&] { client.ping(ClaudeModel::sonnet); }),
              ClaudeBackendError::network(QStringLiteral("The request was cancelled.")));
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST(AnthropicClient, AnswerIsTheFirstTextBlock)
{
    // Each row fills either answer or error. The first text block decides alone: when it is blank
    // the result is emptyResponse, even with a usable block after it. Missing or null text also
    // counts as empty, whereas text of the wrong type, a block without a type or a body without
    // content is a decoding failure.
    const struct
    {
        const char *name;
        QByteArray body;
        std::optional<QString> answer;
        std::optional<ClaudeBackendError> error;
    } cases[] = {
        {"untrimmed", textReply(QStringLiteral("\n answer \n")), QStringLiteral("\n answer \n"), std::nullopt},
        {"after a tool block",
         messagesReply({QJsonObject{{"type", "thinking"}}, QJsonObject{{"type", "text"}, {"text", "yes"}}}),
         QStringLiteral("yes"), std::nullopt},
        {"blank first text block",
         messagesReply({QJsonObject{{"type", "text"}, {"text", " \n"}}, QJsonObject{{"type", "text"}, {"text", "late"}}}),
         std::nullopt, ClaudeBackendError::emptyResponse()},
        {"text block without text", messagesReply({QJsonObject{{"type", "text"}}}), std::nullopt,
         ClaudeBackendError::emptyResponse()},
        {"null text", messagesReply({QJsonObject{{"type", "text"}, {"text", QJsonValue::Null}}}), std::nullopt,
         ClaudeBackendError::emptyResponse()},
        {"number as text", messagesReply({QJsonObject{{"type", "text"}, {"text", 3}}}), std::nullopt,
         ClaudeBackendError::decodingFailed(QStringLiteral("response envelope"))},
        {"no text block", messagesReply({QJsonObject{{"type", "tool_use"}}}), std::nullopt,
         ClaudeBackendError::emptyResponse()},
        {"not JSON", QByteArrayLiteral("oops"), std::nullopt,
         ClaudeBackendError::decodingFailed(QStringLiteral("response envelope"))},
        {"no content", QByteArrayLiteral("{\"id\":1}"), std::nullopt,
         ClaudeBackendError::decodingFailed(QStringLiteral("response envelope"))},
        {"block without type", messagesReply({QJsonObject{{"text", "x"}}}), std::nullopt,
         ClaudeBackendError::decodingFailed(QStringLiteral("response envelope"))},
    };
    for (const auto &c : cases) {
        // The branch dereferences the optional that the row has set, so a new row must fill
        // exactly one of the two.
        if (c.answer)
            EXPECT_EQ(AnthropicClient::answerText(c.body), *c.answer) << c.name;
        else
            EXPECT_EQ(failureOf([&] { (void)AnthropicClient::answerText(c.body); }), *c.error) << c.name;
    }
}

TEST(AnthropicClient, DevelopmentNotesToleranceAndTruncation)
{
    const QString notes = QStringLiteral("{\"logline\": \"A keeper.\", \"protect\": [{\"heading\": \"Voice\", \"body\": \"dry\"}]}");
    // The same notes come bare, in a json fence, between sentences, and in a fence that is opened
    // but not closed; all four must decode alike.
    for (const QString &answer : {notes, QStringLiteral("```json\n") + notes + QStringLiteral("\n```"),
                                  QStringLiteral("Here are the notes:\n") + notes + QStringLiteral("\nHope this helps!"),
                                  QStringLiteral("```\n") + notes}) {
        const DeepCoverage decoded = AnthropicClient::decodeDevelopmentNotes(textReply(answer));
        EXPECT_EQ(decoded.logline, QStringLiteral("A keeper.")) << answer.toStdString();
        EXPECT_EQ(decoded.protect.size(), 1u);
    }

    // The object is never closed. The error quotes the first 200 characters of the answer: 13 of
    // opening JSON and then 187 of the x's.
    const QString truncated = QStringLiteral("{\"logline\": \"") + QString(300, u'x');
    const ClaudeBackendError error =
        failureOf([&] { (void)AnthropicClient::decodeDevelopmentNotes(textReply(truncated)); });
    EXPECT_EQ(error.errorCase(), Case::decodingFailed);
    EXPECT_EQ(error.message(), QStringLiteral("the response looks truncated or isn't valid JSON — got: ")
                                   + truncated.left(200));

    // An array is complete JSON but not an object, so the message must quote it without claiming
    // that the response was truncated.
    const ClaudeBackendError array =
        failureOf([&] { (void)AnthropicClient::decodeDevelopmentNotes(textReply(QStringLiteral("[1, 2]"))); });
    EXPECT_EQ(array.errorCase(), Case::decodingFailed);
    EXPECT_TRUE(array.message().endsWith(QStringLiteral(" — got: [1, 2]")));
    EXPECT_FALSE(array.message().startsWith(QStringLiteral("the response looks truncated")));

    // With no object to cut out, extractJSON gives back the trimmed text. In the second input the
    // closing brace comes before the opening one, so the pair must not be taken as a range.
    EXPECT_EQ(AnthropicClient::extractJSON(QStringLiteral("```")), QStringLiteral("```"));
    EXPECT_EQ(AnthropicClient::extractJSON(QStringLiteral(" } no object { ")), QStringLiteral("} no object {"));
}

TEST(AnthropicClient, CreateCoverageSendsOnePlainUserMessage)
{
    LocalHttpServer server;
    const AnthropicClient client{QStringLiteral("k"), server.url()};
    // An empty object is accepted as notes: absent fields keep their defaults, so the result
    // equals a default DeepCoverage.
    server.reply(200, textReply(QStringLiteral("{}")));
    EXPECT_EQ(client.createCoverage(ClaudeModel::opus, 16384, QStringLiteral("sys"), QStringLiteral("script")),
              DeepCoverage());
    const QJsonObject body = server.requests[0].json();
    EXPECT_EQ(body.value("max_tokens"), QJsonValue(16384));
    // The content is a bare string, not a list of blocks, and the system text does not appear
    // among the messages.
    EXPECT_EQ(body.value("messages"), QJsonValue(QJsonArray{QJsonObject{{"role", "user"}, {"content", "script"}}}));
}
