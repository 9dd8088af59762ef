// The stored ZIP writer: exact record layout, offsets, attributes, determinism and format bounds.
#include "core/stored_zip_writer.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

quint32 read16(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

quint32 read32(const QByteArray &b, qsizetype at)
{
    return read16(b, at) | read16(b, at + 2) << 16;
}

QByteArray archiveOf(const std::vector<ZipEntry> &entries)
{
    const auto bytes = ZipStoredWriter::archive(entries);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
}

} // namespace

TEST(StoredZipWriter, EmptyListIsTheBareEndRecord)
{
    const QByteArray zip = archiveOf({});
    ASSERT_EQ(zip.size(), 22);
    EXPECT_EQ(read32(zip, 0), 0x06054B50u);
    EXPECT_EQ(zip.mid(4), QByteArray(18, '\0'));
}

TEST(StoredZipWriter, OneEntryHasTheExactLayout)
{
    const QByteArray zip = archiveOf({{QStringLiteral("a.txt"), QByteArrayLiteral("abc")}});
    ASSERT_EQ(zip.size(), 111);
    const quint32 crcOfAbc = 0x352441C2;

    // Local record: 30 + 5 + 3 bytes.
    EXPECT_EQ(read32(zip, 0), 0x04034B50u);
    EXPECT_EQ(read16(zip, 4), 20u);
    EXPECT_EQ(read16(zip, 6), 0u);
    EXPECT_EQ(read16(zip, 8), 0u);
    EXPECT_EQ(read16(zip, 10), 0u);
    EXPECT_EQ(read16(zip, 12), 0x0021u);
    EXPECT_EQ(read32(zip, 14), crcOfAbc);
    EXPECT_EQ(read32(zip, 18), 3u);
    EXPECT_EQ(read32(zip, 22), 3u);
    EXPECT_EQ(read16(zip, 26), 5u);
    EXPECT_EQ(read16(zip, 28), 0u);
    EXPECT_EQ(zip.mid(30, 8), QByteArrayLiteral("a.txtabc"));

    // Central directory at 38: 46 + 5 bytes.
    EXPECT_EQ(read32(zip, 38), 0x02014B50u);
    EXPECT_EQ(read16(zip, 42), 0x0314u);
    EXPECT_EQ(read16(zip, 44), 20u);
    EXPECT_EQ(read16(zip, 52), 0x0021u);
    EXPECT_EQ(read32(zip, 54), crcOfAbc);
    EXPECT_EQ(read32(zip, 58), 3u);
    EXPECT_EQ(read32(zip, 62), 3u);
    EXPECT_EQ(read16(zip, 66), 5u);
    EXPECT_EQ(read32(zip, 38 + 38), 0x81A40000u);
    EXPECT_EQ(read32(zip, 38 + 42), 0u);
    EXPECT_EQ(zip.mid(38 + 46, 5), QByteArrayLiteral("a.txt"));

    // End record at 89.
    EXPECT_EQ(read32(zip, 89), 0x06054B50u);
    EXPECT_EQ(read16(zip, 89 + 8), 1u);
    EXPECT_EQ(read16(zip, 89 + 10), 1u);
    EXPECT_EQ(read32(zip, 89 + 12), 51u);
    EXPECT_EQ(read32(zip, 89 + 16), 38u);
    EXPECT_EQ(read16(zip, 89 + 20), 0u);
}

TEST(StoredZipWriter, DirectoryAndFileEntriesDifferOnlyInAttributes)
{
    const QByteArray zip = archiveOf({{QStringLiteral("assets/"), {}}, {QStringLiteral("assets"), {}}});
    const qsizetype directoryStart = read32(zip, zip.size() - 22 + 16);
    const qsizetype second = directoryStart + 46 + 7;
    EXPECT_EQ(read32(zip, directoryStart + 16), 0u);   // CRC of nothing
    EXPECT_EQ(read32(zip, directoryStart + 20), 0u);
    EXPECT_EQ(read32(zip, directoryStart + 24), 0u);
    EXPECT_EQ(read32(zip, directoryStart + 38), 0x41ED0010u);
    EXPECT_EQ(read32(zip, second + 38), 0x81A40000u);
}

TEST(StoredZipWriter, CentralDirectoryFollowsInputOrderWithOffsetsAndDuplicates)
{
    const std::vector<ZipEntry> entries = {
        {QStringLiteral("one"), QByteArrayLiteral("1111")},
        {QStringLiteral("dir/two\u00E9"), QByteArrayLiteral("22")},
        {QStringLiteral("one"), QByteArrayLiteral("again")},
        {QStringLiteral("../up"), {}},
    };
    const QByteArray zip = archiveOf(entries);
    qsizetype at = read32(zip, zip.size() - 22 + 16);
    EXPECT_EQ(read16(zip, zip.size() - 22 + 10), entries.size());
    qint64 expectedOffset = 0;
    for (const ZipEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        ASSERT_EQ(read32(zip, at), 0x02014B50u);
        ASSERT_EQ(read16(zip, at + 28), quint32(name.size()));
        EXPECT_EQ(zip.mid(at + 46, name.size()), name);
        EXPECT_EQ(read32(zip, at + 42), quint32(expectedOffset));
        EXPECT_EQ(read32(zip, at + 16), ZipStoredWriter::crc32(entry.data));
        EXPECT_EQ(zip.mid(expectedOffset + 30 + name.size(), entry.data.size()), entry.data);
        expectedOffset += 30 + name.size() + entry.data.size();
        at += 46 + name.size();
    }
    EXPECT_EQ(read32(zip, zip.size() - 22 + 16), quint32(expectedOffset));
    EXPECT_EQ(read32(zip, zip.size() - 22 + 12), quint32(at - expectedOffset));
    EXPECT_EQ(ZipStoredWriter::archive(entries), ZipStoredWriter::archive(entries));
}

TEST(StoredZipWriter, RefusesInputOutsideTheClassicFormat)
{
    EXPECT_FALSE(ZipStoredWriter::archive({{QString(65536, u'n'), {}}}).has_value());
    EXPECT_TRUE(ZipStoredWriter::archive({{QString(65535, u'n'), {}}}).has_value());
    EXPECT_FALSE(ZipStoredWriter::archive({{QString(QChar(0xD800)) + QStringLiteral("x"), {}}}).has_value());

    std::vector<ZipEntry> many(65535, ZipEntry{QStringLiteral("e"), {}});
    EXPECT_TRUE(ZipStoredWriter::archive(many).has_value());
    many.push_back({QStringLiteral("e"), {}});
    EXPECT_FALSE(ZipStoredWriter::archive(many).has_value());
}
