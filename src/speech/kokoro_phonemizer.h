// Text to phonemes through the phonemizer script of the neural voices' own Python environment,
// one child process per text.
#pragma once

#include <QString>

#include <stdexcept>

namespace tolvex {

/// Why a phonemizer run (or a persistent session's launch) failed. Carries payloads, no text of
/// its own; `what()` is the case name for logs.
class KokoroPhonemizerError : public std::runtime_error
{
public:
    enum class Kind { venvUnavailable, launchFailed, nonZeroExit, malformedOutput, timedOut, emptyOutput };

    [[nodiscard]] static KokoroPhonemizerError venvUnavailable(const QString &path);
    [[nodiscard]] static KokoroPhonemizerError launchFailed(const QString &description);
    [[nodiscard]] static KokoroPhonemizerError nonZeroExit(int code, const QString &standardError);
    [[nodiscard]] static KokoroPhonemizerError malformedOutput(const QString &output);
    [[nodiscard]] static KokoroPhonemizerError timedOut(double seconds);
    [[nodiscard]] static KokoroPhonemizerError emptyOutput();

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The venv path, the launch description, the standard error or the standard output.
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] int code() const { return m_code; }
    [[nodiscard]] double seconds() const { return m_seconds; }

    friend bool operator==(const KokoroPhonemizerError &a, const KokoroPhonemizerError &b)
    {
        return a.m_kind == b.m_kind && a.m_text == b.m_text && a.m_code == b.m_code && a.m_seconds == b.m_seconds;
    }

private:
    KokoroPhonemizerError(Kind kind, QString text, int code, double seconds);

    Kind m_kind;
    QString m_text;
    int m_code = 0;
    double m_seconds = 0;
};

struct PhonemizationResult
{
    QString phonemes;
    int tokenCount = 0;

    friend bool operator==(const PhonemizationResult &, const PhonemizationResult &) = default;
};

class KokoroPhonemizer
{
public:
    /// The phonemizer's environment folder: "python/bin/python3" and "phonemize.py" inside it.
    struct VenvLocation
    {
        QString root;

        [[nodiscard]] QString pythonPath() const;
        [[nodiscard]] QString scriptPath() const;
        /// The interpreter is an executable file and the script exists; asks the disk each time.
        [[nodiscard]] bool isUsable() const;

        friend bool operator==(const VenvLocation &, const VenvLocation &) = default;
    };

    KokoroPhonemizer(VenvLocation location, double timeoutSeconds);

    [[nodiscard]] const VenvLocation &location() const { return m_location; }
    [[nodiscard]] double timeout() const { return m_timeout; }

    /// Runs the script once with the text as its single argument and reads one JSON reply
    /// {"phonemes": string, "n_tokens": integer}. Blocks the calling thread for at most the
    /// time-out plus a short grace for a child that has to be killed. Safe from several threads
    /// at once. Checks in order: venv, launch, time-out, exit status, empty output, decoding.
    /// Throws KokoroPhonemizerError. `language` is espeak-ng's name for the voice's language
    /// ("en-us", "en-gb", "pt-br"; see KokoroVoiceCatalog::phonemeLanguage); empty is American.
    [[nodiscard]] PhonemizationResult run(const QString &text, const QString &language = {}) const;

private:
    VenvLocation m_location;
    double m_timeout;
};

} // namespace tolvex
