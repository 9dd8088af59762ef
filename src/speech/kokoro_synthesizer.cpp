/*
 * Turns phonemes or plain text into speech samples and WAV bytes. Text is phonemized in the
 * language of its voice, and the phonemes are cut into pieces; each piece is encoded, paired with
 * a style row and run through the pipeline, and the sample vectors are joined with crossfades. A
 * piece whose speech proves too long goes through the same step again as two halves. Lengths are
 * counted in grapheme clusters, so that cutting and style choice agree on what one symbol is.
 */
#include "speech/kokoro_synthesizer.h"

#include "speech/file_system_error.h"
#include "speech/kokoro_phoneme_vocab.h"
#include "speech/kokoro_voice_catalog.h"
#include "speech/pcm_joiner.h"
#include "speech/synthesis_run.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tolvex {

namespace {

// Splits by user-perceived characters, so a base letter and its combining marks stay together and
// no cut can part them. The loop ends when toNextBoundary() returns -1 past the last boundary.
QStringList graphemes(const QString &text)
{
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        if (end > start)
            clusters.append(text.mid(start, end - start));
        start = end;
    }
    return clusters;
}

int symbolCount(const QString &text)
{
    return int(graphemes(text).size());
}

/// Cuts a piece at the space nearest its middle (by symbols), or in the middle when it has none.
std::pair<QString, QString> halves(const QString &piece)
{
    // The chosen space is dropped, as it falls between the halves. "ab cd ef" has 8 symbols and
    // its middle is 4; the spaces at 2 and 5 lie 2 and 1 away, so the halves are "ab cd" and "ef".
    // On a tie the earlier space stays, because the comparison is strict.
    const QStringList symbols = graphemes(piece);
    const qsizetype middle = symbols.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        if (symbols[i] == u" " && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    }
    if (best >= 0)
        return {symbols.mid(0, best).join(QString()), symbols.mid(best + 1).join(QString())};
    return {symbols.mid(0, middle).join(QString()), symbols.mid(middle).join(QString())};
}

} // namespace

// The same text goes to the base class, so what() is empty for the kinds that carry no detail;
// callers tell those apart by kind().
KokoroSynthesisError::KokoroSynthesisError(Kind kind, const QString &text)
    : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text)
{
}

KokoroSynthesisError KokoroSynthesisError::hnsfWeightsUnreadable(const QString &detail)
{
    return {Kind::hnsfWeightsUnreadable, detail};
}

KokoroSynthesisError KokoroSynthesisError::voicePackUnreadable(const QString &detail)
{
    return {Kind::voicePackUnreadable, detail};
}

KokoroSynthesisError KokoroSynthesisError::emptyPhonemes() { return {Kind::emptyPhonemes, QString()}; }

KokoroSynthesisError KokoroSynthesisError::emptyAudio() { return {Kind::emptyAudio, QString()}; }

std::vector<float> KokoroVoicePack::style(int symbols) const
{
    // One symbol reads row 0, so 40 symbols read row 39, the floats 9984 to 10239. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow. The
    // pack must hold at least one full row, as one from loadVoicePack does.
    const int row = std::clamp(symbols - 1, 0, std::max(rows - 1, 0));
    const auto begin = values.begin() + std::ptrdiff_t(row) * KokoroSynthesizer::styleLength;
    return {begin, begin + KokoroSynthesizer::styleLength};
}

bool KokoroSynthesizer::Assets::isComplete() const
{
    return QFileInfo::exists(modelsDirectory) && QFileInfo::exists(hnsfWeightsPath);
}

KokoroSynthesizer::KokoroSynthesizer(std::shared_ptr<const KokoroPipeline> pipeline, KokoroPhonemizer phonemizer)
    : m_pipeline(std::move(pipeline)), m_phonemizer(std::move(phonemizer))
{
}

