// The Claude models the cloud features offer, and the priced token count shown before a run.
#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tolvex {

/// In picker order; the recommended default is sonnet.
enum class ClaudeModel { sonnet, opus, haiku };

/// The API model id, which is also the stored text of the user's choice.
[[nodiscard]] QString rawValue(ClaudeModel model);
/// Exact ids only: an older id or another letter case gives nullopt.
[[nodiscard]] std::optional<ClaudeModel> claudeModelFromRaw(const QString &raw);
[[nodiscard]] const std::vector<ClaudeModel> &allClaudeModels();
[[nodiscard]] QString displayName(ClaudeModel model);
[[nodiscard]] QString menuLabel(ClaudeModel model);
[[nodiscard]] QString typicalDeepReadPhrase(ClaudeModel model);
[[nodiscard]] int expectedDeepReadSeconds(ClaudeModel model);
/// (input, output) in US dollars per million tokens.
[[nodiscard]] std::pair<double, double> pricePerMillion(ClaudeModel model);

struct CostEstimate
{
    ClaudeModel model = ClaudeModel::sonnet;
    int inputTokens = 0;
    int estimatedOutputTokens = 0;

    [[nodiscard]] double dollars() const;
    /// "$0.00" for nothing, "< $0.01" below a cent, otherwise "≈ $x.yz" rounded up to the next
    /// cent, so the figure shown is never below the computed cost.
    [[nodiscard]] QString display() const;
    /// What is priced: "12,345 input and up to 16,384 output tokens".
    [[nodiscard]] QString tokensText() const;

    friend bool operator==(const CostEstimate &, const CostEstimate &) = default;
};

} // namespace tolvex
