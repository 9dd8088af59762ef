/*
 * Turns a text into phonemes by running a Python script in a child process and reading one JSON
 * object from its standard output. A run checks that the environment is on disk, launches the
 * child, waits within the time-out and only then judges exit status, output and JSON. Each failure
 * leaves as an error whose factory fills just the payload that fits its kind and keeps the rest
 * zero or empty. The process lives in a local variable of the run, so concurrent runs share only
 * the location and the time-out, which they read.
 */
#include "speech/kokoro_phonemizer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>

namespace tolvex {

namespace {

// The final return covers a value outside the enumeration. A new Kind needs its own case here, or
// what() is empty for it.
const char *caseName(KokoroPhonemizerError::Kind kind)
{
    switch (kind) {
    case KokoroPhonemizerError::Kind::venvUnavailable: return "venvUnavailable";
    case KokoroPhonemizerError::Kind::launchFailed: return "launchFailed";
    case KokoroPhonemizerError::Kind::nonZeroExit: return "nonZeroExit";
    case KokoroPhonemizerError::Kind::malformedOutput: return "malformedOutput";
    case KokoroPhonemizerError::Kind::timedOut: return "timedOut";
    case KokoroPhonemizerError::Kind::emptyOutput: return "emptyOutput";
    }
    return "";
}

/// A child that ignores the request to terminate is killed after this long, so that a run never
/// waits without end on pipes a stuck child keeps open.
constexpr int terminationGraceMilliseconds = 2000;

QString decodedAndTrimmed(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).trimmed();
}

// Asks first and forces second, waiting up to the grace period each time, so this takes about four
// seconds at worst. The wait after the kill lets QProcess see the end of the child before the
// object is destroyed.
void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(terminationGraceMilliseconds)) {
        process.kill();
        process.waitForFinished(terminationGraceMilliseconds);
    }
}

// JSON numbers arrive as doubles, and converting one outside the range of int is undefined, so the
// range is tested before any cast. 12.0 passes; 12.5 and 2147483648 do not. Negative whole numbers
// pass too.
bool isWholeNumber(double value)
{
    return std::isfinite(value) && value == std::floor(value) && std::abs(value) <= 2147483647.0;
}

} // namespace

KokoroPhonemizerError::KokoroPhonemizerError(Kind kind, QString text, int code, double seconds)
    : std::runtime_error(caseName(kind)), m_kind(kind), m_text(std::move(text)), m_code(code), m_seconds(seconds)
{
}

KokoroPhonemizerError KokoroPhonemizerError::venvUnavailable(const QString &path)
{
    return {Kind::venvUnavailable, path, 0, 0};
}

KokoroPhonemizerError KokoroPhonemizerError::launchFailed(const QString &description)
{
    return {Kind::launchFailed, description, 0, 0};
}

KokoroPhonemizerError KokoroPhonemizerError::nonZeroExit(int code, const QString &standardError)
{
    return {Kind::nonZeroExit, standardError, code, 0};
}

KokoroPhonemizerError KokoroPhonemizerError::malformedOutput(const QString &output)
{
    return {Kind::malformedOutput, output, 0, 0};
}

KokoroPhonemizerError KokoroPhonemizerError::timedOut(double seconds)
{
    return {Kind::timedOut, {}, 0, seconds};
}

KokoroPhonemizerError KokoroPhonemizerError::emptyOutput()
{
    return {Kind::emptyOutput, {}, 0, 0};
}

QString KokoroPhonemizer::VenvLocation::pythonPath() const
{
    return QDir(root).filePath(QStringLiteral("python/bin/python3"));
}

QString KokoroPhonemizer::VenvLocation::scriptPath() const
{
    return QDir(root).filePath(QStringLiteral("phonemize.py"));
}

bool KokoroPhonemizer::VenvLocation::isUsable() const
{
    const QFileInfo python(pythonPath());
    return python.isFile() && python.isExecutable() && QFileInfo::exists(scriptPath());
}

KokoroPhonemizer::KokoroPhonemizer(VenvLocation location, double timeoutSeconds)
    : m_location(std::move(location)), m_timeout(timeoutSeconds)
{
}

PhonemizationResult KokoroPhonemizer::run(const QString &text, const QString &language) const
{
    if (!m_location.isUsable())
        throw KokoroPhonemizerError::venvUnavailable(m_location.root);

    // QProcess drains both pipes while it waits, so a chatty child never blocks on a full pipe.
    QProcess process;
    process.setProgram(m_location.pythonPath());
    // The text is handed over as one list element without a shell, so spaces and quotes in it need
    // no escaping.
    QStringList arguments{m_location.scriptPath(), text};
    if (!language.isEmpty())
        arguments << language;
    process.setArguments(arguments);
    // The child inherits this process's standard input instead of a pipe, because the text travels
    // in the arguments.
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    if (!process.waitForStarted(-1))
        throw KokoroPhonemizerError::launchFailed(process.errorString());

    const double milliseconds = std::max(0.0, m_timeout * 1000.0);
    // A time-out of 30 s becomes 30000 and a negative one becomes 0. Beyond the range of int the
    // value is -1, which QProcess takes as no limit.
    const int wait = milliseconds > 2147483647.0 ? -1 : static_cast<int>(milliseconds);
    // waitForFinished also returns false for a child that has already ended, so the state decides
    // whether this is really a time-out.
    if (!process.waitForFinished(wait) && process.state() != QProcess::NotRunning) {
        stop(process);
        throw KokoroPhonemizerError::timedOut(m_timeout);
    }

    const QByteArray output = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    // A child killed by a signal has no exit status of its own; it must never pass for success.
    const bool crashed = process.exitStatus() == QProcess::CrashExit;
    if (crashed || process.exitCode() != 0) {
        // A crash can come with exit code 0; it is reported as -1, so this error never carries a
        // code of 0.
        const int code = process.exitCode() != 0 ? process.exitCode() : -1;
        throw KokoroPhonemizerError::nonZeroExit(code, decodedAndTrimmed(errors));
    }
    // Only a reply of no bytes at all counts as empty. A lone newline goes on to the parser and
    // ends as malformed output.
    if (output.isEmpty())
        throw KokoroPhonemizerError::emptyOutput();

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(output, &parseError);
    const QJsonObject reply = document.object();
    const QJsonValue phonemes = reply.value(QStringLiteral("phonemes"));
    const QJsonValue tokens = reply.value(QStringLiteral("n_tokens"));
    // Reading the keys before this test is harmless: a failed parse or a JSON array gives an empty
    // object, and a missing key gives an undefined value that fails the type checks. Once this
    // holds, the cast to int below is in range.
    const bool wellFormed = parseError.error == QJsonParseError::NoError && document.isObject() &&
                            phonemes.isString() && tokens.isDouble() && isWholeNumber(tokens.toDouble());
    if (!wellFormed)
        throw KokoroPhonemizerError::malformedOutput(decodedAndTrimmed(output));
    return {phonemes.toString(), static_cast<int>(tokens.toDouble())};
}

} // namespace tolvex
