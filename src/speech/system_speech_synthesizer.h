// Renders text in a system voice to sample buffers, the way the platform speech synthesizer
// hands them over: buffers in order, then the end.
#pragma once

#include "speech/system_voice.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tolvex {

/// Interleaved float samples in the synthesizer's own format.
struct SpeechBuffer
{
    int sampleRate = 0;
    int channels = 1;
    std::vector<float> samples;

    [[nodiscard]] qsizetype frames() const
    {
        return channels > 0 ? static_cast<qsizetype>(samples.size()) / channels : 0;
    }

    friend bool operator==(const SpeechBuffer &, const SpeechBuffer &) = default;
};

class SystemSpeechSynthesizer
{
public:
    /// Answers false to stop the rendering; the rest of the text is then dropped.
    using Delivery = std::function<bool(const SpeechBuffer &)>;

    virtual ~SystemSpeechSynthesizer() = default;

    /// Speaks `text` unchanged with `voice` (none: the synthesizer's default voice) at
    /// `rateScale` times the synthesizer's default rate, delivering non-empty buffers in order
    /// and returning once the text is done or the delivery asked to stop.
    virtual void render(const QString &text, const std::optional<SystemVoice> &voice, double rateScale,
                        const Delivery &deliver) = 0;
    /// Why nothing can be rendered, as the writer is told; none when the synthesizer works.
    [[nodiscard]] virtual std::optional<QString> unavailableReason() const { return std::nullopt; }
};

/// The espeak-ng library as the system's voices. The library is process-wide and not reentrant:
/// every call takes one shared lock, so renderings from several threads run one after another.
class EspeakSpeechSynthesizer : public SystemSpeechSynthesizer
{
public:
    /// False when the library or its voice data cannot be loaded; renderings then deliver nothing.
    [[nodiscard]] static bool isAvailable();
    /// What the writer is told wherever the system voices are needed and espeak-ng could not be
    /// loaded (or could not start): the cause and the package that brings it.
    [[nodiscard]] static QString unavailableMessage();

    void render(const QString &text, const std::optional<SystemVoice> &voice, double rateScale,
                const Delivery &deliver) override;
    /// unavailableMessage() when the library cannot be loaded.
    [[nodiscard]] std::optional<QString> unavailableReason() const override;
};

/// The espeak-ng voices as installed system voices: identifier the voice file ("gmw/en-US"),
/// language its first language ("en-US"), quality 1. The library's language voices all speak
/// with its male default, so each is male, and each is offered again with the female variants
/// espeak-ng ships ("gmw/en-US+f3"), so that routing by gender finds female voices. The voices
/// are listed once a process, the first time they are asked for.
class EspeakVoicePlatform : public SystemVoicePlatform
{
public:
    /// `languageVoices` as male voices, each followed by one female voice per female variant
    /// (a variant is given by its file name, "f3", its name and its gender).
    [[nodiscard]] static std::vector<SystemVoice> withGenderedVariants(const std::vector<SystemVoice> &languageVoices,
                                                                       const std::vector<SystemVoice> &variants);

    [[nodiscard]] std::vector<SystemVoice> installedVoices() const override;
    /// The system locale as "en-US"; "en-US" for the C locale.
    [[nodiscard]] QString currentLanguageCode() const override;
    /// The first voice whose language equals the code ignoring case, else the first of the same
    /// language prefix.
    [[nodiscard]] std::optional<SystemVoice> voiceForLanguage(const QString &languageCode) const override;
    /// EspeakSpeechSynthesizer::unavailableMessage() when the library cannot be loaded.
    [[nodiscard]] std::optional<QString> unavailableReason() const override;

private:
    /// Under the engine's lock: the voices as the library lists them now.
    [[nodiscard]] static std::vector<SystemVoice> listInstalledVoices();
};

} // namespace tolvex
