// An audio output for the live player that keeps what is scheduled on it, and a test's way to
// "play" what it holds.
#pragma once

#include "speech/live_audio_output.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tolvex::testing {

/// An output that keeps what is scheduled on it; buffers "play" when the test says so, and only
/// while the output runs and plays.
class RecordingOutput : public LiveAudioOutput
{
public:
    struct Log
    {
        std::vector<std::vector<float>> buffers;   ///< every buffer, silence included, in order
        std::vector<std::function<void()>> pending;
        std::optional<QString> startFailure;
        int starts = 0;
        bool running = false;
        bool playing = false;
        /// The device goes away under the output (valid while the output lives).
        std::function<void(const QString &)> loseDevice;

        /// Buffers that are not silence.
        [[nodiscard]] size_t speechBuffers() const
        {
            return size_t(std::count_if(buffers.begin(), buffers.end(), [](const std::vector<float> &b) {
                return std::any_of(b.begin(), b.end(), [](float s) { return s != 0.0f; });
            }));
        }
    };

    explicit RecordingOutput(std::shared_ptr<Log> log) : m_log(std::move(log))
    {
        m_log->loseDevice = [this](const QString &description) { reportFailure(description); };
    }
    std::optional<QString> start() override
    {
        ++m_log->starts;
        if (m_log->startFailure)
            return m_log->startFailure;
        m_log->running = true;
        return std::nullopt;
    }
    void stop() override
    {
        m_log->running = false;
        m_log->playing = false;
        m_log->pending.clear();
    }
    bool isRunning() const override { return m_log->running; }
    void play() override { m_log->playing = true; }
    void pause() override { m_log->playing = false; }
    void stopPlaying() override
    {
        m_log->playing = false;
        m_log->pending.clear();
    }
    bool isPlaying() const override { return m_log->playing; }
    void schedule(std::vector<float> samples, std::function<void()> played) override
    {
        m_log->buffers.push_back(std::move(samples));
        m_log->pending.push_back(played ? std::move(played) : [] {});
    }

private:
    std::shared_ptr<Log> m_log;
};

/// Plays everything queued so far, if the output plays.
inline void playOut(RecordingOutput::Log &log)
{
    if (!log.running || !log.playing)
        return;
    for (const auto &played : std::exchange(log.pending, {}))
        played();
}

} // namespace tolvex::testing
