/*
 * Turns the exception captured from a failed request into one line of text for a panel.
 * requestFailureMessage is the outer layer: it answers for a missing key and for switched-off
 * cloud features, and hands every other error on to cloudErrorMessage. That function throws the
 * same exception again to sort it by type, and passes a ClaudeBackendError to claudeMessage, which
 * picks the sentence by case. Nothing is kept between calls.
 */
#include "app/reader/cloud_error_message.h"

#include "app/reader/reader_services.h"

#include "core/decoding_error.h"
#include "grounding/anthropic_client.h"
#include "grounding/llm_backend.h"
#include "grounding/on_device_runtime.h"

namespace tolvex {

namespace {

QString claudeMessage(const ClaudeBackendError &error, ErrorWording wording)
{
    const bool reader = wording == ErrorWording::reader;
    using Case = ClaudeBackendError::Case;
    switch (error.errorCase()) {
    case Case::serverError:
        return QStringLiteral("Claude's API had a server error. Try again shortly.");
    case Case::requestFailed:
        return QStringLiteral("Request failed: ") + error.message();
    case Case::decodingFailed:
        return (reader ? QStringLiteral("Couldn't read the response — ") : QStringLiteral("Couldn't parse the response — "))
               + error.message();
    case Case::network:
        return QStringLiteral("Network problem: ") + error.message();
    case Case::invalidKey:
        return reader ? QStringLiteral("That API key was rejected. Check it in Settings → Tolvex AI.")
                      : QStringLiteral("That API key was rejected. Re-enter it in setup.");
    case Case::outOfCredits:
        return QStringLiteral("Your Claude API account is out of credits — top up in the Anthropic Console.");
    case Case::rateLimited:
        return QStringLiteral("Rate-limited by the API. Try again in a moment.");
    case Case::replyTooLarge:
        // The figure is worked out from the client's own limit, 1,048,576 bytes to the MB, so the
        // sentence follows when that constant changes.
        return QStringLiteral("Claude's reply grew past %1 MB, far more than any answer, so Tolvex stopped reading "
                              "it. Try again.")
            .arg(AnthropicClient::maximumReplyBytes / (1024 * 1024));
    case Case::emptyResponse:
        return reader ? QStringLiteral("Claude returned an empty response. Try rephrasing.")
                      : QStringLiteral("Claude returned an empty response (it may have declined). Try again, or "
                                       "switch models.");
    }
    // Reached only with a value outside the cases above, each of which returns; the panel then
    // gets an empty string.
    return {};
}

} // namespace

// `error` must hold an exception, as std::rethrow_exception requires. Handlers are tried in order,
// so the named types stand before std::exception, which would otherwise take any of them that
// derive from it.
QString cloudErrorMessage(const std::exception_ptr &error, ErrorWording wording)
{
    try {
        std::rethrow_exception(error);
    } catch (const ClaudeBackendError &claude) {
        return claudeMessage(claude, wording);
    } catch (const LLMBackendError &) {
        // The text comes from the on-device backend, not from the exception, whose content is not
        // looked at.
        return AFMBackend::unavailableReason();
    } catch (const DecodingError &decoding) {
        return decoding.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

QString cloudFeaturesOffMessage()
{
    return QStringLiteral("The cloud features are off, so nothing was sent. Turn them on in Settings (Ctrl+,) → "
                          "Tolvex AI.");
}

QString requestFailureMessage(const std::exception_ptr &error, const QString &missingKey, ErrorWording wording)
{
    try {
        std::rethrow_exception(error);
    } catch (const MissingAPIKey &) {
        return missingKey;
    } catch (const CloudFeaturesOff &) {
        return cloudFeaturesOffMessage();
    } catch (...) {
        // An exception_ptr can be rethrown repeatedly, so the second sorting starts from the same
        // error.
        return cloudErrorMessage(error, wording);
    }
}

} // namespace tolvex
