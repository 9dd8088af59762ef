// The sink the system voices play through: a Qt Multimedia audio sink written to as it has room.
#include "media/media_module.h"

#include "speech/system_speech_queue.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

namespace tolvex {

namespace {

// Keeps one sink open across calls and replaces it when the sample rate changes. `device` belongs
// to the sink and is valid only as long as the sink runs, so the two are set and cleared together.
struct QtOutputSinkState
{
    std::unique_ptr<QAudioSink> sink;
    QIODevice *device = nullptr;
    int sampleRate = 0;

    bool open(int rate)
    {
        // Reusing the sink lets successive chunks at one rate follow each other without reopening
        // the device.
        if (sink && sampleRate == rate)
            return device != nullptr;
        sink.reset();
        device = nullptr;
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull())
            return false;
        QAudioFormat format;
        format.setSampleRate(rate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        sink = std::make_unique<QAudioSink>(output, format);
        // Started without a source, the sink returns a device to write into, or null if it could
        // not start.
        device = sink->start();
        sampleRate = rate;
        return device != nullptr;
    }
};

class QtOutputSink final : public PcmSink
{
public:
    QtOutputSink();
    ~QtOutputSink() override;
    bool play(const std::vector<float> &mono, int sampleRate) override;
    void discard() override;
    void suspend() override;
    void resume() override;
    void close() override;

private:
    std::unique_ptr<QtOutputSinkState> m_impl;
};

QtOutputSink::QtOutputSink() : m_impl(std::make_unique<QtOutputSinkState>())
{
}

QtOutputSink::~QtOutputSink() = default;

// Blocks until the sink has accepted all samples, which is earlier than the moment the last one is
// heard. Returns false without an output device, or on a sink or write error.
bool QtOutputSink::play(const std::vector<float> &mono, int sampleRate)
{
    if (!m_impl->open(sampleRate))
        return false;
    const auto *bytes = reinterpret_cast<const char *>(mono.data());
    qint64 left = static_cast<qint64>(mono.size() * sizeof(float));
    while (left > 0) {
        // An underrun means just that the sink ran dry between writes; writing more cures it, so
        // it does not count as failure.
        if (m_impl->sink->error() != QAudio::NoError && m_impl->sink->error() != QAudio::UnderrunError)
            return false;
        const qint64 room = std::min(left, m_impl->sink->bytesFree());
        // Rounded down to whole floats: with 10 bytes free, 8 are written.
        const qint64 written = room > 0 ? m_impl->device->write(bytes, room - room % sizeof(float)) : 0;
        if (written < 0)
            return false;
        bytes += written;
        left -= written;
        // Nothing was accepted, so the sink is given time to drain before the next try.
        if (written == 0) {
            // The sink's own timers run on this thread while it waits for room.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
    }
    return true;
}

// Throws away the audio still buffered in the sink. The restart returns a new device, which must
// replace the old pointer.
void QtOutputSink::discard()
{
    if (!m_impl->sink)
        return;
    m_impl->sink->reset();
    m_impl->device = m_impl->sink->start();
}

void QtOutputSink::suspend()
{
    if (m_impl->sink)
        m_impl->sink->suspend();
}

void QtOutputSink::resume()
{
    if (m_impl->sink)
        m_impl->sink->resume();
}

// The device pointer is cleared along with the sink that owned it; the next play() opens the
// current default output.
void QtOutputSink::close()
{
    m_impl->sink.reset();
    m_impl->device = nullptr;
}

} // namespace

bool qtHasOutputDevice()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

std::unique_ptr<PcmSink> makeQtOutputSink()
{
    return std::make_unique<QtOutputSink>();
}

} // namespace tolvex
