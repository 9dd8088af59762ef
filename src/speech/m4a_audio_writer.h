// Writes float samples to an AAC audio file in an ".m4a" container. The file appears at its
// destination only when it is finished; until then it is written beside it under another name.
#pragma once

#include "speech/audio_file_error.h"

#include <QString>

#include <memory>

namespace tolvex {

class M4AAudioWriter
{
public:
    /// Opens the staging file next to `path`. Throws AudioFileError when the encoder or the
    /// file cannot be set up.
    M4AAudioWriter(const QString &path, int sampleRate, int channels);
    /// A writer dropped before `finish()` removes its staging file and leaves `path` as it was.
    ~M4AAudioWriter();
    M4AAudioWriter(const M4AAudioWriter &) = delete;
    M4AAudioWriter &operator=(const M4AAudioWriter &) = delete;

    [[nodiscard]] int sampleRate() const;
    [[nodiscard]] int channels() const;
    [[nodiscard]] const QString &path() const;

    /// Interleaved samples, `frames` × channels of them. Throws AudioFileError.
    void write(const float *interleaved, qsizetype frames);
    /// Throws AudioFileError.
    void writeSilence(qsizetype frames);
    /// Flushes the encoder, closes the file and moves it onto `path`, replacing what was there.
    /// Throws AudioFileError; the staging file is removed on failure.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tolvex
