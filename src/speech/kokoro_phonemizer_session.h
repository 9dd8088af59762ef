// One long-lived phonemizer child in serve mode, answering one JSON line per text, so that a
// reading starts the interpreter once instead of once per line.
#pragma once

#include "speech/kokoro_phonemizer.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QProcess;

namespace tolvex {

/// Not copyable; one object per child. Use it from one thread only, the one that made it: the
/// child is a QProcess of that thread. The child is ended when the session is destroyed.
class KokoroPhonemizerSession
{
public:
    /// How long a request waits for its reply line before it gives up and answers nothing; the
    /// one-shot phonemizer's time-out, so a child that hangs cannot hold a reading for ever.
    static constexpr int replyTimeoutMilliseconds = 30000;

    /// Prepares the child without launching it. Throws KokoroPhonemizerError::venvUnavailable.
    explicit KokoroPhonemizerSession(const KokoroPhonemizer::VenvLocation &location,
                                     int replyTimeout = replyTimeoutMilliseconds);
    ~KokoroPhonemizerSession();
    KokoroPhonemizerSession(const KokoroPhonemizerSession &) = delete;
    KokoroPhonemizerSession &operator=(const KokoroPhonemizerSession &) = delete;

    /// Launches the child once; later calls do nothing. Throws KokoroPhonemizerError::launchFailed.
    void start();

    [[nodiscard]] bool isStarted() const { return m_started; }
    [[nodiscard]] bool isRunning() const;

    /// The phoneme string of the text, or none when the session is not serving, the write fails,
    /// the child's output ends or stalls, or the reply line is not {"phonemes": non-empty string}.
    /// A bad reply line is consumed all the same. A child that stalls past the time-out is ended
    /// and a fresh one started, so its late reply can never answer a later request. Never throws.
    /// `language` as for KokoroPhonemizer::run.
    [[nodiscard]] std::optional<QString> request(const QString &text, const QString &language = {});

    /// Closes the child's input and asks it to terminate (killing it after a grace period).
    void shutdown();

private:
    std::optional<QByteArray> readLine(bool &timedOut);
    void prepareChild();
    void restart();

    KokoroPhonemizer::VenvLocation m_location;
    int m_replyTimeout;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_buffer;
    bool m_started = false;
};

} // namespace tolvex
