/*
 * Flattens speech units into steps and speaks them one after another into a single audio file, or
 * renders one line to samples in memory. The file is opened late, when the first buffer with
 * frames shows its rate and channel count, so an ExportFile is handed from line to line and holds
 * the silence that comes before that moment. Write failures inside the synthesizer's callback are
 * stored and rethrown once rendering returns. The in-memory path collects buffers under a time
 * limit, joins those of one format and hands them to the resampler.
 */
#include "speech/tts_export_engine.h"

#include "speech/audio_file_error.h"
#include "speech/m4a_audio_writer.h"
#include "speech/pcm_resampler.h"

#include <QElapsedTimer>

#include <cmath>
#include <memory>

namespace tolvex {

namespace TTSExporter {

Step Step::speak(QString text, SpeechRole role, std::optional<QString> character)
{
    return {Kind::speak, std::move(text), role, std::move(character), 0};
}

Step Step::silence(double seconds)
{
    return {Kind::silence, {}, SpeechRole::action, std::nullopt, seconds};
}

Step Step::cueTone(double seconds)
{
    return {Kind::cueTone, {}, SpeechRole::action, std::nullopt, seconds};
}

bool operator==(const Step &a, const Step &b)
{
    if (a.kind != b.kind)
        return false;
    if (a.kind == Step::Kind::speak)
        return a.text == b.text && a.role == b.role && a.character == b.character;
    return a.seconds == b.seconds;
}

// Pauses gather in a running sum that becomes a step just before the next spoken line or cue tone,
// or at the end. A 0.5 s pause, a 2 s gap and a line give silence 2.5 and the line; with the cue
// flag they give silence 0.5, cue tone 2 and the line.
std::vector<Step> steps(const std::vector<SpeechUnit> &units, bool rehearsalCueTone)
{
    std::vector<Step> result;
    double pending = 0;
    const auto flush = [&] {
        // A zero sum adds no step, so lines that follow each other directly stay adjacent.
        if (pending > 0)
            result.push_back(Step::silence(pending));
        pending = 0;
    };
    for (const SpeechUnit &unit : units) {
        if (const auto *spoken = std::get_if<SpeechUnit::SpokenText>(&unit.kind)) {
            flush();
            result.push_back(Step::speak(spoken->text, spoken->role, spoken->character));
        } else if (const auto *pause = std::get_if<PauseLength>(&unit.kind)) {
            pending += seconds(*pause);
        } else if (const auto *gap = std::get_if<SpeechUnit::RehearsalGap>(&unit.kind)) {
            if (rehearsalCueTone) {
                flush();
                result.push_back(Step::cueTone(gap->seconds));
            } else {
                pending += gap->seconds;
            }
        }
    }
    flush();
    return result;
}

} // namespace TTSExporter

// The base class is initialised first and takes its own copy of the text, so moving description
// into the member afterwards costs it nothing.
TTSExportError::TTSExportError(Kind kind, QString description)
    : std::runtime_error(description.toStdString()), m_kind(kind), m_description(std::move(description))
{
}

TTSExportError TTSExportError::audioFileSetup(const QString &underlyingDescription)
{
    return {Kind::audioFileSetup, QStringLiteral("Couldn't open the destination audio file: ") + underlyingDescription};
}

TTSExportError TTSExportError::nothingToExport()
{
    return {Kind::nothingToExport, QStringLiteral("Nothing to export — the script produced no speech units.")};
}

TTSExportError TTSExportError::voiceUnavailable()
{
    return {Kind::voiceUnavailable, QStringLiteral("No suitable system voice could be found for the current language.")};
}

TTSExportError TTSExportError::formatCaptureFailed()
{
    return {Kind::formatCaptureFailed, QStringLiteral("The synthesizer produced no usable audio buffers.")};
}

TTSExportError TTSExportError::cancelled()
{
    return {Kind::cancelled, QStringLiteral("Export cancelled.")};
}

namespace {

/// What the lines of one export share: the file, made from the first buffer that arrives, and
/// the silence counted while there is no file to write it to.
struct ExportFile
{
    QString destination;
    std::unique_ptr<M4AAudioWriter> file;
    std::optional<std::pair<int, int>> capturedFormat;   ///< sample rate, channels
    double pendingSilence = 0;
};

bool isSet(const std::atomic_bool *flag)
{
    return flag && flag->load();
}

/// Speaks one line into the shared file. A failure is kept while the rest of the line's buffers
/// arrive (a later one may still create the file); the last failure kept ends the line. A
/// cancel stops the line at its next buffer.
void writeSpoken(SystemSpeechSynthesizer &synthesizer, const TTSExporter::Step &step,
                 const std::optional<SystemVoice> &voice, ExportFile &shared, const std::atomic_bool *cancelled)
{
    // Holds a failure from the callback until render has returned, so an AudioFileError caught
    // there does not have to travel through the synthesizer's code.
    std::exception_ptr outcome;
    synthesizer.render(step.text, voice, TTSProsody::rateScale, [&](const SpeechBuffer &buffer) {
        if (isSet(cancelled))
            return false;
        if (buffer.frames() < 1)
            return true;
        if (!shared.file) {
            shared.capturedFormat = std::pair{buffer.sampleRate, buffer.channels};
            try {
                shared.file = std::make_unique<M4AAudioWriter>(shared.destination, buffer.sampleRate, buffer.channels);
            } catch (const AudioFileError &error) {
                outcome = std::make_exception_ptr(TTSExportError::audioFileSetup(error.description()));
                // The file pointer is still null here, so the next buffer with frames tries to
                // create the file again.
                return true;
            }
            // Silence counted before the file existed goes in ahead of this buffer's samples,
            // which keeps it in its place before the line.
            if (shared.pendingSilence > 0) {
                try {
                    TTSExportEngine::writeSilence(shared.pendingSilence, *shared.file);
                } catch (const AudioFileError &) {
                    outcome = std::current_exception();
                    return true;
                }
                shared.pendingSilence = 0;
            }
        }
        // The write below gets a pointer and a frame count but no channel count, so samples laid
        // out for another count would be misread; such a buffer is skipped.
        if (buffer.channels != shared.file->channels())
            return true;
        try {
            shared.file->write(buffer.samples.data(), buffer.frames());
        } catch (const AudioFileError &) {
            outcome = std::current_exception();
        }
        return true;
    });
    if (outcome)
        std::rethrow_exception(outcome);
}

} // namespace

TTSExportEngine::TTSExportEngine(SystemSpeechSynthesizer &synthesizer) : m_synthesizer(synthesizer)
{
}

void TTSExportEngine::exportAudio(const std::vector<SpeechUnit> &units, const VoiceFunction &voiceFor,
                                  const QString &destination, bool rehearsalCueTone, const Progress &progress,
                                  const std::atomic_bool *cancelled)
{
    const std::vector<TTSExporter::Step> steps = TTSExporter::steps(units, rehearsalCueTone);
    // A script of pauses alone passes this test, since it yields a silence step; it fails after
    // the loop with formatCaptureFailed instead.
    if (steps.empty())
        throw TTSExportError::nothingToExport();
    const int count = static_cast<int>(steps.size());

    ExportFile shared{destination, nullptr, std::nullopt, 0};
    for (int index = 0; index < count; ++index) {
        // Dropping the unfinished file removes everything written so far.
        if (cancelled && cancelled->load())
            throw TTSExportError::cancelled();
        // Reported before the step runs: three steps give 0, 1 and 2 of 3, and 3 of 3 follows once
        // the file is finished.
        if (progress)
            progress(index, count);
        const TTSExporter::Step &step = steps[static_cast<size_t>(index)];
        if (step.kind == TTSExporter::Step::Kind::speak) {
            const SpeechUnit unit = SpeechUnit::speak(step.text, step.role, step.character);
            writeSpoken(m_synthesizer, step, voiceFor ? voiceFor(unit) : std::nullopt, shared, cancelled);
            continue;
        }
        // Cue tones arrive here too and are written as silence. Before the first audio the seconds
        // pile up: silence 0.5, a line that yields no frames and silence 1 leave 1.5 to be written
        // ahead of the next line's audio.
        if (!shared.file || !shared.capturedFormat)
            shared.pendingSilence += step.seconds;
        else
            writeSilence(step.seconds, *shared.file);
    }
    // Finishing without any audio would leave no file behind and still look like success.
    if (!shared.file)
        throw TTSExportError::formatCaptureFailed();
    shared.file->finish();
    if (progress)
        progress(count, count);
}

qint64 TTSExportEngine::silenceFrames(double seconds, double sampleRate)
{
    // Tested before rounding because llround has no specified result for NaN or infinity. For
    // example, 0.5 s at 22050 gives 11025 frames, and 0.00001 s at 44100 gives 0.441, which rounds
    // to 0.
    if (!std::isfinite(seconds) || seconds <= 0 || !std::isfinite(sampleRate) || sampleRate <= 0)
        return 0;
    return std::llround(sampleRate * seconds);
}

void TTSExportEngine::writeSilence(double seconds, M4AAudioWriter &file)
{
    const qint64 frames = silenceFrames(seconds, file.sampleRate());
    if (frames > 0)
        file.writeSilence(frames);
}

std::vector<float> TTSExportEngine::appleSegmentPCM(const QString &text, const std::optional<SystemVoice> &voice,
                                                    double targetSampleRate)
{
    EspeakSpeechSynthesizer synthesizer;
    return appleSegmentPCM(synthesizer, text, voice, targetSampleRate);
}

std::vector<float> TTSExportEngine::appleSegmentPCM(SystemSpeechSynthesizer &synthesizer, const QString &text,
                                                    const std::optional<SystemVoice> &voice, double targetSampleRate,
                                                    double timeoutSeconds, const std::atomic_bool *cancelled)
{
    if (text.trimmed().isEmpty() || !std::isfinite(targetSampleRate) || targetSampleRate < 1)
        return {};
    std::vector<SpeechBuffer> captured;
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = static_cast<qint64>(timeoutSeconds * 1000);
    synthesizer.render(text, voice, TTSProsody::rateScale, [&](const SpeechBuffer &buffer) {
        // The clock is read as a buffer arrives, so one that comes after the limit is dropped and
        // rendering is told to stop; buffers kept earlier remain.
        if (clock.elapsed() > limit || isSet(cancelled))
            return false;
        if (buffer.frames() > 0)
            captured.push_back(buffer);
        return clock.elapsed() <= limit;
    });
    if (captured.empty())
        return {};
    const SpeechBuffer &first = captured.front();
    std::vector<float> joined;
    for (const SpeechBuffer &buffer : captured) {
        // The resampler takes one channel count and one rate for the whole run, so buffers that
        // differ from the first in either are left out.
        if (buffer.channels == first.channels && buffer.sampleRate == first.sampleRate)
            joined.insert(joined.end(), buffer.samples.begin(), buffer.samples.end());
    }
    return PcmResampler::toMono(joined, first.channels, first.sampleRate,
                                static_cast<int>(std::lround(targetSampleRate)));
}

} // namespace tolvex
