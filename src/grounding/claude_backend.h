// The Claude layer between the views and the wire client: the key check, the deep read with its
// cost estimate, and the reader conversation with the project-brief revision.
#pragma once

#include "grounding/anthropic_client.h"
#include "grounding/grounding_pack.h"
#include "grounding/qa_turn.h"

#include <vector>

namespace tolvex {

struct ClaudeBackend
{
    using QATurn = tolvex::QATurn;

    /// The outcome of a key check; `message` is the one line shown for `error`.
    struct KeyStatus
    {
        enum class Case { ok, outOfCredits, invalidKey, error };
        Case status = Case::ok;
        QString message;

        friend bool operator==(const KeyStatus &, const KeyStatus &) = default;
    };

    AnthropicClient client;
    ClaudeModel model = ClaudeModel::sonnet;

    /// The system prompt of the deep read and of its token count.
    [[nodiscard]] static const QString &developmentNotesPrompt();
    /// The system prompt of every reader question and of the cloud reports.
    [[nodiscard]] static const QString &readerPrompt();
    /// The system prompt of the project-brief revision.
    [[nodiscard]] static const QString &briefPrompt();

    /// One-token request; never throws, every failure becomes a status with its message.
    [[nodiscard]] KeyStatus validateKey() const;
    /// The most output a deep read may be billed for: what its request allows.
    static constexpr int deepReadMaxOutputTokens = 16384;
    /// The deep read's input priced by the service's own token count, with all the output its
    /// request allows: the figure is what may be billed, never less.
    [[nodiscard]] CostEstimate estimateCost(const QString &scriptText, const GroundingPack &pack) const;
    /// The development notes of the full script (`deepReadMaxOutputTokens` at most).
    [[nodiscard]] DeepCoverage deepCoverage(const QString &scriptText, const GroundingPack &pack) const;
    /// The deep read's user text: the facts, the writer's premise, synopsis and brief, the script.
    [[nodiscard]] static QString deepReadContext(const QString &scriptText, const GroundingPack &pack);

    /// The reader's grounding: facts, premise, synopsis, brief, saved reports (`established`), the
    /// scene index with its distinct locations, and the screenplay when `includeScreenplay`.
    [[nodiscard]] static QString groundedContext(const QString &scriptText, const GroundingPack &pack,
                                                 const QString &established, bool includeScreenplay);
    /// The location part of a heading in upper case: prefix and a trailing time of day dropped.
    [[nodiscard]] static QString locationName(const QString &heading);
    /// Answers `question` with the grounding in the conversation's first user turn and every
    /// earlier turn resent.
    [[nodiscard]] QString ask(const QString &question, const QString &scriptText, const GroundingPack &pack,
                              const std::vector<QATurn> &history, const QString &established,
                              bool includeScreenplay) const;
    /// The project brief revised from the conversation, without a surrounding code fence.
    [[nodiscard]] QString proposeBriefUpdate(const QString &scriptText, const GroundingPack &pack,
                                             const std::vector<QATurn> &history, const QString &currentBrief) const;
    [[nodiscard]] static QString stripBriefFence(const QString &text);

    /// The first user turn: the grounding as a cache-marked block, then "\n\n## Question\n" + question.
    [[nodiscard]] static AnthropicClient::Message groundedQuestion(const QString &grounding, const QString &question);
};

} // namespace tolvex
