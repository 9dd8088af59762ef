// The stored ZIP writer: what another reader finds in its archives (entries in order, stored,
// dated and moded the same on every machine), determinism and the bounds of the classic format.
#include "core/stored_zip_writer.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <zip.h>

#include <memory>

using namespace tolvex;

namespace {

// Builds archives with ZipStoredWriter and judges them from outside, by their raw bytes and
// through libzip. archiveOf supplies the bytes and readBack turns them into ReadEntry rows, which
// are compared by index with the ZipEntry list that went in. The last test asks only whether an
// archive was made, for input at and past the limits. read32 checks no bounds, so its callers need
// four bytes at the offset.
quint32 read32(const QByteArray &b, qsizetype at)
{
    quint32 value = 0;
    // ZIP numbers are little-endian, so the highest byte is taken first: 50 4B 05 06 gives
    // 0x06054B50. The cast to quint8 keeps a byte of 0x80 or more from being sign-extended over
    // the upper bits.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(b[at + i]);
    return value;
}

// An ASSERT cannot be used in a function that returns a value, so a refusal is recorded as a
// failure and the caller goes on with an empty array.
QByteArray archiveOf(const std::vector<ZipEntry> &entries)
{
    const auto bytes = ZipStoredWriter::archive(entries);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
}

/// One entry as libzip reads it back from the archive's directory.
struct ReadEntry
{
    QByteArray name;
    QByteArray data;
    quint16 method = 0;
    quint32 crc = 0;
    quint8 system = 0;
    // For a Unix system the upper 16 bits hold the file mode, hence the shift where this is
    // checked.
    quint32 attributes = 0;
    time_t modified = 0;
};

std::vector<ReadEntry> readBack(const QByteArray &archive)
{
    std::vector<ReadEntry> read;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads straight from the archive's bytes, so
    // they must outlive the zip handle.
    zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    // ZIP_CHECKCONS adds stricter consistency checks, so an archive whose headers disagree fails
    // to open.
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        ADD_FAILURE() << "libzip cannot open the archive";
        // A failed open leaves the source with the caller. After a successful one the zip handle
        // owns it, and zip_discard releases it.
        zip_source_free(source);
        return read;
    }
    for (zip_int64_t index = 0; index < zip_get_num_entries(zip, 0); ++index) {
        ReadEntry entry;
        zip_stat_t stat;
        zip_stat_init(&stat);
        // ZIP_FL_ENC_RAW returns the name's bytes unconverted, so the comparison with toUtf8()
        // sees what is really stored.
        EXPECT_EQ(zip_stat_index(zip, zip_uint64_t(index), ZIP_FL_ENC_RAW, &stat), 0);
        entry.name = stat.name;
        entry.method = stat.comp_method;
        entry.crc = stat.crc;
        entry.modified = stat.mtime;
        EXPECT_EQ(zip_file_get_external_attributes(zip, zip_uint64_t(index), 0, &entry.system, &entry.attributes), 0);
        if (zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(index), 0)) {
            entry.data.resize(qsizetype(stat.size));
            EXPECT_EQ(zip_fread(file, entry.data.data(), stat.size), zip_int64_t(stat.size));
            zip_fclose(file);
        }
        read.push_back(entry);
    }
    zip_discard(zip);
    return read;
}

} // namespace

TEST(StoredZipWriter, EmptyListIsTheBareEndRecord)
{
    const QByteArray zip = archiveOf({});
    // The end record without a comment is 22 bytes: a signature of 4 and 18 of counts, sizes and
    // offsets, which are zero when there are no entries. Stopping here keeps read32 inside the
    // array.
    ASSERT_EQ(zip.size(), 22);
    EXPECT_EQ(read32(zip, 0), 0x06054B50u);
    EXPECT_EQ(zip.mid(4), QByteArray(18, '\0'));
}

TEST(StoredZipWriter, EntriesReadBackInOrderStoredWithTheirBytesDatesAndModes)
{
    const std::vector<ZipEntry> entries = {
        {QStringLiteral("mimetype"), QByteArrayLiteral("application/x")},
        {QStringLiteral("assets/"), {}},
        {QStringLiteral("dir/two\u00E9.txt"), QByteArrayLiteral("22")},
        {QStringLiteral("../up"), {}},
        {QStringLiteral("a.txt"), QByteArrayLiteral("abc")},
    };
    const QByteArray zip = archiveOf(entries);
    const std::vector<ReadEntry> read = readBack(zip);
    ASSERT_EQ(read.size(), entries.size());
    QDateTime firstOf1980(QDate(1980, 1, 1), QTime(0, 0));
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry &entry = entries[i];
        SCOPED_TRACE(entry.name.toStdString());
        const bool directory = entry.name.endsWith(u'/');
        EXPECT_EQ(read[i].name, entry.name.toUtf8());
        EXPECT_EQ(read[i].data, entry.data);
        EXPECT_EQ(read[i].method, ZIP_CM_STORE);
        EXPECT_EQ(read[i].crc, ZipStoredWriter::crc32(entry.data));
        EXPECT_EQ(read[i].system, ZIP_OPSYS_UNIX);
        // In octal, 040000 marks a directory and 0100000 a regular file. The rest are the
        // permissions, 755 and 644.
        EXPECT_EQ(read[i].attributes >> 16, directory ? 040755u : 0100644u);
        // Dated the first moment ZIP can tell, read in this machine's zone, not the moment of writing.
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(read[i].modified), firstOf1980);
        // Stored: the bytes stand in the archive as they are (the first file must, for a DOCX).
        if (!entry.data.isEmpty()) {
            // Searching for name and data as one run also shows that nothing stands between them
            // in the local header.
            EXPECT_TRUE(zip.contains(entry.name.toUtf8() + entry.data));
        }
    }
    EXPECT_EQ(read32(zip, 0), 0x04034B50u);
    // The fixed part of a local header is 30 bytes. The name's 8 bytes and the data's 13 follow
    // it.
    EXPECT_EQ(zip.mid(30, 8 + 13), QByteArrayLiteral("mimetypeapplication/x"));
    // Equal input, equal bytes, whenever and wherever written.
    EXPECT_EQ(ZipStoredWriter::archive(entries), zip);
}

TEST(StoredZipWriter, RefusesInputOutsideTheClassicFormatOrTwoEntriesOfOneName)
{
    // The name's length is a 16-bit field, so 65535 bytes is the longest that fits. Each n is one
    // byte in UTF-8.
    EXPECT_FALSE(ZipStoredWriter::archive({{QString(65536, u'n'), {}}}).has_value());
    EXPECT_TRUE(ZipStoredWriter::archive({{QString(65535, u'n'), {}}}).has_value());
    // Half of a surrogate pair has no UTF-8 form.
    EXPECT_FALSE(ZipStoredWriter::archive({{QString(QChar(0xD800)) + QStringLiteral("x"), {}}}).has_value());
    EXPECT_FALSE(ZipStoredWriter::archive({{QStringLiteral("one"), "1"}, {QStringLiteral("one"), "again"}}).has_value());

    std::vector<ZipEntry> many;
    for (int i = 0; i < 65535; ++i)
        many.push_back(ZipEntry{QString::number(i), {}});
    EXPECT_TRUE(ZipStoredWriter::archive(many).has_value());
    // The names so far are "0" to "65534", so "e" is new and only the count, now 65536, can cause
    // the refusal.
    many.push_back({QStringLiteral("e"), {}});
    EXPECT_FALSE(ZipStoredWriter::archive(many).has_value());
}
