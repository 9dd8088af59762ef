// The one interface every on-device language-model feature goes through.
#pragma once

#include "grounding/character_brief.h"
#include "grounding/coverage.h"
#include "grounding/grounding_pack.h"
#include "grounding/small_model_results.h"

#include <QString>

#include <exception>
#include <vector>

namespace tolvex {

/// This backend cannot perform the requested operation on this system. Carries no text of its
/// own: the view that catches it says what it means for the user.
class LLMBackendError : public std::exception
{
public:
    enum class Case { unsupported };

    explicit LLMBackendError(Case c = Case::unsupported) : m_case(c) {}
    [[nodiscard]] Case errorCase() const { return m_case; }
    [[nodiscard]] const char *what() const noexcept override { return "LLMBackendError.unsupported"; }

    friend bool operator==(const LLMBackendError &a, const LLMBackendError &b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

/// The kinds of backend a configuration can select.
enum class LLMBackendKind { afm, claude, none };

/// A language-model backend. Every feature call blocks until the model answers, so callers run
/// them on a worker thread and move results back to the interface thread themselves. Failures are
/// thrown: the model's own errors unchanged, `LLMBackendError` for what this backend cannot do.
///
/// `label`, `coverage`, `premise` and `describeCharacter` must be implemented; the rest default to
/// "not supported" (the capability flags false, the calls throwing `LLMBackendError`), except
/// `findLyrics`, which by default finds nothing.
class LLMBackend
{
public:
    virtual ~LLMBackend() = default;

    [[nodiscard]] virtual QString label() const = 0;
    [[nodiscard]] virtual Coverage coverage(const GroundingPack &pack) const = 0;
    [[nodiscard]] virtual PremiseDraft premise(const GroundingPack &pack) const = 0;
    [[nodiscard]] virtual QString describeCharacter(const CharacterBrief &brief) const = 0;

    [[nodiscard]] virtual bool supportsVoiceRead() const { return false; }
    [[nodiscard]] virtual VoiceRead voiceRead(const CharacterBrief &) const { throw LLMBackendError(); }
    [[nodiscard]] virtual bool supportsCraftChecks() const { return false; }
    [[nodiscard]] virtual std::vector<CraftNote> proofread(const SceneProse &) const { throw LLMBackendError(); }
    [[nodiscard]] virtual QString ask(const QString &, const GroundingPack &) const { throw LLMBackendError(); }
    [[nodiscard]] virtual std::vector<LyricFinding> findLyrics(const SceneProse &) const { return {}; }
    [[nodiscard]] virtual GenderGuess inferGender(const CharacterBrief &) const { throw LLMBackendError(); }
};

} // namespace tolvex
