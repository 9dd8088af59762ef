// The platform's installed speech voices as plain values, and the small interface through which
// the read-aloud side asks the platform about them.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

/// One installed system voice.
struct SystemVoice
{
    enum Gender { unspecified = 0, male = 1, female = 2 };

    QString identifier;
    QString name;
    QString language;   ///< as the platform reports it: "en-GB", "pt-BR" ...
    int quality = 1;    ///< 1 default, 2 enhanced, 3 premium
    int gender = unspecified;

    friend bool operator==(const SystemVoice &, const SystemVoice &) = default;
};

/// What the voice ranking reads of a voice.
struct VoiceCandidate
{
    QString identifier;
    QString name;
    QString language;
    int quality = 1;

    friend bool operator==(const VoiceCandidate &, const VoiceCandidate &) = default;
};

/// The platform's voices. Implementations are read-only and may be queried from any thread.
class SystemVoicePlatform
{
public:
    virtual ~SystemVoicePlatform() = default;

    [[nodiscard]] virtual std::vector<SystemVoice> installedVoices() const = 0;
    /// "en-US" style.
    [[nodiscard]] virtual QString currentLanguageCode() const = 0;
    /// The installed voice with exactly this identifier.
    [[nodiscard]] virtual std::optional<SystemVoice> voiceWithIdentifier(const QString &identifier) const;
    /// The platform's own choice for a language; may be none.
    [[nodiscard]] virtual std::optional<SystemVoice> voiceForLanguage(const QString &languageCode) const = 0;
    /// Why the platform has no voices at all, as the writer is told (its speech engine could
    /// not be loaded); none when it works, even with no voice installed.
    [[nodiscard]] virtual std::optional<QString> unavailableReason() const { return std::nullopt; }
};

} // namespace tolvex
