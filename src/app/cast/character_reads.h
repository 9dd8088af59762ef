// The on-device reads of one character (casting description, dialogue-voice read, gender guess):
// whether the model offers them, the material sent with them, and the requests run off the
// interface thread. Nothing leaves the machine.
#pragma once

#include "app/workspace/derived_data.h"
#include "core/cast_profile.h"
#include "grounding/character_brief.h"
#include "grounding/llm_backend.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tolvex {

class CharacterReads
{
public:
    using BackendFactory = std::function<std::unique_ptr<LLMBackend>()>;

    /// The platform's on-device model, asked afresh for every read.
    CharacterReads();
    explicit CharacterReads(BackendFactory factory);

    /// Snapshots; every read asks for the backend again.
    [[nodiscard]] bool canDraftDescription() const;
    [[nodiscard]] bool canReadVoice() const;
    [[nodiscard]] bool canInferGender() const { return canDraftDescription(); }

    /// Each runs the request off the interface thread and calls `done` there with the answer, or
    /// none when there is no model or the request failed (logged). Dropped when `guard` is gone.
    void draftDescription(QObject *guard, const CharacterBrief &brief,
                          std::function<void(std::optional<CastingDescription>)> done) const;
    void readVoice(QObject *guard, const CharacterBrief &brief,
                   std::function<void(std::optional<VoiceRead>)> done) const;
    void inferGender(QObject *guard, const CharacterBrief &brief,
                     std::function<void(std::optional<GenderGuess>)> done) const;

    /// The material for `name`: the stored profile's tier, age range and gender (none without a
    /// stored profile), its scenes (at most 12 headings) and up to about 1200 characters of its
    /// dialogue.
    [[nodiscard]] static CharacterBrief characterBrief(const QString &name, const CastProfiles &storedProfiles,
                                                       const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex,
                                                       const ParsedFountain &parsed);
    /// "30–40", "25", none when both are blank; spaces and tabs trimmed.
    [[nodiscard]] static std::optional<QString> ageRangeText(const std::optional<CastProfile> &profile);

private:
    BackendFactory m_factory;
};

} // namespace tolvex
