/*
 * Holds the fixed facts about each Claude model in one table and answers the id, label, timing and
 * price lookups from it. The one-line accessors go through entryOf, while claudeModelFromRaw
 * searches the same rows by id. CostEstimate takes its two prices from there too, turns token
 * counts into dollars and formats them for the reader.
 */
#include "grounding/claude_model.h"

#include <QLocale>

#include <cmath>

namespace tolvex {

namespace {

struct ModelEntry
{
    ClaudeModel model;
    const char16_t *id;
    const char16_t *displayName;
    const char16_t *menuLabel;
    const char16_t *phrase;
    int seconds;
    double inputPrice;
    double outputPrice;
};

// The sonnet row must stay first, because entryOf falls back to row 0.
constexpr ModelEntry kModels[] = {
    {ClaudeModel::sonnet, u"claude-sonnet-4-6", u"Claude Sonnet", u"Claude Sonnet — recommended, balanced",
     u"about a minute", 75, 3, 15},
    {ClaudeModel::opus, u"claude-opus-4-8", u"Claude Opus", u"Claude Opus — deepest, priciest",
     u"a couple of minutes", 150, 15, 75},
    {ClaudeModel::haiku, u"claude-haiku-4-5-20251001", u"Claude Haiku",
     u"Claude Haiku — fastest + cheapest, lighter read", u"under a minute", 45, 1, 5},
};

const ModelEntry &entryOf(ClaudeModel model)
{
    for (const auto &entry : kModels) {
        if (entry.model == model)
            return entry;
    }
    // Reached only for a value without a row, such as an enumerator added to ClaudeModel but not
    // to the table; it then gets the first row's id and prices.
    return kModels[0];
}

} // namespace

QString rawValue(ClaudeModel model) { return QString::fromUtf16(entryOf(model).id); }

std::optional<ClaudeModel> claudeModelFromRaw(const QString &raw)
{
    for (const auto &entry : kModels) {
        if (raw == QStringView(entry.id))
            return entry.model;
    }
    return std::nullopt;
}

const std::vector<ClaudeModel> &allClaudeModels()
{
    // Listed by hand, apart from kModels: a new model needs an entry here as well as a row there.
    static const std::vector<ClaudeModel> all{ClaudeModel::sonnet, ClaudeModel::opus, ClaudeModel::haiku};
    return all;
}

QString displayName(ClaudeModel model) { return QString::fromUtf16(entryOf(model).displayName); }
QString menuLabel(ClaudeModel model) { return QString::fromUtf16(entryOf(model).menuLabel); }
QString typicalDeepReadPhrase(ClaudeModel model) { return QString::fromUtf16(entryOf(model).phrase); }
int expectedDeepReadSeconds(ClaudeModel model) { return entryOf(model).seconds; }

std::pair<double, double> pricePerMillion(ClaudeModel model)
{
    const ModelEntry &entry = entryOf(model);
    return {entry.inputPrice, entry.outputPrice};
}

double CostEstimate::dollars() const
{
    const auto [input, output] = pricePerMillion(model);
    // With sonnet, 12,000 input and 16,384 output tokens give 36,000 + 245,760 = 281,760, which is
    // $0.28176.
    return (double(estimatedOutputTokens) * output + double(inputTokens) * input) / 1'000'000.0;
}

QString CostEstimate::display() const
{
    const double amount = dollars();
    if (amount <= 0)
        return QStringLiteral("$0.00");
    if (amount < 0.01)
        return QStringLiteral("< $0.01");
    // Rounded up in cents from the exact numerator: multiplying the dollar figure by 100 would
    // turn 0.33 into 33.000000000000004 and show a cent too many.
    const auto [input, output] = pricePerMillion(model);
    const double numerator = double(estimatedOutputTokens) * output + double(inputTokens) * input;
    // The numerator over 10,000 is the amount in cents: 281,760 gives 28.176, rounded up to 29 and
    // shown as $0.29.
    return QString::asprintf("≈ $%.2f", std::ceil(numerator / 10'000.0) / 100.0);
}

QString CostEstimate::tokensText() const
{
    // A fixed English locale keeps the comma grouping the same whatever the system's language.
    const QLocale numbers(QLocale::English);
    return numbers.toString(inputTokens) + QStringLiteral(" input and up to ") + numbers.toString(estimatedOutputTokens)
           + QStringLiteral(" output tokens");
}

} // namespace tolvex
