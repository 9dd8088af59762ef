// The synthesizer's own formats and cutting: voice packs, phoneme pieces and WAV bytes.
#include "speech/kokoro_synthesizer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Fills the file with little-endian floats that each hold their own index, so the first value of
// row r reads r * 256 and shows which row a lookup chose. Bytes past the last whole float stay
// zero: 1025 bytes give floats 0 to 255 and one spare byte.
QString writePack(const QTemporaryDir &dir, const QString &name, qsizetype bytes)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly)) {
        QByteArray content(bytes, '\0');
        for (qsizetype i = 0; i + 4 <= bytes; i += 4)
            qToLittleEndian(float(i / 4), content.data() + i);
        file.write(content);
    }
    return file.fileName();
}

TEST(KokoroSynthesizerTest, VoicePackSizeAndStyleRows)
{
    QTemporaryDir dir;
    struct Case { qsizetype bytes; const char *error; int rows; };
    // A null error marks a size that must load. A row is 256 floats of 4 bytes, so 510 * 1024
    // bytes give 510 rows, while 1000 bytes fall short of one row and are refused.
    const Case cases[] = {
        {1000, "bad voice-pack size 1000 bytes (af_heart.bin)", 0},
        {0, "bad voice-pack size 0 bytes (af_heart.bin)", 0},
        {3, "bad voice-pack size 3 bytes (af_heart.bin)", 0},
        {1025, nullptr, 1},   // the stray last byte is ignored
        {510 * 1024, nullptr, 510},
    };
    for (const Case &c : cases) {
        // The cases share one name because the expected messages quote it. Opening with WriteOnly
        // truncates, so a shorter case keeps no bytes of the one before.
        const QString path = writePack(dir, "af_heart.bin", c.bytes);
        if (c.error) {
            try {
                (void)KokoroSynthesizer::loadVoicePack(path);
                ADD_FAILURE() << c.bytes;
            } catch (const KokoroSynthesisError &error) {
                EXPECT_EQ(error.kind(), KokoroSynthesisError::Kind::voicePackUnreadable);
                EXPECT_EQ(error.text(), c.error);
            }
        } else {
            EXPECT_EQ(KokoroSynthesizer::loadVoicePack(path).rows, c.rows) << c.bytes;
        }
    }
    const KokoroVoicePack pack = KokoroSynthesizer::loadVoicePack(writePack(dir, "many.bin", 510 * 1024));
    // A count of n takes row n - 1, and counts past the end take the last row: 40 gives row 39,
    // 600 gives row 509. The floats compare exactly, as 509 * 256 = 130304 is below 2^24.
    EXPECT_EQ(pack.style(40).front(), 39 * 256);
    EXPECT_EQ(pack.style(126).front(), 125 * 256);
    EXPECT_EQ(pack.style(600).front(), 509 * 256);
    const KokoroVoicePack single = KokoroSynthesizer::loadVoicePack(writePack(dir, "one.bin", 1024));
    EXPECT_EQ(single.style(40).front(), 0);
    EXPECT_EQ(single.style(40).size(), 256u);
    EXPECT_THROW((void)KokoroSynthesizer::loadVoicePack(dir.filePath("missing.bin")), KokoroSynthesisError);
}

TEST(KokoroSynthesizerTest, PhonemesAreCutAtSpacesIntoPiecesThatFit)
{
    const auto lengths = [](const QStringList &pieces) {
        std::vector<qsizetype> sizes;
        for (const QString &piece : pieces)
            sizes.push_back(piece.size());
        return sizes;
    };
    EXPECT_EQ(KokoroSynthesizer::splitPhonemes(QString(126, u'a'), 126), QStringList{QString(126, u'a')});
    EXPECT_TRUE(KokoroSynthesizer::splitPhonemes(QString(), 126).isEmpty());
    // 63 + 1 + 63 is 127, one over the limit. The cut falls on the space, which neither piece
    // keeps.
    EXPECT_EQ(lengths(KokoroSynthesizer::splitPhonemes(QString(63, u'a') + u' ' + QString(63, u'b'), 126)),
              (std::vector<qsizetype>{63, 63}));
    // With no space to cut at, the run is cut at the limit itself: 300 = 126 + 126 + 48.
    EXPECT_EQ(lengths(KokoroSynthesizer::splitPhonemes(QString(300, u'a'), 126)),
              (std::vector<qsizetype>{126, 126, 48}));
    // Doubled spaces stay inside a piece; the space at a cut is not carried into the next one.
    EXPECT_EQ(KokoroSynthesizer::splitPhonemes(QStringLiteral("ab  cd ef"), 6),
              (QStringList{QStringLiteral("ab  cd"), QStringLiteral("ef")}));
    // Lengths count symbols, not code units: a combining mark belongs to its letter.
    const QString nasal = QStringLiteral("o\u0303");
    // Four letters with their marks are 8 code units but 4 symbols, so they just fit the limit and
    // stay whole.
    EXPECT_EQ(KokoroSynthesizer::splitPhonemes(nasal.repeated(4), 4), QStringList{nasal.repeated(4)});
}

TEST(KokoroSynthesizerTest, WavIsPeakNormalisedSixteenBitMono)
{
    const QByteArray wav = KokoroSynthesizer::wavBytes({0.5f, -0.25f}, 24000);
    // 44 header bytes plus two samples of 2 bytes. The RIFF size below leaves out the first 8
    // bytes, giving 40.
    ASSERT_EQ(wav.size(), 48);
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), 40u);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 24000u);
    // Bytes per second: 24000 frames * 1 channel * 2 bytes.
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 28), 48000u);
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), 4u);
    // The peak 0.5 is stretched to full scale, and -0.25, half as large, lands at half of it.
    EXPECT_EQ(qFromLittleEndian<qint16>(wav.constData() + 44), 32767);
    EXPECT_EQ(qFromLittleEndian<qint16>(wav.constData() + 46), -16384);
}

TEST(KokoroSynthesizerTest, WeightsFileMustHoldBothKeys)
{
    QTemporaryDir dir;
    const auto write = [&](const QByteArray &content) {
        QFile file(dir.filePath("hnsf_weights.json"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return file.fileName();
    };
    const HarmonicWeights weights =
        KokoroSynthesizer::loadHarmonicWeights(write(R"({"linear_weights": [0.5, -1], "linear_bias": 0.25, "x": 1})"));
    EXPECT_EQ(weights.weights, (std::vector<float>{0.5f, -1.0f}));
    EXPECT_EQ(weights.bias, 0.25f);
    // In turn: the bias is missing, the top level is an array, and a weight is not a number.
    for (const QByteArray &bad : {QByteArray(R"({"linear_weights": [1]})"), QByteArray("[]"),
                                 QByteArray(R"({"linear_weights": ["a"], "linear_bias": 0})")}) {
        try {
            (void)KokoroSynthesizer::loadHarmonicWeights(write(bad));
            ADD_FAILURE() << bad.toStdString();
        } catch (const KokoroSynthesisError &error) {
            EXPECT_EQ(error.text(), dir.filePath("hnsf_weights.json"));
        }
    }
    EXPECT_THROW((void)KokoroSynthesizer::loadHarmonicWeights(dir.filePath("none.json")), KokoroSynthesisError);
}

} // namespace
