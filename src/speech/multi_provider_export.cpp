/*
 * Turns a list of speech units into one audio file by walking prepared steps in order and
 * appending each step's samples to a single writer. The units are first merged and split, then
 * become silence, cue-tone or speech steps. A speech step tries the neural path (voice pack,
 * phonemes, synthesis) and drops to the system synthesizer when that path is closed or throws. The
 * writer is the state shared by all steps, and its finish call comes last, after a check that
 * something audible went in. Leaving by an exception skips that call.
 */
#include "speech/multi_provider_export.h"

#include "speech/audio_file_error.h"
#include "speech/kokoro_phonemizer_session.h"
#include "speech/kokoro_voice_catalog.h"
#include "speech/kokoro_synthesizer.h"
#include "speech/live_chunker.h"
#include "speech/m4a_audio_writer.h"
#include "speech/speech_text_preparation.h"
#include "speech/tts_export_engine.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace tolvex::MultiProviderExport {

namespace {

constexpr double cueToneSeconds = 0.32;

// Stands in for the caller's log when none is given. The flush makes a line visible at once, even
// when stdout is a pipe that would otherwise buffer it.
void printLine(const QString &line)
{
    std::fputs((line + u'\n').toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// The file is mono, so one sample is one frame and the offset counts both. 100000 samples go out
// as 48000, 48000 and 4000; an empty vector writes nothing.
void writeSamples(const std::vector<float> &samples, M4AAudioWriter &file)
{
    for (qsizetype offset = 0; offset < qsizetype(samples.size()); offset += maxFramesPerWrite) {
        const qsizetype count = std::min<qsizetype>(maxFramesPerWrite, qsizetype(samples.size()) - offset);
        file.write(samples.data() + offset, count);
    }
}

void writeSilence(double seconds, M4AAudioWriter &file)
{
    // Rounding an infinite or NaN value to an integer has no defined result, so such lengths are
    // dropped here together with zero and negative ones.
    if (!std::isfinite(seconds) || seconds <= 0)
        return;
    // Rounded to the nearest frame: 1.5 s gives 36000 frames, written in one piece.
    const qint64 frames = std::llround(seconds * sampleRate);
    for (qint64 done = 0; done < frames; done += maxFramesPerWrite)
        file.writeSilence(qsizetype(std::min<qint64>(maxFramesPerWrite, frames - done)));
}

QString describe(const std::exception &error)
{
    // The pointer form of dynamic_cast gives null for other exception types instead of throwing,
    // so they fall through to the plain message.
    if (const auto *phonemizer = dynamic_cast<const KokoroPhonemizerError *>(&error))
        return QString::fromUtf8(phonemizer->what()) + QStringLiteral(": ") + phonemizer->text();
    return QString::fromUtf8(error.what());
}

} // namespace

std::vector<float> cueToneSamples(double rate)
{
    // At 24000 Hz this gives 7680 samples, with 96 of attack and 960 of release.
    const auto length = qsizetype(std::floor(cueToneSeconds * rate));
    if (length < 1)
        return {};
    // At least one sample, because both ramp lengths are divisors below.
    const qsizetype attack = std::max<qsizetype>(1, qsizetype(std::floor(0.004 * rate)));
    const qsizetype release = std::max<qsizetype>(1, qsizetype(std::floor(0.04 * rate)));
    const double level = double(0.3f);
    const double omega = 2 * std::numbers::pi * 523.25;
    std::vector<float> samples(static_cast<size_t>(length));
    for (qsizetype i = 0; i < length; ++i) {
        const double t = double(i) / rate;
        const double envelope = std::exp(-6 * t);
        const double tone = std::sin(omega * t) + 0.3 * std::sin(2.01 * omega * t);
        double gain = 1;
        // The gain starts at 0 for the first sample and falls to 1/960 on the last one at 24000
        // Hz, so the tone meets the silence around it without a click.
        if (i < attack)
            gain = double(i) / double(attack);
        else if (i > length - release)
            gain = std::max(0.0, double(length - i) / double(release));
        samples[size_t(i)] = float(level * envelope * tone * gain);
    }
    return samples;
}

void exportAudio(const std::vector<SpeechUnit> &units, const Sources &sources, const QString &destination,
                 bool rehearsalCueTone, const Progress &progress, const std::atomic_bool *cancelled, const Log &log)
{
    const Log say = log ? log : Log(printLine);
    // Merging runs before splitting, so a unit that grew past 16 words by merging is still cut
    // down.
    const std::vector<SpeechUnit> prepared =
        LiveChunker::splitLongUtterances(LiveChunker::mergeShortUtterances(units, 7), 16);
    const std::vector<TTSExporter::Step> steps = TTSExporter::steps(prepared, rehearsalCueTone);
    if (steps.empty())
        throw TTSExportError::nothingToExport();

    std::unique_ptr<M4AAudioWriter> file;
    try {
        // Opened before any speech is made, so a destination that cannot be written fails at once
        // rather than after a long synthesis.
        file = std::make_unique<M4AAudioWriter>(destination, sampleRate, 1);
    } catch (const AudioFileError &error) {
        throw TTSExportError::audioFileSetup(error.description());
    }

    std::unique_ptr<KokoroPhonemizerSession> session;
    try {
        session = std::make_unique<KokoroPhonemizerSession>(sources.phonemizerLocation);
        session->start();
    } catch (const std::exception &error) {
        // A null session is the signal, tested for each line below, to use the one-shot
        // phonemizer.
        session.reset();
        say(QStringLiteral("[ReadAloud export] phonemizer session start failed (") + describe(error) +
            QStringLiteral("); per-call Kokoro fallback"));
    }

    const int total = int(steps.size());
    bool audioWritten = false;
    for (int i = 0; i < total; ++i) {
        // The unfinished file is dropped with the writer, so the destination keeps what it had.
        if (cancelled && *cancelled)
            throw TTSExportError::cancelled();
        if (progress)
            progress(i, total);
        const TTSExporter::Step &step = steps[size_t(i)];
        switch (step.kind) {
        case TTSExporter::Step::Kind::silence: writeSilence(step.seconds, *file); break;
        case TTSExporter::Step::Kind::cueTone:
            writeSamples(cueToneSamples(sampleRate), *file);
            audioWritten = true;
            // The tone counts towards the step's length: a 1 s gap is 0.32 s of tone and 0.68 s of
            // silence. A gap shorter than the tone still gets the whole tone and no silence.
            writeSilence(std::max(0.0, step.seconds - cueToneSeconds), *file);
            break;
        case TTSExporter::Step::Kind::speak: {
            const Voice voice = sources.resolveVoice(SpeechUnit::speak(step.text, step.role, step.character));
            std::vector<float> samples;
            // Without a pack the neural path is skipped quietly; the log line is for an attempt
            // that threw.
            const std::optional<QString> pack =
                voice.provider == u"kokoro" && sources.voicePackFor ? sources.voicePackFor(voice) : std::nullopt;
            bool spoken = false;
            if (pack && sources.kokoro) {
                const QString text = prepareSpeechText(step.text);
                try {
                    const QString language = KokoroVoiceCatalog::phonemeLanguage(voice.identifier);
                    std::optional<QString> phonemes = session ? session->request(text, language) : std::nullopt;
                    if (!phonemes)
                        phonemes = sources.kokoro->phonemize(text, language).phonemes;
                    samples = sources.kokoro->synthesize(*phonemes, *pack, kokoroSpeed);
                    spoken = true;
                } catch (const std::exception &error) {
                    // The arg calls bind to the second literal alone, so a percent sign in the
                    // error or in the spoken line is not taken for a placeholder.
                    say(QStringLiteral("[ReadAloud export] Kokoro synth failed (") + describe(error) +
                        QStringLiteral("); Apple-fallback for unit %1/%2: ").arg(i).arg(total) + step.text.left(80));
                }
            }
            // This path gets the step's text as it stands; the prepared text is made for the
            // phonemizer alone.
            if (!spoken && sources.system) {
                const std::optional<SystemVoice> systemVoice =
                    sources.systemVoiceFor ? sources.systemVoiceFor(voice) : std::nullopt;
                samples = TTSExportEngine::appleSegmentPCM(*sources.system, step.text, systemVoice, sampleRate,
                                                           TTSExportEngine::segmentTimeoutSeconds, cancelled);
            }
            if (!samples.empty()) {
                writeSamples(samples, *file);
                audioWritten = true;
            }
            break;
        }
        }
    }
    if (progress)
        progress(total, total);
    // Silence does not set the flag, so a reading made of pauses, or one whose lines all came back
    // empty, ends in an error instead of a silent file.
    if (!audioWritten)
        throw TTSExportError::formatCaptureFailed();
    file->finish();
}

} // namespace tolvex::MultiProviderExport
