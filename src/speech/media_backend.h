// The half of speech that needs FFmpeg and Qt Multimedia (encoding, tagging and resampling audio,
// the audio output device) lives in a module of its own, opened on first use: together they map
// some eighty shared objects, which a launch that never plays or exports speech need not pay for.
#pragma once

#include "speech/audio_metadata.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace tolvex {

class LiveAudioOutput;
class PcmSink;

namespace media {

/// An AAC-in-M4A file being written: written under a staging name, moved into place by finish().
class M4AEncoder
{
public:
    virtual ~M4AEncoder() = default;
    virtual void write(const float *interleaved, qsizetype frames) = 0;
    virtual void writeSilence(qsizetype frames) = 0;
    virtual void finish() = 0;
};

/// What the module offers. Failures throw AudioFileError, as the classes that use it document.
struct Backend
{
    size_t size = sizeof(Backend);   ///< guards against a module built from other sources
    std::unique_ptr<M4AEncoder> (*openM4A)(const QString &path, int sampleRate, int channels) = nullptr;
    void (*applyMetadata)(const std::vector<AudioMetadata::Item> &items, const QString &m4aPath) = nullptr;
    std::unique_ptr<LiveAudioOutput> (*makeLiveOutput)() = nullptr;
    std::unique_ptr<PcmSink> (*makeOutputSink)() = nullptr;
    bool (*hasOutputDevice)() = nullptr;
    std::vector<float> (*toMono)(const std::vector<float> &interleaved, int channels, int fromRate,
                                 int toRate) = nullptr;
};

/// Opens the first of these modules (a file name or a path) that loads and is this program's
/// audio module; nullptr when none is, with why the last one failed in `failure`.
[[nodiscard]] const Backend *openModule(const std::vector<QByteArray> &candidates, QString *failure);

/// The module, opened on the first call from beside the installed program (or where the build put
/// it); nullptr when it cannot be, with why in `failure`.
[[nodiscard]] const Backend *backend(QString *failure = nullptr);

/// The module, or AudioFileError saying audio support could not be loaded.
[[nodiscard]] const Backend &requireBackend();

} // namespace media
} // namespace tolvex
