// Writes a reading to one ".m4a" in which every line has the voice routed to it: neural lines
// through the synthesizer, system-voice lines rendered and resampled, pauses as silence and
// rehearsal gaps as silence that may open with a soft cue tone. 24 kHz mono AAC throughout.
#pragma once

#include "core/cast_profile.h"
#include "core/speech_unit.h"
#include "speech/kokoro_phonemizer.h"
#include "speech/system_speech_synthesizer.h"
#include "speech/system_voice.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace tolvex {

class KokoroSynthesizer;

namespace MultiProviderExport {

inline constexpr int sampleRate = 24000;
inline constexpr float kokoroSpeed = 0.81f;
/// Lines and silences go to the file in pieces of at most two seconds.
inline constexpr qsizetype maxFramesPerWrite = 48000;

using ResolveVoice = std::function<Voice(const SpeechUnit &)>;
/// The voice pack of a neural voice; none when there is no pack to try.
using VoicePackFor = std::function<std::optional<QString>(const Voice &)>;
using SystemVoiceFor = std::function<std::optional<SystemVoice>(const Voice &)>;
using Progress = std::function<void(int step, int total)>;
using Log = std::function<void(const QString &line)>;

struct Sources
{
    ResolveVoice resolveVoice;
    const KokoroSynthesizer *kokoro = nullptr;
    KokoroPhonemizer::VenvLocation phonemizerLocation;
    VoicePackFor voicePackFor;
    SystemVoiceFor systemVoiceFor;
    SystemSpeechSynthesizer *system = nullptr;
};

/// The cue tone: 0.32 s of a decaying two-partial mallet at 523.25 Hz with a 4 ms attack and a
/// 40 ms release; empty below one sample.
[[nodiscard]] std::vector<float> cueToneSamples(double rate);

/// Synchronous; run it off the interface thread. Units are regrouped (sentences of fewer than 7
/// words joined, pieces of at most 16 words) and turned into steps. One persistent phonemizer
/// serves every neural line; when it cannot start or gives nothing, the one-shot phonemizer
/// does. A neural line that fails is spoken by a system voice instead, with one log line.
/// `cancelled` is tested before each step; `progress` gets (i, total) before step i and
/// (total, total) at the end. The file appears at `destination` only once complete.
/// Throws TTSExportError (nothingToExport, audioFileSetup, formatCaptureFailed when no speech
/// or tone was written, cancelled) or AudioFileError for a failed write.
void exportAudio(const std::vector<SpeechUnit> &units, const Sources &sources, const QString &destination,
                 bool rehearsalCueTone, const Progress &progress = {}, const std::atomic_bool *cancelled = nullptr,
                 const Log &log = {});

} // namespace MultiProviderExport

} // namespace tolvex
