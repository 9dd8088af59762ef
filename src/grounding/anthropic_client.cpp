#include "grounding/anthropic_client.h"

#include "core/decoding_error.h"
#include "grounding/api_key_store.h"
#include "grounding/grounding_text.h"
#include "grounding/http_exchange.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace tolvex {

namespace {

const QString kFence = QStringLiteral("```");

/// The start of a service's message, as much as an alert can show: its first few lines, cut
/// at a character boundary, with "…" where anything was left out. A service (or whatever answers
/// in its place) may send megabytes.
QString firstLines(const QString &message)
{
    constexpr qsizetype mostLines = 5;
    constexpr qsizetype mostCharacters = 600;
    QString shown = message.section(u'\n', 0, mostLines - 1);
    shown = grounding_text::leftGraphemes(shown, mostCharacters);
    return shown.size() < message.size() ? shown.trimmed() + QStringLiteral("\u2026") : message;
}

QString errorEnvelopeMessage(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue detail = document.object().value(QLatin1String("error"));
    const QJsonValue message = detail.toObject().value(QLatin1String("message"));
    // An envelope needs both members as texts; anything else is no envelope at all.
    if (!document.isObject() || !detail.isObject() || !message.isString()
        || !detail.toObject().value(QLatin1String("type")).isString())
        return {};
    return firstLines(message.toString());
}

} // namespace

ClaudeBackendError::ClaudeBackendError(Case c, int status, QString message)
    : m_case(c), m_status(status), m_message(std::move(message))
{
    m_what = QStringLiteral("ClaudeBackendError(%1, %2, %3)").arg(int(c)).arg(status).arg(m_message).toStdString();
}

QJsonObject AnthropicClient::Message::toJson() const
{
    QJsonObject object{{QStringLiteral("role"), role}};
    if (const auto *text = std::get_if<QString>(&content)) {
        object.insert(QStringLiteral("content"), *text);
        return object;
    }
    QJsonArray blocks;
    for (const auto &block : std::get<std::vector<Block>>(content)) {
        QJsonObject b{{QStringLiteral("type"), block.type}, {QStringLiteral("text"), block.text}};
        if (block.cacheControl)
            b.insert(QStringLiteral("cache_control"), QJsonObject{{QStringLiteral("type"), block.cacheControl->type}});
        blocks.append(b);
    }
    object.insert(QStringLiteral("content"), blocks);
    return object;
}

QJsonObject AnthropicClient::MessagesRequest::toJson() const
{
    QJsonArray list;
    for (const auto &message : messages)
        list.append(message.toJson());
    QJsonObject object{{QStringLiteral("model"), model}, {QStringLiteral("system"), system},
                       {QStringLiteral("messages"), list}};
    if (maxTokens)
        object.insert(QStringLiteral("max_tokens"), *maxTokens);
    return object;
}

QUrl AnthropicClient::defaultBaseURL() { return QUrl(QStringLiteral("https://api.anthropic.com")); }

QByteArray AnthropicClient::send(const QString &path, const QJsonObject &body, int timeoutSeconds) const
{
    QUrl url = baseURL;
    url.setPath(url.path().endsWith(u'/') ? url.path() + path.mid(1) : url.path() + path);

    const auto cancelled = [this] { return cancellation && cancellation->load(); };
    const QString cancelledText = QStringLiteral("The request was cancelled.");
    if (cancelled())
        throw ClaudeBackendError::network(cancelledText);
    // A key holding a line break would end its header and start others of its own making; such
    // a key is never sent. Surrounding white space (a pasted newline) is dropped.
    const std::optional<QString> key = APIKeyStore::normalizedKey(apiKey);
    if (!key)
        throw ClaudeBackendError::invalidKey();

    HttpExchange::Request request;
    request.url = url;
    request.headers = {{QByteArrayLiteral("x-api-key"), key->toUtf8()},
                       {QByteArrayLiteral("anthropic-version"), apiVersion().toUtf8()},
                       {QByteArrayLiteral("content-type"), QByteArrayLiteral("application/json")}};
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.timeoutMilliseconds = timeoutSeconds * 1000;
    // A reply announced or growing past the cap is ended as it arrives, in every framing: the
    // client never holds more of it than the cap.
    request.maximumBodyBytes = maximumReplyBytes;
    if (cancellation)
        request.cancelled = cancelled;
    // Blocks in a local event loop of the calling thread; the POST carrying the key is never
    // sent on to another address (a redirect is a reply like any other).
    const HttpExchange::Reply reply = HttpExchange::post(request);

    switch (reply.outcome) {
    case HttpExchange::Outcome::cancelled:
        throw ClaudeBackendError::network(cancelledText);
    case HttpExchange::Outcome::tooLarge:
        throw ClaudeBackendError::replyTooLarge();
    case HttpExchange::Outcome::timedOut:
        throw ClaudeBackendError::network(QStringLiteral("The request timed out after %1 seconds.").arg(timeoutSeconds));
    case HttpExchange::Outcome::transportFailed:
        throw ClaudeBackendError::network(reply.transportError);
    case HttpExchange::Outcome::interrupted:
        // A success status whose body then broke off: what arrived is not the reply, and
        // decoding it would blame the service for a dropped connection. A failure status keeps
        // its own meaning.
        if (reply.status >= 200 && reply.status <= 299)
            throw ClaudeBackendError::network(interruptedText());
        break;
    case HttpExchange::Outcome::complete:
        break;
    }
    const int status = reply.status;
    const QByteArray &replyBody = reply.body;
    if (auto error = errorForStatus(status, replyBody))
        throw *error;
    return replyBody;
}

