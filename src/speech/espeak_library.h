// espeak-ng, the system voices, opened on first use: with PulseAudio and the codecs it links
// (FLAC, Vorbis, Opus, MP3) it maps some fifteen shared objects that a launch need not pay for.
// Its C interface is looked up function by function; its header gives the types and constants.
#pragma once

#include <QByteArray>
#include <QString>

#include <espeak-ng/speak_lib.h>

#include <optional>
#include <vector>

namespace tolvex {

/// The functions of the library the system voices use.
struct EspeakLibrary
{
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&espeak_SetParameter) setParameter = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
    decltype(&espeak_ListVoices) listVoices = nullptr;

    /// Opens the first of these libraries (a file name or a path) that loads and has every
    /// function; nullopt when none does, with why the last one failed in `failure`.
    [[nodiscard]] static std::optional<EspeakLibrary> open(const std::vector<QByteArray> &candidates,
                                                           QString *failure);

    /// The system's library, opened on the first call; nullptr when it cannot be, with why in
    /// `failure`.
    [[nodiscard]] static const EspeakLibrary *system(QString *failure = nullptr);
};

} // namespace tolvex
