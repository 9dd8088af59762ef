// The live output on Qt Multimedia: one audio sink fed from a queue of buffers.
#include "media/media_module.h"

#include "speech/live_audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <cstring>
#include <deque>
#include <mutex>

namespace tolvex {

namespace {

// Plays mono buffers in the order they were scheduled. start() opens the device suspended, play()
// and pause() resume and suspend it, schedule() fills the Feed that the sink reads from, and
// stop() gives the device up. Buffers may be scheduled before or during playing.
class QtLiveAudioOutput final : public LiveAudioOutput
{
public:
    QtLiveAudioOutput();
    ~QtLiveAudioOutput() override;

    std::optional<QString> start() override;
    void stop() override;
    bool isRunning() const override;
    void play() override;
    void pause() override;
    void stopPlaying() override;
    bool isPlaying() const override;
    void schedule(std::vector<float> samples, std::function<void()> played) override;

private:
    class Feed;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The sink pulls from here: queued buffers in order, silence while none is queued, so that the
/// sink keeps running between chunks instead of falling idle.
class QtLiveAudioOutput::Feed : public QIODevice
{
public:
    struct Buffer
    {
        std::vector<float> samples;
        size_t offset = 0;   ///< samples already handed to the sink
        std::function<void()> played;
    };

    // A stream without size or seeking.
    bool isSequential() const override { return true; }
    // Reports data even with an empty queue, since readData() can fill in silence; reporting zero
    // could let the sink go idle.
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

    void push(Buffer buffer)
    {
        const std::lock_guard lock(m_mutex);
        m_buffers.push_back(std::move(buffer));
    }

    // Drops the queued buffers without calling their `played` functions.
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_buffers.clear();
    }

    [[nodiscard]] bool isEmpty() const
    {
        const std::lock_guard lock(m_mutex);
        return m_buffers.empty();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Rounded down to whole floats, so a sample is not split: a request for 1022 bytes is
        // answered with 1020, or 255 samples.
        const qint64 wanted = maxSize - maxSize % qint64(sizeof(float));
        auto *out = reinterpret_cast<float *>(data);
        size_t room = size_t(wanted) / sizeof(float);
        // The callbacks are gathered here and run after the lock is released. One that calls
        // schedule() would otherwise lock the same mutex again and hang.
        std::vector<std::function<void()>> finished;
        {
            const std::lock_guard lock(m_mutex);
            // One read may span buffers: with room for 300 samples and buffers of 200 and 500, it
            // finishes the first and takes 100 from the second, whose offset becomes 100.
            while (room > 0 && !m_buffers.empty()) {
                Buffer &front = m_buffers.front();
                const size_t count = std::min(room, front.samples.size() - front.offset);
                std::memcpy(out, front.samples.data() + front.offset, count * sizeof(float));
                out += count;
                room -= count;
                front.offset += count;
                if (front.offset >= front.samples.size()) {
                    if (front.played)
                        finished.push_back(std::move(front.played));
                    m_buffers.pop_front();
                }
            }
        }
        // Fills what the queue could not supply with silence.
        std::memset(out, 0, room * sizeof(float));
        // The last samples of these buffers are now with the device: they count as played.
        for (const std::function<void()> &played : finished)
            played();
        // Reports the full amount even if it was all silence, so the sink does not see a shortage.
        return wanted;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    mutable std::mutex m_mutex;
    std::deque<Buffer> m_buffers;
};

struct QtLiveAudioOutput::Impl
{
    // Declared before the sink and so destroyed after it: the sink reads from the feed as long as
    // it lives.
    Feed feed;
    std::unique_ptr<QAudioSink> sink;
    // What the caller last asked for, not whether sound is queued: it stays true while the feed
    // supplies silence.
    bool playing = false;
};

QtLiveAudioOutput::QtLiveAudioOutput() : m_impl(std::make_unique<Impl>())
{
}

// stop() disconnects the state handler, which uses `this`, before the members go.
QtLiveAudioOutput::~QtLiveAudioOutput()
{
    stop();
}

// Returns nothing on success or if a sink already exists, otherwise a message for the user.
std::optional<QString> QtLiveAudioOutput::start()
{
    if (m_impl->sink)
        return std::nullopt;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return SystemLiveAudioOutput::noDeviceDescription();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    auto sink = std::make_unique<QAudioSink>(device, format);
    // stop() leaves the feed open, so it is already open on a restart.
    if (!m_impl->feed.isOpen())
        m_impl->feed.open(QIODevice::ReadOnly);
    // Held until play() so nothing sounds before the first chunk is asked for.
    sink->start(&m_impl->feed);
    if (sink->error() == QAudio::OpenError || sink->error() == QAudio::FatalError) {
        sink->stop();
        return QStringLiteral("The audio output device could not be opened.");
    }
    sink->suspend();
    // Connected after start() and suspend(), so the state changes they cause directly do not reach
    // the handler. The sink is the context object, so the connection ends with it.
    QObject::connect(sink.get(), &QAudioSink::stateChanged, sink.get(), [this](QAudio::State state) {
        const QAudio::Error error = m_impl->sink ? m_impl->sink->error() : QAudio::NoError;
        // A stop counts as a lost device only with an I/O or fatal error.
        if (state != QAudio::StoppedState || (error != QAudio::IOError && error != QAudio::FatalError))
            return;
        // The device is gone: nothing queued will play, and no completion will come.
        m_impl->playing = false;
        // State is cleared before the failure is reported, so the listener finds playback already
        // ended. The sink stays until stop(), which must come before a new start().
        m_impl->feed.clear();
        reportFailure(SystemLiveAudioOutput::lostDeviceDescription());
    });
    m_impl->sink = std::move(sink);
    return std::nullopt;
}

void QtLiveAudioOutput::stop()
{
    m_impl->playing = false;
    m_impl->feed.clear();
    if (m_impl->sink) {
        // Disconnected first, so that a deliberate stop is not reported as a lost device.
        QObject::disconnect(m_impl->sink.get(), nullptr, nullptr, nullptr);
        m_impl->sink->stop();
        m_impl->sink.reset();
    }
}

bool QtLiveAudioOutput::isRunning() const
{
    return m_impl->sink != nullptr;
}

// Needs start() first for sound: without a sink it sets just the flag.
void QtLiveAudioOutput::play()
{
    m_impl->playing = true;
    if (m_impl->sink && m_impl->sink->state() == QAudio::SuspendedState)
        m_impl->sink->resume();
}

// The queue and its offsets are kept, so play() goes on with the next unread sample.
void QtLiveAudioOutput::pause()
{
    m_impl->playing = false;
    if (m_impl->sink)
        m_impl->sink->suspend();
}

// Like pause(), but drops the queue as well. The device stays open, ready for new buffers.
void QtLiveAudioOutput::stopPlaying()
{
    m_impl->playing = false;
    m_impl->feed.clear();
    if (m_impl->sink)
        m_impl->sink->suspend();
}

bool QtLiveAudioOutput::isPlaying() const
{
    return m_impl->playing;
}

// Expects mono samples at the class's `sampleRate`. An empty buffer has nothing to wait for, so
// its callback runs at once, on the caller's thread.
void QtLiveAudioOutput::schedule(std::vector<float> samples, std::function<void()> played)
{
    if (samples.empty()) {
        if (played)
            played();
        return;
    }
    m_impl->feed.push({std::move(samples), 0, std::move(played)});
}

} // namespace

std::unique_ptr<LiveAudioOutput> makeQtLiveAudioOutput()
{
    return std::make_unique<QtLiveAudioOutput>();
}

} // namespace tolvex
