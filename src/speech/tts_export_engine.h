// Writes a reading to an ".m4a" file with system voices only, and renders single lines of a
// system voice to samples for the neural paths.
#pragma once

#include "core/speech_unit.h"
#include "speech/system_speech_synthesizer.h"
#include "speech/system_voice.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tolvex {

class M4AAudioWriter;

namespace TTSExporter {

struct Step
{
    enum class Kind { speak, silence, cueTone };

    Kind kind = Kind::silence;
    QString text;                        ///< speak only
    SpeechRole role = SpeechRole::action;   ///< speak only
    std::optional<QString> character;    ///< speak only
    double seconds = 0;                  ///< silence and cue tone only

    [[nodiscard]] static Step speak(QString text, SpeechRole role, std::optional<QString> character = {});
    [[nodiscard]] static Step silence(double seconds);
    [[nodiscard]] static Step cueTone(double seconds);

    /// Case by case: the payload of the case only.
    friend bool operator==(const Step &a, const Step &b);
};

/// Spoken units in order; pauses (and, without the cue flag, rehearsal gaps) add up into one
/// silence before the next spoken line, so a silence never follows a silence. With the flag, a
/// rehearsal gap becomes a cue tone of its length.
[[nodiscard]] std::vector<Step> steps(const std::vector<SpeechUnit> &units, bool rehearsalCueTone);

} // namespace TTSExporter

/// The failures of an audio export, each with the text the window shows.
class TTSExportError : public std::runtime_error
{
public:
    enum class Kind { audioFileSetup, nothingToExport, voiceUnavailable, formatCaptureFailed, cancelled };

    [[nodiscard]] static TTSExportError audioFileSetup(const QString &underlyingDescription);
    [[nodiscard]] static TTSExportError nothingToExport();
    [[nodiscard]] static TTSExportError voiceUnavailable();
    [[nodiscard]] static TTSExportError formatCaptureFailed();
    [[nodiscard]] static TTSExportError cancelled();

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &description() const { return m_description; }

private:
    TTSExportError(Kind kind, QString description);

    Kind m_kind;
    QString m_description;
};

class TTSExportEngine
{
public:
    using VoiceFunction = std::function<std::optional<SystemVoice>(const SpeechUnit &)>;
    using Progress = std::function<void(int step, int count)>;

    /// Longest wait for one line of `appleSegmentPCM`.
    static constexpr double segmentTimeoutSeconds = 20.0;

    explicit TTSExportEngine(SystemSpeechSynthesizer &synthesizer);

    /// Speaks every step into an AAC ".m4a" at `destination` at 0.81 times the synthesizer's
    /// rate; pauses and cue tones become silence. The file takes the first buffer's rate and
    /// channels and appears only once complete. `cancelled` is tested before every step and at
    /// every buffer of a line.
    /// Throws TTSExportError (nothingToExport, audioFileSetup, formatCaptureFailed when no line
    /// yields any audio, cancelled) or AudioFileError for a failed write; on any failure the
    /// destination keeps what it held before.
    void exportAudio(const std::vector<SpeechUnit> &units, const VoiceFunction &voiceFor, const QString &destination,
                     bool rehearsalCueTone, const Progress &progress = {},
                     const std::atomic_bool *cancelled = nullptr);

    /// Appends `seconds` of zeros: round(rate × seconds) frames, halves away from zero. Nothing
    /// for seconds or a rate that is not a positive finite number.
    static void writeSilence(double seconds, M4AAudioWriter &file);
    [[nodiscard]] static qint64 silenceFrames(double seconds, double sampleRate);

    /// One line in a system voice (none: the default voice) at 0.81 times the default rate, as
    /// mono float samples at `targetSampleRate`. Empty for blank text or when nothing was
    /// rendered; rendering that runs past 20 seconds, or past a set `cancelled`, keeps what
    /// arrived until then. Never throws.
    [[nodiscard]] static std::vector<float> appleSegmentPCM(const QString &text, const std::optional<SystemVoice> &voice,
                                                            double targetSampleRate);
    [[nodiscard]] static std::vector<float> appleSegmentPCM(SystemSpeechSynthesizer &synthesizer, const QString &text,
                                                            const std::optional<SystemVoice> &voice,
                                                            double targetSampleRate,
                                                            double timeoutSeconds = segmentTimeoutSeconds,
                                                            const std::atomic_bool *cancelled = nullptr);

private:
    SystemSpeechSynthesizer &m_synthesizer;
};

} // namespace tolvex
