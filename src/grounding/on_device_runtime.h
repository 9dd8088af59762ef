// The on-device language-model backend: fixed instructions, prompts fitted from the grounding
// pack, guided generation of the shapes in generation_schemas.h and the mapping of their fields
// onto the feature results. On Linux there is no on-device model, so the backend reports itself
// unavailable; the runtime itself works over any model that offers the operations below.
#pragma once

#include "grounding/generation_schemas.h"
#include "grounding/llm_backend.h"

#include <memory>
#include <optional>

namespace tolvex {

/// What the runtime needs of an on-device model. Every request calls `respond` or `generate` once
/// per attempt, each on a fresh session with the instructions given; nothing carries over.
class OnDeviceModel
{
public:
    virtual ~OnDeviceModel() = default;

    /// The context window in tokens; nullopt when the model cannot say (4096 is assumed).
    [[nodiscard]] virtual std::optional<int> contextSize() const = 0;
    /// The exact token count of `text`; nullopt when the model offers no counter. May throw, in
    /// which case the runtime estimates instead.
    [[nodiscard]] virtual std::optional<int> tokenCount(const QString &text) const = 0;
    /// Whether the model is recent enough for comparables, dialogue-voice reads and proofreading.
    [[nodiscard]] virtual bool offersExtendedFeatures() const = 0;
    /// A plain-text answer; throws the model's error on failure.
    [[nodiscard]] virtual QString respond(const QString &instructions, const QString &prompt) const = 0;
    /// Content generated in `schema`'s shape (the schema travels with the prompt); throws the
    /// model's error on failure. The runtime validates what comes back.
    [[nodiscard]] virtual QJsonObject generate(const QString &instructions, const QString &prompt,
                                               const GenerationSchema &schema) const = 0;
};

/// The backend over an on-device model.
class AFMRuntime final : public LLMBackend
{
public:
    explicit AFMRuntime(std::shared_ptr<const OnDeviceModel> model) : m_model(std::move(model)) {}

    /// The reserve kept free for instructions, schema and answer when fitting the pack.
    static constexpr int kPackReserveTokens = 1200;

    /// max(context − reserve, 512).
    [[nodiscard]] static int packBudget(int contextSize, int reserve = kPackReserveTokens);
    /// The full pack text when its token count (exact where the model counts, else characters ÷ 4)
    /// is within the budget, else the compact rendering, uncounted and uncut.
    [[nodiscard]] static QString fitGroundingPack(const GroundingPack &pack, const OnDeviceModel &model,
                                                  int reserve = kPackReserveTokens);

    [[nodiscard]] QString label() const override;
    [[nodiscard]] Coverage coverage(const GroundingPack &pack) const override;
    [[nodiscard]] PremiseDraft premise(const GroundingPack &pack) const override;
    [[nodiscard]] QString describeCharacter(const CharacterBrief &brief) const override;
    [[nodiscard]] bool supportsVoiceRead() const override;
    [[nodiscard]] VoiceRead voiceRead(const CharacterBrief &brief) const override;
    [[nodiscard]] bool supportsCraftChecks() const override;
    [[nodiscard]] std::vector<CraftNote> proofread(const SceneProse &scene) const override;
    [[nodiscard]] QString ask(const QString &question, const GroundingPack &pack) const override;
    /// Never throws: a failed request is logged and finds nothing.
    [[nodiscard]] std::vector<LyricFinding> findLyrics(const SceneProse &scene) const override;
    [[nodiscard]] GenderGuess inferGender(const CharacterBrief &brief) const override;

private:
    [[nodiscard]] QJsonObject generateChecked(const QString &instructions, const QString &prompt,
                                              const GenerationSchema &schema) const;

    std::shared_ptr<const OnDeviceModel> m_model;
};

/// The platform's on-device model, where there is one.
class AFMBackend
{
public:
    /// False on Linux: no on-device language model exists here.
    [[nodiscard]] static bool isUsable();
    /// A runtime over the platform model; nullptr on Linux.
    [[nodiscard]] static std::unique_ptr<LLMBackend> make();
    /// What the on-device views say when `isUsable` is false.
    [[nodiscard]] static QString unavailableReason();
};

} // namespace tolvex
