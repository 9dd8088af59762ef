// The steps of a read-aloud: speak a text in a role, pause, or leave a timed gap for a performer.
// Built for each reading and never stored.
#pragma once

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace tolvex {

/// The kinds of script text that are read aloud.
enum class SpeechRole { sceneHeading, action, characterCue, dialogue, transition, centered, lyrics };

/// The case name ("characterCue" ...).
[[nodiscard]] QString rawValue(SpeechRole role);
/// Exact, case-sensitive raw values only.
[[nodiscard]] std::optional<SpeechRole> speechRoleFromRaw(const QString &raw);
[[nodiscard]] const std::vector<SpeechRole> &allSpeechRoles();

/// Cases named after C++ keywords take a trailing underscore; their raw values are "short" and
/// "long". The declaration order is not the order of the durations.
enum class PauseLength { short_, medium, long_, sentence };

[[nodiscard]] QString rawValue(PauseLength length);
[[nodiscard]] std::optional<PauseLength> pauseLengthFromRaw(const QString &raw);
/// short, medium, long, sentence.
[[nodiscard]] const std::vector<PauseLength> &allPauseLengths();
/// 0.3, 0.75, 1.4 and 1.0 seconds: the silence every player and exporter leaves for a pause.
[[nodiscard]] double seconds(PauseLength length);

struct SpeechUnit
{
    struct SpokenText
    {
        QString text;
        SpeechRole role = SpeechRole::action;
        std::optional<QString> character;   ///< the speaker of character text; absent for narration

        friend bool operator==(const SpokenText &, const SpokenText &);
    };

    /// Silence in which a performer says a muted character's line.
    struct RehearsalGap
    {
        double seconds = 0;
        friend bool operator==(const RehearsalGap &, const RehearsalGap &) = default;
    };

    using Kind = std::variant<SpokenText, PauseLength, RehearsalGap>;

    Kind kind;

    [[nodiscard]] static SpeechUnit speak(QString text, SpeechRole role, std::optional<QString> character = {});
    [[nodiscard]] static SpeechUnit pause(PauseLength length);
    [[nodiscard]] static SpeechUnit rehearsalGap(double seconds);

    /// True exactly for spoken units; `character()` cannot tell narration from a pause.
    [[nodiscard]] bool isSpeech() const;
    [[nodiscard]] std::optional<QString> text() const;
    [[nodiscard]] std::optional<SpeechRole> role() const;
    [[nodiscard]] std::optional<QString> character() const;
    [[nodiscard]] std::optional<PauseLength> pauseLength() const;
    [[nodiscard]] std::optional<double> rehearsalGapSeconds() const;

    /// Same kind with equal payloads: a gap never equals a pause, even of the same length.
    friend bool operator==(const SpeechUnit &, const SpeechUnit &) = default;
};

namespace TTSProsody {
/// The read-aloud speaking-rate factor: neural speed, and the multiplier of the system voices'
/// default rate.
inline constexpr float rateScale = 0.81f;
} // namespace TTSProsody

} // namespace tolvex
