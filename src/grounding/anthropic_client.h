// The one component that talks to a network service for language-model work: JSON requests to
// the Anthropic Messages API with the user's own key, every reply and failure turned into a
// decoded result or one ClaudeBackendError.
#pragma once

#include "grounding/claude_model.h"
#include "grounding/deep_coverage.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tolvex {

/// Every failure of the cloud path. Carries no wording for the user: the views word each case.
class ClaudeBackendError : public std::exception
{
public:
    enum class Case {
        serverError,      ///< status 500–599
        requestFailed,    ///< any other non-success status, with the service's message or ""
        decodingFailed,   ///< a success reply that cannot be decoded; the text names what failed
        network,          ///< the transfer failed; the text is the transport's description
        invalidKey,       ///< 401
        outOfCredits,     ///< 400 mentioning "credit balance"
        rateLimited,      ///< 429
        emptyResponse,    ///< a success reply without usable text
        replyTooLarge,    ///< the reply grew past the client's cap and was not read further
    };

    [[nodiscard]] static ClaudeBackendError serverError(int status) { return {Case::serverError, status, {}}; }
    [[nodiscard]] static ClaudeBackendError requestFailed(int status, const QString &message)
    {
        return {Case::requestFailed, status, message};
    }
    [[nodiscard]] static ClaudeBackendError decodingFailed(const QString &what) { return {Case::decodingFailed, 0, what}; }
    [[nodiscard]] static ClaudeBackendError network(const QString &description) { return {Case::network, 0, description}; }
    [[nodiscard]] static ClaudeBackendError invalidKey() { return {Case::invalidKey, 0, {}}; }
    [[nodiscard]] static ClaudeBackendError outOfCredits() { return {Case::outOfCredits, 0, {}}; }
    [[nodiscard]] static ClaudeBackendError rateLimited() { return {Case::rateLimited, 0, {}}; }
    [[nodiscard]] static ClaudeBackendError emptyResponse() { return {Case::emptyResponse, 0, {}}; }
    [[nodiscard]] static ClaudeBackendError replyTooLarge() { return {Case::replyTooLarge, 0, {}}; }

    [[nodiscard]] Case errorCase() const { return m_case; }
    [[nodiscard]] int status() const { return m_status; }
    /// The service's message, the decoding detail or the transport's description.
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.c_str(); }

    friend bool operator==(const ClaudeBackendError &a, const ClaudeBackendError &b)
    {
        return a.m_case == b.m_case && a.m_status == b.m_status && a.m_message == b.m_message;
    }

private:
    ClaudeBackendError(Case c, int status, QString message);

    Case m_case;
    int m_status;
    QString m_message;
    std::string m_what;
};

struct AnthropicClient
{
    /// A prompt-cache breakpoint on a block; always "ephemeral" here.
    struct CacheControl
    {
        QString type = QStringLiteral("ephemeral");
        friend bool operator==(const CacheControl &, const CacheControl &) = default;
    };

    struct Block
    {
        QString type = QStringLiteral("text");
        QString text;
        std::optional<CacheControl> cacheControl;   ///< left out of the JSON when absent

        friend bool operator==(const Block &, const Block &) = default;
    };

    struct Message
    {
        QString role;                                       ///< "user" or "assistant"
        std::variant<QString, std::vector<Block>> content;  ///< a bare string or a list of blocks

        [[nodiscard]] QJsonObject toJson() const;
        friend bool operator==(const Message &, const Message &) = default;
    };

    /// The body of a Messages request; without `maxTokens` it is a token-count request.
    struct MessagesRequest
    {
        QString model;
        std::optional<int> maxTokens;
        QString system;
        std::vector<Message> messages;

        [[nodiscard]] QJsonObject toJson() const;
    };

    AnthropicClient() = default;
    explicit AnthropicClient(QString key, QUrl base = defaultBaseURL(),
                             std::shared_ptr<const std::atomic<bool>> cancel = {})
        : apiKey(std::move(key)), baseURL(std::move(base)), cancellation(std::move(cancel)) {}

    QString apiKey;
    /// The service's address; the public HTTPS API unless a caller points it elsewhere.
    QUrl baseURL = defaultBaseURL();
    /// Set by the caller (from any thread) to end a transfer under way; the request then fails
    /// as a network error. Unset: the request runs to its end or its time-out.
    std::shared_ptr<const std::atomic<bool>> cancellation;

    [[nodiscard]] static QUrl defaultBaseURL();
    [[nodiscard]] static QString apiVersion() { return QStringLiteral("2023-06-01"); }
    /// The most of a reply the client reads. The longest answer asked for (16384 tokens of
    /// development notes) is well under 1 MB; anything past this is not a reply worth holding,
    /// and is stopped as it arrives rather than read whole into memory.
    static constexpr qint64 maximumReplyBytes = qint64(4) * 1024 * 1024;
    /// The network detail of a success reply whose body broke off before its end.
    [[nodiscard]] static QString interruptedText() { return QStringLiteral("the connection was interrupted"); }

    /// Each operation blocks until the whole reply is in, waiting in a local event loop of the
    /// calling thread: call it from a worker thread, never from the interface thread. Throws
    /// ClaudeBackendError; a key that holds a control character is never sent (invalidKey).
    ///
    /// The input tokens of the system prompt and one user message (60 s).
    [[nodiscard]] int countTokens(ClaudeModel model, const QString &system, const QString &user) const;
    /// The input tokens of a Messages request with this system prompt and these messages (60 s).
    [[nodiscard]] int countTokens(ClaudeModel model, const QString &system, const std::vector<Message> &messages) const;
    /// A one-token request; returning at all means the key works (60 s).
    void ping(ClaudeModel model) const;
    /// The text of the reply's first text block, untrimmed (180 s).
    [[nodiscard]] QString messagesRequest(ClaudeModel model, int maxTokens, const QString &system,
                                          const std::vector<Message> &messages) const;
    /// Development notes decoded from the reply (300 s).
    [[nodiscard]] DeepCoverage createCoverage(ClaudeModel model, int maxTokens, const QString &system,
                                              const QString &user) const;

    /// nullopt for 200–299; otherwise the error the status and the body's error envelope give.
    [[nodiscard]] static std::optional<ClaudeBackendError> errorForStatus(int status, const QByteArray &body);
    /// The first "text" block's text of a Messages reply; throws decodingFailed("response
    /// envelope") or emptyResponse.
    [[nodiscard]] static QString answerText(const QByteArray &body);
    [[nodiscard]] static DeepCoverage decodeDevelopmentNotes(const QByteArray &body);
    /// The JSON object inside an answer: code fences dropped, then from the first "{" to the last "}".
    [[nodiscard]] static QString extractJSON(const QString &text);

private:
    [[nodiscard]] QByteArray send(const QString &path, const QJsonObject &body, int timeoutSeconds) const;
};

} // namespace tolvex
