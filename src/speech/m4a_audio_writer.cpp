/*
 * Forwards sample and silence writes, and the final step, to an encoder made by the loadable audio
 * module, while path and format are answered from copies kept here.
 */
#include "speech/m4a_audio_writer.h"

#include "speech/media_backend.h"

namespace tolvex {

struct M4AAudioWriter::Impl
{
    QString path;
    int sampleRate = 0;
    int channels = 0;
    std::unique_ptr<media::M4AEncoder> encoder;
};

M4AAudioWriter::M4AAudioWriter(const QString &path, int sampleRate, int channels)
    : m_impl(std::make_unique<Impl>(Impl{path, sampleRate, channels, nullptr}))
{
    // requireBackend() throws AudioFileError when the module cannot be loaded, so construction
    // fails before any write.
    m_impl->encoder = media::requireBackend().openM4A(path, sampleRate, channels);
}

// Defaulted here because deleting Impl needs its complete type.
M4AAudioWriter::~M4AAudioWriter() = default;

int M4AAudioWriter::sampleRate() const
{
    return m_impl->sampleRate;
}

int M4AAudioWriter::channels() const
{
    return m_impl->channels;
}

const QString &M4AAudioWriter::path() const
{
    return m_impl->path;
}

void M4AAudioWriter::write(const float *interleaved, qsizetype frames)
{
    m_impl->encoder->write(interleaved, frames);
}

void M4AAudioWriter::writeSilence(qsizetype frames)
{
    m_impl->encoder->writeSilence(frames);
}

void M4AAudioWriter::finish()
{
    m_impl->encoder->finish();
}

} // namespace tolvex
