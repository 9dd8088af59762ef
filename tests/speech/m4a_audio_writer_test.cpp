/*
 * Writes tones and silence through the writer, then reads the finished file back with the probe to
 * check codec, rate, channels and length. The file must not appear at its path before finish(),
 * and a writer destroyed without that call must leave an earlier file and its folder as they were.
 * A missing folder or a zero rate must already fail in the constructor.
 */
#include "speech/m4a_audio_writer.h"

#include "m4a_probe.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace tolvex;
using tolvex::testing::M4AProbe;

namespace {

// Samples are interleaved with the same value in each channel, so the result holds frames *
// channels floats.
std::vector<float> tone(int rate, double seconds, int channels)
{
    std::vector<float> samples;
    const int frames = static_cast<int>(rate * seconds);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c)
            samples.push_back(0.4f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / rate)));
    }
    return samples;
}

} // namespace

TEST(M4AAudioWriterTest, WritesAacAtTheGivenRateAndLength)
{
    QTemporaryDir dir;
    struct Case
    {
        int rate;
        int channels;
        double toneSeconds;
        double silenceSeconds;
    };
    const Case cases[] = {{22050, 1, 0.5, 0.25}, {24000, 1, 1.0, 0.0}, {44100, 2, 0.1, 1.0}};
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("out-%1.m4a").arg(c.rate));
        M4AAudioWriter writer(path, c.rate, c.channels);
        const auto samples = tone(c.rate, c.toneSeconds, c.channels);
        // The writer counts frames, not samples: 0.1 s of stereo at 44100 Hz is 8820 samples but
        // 4410 frames.
        writer.write(samples.data(), static_cast<qsizetype>(samples.size() / c.channels));
        writer.writeSilence(static_cast<qsizetype>(c.rate * c.silenceSeconds));
        EXPECT_FALSE(QFile::exists(path)) << "visible before it is finished";
        writer.finish();

        const auto probe = M4AProbe::read(path);
        ASSERT_TRUE(probe) << c.rate;
        EXPECT_EQ(probe->audioCodec, AV_CODEC_ID_AAC);
        EXPECT_EQ(probe->sampleRate, c.rate);
        EXPECT_EQ(probe->channels, c.channels);
        // The last encoder frame is padded: at most 1024 frames more than written.
        EXPECT_NEAR(probe->seconds, c.toneSeconds + c.silenceSeconds + 512.0 / c.rate, 1100.0 / c.rate) << c.rate;
    }
    // One file per case, as the rates in the names differ. Hidden files are listed too, so that a
    // leftover staging file would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no staging files left";
}

TEST(M4AAudioWriterTest, UnfinishedWriterLeavesTheDestinationAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.m4a");
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("previous export");
    }
    {
        // The scope ends without finish(), so the destructor has to discard what was written.
        M4AAudioWriter writer(path, 22050, 1);
        writer.writeSilence(22050);
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "previous export");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.m4a"});
}

TEST(M4AAudioWriterTest, UnwritableDestinationFailsAtOnce)
{
    EXPECT_THROW(M4AAudioWriter("/nonexistent-folder/x/out.m4a", 22050, 1), AudioFileError);
    EXPECT_THROW(M4AAudioWriter(QDir::temp().filePath("never.m4a"), 0, 1), AudioFileError);
}
