/*
 * Writes real exports and hand-made files into a temporary folder, tags them through
 * AudioMetadata::apply and compares the result with what was there before. The export helper and
 * M4AProbe bracket each successful tagging: the probe reads the file before and after, so that
 * tags and cover can change while the audio packets may not. Failing input is compared byte by
 * byte instead. Most tests also redirect TMPDIR and list folders afterwards, because a staging
 * file left behind would otherwise go unnoticed.
 */
#include "speech/audio_metadata.h"

#include "speech/m4a_audio_writer.h"

#include "m4a_probe.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing::M4AProbe;
using Item = AudioMetadata::Item;

namespace {

// Only the first bytes of a picture. That is enough here, since the tests compare the cover's
// bytes and its codec and need no image that can be shown.
const QByteArray pngBytes = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");
const QByteArray jpegBytes = QByteArray::fromHex("FFD8FFE000104A464946");

// A file that cannot be opened reads as empty, so a comparison with non-empty bytes also fails
// when the file has gone.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A fatal assertion leaves only this helper; the calling test goes on. The data reaches the
    // disk when the QFile is destroyed on return.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writeExport(const QString &path)
{
    M4AAudioWriter writer(path, 22050, 1);
    // 22050 samples at 22050 Hz make one second of sound. The values climb from 0 to 99 / 200 =
    // 0.495 and start again every 100 samples, well inside the range of -1 to 1.
    std::vector<float> ramp(22050);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i % 100) / 200.0f;
    writer.write(ramp.data(), static_cast<qsizetype>(ramp.size()));
    writer.finish();
}

/// Points the temporary folder at a fresh one for the length of a test, so staging files can be
/// counted without other processes' files in the way.
class ScopedTemporaryFolder
{
public:
    // The variable is changed in the constructor's body, after both members are set up, so the
    // fresh folder is itself created in the previous temporary folder. The old value is put back
    // before the members are destroyed.
    ScopedTemporaryFolder() : m_previous(qgetenv("TMPDIR")) { qputenv("TMPDIR", m_dir.path().toLocal8Bit()); }
    ~ScopedTemporaryFolder() { qputenv("TMPDIR", m_previous); }
    [[nodiscard]] QStringList entries() const
    {
        // Hidden entries are listed too, as a staging file may have a name that starts with a dot.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

} // namespace

TEST(AudioMetadataTest, ItemsFollowTheFieldsThatArePresent)
{
    struct Case
    {
        const char *name;
        AudioMetadata metadata;
        std::vector<Item> items;
    };
    // The expected items keep the order title, artist, album, artwork. A text takes part as soon
    // as it has one character, even a space, while artwork takes part whenever the optional is
    // set, even with no bytes. Artwork not recognised as PNG is labelled JPEG, which the two-byte
    // case shows: it begins like a PNG but is too short to count as one.
    const Case cases[] = {
        {"empty", {}, {}},
        {"title only", {"Pilot", "", "", std::nullopt}, {{Item::Key::title, QString("Pilot"), Item::DataType::text, "und"}}},
        {"spaces are a value", {"", " ", "", std::nullopt}, {{Item::Key::artist, QString(" "), Item::DataType::text, "und"}}},
        {"all four",
         {"Pilot", "Ann Writer", "Draft 3", pngBytes},
         {{Item::Key::title, QString("Pilot"), Item::DataType::text, "und"},
          {Item::Key::artist, QString("Ann Writer"), Item::DataType::text, "und"},
          {Item::Key::album, QString("Draft 3"), Item::DataType::text, "und"},
          {Item::Key::artwork, pngBytes, Item::DataType::pngImage, ""}}},
        {"jpeg artwork", {"", "", "", jpegBytes}, {{Item::Key::artwork, jpegBytes, Item::DataType::jpegImage, ""}}},
        {"two-byte artwork", {"", "", "", QByteArray("\x89P")}, {{Item::Key::artwork, QByteArray("\x89P"), Item::DataType::jpegImage, ""}}},
        {"zero-length artwork", {"", "", "", QByteArray()}, {{Item::Key::artwork, QByteArray(), Item::DataType::jpegImage, ""}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.metadata.metadataItems(), c.items) << c.name;
        // isEmpty must agree with the item list, so metadata with zero-length artwork is not
        // empty.
        EXPECT_EQ(c.metadata.isEmpty(), c.items.empty()) << c.name;
    }
}

TEST(AudioMetadataTest, TagsAreReadableAndTheAudioIsCopiedUnchanged)
{
    QTemporaryDir dir;
    // Created after dir, which therefore lies outside the watched folder and does not show up in
    // entries().
    ScopedTemporaryFolder temporary;
    struct Case
    {
        const char *name;
        AudioMetadata metadata;
        AVCodecID coverCodec;
    };
    const Case cases[] = {
        {"png cover", {"Pilot – Night", "Ann Writer", "Draft 3", pngBytes}, AV_CODEC_ID_PNG},
        {"jpeg cover, title only", {"Pilot", "", "", jpegBytes}, AV_CODEC_ID_MJPEG},
        {"texts only", {"Pilot", "Ann", "", std::nullopt}, AV_CODEC_ID_NONE},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath("reading.m4a");
        // Each case starts from a new export at the same path, so no tag of the case before can
        // remain.
        writeExport(path);
        const auto before = M4AProbe::read(path);
        ASSERT_TRUE(before) << c.name;

        AudioMetadata::apply(c.metadata, path);

        const auto after = M4AProbe::read(path);
        ASSERT_TRUE(after) << c.name;
        EXPECT_EQ(after->tags.value("title"), c.metadata.title) << c.name;
        EXPECT_EQ(after->tags.value("artist"), c.metadata.artist) << c.name;
        EXPECT_EQ(after->tags.value("album"), c.metadata.album) << c.name;
        EXPECT_EQ(after->cover, c.metadata.artworkData) << c.name;
        EXPECT_EQ(after->coverCodec, c.coverCodec) << c.name;
        // Comparing the encoded packets, not the decoded sound, would reveal audio that was
        // encoded again.
        EXPECT_EQ(after->audioPackets, before->audioPackets) << c.name;
        EXPECT_EQ(after->sampleRate, 22050) << c.name;
        EXPECT_TRUE(temporary.entries().isEmpty()) << c.name;
        // Catches a staging file left beside the export, the one place the check of the temporary
        // folder cannot see.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"reading.m4a"}) << c.name;
    }
}

TEST(AudioMetadataTest, TaggingNeverGoesThroughTheSharedTemporaryFolder)
{
    // Regression: the export was moved to a fixed-pattern name in the shared temporary folder to
    // be tagged there. With no usable temporary folder at all (its path names a file) the tagging
    // still works, so it cannot be writing there.
    QTemporaryDir dir;
    // Nothing can be created beneath a path that names a file, whatever rights the user has, so
    // this holds for root as well.
    const QString notAFolder = dir.filePath("tmp-is-a-file");
    writeBytes(notAFolder, "x");
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", notAFolder.toLocal8Bit());
    const QString path = dir.filePath("reading.m4a");
    writeExport(path);
    // EXPECT_NO_THROW swallows an exception after recording it, so the line that restores TMPDIR
    // is reached even when tagging fails.
    EXPECT_NO_THROW(AudioMetadata::apply({"Pilot", "Ann", "", std::nullopt}, path));
    qputenv("TMPDIR", previous);
    const auto after = M4AProbe::read(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->tags.value("title"), "Pilot");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"reading.m4a", "tmp-is-a-file"}));
}

