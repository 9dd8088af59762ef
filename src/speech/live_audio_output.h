// Where the live players put their audio: an output that is started and stopped as a whole, and
// a queue of mono buffers on it that plays them back to back, can be paused, and says when each
// buffer has been played. The players use it from the main thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvex {

class LiveAudioOutput
{
public:
    /// The format of every buffer: 32-bit float, 24,000 Hz, one channel.
    static constexpr int sampleRate = 24000;

    virtual ~LiveAudioOutput() = default;

    /// Opens the output; the reason it cannot, in the user's words, or none once it runs.
    [[nodiscard]] virtual std::optional<QString> start() = 0;
    /// Closes the output; buffers still queued are dropped without their completions.
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isRunning() const = 0;

    /// Queued buffers sound, in the order scheduled, while the output runs and plays.
    virtual void play() = 0;
    /// Holds the queue where it is; play() goes on from there.
    virtual void pause() = 0;
    /// Drops every queued buffer without calling its completion.
    virtual void stopPlaying() = 0;
    [[nodiscard]] virtual bool isPlaying() const = 0;

    /// Queues mono samples behind those already queued. `played` (which may be empty) is called
    /// once the buffer has been played, possibly on another thread.
    virtual void schedule(std::vector<float> samples, std::function<void()> played) = 0;

    /// Called on the main thread when a running output stops by itself (the device went away):
    /// the buffers still queued will never be played. Only the last handler set is kept.
    void setFailureReport(std::function<void(const QString &description)> report) { m_failureReport = std::move(report); }

protected:
    void reportFailure(const QString &description) const
    {
        if (m_failureReport)
            m_failureReport(description);
    }

private:
    std::function<void(const QString &)> m_failureReport;
};

/// The system's default audio output through Qt Multimedia.
class SystemLiveAudioOutput : public LiveAudioOutput
{
public:
    /// What start() answers when the system has no audio output device.
    [[nodiscard]] static QString noDeviceDescription()
    {
        return QStringLiteral("No audio output device is available.");
    }
    /// What the failure report says when the device stops working under a reading.
    [[nodiscard]] static QString lostDeviceDescription()
    {
        return QStringLiteral("The audio output device stopped working.");
    }

    SystemLiveAudioOutput();
    ~SystemLiveAudioOutput() override;

    std::optional<QString> start() override;
    void stop() override;
    bool isRunning() const override;
    void play() override;
    void pause() override;
    void stopPlaying() override;
    bool isPlaying() const override;
    void schedule(std::vector<float> samples, std::function<void()> played) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tolvex