std::optional<ClaudeBackendError> AnthropicClient::errorForStatus(int status, const QByteArray &body)
{
    if (status >= 200 && status <= 299)
        return std::nullopt;
    const QString message = errorEnvelopeMessage(body);
    if (status == 400) {
        if (message.toLower().contains(QLatin1String("credit balance")))
            return ClaudeBackendError::outOfCredits();
        return ClaudeBackendError::requestFailed(400, message);
    }
    if (status == 429)
        return ClaudeBackendError::rateLimited();
    if (status == 401)
        return ClaudeBackendError::invalidKey();
    if (status >= 500 && status <= 599)
        return ClaudeBackendError::serverError(status);
    return ClaudeBackendError::requestFailed(status, message);
}

QString AnthropicClient::answerText(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    const QJsonValue content = document.object().value(QLatin1String("content"));
    if (parseError.error != QJsonParseError::NoError || !document.isObject() || !content.isArray())
        throw ClaudeBackendError::decodingFailed(QStringLiteral("response envelope"));
    // Every block must carry a text "type" and, where present, a text "text", as the envelope
    // requires; the first text block alone gives the answer.
    std::optional<QString> answer;
    for (const auto &item : content.toArray()) {
        const QJsonObject block = item.toObject();
        const QJsonValue type = block.value(QLatin1String("type"));
        const QJsonValue text = block.value(QLatin1String("text"));
        // A null "text" reads as an absent one, as the envelope's optional member allows.
        if (!item.isObject() || !type.isString() || !(text.isUndefined() || text.isNull() || text.isString()))
            throw ClaudeBackendError::decodingFailed(QStringLiteral("response envelope"));
        if (!answer && type.toString() == QLatin1String("text"))
            answer = text.toString();
    }
    if (!answer || answer->trimmed().isEmpty())
        throw ClaudeBackendError::emptyResponse();
    return *answer;
}

QString AnthropicClient::extractJSON(const QString &text)
{
    QString s = text.trimmed();
    if (s.startsWith(kFence)) {
        const qsizetype lineEnd = s.indexOf(u'\n');
        if (lineEnd >= 0) {
            s = s.mid(lineEnd + 1);
            const qsizetype closing = s.lastIndexOf(kFence);
            if (closing >= 0)
                s = s.left(closing);
        }
    }
    const qsizetype open = s.indexOf(u'{');
    const qsizetype close = s.lastIndexOf(u'}');
    if (open >= 0 && close >= 0 && open < close)
        s = s.mid(open, close - open + 1);
    return s.trimmed();
}

DeepCoverage AnthropicClient::decodeDevelopmentNotes(const QByteArray &body)
{
    const QString extracted = extractJSON(answerText(body));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(extracted.toUtf8(), &parseError);
    QString problem;
    if (parseError.error != QJsonParseError::NoError) {
        problem = QStringLiteral("the response looks truncated or isn't valid JSON");
    } else {
        try {
            return DeepCoverage::fromJson(document.isObject() ? QJsonValue(document.object())
                                                              : QJsonValue(document.array()));
        } catch (const DecodingError &error) {
            problem = error.message();
        }
    }
    throw ClaudeBackendError::decodingFailed(problem + QStringLiteral(" — got: ")
                                             + grounding_text::leftGraphemes(extracted, 200));
}

int AnthropicClient::countTokens(ClaudeModel model, const QString &system, const QString &user) const
{
    return countTokens(model, system, std::vector<Message>{{QStringLiteral("user"), user}});
}

int AnthropicClient::countTokens(ClaudeModel model, const QString &system, const std::vector<Message> &messages) const
{
    const MessagesRequest request{rawValue(model), std::nullopt, system, messages};
    const QByteArray body = send(QStringLiteral("/v1/messages/count_tokens"), request.toJson(), 60);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue tokens = document.object().value(QLatin1String("input_tokens"));
    const double number = tokens.toDouble(-1);
    if (!tokens.isDouble() || number < 0 || number > std::numeric_limits<int>::max() || number != std::floor(number))
        throw ClaudeBackendError::decodingFailed(QStringLiteral("count_tokens"));
    return int(number);
}

void AnthropicClient::ping(ClaudeModel model) const
{
    const MessagesRequest request{rawValue(model), 1, QString(),
                                  {{QStringLiteral("user"), QStringLiteral("Reply with the single word: ok")}}};
    (void)send(QStringLiteral("/v1/messages"), request.toJson(), 60);
}

QString AnthropicClient::messagesRequest(ClaudeModel model, int maxTokens, const QString &system,
                                         const std::vector<Message> &messages) const
{
    const MessagesRequest request{rawValue(model), maxTokens, system, messages};
    return answerText(send(QStringLiteral("/v1/messages"), request.toJson(), 180));
}

DeepCoverage AnthropicClient::createCoverage(ClaudeModel model, int maxTokens, const QString &system,
                                             const QString &user) const
{
    const MessagesRequest request{rawValue(model), maxTokens, system, {{QStringLiteral("user"), user}}};
    return decodeDevelopmentNotes(send(QStringLiteral("/v1/messages"), request.toJson(), 300));
}

} // namespace tolvex
