/*
 * Sends one report instruction to Claude as a single user turn on top of the screenplay grounding.
 * generate and countInputTokens both build that turn through messages and use the same system
 * prompt, so the tokens counted are those of the request later sent; a change to one call's input
 * must reach the other.
 */
#include "grounding/cloud_report_backend.h"

#include "grounding/claude_backend.h"

namespace tolvex {

std::vector<AnthropicClient::Message> CloudReportBackend::messages(const QString &instruction, const QString &scriptText,
                                                                   const GroundingPack &pack)
{
    const QString grounding = ClaudeBackend::groundedContext(scriptText, pack, QString(), true);
    return {ClaudeBackend::groundedQuestion(grounding, instruction)};
}

QString CloudReportBackend::generate(const QString &instruction, const QString &scriptText,
                                     const GroundingPack &pack) const
{
    // The client is built anew for each call, but it receives the same shared cancellation flag.
    const AnthropicClient client{m_apiKey, m_baseURL, m_cancellation};
    return client.messagesRequest(m_model, maxOutputTokens, ClaudeBackend::readerPrompt(),
                                  messages(instruction, scriptText, pack));
}

int CloudReportBackend::countInputTokens(const QString &instruction, const QString &scriptText,
                                         const GroundingPack &pack) const
{
    const AnthropicClient client{m_apiKey, m_baseURL, m_cancellation};
    return client.countTokens(m_model, ClaudeBackend::readerPrompt(), messages(instruction, scriptText, pack));
}

} // namespace tolvex