// Two kinds of failure are told apart: bytes that are no media are passed over without an
// exception, while media that the container refuses raises AudioFileError. In both cases the file
// must keep its exact bytes.
TEST(AudioMetadataTest, FilesThatCannotBeTaggedAreLeftAsExported)
{
    QTemporaryDir dir;
    ScopedTemporaryFolder temporary;
    // A WAV file: it opens as media, but AAC-only ".m4a" cannot hold its PCM audio.
    QByteArray wav = QByteArray::fromHex("52494646" "2c000000" "57415645" "666d7420" "10000000" "0100" "0100"
                                         "44ac0000" "88580100" "0200" "1000" "64617461" "08000000");
    wav.append(QByteArray(8, '\0'));
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool throws;
    };
    const Case cases[] = {
        {"not media at all", "this is not audio", false},
        {"media the container cannot hold", wav, true},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath("reading.m4a");
        writeBytes(path, c.bytes);
        bool threw = false;
        try {
            AudioMetadata::apply({"Pilot", "", "", pngBytes}, path);
        } catch (const AudioFileError &) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << c.name;
        EXPECT_EQ(contents(path), c.bytes) << c.name;
        EXPECT_TRUE(temporary.entries().isEmpty()) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"reading.m4a"}) << c.name;
    }
}

TEST(AudioMetadataTest, EmptyMetadataOrAMissingFileChangesNothing)
{
    QTemporaryDir dir;
    ScopedTemporaryFolder temporary;
    const QString path = dir.filePath("reading.m4a");
    writeExport(path);
    const QByteArray exported = contents(path);
    AudioMetadata::apply({}, path);
    EXPECT_EQ(contents(path), exported);
    EXPECT_TRUE(temporary.entries().isEmpty());

    const QString missing = dir.filePath("removed.m4a");
    // A missing file is an error, unlike a file that is not media, and the attempt must not create
    // one at that path.
    EXPECT_THROW(AudioMetadata::apply({"Pilot", "", "", std::nullopt}, missing), AudioFileError);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(temporary.entries().isEmpty());
}