HarmonicWeights KokoroSynthesizer::loadHarmonicWeights(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KokoroSynthesisError::hnsfWeightsUnreadable(file.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonValue weights = document.object().value(QStringLiteral("linear_weights"));
    const QJsonValue bias = document.object().value(QStringLiteral("linear_bias"));
    // A failed parse leaves a null document whose object is empty, so the lookups above give
    // undefined values and are rejected here along with values of the wrong type.
    if (error.error != QJsonParseError::NoError || !document.isObject() || !weights.isArray() || !bias.isDouble())
        throw KokoroSynthesisError::hnsfWeightsUnreadable(path);
    HarmonicWeights result;
    for (const QJsonValue &value : weights.toArray()) {
        if (!value.isDouble())
            throw KokoroSynthesisError::hnsfWeightsUnreadable(path);
        result.weights.push_back(float(value.toDouble()));
    }
    result.bias = float(bias.toDouble());
    return result;
}

KokoroSynthesizer KokoroSynthesizer::load(const Assets &assets, KokoroPhonemizer phonemizer, ModelRuntime &runtime,
                                          std::optional<QString> compiledCacheDirectory)
{
    // Read first, so that an unreadable weights file fails before any model is compiled or loaded.
    HarmonicWeights weights = loadHarmonicWeights(assets.hnsfWeightsPath);
    auto pipeline = std::make_shared<const KokoroPipeline>(assets.modelsDirectory,
                                                           PipelineConstants::defaultBucketSeconds(),
                                                           std::move(weights.weights), weights.bias, runtime,
                                                           std::move(compiledCacheDirectory));
    return {std::move(pipeline), std::move(phonemizer)};
}

KokoroVoicePack KokoroSynthesizer::loadVoicePack(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KokoroSynthesisError::voicePackUnreadable(path);
    const QByteArray bytes = file.readAll();
    const qsizetype floats = bytes.size() / 4;
    // Without the lower limit an empty file would pass, since 0 is a multiple of 256. A pack that
    // passes holds at least 1024 bytes, which is one row.
    if (bytes.size() < 4 || floats % styleLength != 0)
        throw KokoroSynthesisError::voicePackUnreadable(QStringLiteral("bad voice-pack size %1 bytes (%2)")
                                                            .arg(bytes.size())
                                                            .arg(QFileInfo(path).fileName()));
    KokoroVoicePack pack;
    pack.values.resize(size_t(floats));
    // The file holds little-endian floats; the conversion gives the same values on a host of
    // either byte order.
    for (qsizetype i = 0; i < floats; ++i)
        pack.values[size_t(i)] = qFromLittleEndian<float>(bytes.constData() + i * 4);
    pack.rows = int(floats / styleLength);
    return pack;
}

// Gathers words greedily into the current piece and closes it when the next word does not fit.
// With maxLength 5, "ab cd efghijk" gives "ab cd", "efghi" and "jk". maxLength must be at least 1,
// as the slicing loop shortens the word by that many symbols each turn.
QStringList KokoroSynthesizer::splitPhonemes(const QString &phonemes, int maxLength)
{
    if (symbolCount(phonemes) <= maxLength)
        return phonemes.isEmpty() ? QStringList() : QStringList{phonemes};
    QStringList pieces;
    QStringList current;   // symbols of the piece being gathered
    for (const QString &word : phonemes.split(u' ')) {
        const QStringList symbols = graphemes(word);
        // The extra 1 is the space that split() removed and that is put back between two words of
        // one piece.
        const qsizetype joined = current.size() + (current.isEmpty() ? 0 : 1) + symbols.size();
        if (joined <= maxLength) {
            if (!current.isEmpty())
                current.append(QStringLiteral(" "));
            current += symbols;
            continue;
        }
        if (!current.isEmpty())
            pieces.append(current.join(QString()));
        // The word opens a new piece. If it is too long by itself it is sliced, and its remainder
        // stays in current so that following words can still join it.
        current = symbols;
        while (current.size() > maxLength) {
            pieces.append(current.mid(0, maxLength).join(QString()));
            current = current.mid(maxLength);
        }
    }
    if (!current.isEmpty())
        pieces.append(current.join(QString()));
    return pieces;
}

// Speaks one piece, calling itself on halves when the pipeline reports too much audio. A piece
// that cannot be encoded gives an empty vector instead of an error. The style row follows the
// symbol count of this very piece, so a half gets a row of its own.
std::vector<float> KokoroSynthesizer::synthesizePiece(const QString &piece, const KokoroVoicePack &pack, float speed,
                                                      int depth) const
{
    const std::optional<KokoroPhonemeVocab::Encoding> encoding = KokoroPhonemeVocab::encode(piece, tokenWindow);
    if (!encoding)
        return {};
    try {
        return tolvex::synthesize(*m_pipeline, encoding->inputIds, encoding->attentionMask,
                                  pack.style(symbolCount(piece)), speed)
            .audio;
    } catch (const PipelineError &error) {
        // Speech longer than the largest bucket: say it in two halves rather than lose its end.
        constexpr int deepestSplit = 6;
        // Other pipeline errors pass through unchanged. Splitting is allowed at depths 0 to 5, so
        // one piece becomes at most 64 parts, and a single symbol cannot be divided further.
        if (error.kind() != PipelineError::Kind::audioTooLong || depth >= deepestSplit || symbolCount(piece) < 2)
            throw;
        const auto [first, second] = halves(piece);
        std::vector<std::vector<float>> parts;
        // A half can be empty or blank, for instance when the only space is the first symbol; it
        // holds nothing to speak.
        for (const QString &half : {first, second}) {
            if (!half.trimmed().isEmpty())
                parts.push_back(synthesizePiece(half, pack, speed, depth + 1));
        }
        return PcmJoiner::join(parts, sampleRate, crossfadeMilliseconds);
    }
}

std::vector<float> KokoroSynthesizer::synthesize(const QString &phonemes, const QString &voicePackPath,
                                                 float speed) const
{
    if (phonemes.isEmpty())
        throw KokoroSynthesisError::emptyPhonemes();
    const KokoroVoicePack pack = loadVoicePack(voicePackPath);
    std::vector<std::vector<float>> pieces;
    // The pack is read once and serves all pieces. Pieces are spoken in text order, which the join
    // relies on.
    for (const QString &piece : splitPhonemes(phonemes, maxPhonemesPerChunk))
        pieces.push_back(synthesizePiece(piece, pack, speed, 0));
    std::vector<float> joined = PcmJoiner::join(pieces, sampleRate, crossfadeMilliseconds);
    // Reached when no piece yielded samples, for example when none could be encoded.
    if (joined.empty())
        throw KokoroSynthesisError::emptyAudio();
    return joined;
}

PhonemizationResult KokoroSynthesizer::phonemize(const QString &text, const QString &language) const
{
    return m_phonemizer.run(text, language);
}

std::vector<float> KokoroSynthesizer::synthesizeText(const QString &text, const QString &voicePackPath,
                                                     float speed) const
{
    // The pack is named for its voice ("bf_emma.bin"), whose language the phonemes must follow.
    const QString voiceID = QFileInfo(voicePackPath).completeBaseName();
    return synthesize(phonemize(text, KokoroVoiceCatalog::phonemeLanguage(voiceID)).phonemes, voicePackPath, speed);
}

void KokoroSynthesizer::synthesizeToWAV(const QString &text, const QString &voicePackPath, float speed,
                                        const QString &path) const
{
    writeWAV(synthesizeText(text, voicePackPath, speed), sampleRate, path);
}

QByteArray KokoroSynthesizer::wavBytes(const std::vector<float> &samples, int rate)
{
    // The small floor keeps silence from dividing by zero: all-zero input stays zero.
    float peak = 1e-7f;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(sample));
    const auto dataBytes = quint32(samples.size() * 2);
    QByteArray bytes;
    bytes.reserve(44 + qsizetype(dataBytes));
    const auto put32 = [&bytes](quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    };
    const auto put16 = [&bytes](quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes.append(raw, 2);
    };
    bytes.append("RIFF", 4);
    // The RIFF size counts what follows its own 8 bytes: the rest of the 44-byte header, 36, plus
    // the samples.
    put32(36 + dataBytes);
    bytes.append("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM, one channel, the sample rate, bytes per second,
    // bytes per frame and bits per sample. At 24000 Hz the byte rate is 48000.
    put32(16);
    put16(1);
    put16(1);
    put32(quint32(rate));
    put32(quint32(rate) * 2);
    put16(2);
    put16(16);
    bytes.append("data", 4);
    put32(dataBytes);
    for (const float sample : samples) {
        const float quotient = sample / peak;
        // Scaling by 32767 on both sides keeps the result symmetric and within 16 bits. With a
        // peak of 0.5, a sample of -0.25 becomes -16383.5, which lround takes away from zero to
        // -16384.
        const qint16 value = quotient >= 1 ? qint16(32767)
                                           : qint16(std::lround(double(std::max(quotient, -1.0f)) * 32767.0));
        put16(quint16(value));
    }
    return bytes;
}

void KokoroSynthesizer::writeWAV(const std::vector<float> &samples, int rate, const QString &path)
{
    // QSaveFile writes to a temporary file that replaces the target on commit(), so commit() must
    // come last; a failure before it leaves an existing file at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wavBytes(samples, rate)) < 0 || !file.commit())
        throw FileSystemError(path, file.errorString());
}

} // namespace tolvex
