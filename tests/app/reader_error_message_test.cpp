// The one line shown for a failed cloud request, in the panels' wording and the Reader's.
#include "app/reader/cloud_error_message.h"

#include "core/decoding_error.h"
#include "grounding/anthropic_client.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tolvex;

// Each error goes through the formatter twice, with the default wording and with
// ErrorWording::reader, so a row gives the panels' text first and the Reader's second. Only
// decodingFailed, invalidKey and emptyResponse differ between the two; the other rows repeat one
// text on purpose, to pin it as shared.
TEST(CloudErrorMessage, EachCaseInBothWordings)
{
    const struct
    {
        // 503 and 500 lead to the same line, so the status is not shown, and requestFailed shows
        // its detail without the 404. A network error with an empty detail keeps the bare prefix,
        // trailing space included.
        ClaudeBackendError error;
        QString panels;
        QString reader;
    } cases[] = {
        {ClaudeBackendError::serverError(503), u"Claude's API had a server error. Try again shortly."_qs,
         u"Claude's API had a server error. Try again shortly."_qs},
        {ClaudeBackendError::serverError(500), u"Claude's API had a server error. Try again shortly."_qs,
         u"Claude's API had a server error. Try again shortly."_qs},
        {ClaudeBackendError::requestFailed(404, u"model: not found"_qs), u"Request failed: model: not found"_qs,
         u"Request failed: model: not found"_qs},
        {ClaudeBackendError::decodingFailed(u"count_tokens"_qs), u"Couldn't parse the response — count_tokens"_qs,
         u"Couldn't read the response — count_tokens"_qs},
        {ClaudeBackendError::network(QString()), u"Network problem: "_qs, u"Network problem: "_qs},
        {ClaudeBackendError::network(AnthropicClient::interruptedText()),
         u"Network problem: the connection was interrupted"_qs, u"Network problem: the connection was interrupted"_qs},
        {ClaudeBackendError::invalidKey(), u"That API key was rejected. Re-enter it in setup."_qs,
         u"That API key was rejected. Check it in Settings → Tolvex AI."_qs},
        {ClaudeBackendError::outOfCredits(),
         u"Your Claude API account is out of credits — top up in the Anthropic Console."_qs,
         u"Your Claude API account is out of credits — top up in the Anthropic Console."_qs},
        {ClaudeBackendError::rateLimited(), u"Rate-limited by the API. Try again in a moment."_qs,
         u"Rate-limited by the API. Try again in a moment."_qs},
        {ClaudeBackendError::emptyResponse(),
         u"Claude returned an empty response (it may have declined). Try again, or switch models."_qs,
         u"Claude returned an empty response. Try rephrasing."_qs},
    };
    for (const auto &c : cases) {
        // The formatter takes an exception_ptr, so the error is wrapped without a throw. One
        // pointer serves both calls, which leaves the wording argument as the only difference
        // between them.
        const auto thrown = std::make_exception_ptr(c.error);
        EXPECT_EQ(cloudErrorMessage(thrown), c.panels) << c.error.what();
        EXPECT_EQ(cloudErrorMessage(thrown, ErrorWording::reader), c.reader) << c.error.what();
    }

    // Any other error speaks for itself.
    EXPECT_EQ(cloudErrorMessage(std::make_exception_ptr(std::runtime_error("disk full"))), u"disk full"_qs);
    // A DecodingError is shown bare, unlike ClaudeBackendError::decodingFailed above, whose detail
    // gets a prefix.
    EXPECT_EQ(cloudErrorMessage(std::make_exception_ptr(DecodingError(u"bad JSON"_qs))), u"bad JSON"_qs);
}
