// Any bytes as a reply of the language-model service: the first byte picks the HTTP status, the
// rest is the body. Every decoder of a reply gives its value or a typed error, never a crash; a
// success status never reads as an error and an error status never as an answer.
#include "core/decoding_error.h"
#include "grounding/anthropic_client.h"
#include "grounding/character_brief.h"
#include "grounding/coverage.h"
#include "grounding/deep_coverage.h"
#include "grounding/qa_turn.h"
#include "grounding/small_model_results.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

using namespace tolvex;

constexpr int statuses[] = {200, 201, 299, 400, 401, 403, 404, 413, 429, 500, 503, 529, 302, 0};

/// Runs `decode`, letting through only the typed errors a decoder may give.
void decodes(const std::function<void()> &decode)
{
    try {
        decode();
    } catch (const ClaudeBackendError &) {
    } catch (const DecodingError &) {
    }
}

/// The stored forms of model answers, as the reports and the reads keep them.
void storedForms(const QJsonValue &value)
{
    decodes([&] { (void)Coverage::fromJson(value); });
    decodes([&] { (void)DeepCoverage::fromJson(value); });
    decodes([&] { (void)QATurn::fromJson(value); });
    decodes([&] { (void)CraftNote::fromJson(value); });
    decodes([&] { (void)LyricFinding::fromJson(value); });
    decodes([&] { (void)PremiseDraft::fromJson(value); });
    decodes([&] { (void)VoiceRead::fromJson(value); });
    decodes([&] { (void)GenderGuess::fromJson(value); });
    decodes([&] { (void)CastingDescription::fromJson(value); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int status = statuses[data[0] % std::size(statuses)];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const std::optional<ClaudeBackendError> error = AnthropicClient::errorForStatus(status, body);
    if (error.has_value() == (status >= 200 && status <= 299))
        std::abort();
    if (error)
        return 0;

    QString answer;
    decodes([&] { answer = AnthropicClient::answerText(body); });
    decodes([&] { (void)AnthropicClient::decodeDevelopmentNotes(body); });
    const QString extracted = AnthropicClient::extractJSON(answer.isEmpty() ? QString::fromUtf8(body) : answer);
    const QJsonDocument document = QJsonDocument::fromJson(extracted.toUtf8());
    if (document.isObject())
        storedForms(document.object());
    else if (document.isArray())
        storedForms(document.array());
    return 0;
}
