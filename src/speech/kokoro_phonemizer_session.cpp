/*
 * Keeps one phonemizer child running and exchanges one JSON line per request with it. The
 * constructor only prepares the process, start() launches it, and each request writes a line and
 * then reads the next line of the child's output as its answer. Nothing but order ties a reply to
 * its request, so a child that falls behind is replaced together with the bytes buffered from it.
 * Ordinary failures come back as no value, while an unusable environment or a failed first launch
 * throws.
 */
#include "speech/kokoro_phonemizer_session.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace tolvex {

namespace {

constexpr int terminationGraceMilliseconds = 2000;

} // namespace

KokoroPhonemizerSession::KokoroPhonemizerSession(const KokoroPhonemizer::VenvLocation &location, int replyTimeout)
    : m_location(location), m_replyTimeout(replyTimeout)
{
    if (!location.isUsable())
        throw KokoroPhonemizerError::venvUnavailable(location.root);
    prepareChild();
}

void KokoroPhonemizerSession::prepareChild()
{
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(m_location.pythonPath());
    m_process->setArguments({m_location.scriptPath(), QStringLiteral("--serve")});
    // Nothing here reads the child's error output, so it is discarded instead of piling up in
    // QProcess's buffer over a long session.
    m_process->setStandardErrorFile(QProcess::nullDevice());
}

// The order matters: the old child is ended first, its leftover bytes are cleared so that they
// cannot pass for the new child's reply, and m_started is reset because start() would otherwise
// return at once.
void KokoroPhonemizerSession::restart()
{
    shutdown();
    m_buffer.clear();
    m_started = false;
    prepareChild();
    try {
        start();
    } catch (const KokoroPhonemizerError &) {
        // Left not started: later requests answer nothing and the owner replaces the session.
    }
}

KokoroPhonemizerSession::~KokoroPhonemizerSession()
{
    shutdown();
}

void KokoroPhonemizerSession::start()
{
    // The flag stays set after the child has died, so calling start() again does not relaunch it;
    // isRunning() tells the two states apart.
    if (m_started)
        return;
    m_process->start();
    if (!m_process->waitForStarted(-1))
        throw KokoroPhonemizerError::launchFailed(m_process->errorString());
    m_started = true;
}

bool KokoroPhonemizerSession::isRunning() const
{
    return m_process->state() == QProcess::Running;
}

std::optional<QString> KokoroPhonemizerSession::request(const QString &text, const QString &language)
{
    if (!m_started || !isRunning())
        return std::nullopt;

    QJsonArray request{text};
    if (!language.isEmpty())
        request.append(language);
    // Compact JSON escapes line breaks inside the text, so one request is one line. The text "hi"
    // with "en-gb" is sent as ["hi","en-gb"].
    QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact);
    line.append('\n');
    if (m_process->write(line) != line.size())
        return std::nullopt;
    // Push the request out now: the reply cannot come before the child has read it.
    while (m_process->bytesToWrite() > 0) {
        if (!m_process->waitForBytesWritten(m_replyTimeout)) {
            // Part of the line may already have been sent, and the next request would run into it,
            // so the child is replaced.
            restart();
            return std::nullopt;
        }
    }

    bool timedOut = false;
    const std::optional<QByteArray> reply = readLine(timedOut);
    if (timedOut) {
        // The slow child would write this reply later, where the next request would take it
        // for its own: every following line would get the phonemes of the line before.
        restart();
        return std::nullopt;
    }
    // The child ended without a full line. It is not restarted here, and later requests stop at
    // the isRunning() check above.
    if (!reply)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*reply, &error);
    const QJsonValue phonemes = document.object().value(QStringLiteral("phonemes"));
    if (error.error != QJsonParseError::NoError || !document.isObject() || !phonemes.isString())
        return std::nullopt;
    if (phonemes.toString().isEmpty())
        return std::nullopt;
    return phonemes.toString();
}

// Serves a line from m_buffer first and reads from the child only when no complete line is there.
// With "ab\ncd" buffered it returns "ab" and keeps "cd" for the next call. No value with timedOut
// unset means that the child has ended.
std::optional<QByteArray> KokoroPhonemizerSession::readLine(bool &timedOut)
{
    // One deadline covers the whole line, so a child sending it in small pieces gets no extra
    // time.
    QDeadlineTimer deadline(m_replyTimeout);
    for (;;) {
        const qsizetype newline = m_buffer.indexOf('\n');
        if (newline >= 0) {
            QByteArray line = m_buffer.left(newline);
            m_buffer.remove(0, newline + 1);
            return line;
        }
        if (m_process->bytesAvailable() == 0) {
            if (m_process->state() != QProcess::Running)
                return std::nullopt;
            if (deadline.hasExpired()) {
                timedOut = true;
                return std::nullopt;
            }
            m_process->waitForReadyRead(static_cast<int>(deadline.remainingTime()));
            // The child may have ended after writing its last bytes; they are still readable.
            if (m_process->bytesAvailable() == 0) {
                if (m_process->state() != QProcess::Running)
                    return std::nullopt;
                if (deadline.hasExpired()) {
                    timedOut = true;
                    return std::nullopt;
                }
            }
        }
        m_buffer.append(m_process->readAllStandardOutput());
    }
}

void KokoroPhonemizerSession::shutdown()
{
    // A child that was never launched or has already ended needs nothing, so the destructor may
    // run this again after an explicit call.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->closeWriteChannel();
    m_process->terminate();
    if (!m_process->waitForFinished(terminationGraceMilliseconds)) {
        m_process->kill();
        m_process->waitForFinished(terminationGraceMilliseconds);
    }
}

} // namespace tolvex
