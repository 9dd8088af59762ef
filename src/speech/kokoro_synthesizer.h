// Phonemes and a voice pack to 24 kHz speech: cut into pieces that fit the model's token window,
// styled per piece from the voice pack, synthesized by the pipeline and joined with short
// crossfades. Also reads the harmonic-source weights file and writes plain WAV files.
#pragma once

#include "speech/kokoro_phonemizer.h"
#include "speech/kokoro_pipeline.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tolvex {

class KokoroSynthesisError : public std::runtime_error
{
public:
    enum class Kind { hnsfWeightsUnreadable, voicePackUnreadable, emptyPhonemes, emptyAudio };

    [[nodiscard]] static KokoroSynthesisError hnsfWeightsUnreadable(const QString &detail);
    [[nodiscard]] static KokoroSynthesisError voicePackUnreadable(const QString &detail);
    [[nodiscard]] static KokoroSynthesisError emptyPhonemes();
    [[nodiscard]] static KokoroSynthesisError emptyAudio();

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The path, the read error or the size message; empty for the other cases.
    [[nodiscard]] const QString &text() const { return m_text; }

private:
    KokoroSynthesisError(Kind kind, const QString &text);

    Kind m_kind;
    QString m_text;
};

/// Style vectors of one voice: rows of 256 floats, row r for a piece of r + 1 phoneme symbols.
struct KokoroVoicePack
{
    std::vector<float> values;
    int rows = 0;

    /// The row for a piece of `symbols` symbols, clamped to the rows there are.
    [[nodiscard]] std::vector<float> style(int symbols) const;
};

/// The weights of the harmonic source's linear layer.
struct HarmonicWeights
{
    std::vector<float> weights;
    float bias = 0;
};

class KokoroSynthesizer
{
public:
    static constexpr int sampleRate = 24000;
    static constexpr int maxPhonemesPerChunk = 126;
    static constexpr int tokenWindow = 128;
    static constexpr int styleLength = 256;
    static constexpr double crossfadeMilliseconds = 5;

    struct Assets
    {
        QString modelsDirectory;
        QString hnsfWeightsPath;

        /// Both the models folder and the weights file exist.
        [[nodiscard]] bool isComplete() const;
    };

    /// Uses a loaded pipeline; copies share it.
    KokoroSynthesizer(std::shared_ptr<const KokoroPipeline> pipeline, KokoroPhonemizer phonemizer);

    /// Reads the weights file and loads the pipeline from the models folder with the default
    /// buckets through `runtime`. Throws KokoroSynthesisError (hnsfWeightsUnreadable),
    /// PipelineError or ModelRuntimeError.
    [[nodiscard]] static KokoroSynthesizer load(const Assets &assets, KokoroPhonemizer phonemizer,
                                                ModelRuntime &runtime,
                                                std::optional<QString> compiledCacheDirectory = std::nullopt);

    [[nodiscard]] const KokoroPipeline &pipeline() const { return *m_pipeline; }
    [[nodiscard]] const KokoroPhonemizer &phonemizer() const { return m_phonemizer; }

    /// Speech of a phoneme string in a voice, at a speed. A piece the token window cannot hold
    /// is left out; a piece whose speech runs past the largest bucket is cut in two at a space
    /// and each half spoken, so nothing is lost. Throws KokoroSynthesisError (emptyPhonemes
    /// before the pack is read, voicePackUnreadable, emptyAudio), PipelineError or the
    /// runtime's errors.
    [[nodiscard]] std::vector<float> synthesize(const QString &phonemes, const QString &voicePackPath,
                                                float speed) const;
    /// The synthesizer's own one-shot phonemizer, in `language` (as for KokoroPhonemizer::run).
    /// Throws KokoroPhonemizerError.
    [[nodiscard]] PhonemizationResult phonemize(const QString &text, const QString &language = {}) const;
    [[nodiscard]] std::vector<float> synthesizeText(const QString &text, const QString &voicePackPath,
                                                    float speed) const;
    /// Throws as synthesizeText and FileSystemError when the file cannot be written.
    void synthesizeToWAV(const QString &text, const QString &voicePackPath, float speed, const QString &path) const;

    /// Throws KokoroSynthesisError (voicePackUnreadable).
    [[nodiscard]] static KokoroVoicePack loadVoicePack(const QString &path);
    /// Throws KokoroSynthesisError (hnsfWeightsUnreadable).
    [[nodiscard]] static HarmonicWeights loadHarmonicWeights(const QString &path);
    /// Pieces of at most `maxLength` symbols (grapheme clusters), cut at spaces where possible.
    [[nodiscard]] static QStringList splitPhonemes(const QString &phonemes, int maxLength);
    /// 16-bit mono PCM WAV, peak-normalised.
    [[nodiscard]] static QByteArray wavBytes(const std::vector<float> &samples, int sampleRate);
    /// Writes wavBytes atomically. Throws FileSystemError.
    static void writeWAV(const std::vector<float> &samples, int sampleRate, const QString &path);

private:
    std::vector<float> synthesizePiece(const QString &piece, const KokoroVoicePack &pack, float speed,
                                       int depth) const;

    std::shared_ptr<const KokoroPipeline> m_pipeline;
    KokoroPhonemizer m_phonemizer;
};

} // namespace tolvex
