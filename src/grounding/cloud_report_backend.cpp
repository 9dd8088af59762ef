#include "grounding/cloud_report_backend.h"

#include "grounding/claude_backend.h"

namespace tolvex {

QString CloudReportBackend::generate(const QString &instruction, const QString &scriptText,
                                     const GroundingPack &pack) const
{
    const AnthropicClient client{m_apiKey, m_baseURL, m_cancellation};
    const QString grounding = ClaudeBackend::groundedContext(scriptText, pack, QString(), true);
    return client.messagesRequest(m_model, 2048, ClaudeBackend::readerPrompt(),
                                  {ClaudeBackend::groundedQuestion(grounding, instruction)});
}

} // namespace tolvex
