#include "speech/live_audio_output.h"

#include "speech/media_backend.h"

namespace tolvex {

// The output itself lives in the audio module; this end forwards to it, and answers as a system
// without a device when the module cannot be loaded.
struct SystemLiveAudioOutput::Impl
{
    std::unique_ptr<LiveAudioOutput> output;

    bool ensureOutput(SystemLiveAudioOutput &owner)
    {
        if (output)
            return true;
        const media::Backend *backend = media::backend();
        if (!backend)
            return false;
        output = backend->makeLiveOutput();
        output->setFailureReport([&owner](const QString &description) { owner.reportFailure(description); });
        return true;
    }
};

SystemLiveAudioOutput::SystemLiveAudioOutput() : m_impl(std::make_unique<Impl>())
{
}

SystemLiveAudioOutput::~SystemLiveAudioOutput()
{
    stop();
}

std::optional<QString> SystemLiveAudioOutput::start()
{
    if (!m_impl->ensureOutput(*this))
        return noDeviceDescription();
    return m_impl->output->start();
}

void SystemLiveAudioOutput::stop()
{
    if (m_impl->output)
        m_impl->output->stop();
}

bool SystemLiveAudioOutput::isRunning() const
{
    return m_impl->output && m_impl->output->isRunning();
}

void SystemLiveAudioOutput::play()
{
    if (m_impl->output)
        m_impl->output->play();
}

void SystemLiveAudioOutput::pause()
{
    if (m_impl->output)
        m_impl->output->pause();
}

void SystemLiveAudioOutput::stopPlaying()
{
    if (m_impl->output)
        m_impl->output->stopPlaying();
}

bool SystemLiveAudioOutput::isPlaying() const
{
    return m_impl->output && m_impl->output->isPlaying();
}

void SystemLiveAudioOutput::schedule(std::vector<float> samples, std::function<void()> played)
{
    // Without the module start() has said there is no device: nothing queued would sound.
    if (m_impl->ensureOutput(*this))
        m_impl->output->schedule(std::move(samples), std::move(played));
}

} // namespace tolvex
