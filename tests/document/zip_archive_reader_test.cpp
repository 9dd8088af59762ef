// The ZIP reader: both ways of finding entries, DEFLATE, and the defences against hostile archives.
#include "document/zip_archive_reader.h"

#include "core/stored_zip_writer.h"
#include "document/file_node.h"
#include "zip_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;
namespace zf = tolvex::zipfixture;

namespace {

ZipEntryTable table(std::initializer_list<std::pair<const char *, QByteArray>> entries)
{
    ZipEntryTable result;
    for (const auto &[name, data] : entries)
        result.insert(QString::fromUtf8(name), data);
    return result;
}

} // namespace

TEST(ZipArchiveReader, ReadsWhatTheStoredWriterWrites)
{
    const auto zip = ZipStoredWriter::archive({{QStringLiteral("B.textbundle/"), {}},
                                               {QStringLiteral("B.textbundle/text.md"), "INT. X"},
                                               {QStringLiteral("B.textbundle/caf\u00E9.txt"), QByteArray("\xFF\x00", 2)},
                                               {QStringLiteral("B.textbundle/empty"), {}}});
    ASSERT_TRUE(zip);
    EXPECT_EQ(ZipArchiveReader::readEntries(*zip),
              table({{"B.textbundle/text.md", "INT. X"},
                     {"B.textbundle/caf\xC3\xA9.txt", QByteArray("\xFF\x00", 2)},
                     {"B.textbundle/empty", {}}}));
}

TEST(ZipArchiveReader, InflatesDeflatedEntries)
{
    const QByteArray script = QByteArray("INT. HOUSE - DAY\n\nJOHN\nHello.\n").repeated(200);
    const QByteArray zip = zf::archive({zf::deflated("text.md", script), zf::stored("info.json", "{}")},
                                       "a trailing archive comment");
    EXPECT_EQ(ZipArchiveReader::readEntries(zip), table({{"text.md", script}, {"info.json", "{}"}}));
}

TEST(ZipArchiveReader, FallsBackToLocalHeadersWhenTheDirectoryIsGone)
{
    const std::vector<zf::Record> records = {zf::stored("a.txt", "alpha"), zf::deflated("b.txt", "beta beta beta")};
    const auto expected = table({{"a.txt", "alpha"}, {"b.txt", "beta beta beta"}});

    EXPECT_FALSE(ZipArchiveReader::readCentralDirectory(zf::localsOnly(records)).has_value());
    EXPECT_EQ(ZipArchiveReader::readEntries(zf::localsOnly(records)), expected);

    // A directory whose offset points nowhere is no directory, so the scan takes over too.
    QByteArray locals = zf::localsOnly(records);
    QByteArray badEnd = locals + zf::endRecord(2, 0, 0x7FFFFFF0);
    EXPECT_FALSE(ZipArchiveReader::readCentralDirectory(badEnd).has_value());
    EXPECT_EQ(ZipArchiveReader::readEntries(badEnd), expected);

    // A damaged local record ends the scan; what came before it is kept.
    QByteArray damaged = locals;
    damaged.append(QByteArray("PK\x03\x04", 4) + QByteArray(10, '\0'));
    EXPECT_EQ(ZipArchiveReader::scanLocalHeaders(damaged), expected);
}

TEST(ZipArchiveReader, DamagedDirectoryRecordFallsBackToTheLocalRecords)
{
    // The directory cannot be trusted past a damaged record; the local records still hold every
    // entry, and a damaged Highland file gives back all of them.
    QByteArray zip = zf::archive({zf::stored("one", "1"), zf::stored("two", "2"), zf::stored("three", "3")});
    const qsizetype directory = zip.indexOf(QByteArray("PK\x01\x02", 4));
    const qsizetype second = zip.indexOf(QByteArray("PK\x01\x02", 4), directory + 4);
    zip[second] = 'X';
    EXPECT_EQ(ZipArchiveReader::readEntries(zip), table({{"one", "1"}, {"two", "2"}, {"three", "3"}}));
}

TEST(ZipArchiveReader, LeavesOutEntriesItCannotOrMustNotRead)
{
    zf::Record unknownMethod = zf::stored("bzip.txt", "data");
    unknownMethod.method = 12;
    zf::Record corrupt = zf::deflated("corrupt.txt", QByteArray(1000, 'x'));
    corrupt.payload[0] = char(0xFF);   // reserved block type
    zf::Record truncated = zf::deflated("truncated.txt", QByteArray("some text that compresses").repeated(50));
    truncated.payload.chop(truncated.payload.size() / 2);
    zf::Record emptyDeclared = zf::deflated("zero.txt", "abc");
    emptyDeclared.uncompressedSize = 0;
    emptyDeclared.crc = 0;   // consistent with the empty file it declares
    zf::Record overLimit = zf::deflated("bomb.txt", "abc");
    overLimit.uncompressedSize = quint32(overLimit.payload.size() * 1100 + 65537);

    const std::vector<zf::Record> records = {
        unknownMethod, corrupt, truncated, emptyDeclared, overLimit,
        zf::stored("../outside.txt", "x"), zf::stored("/etc/passwd", "x"),
        zf::stored("dir\\win.txt", "x"), zf::stored("a/../../b.txt", "x"),
        zf::stored("./dot.txt", "x"), zf::stored(QByteArray("nul\0.txt", 8), "x"),
        zf::stored("dir/", {}), zf::stored("kept.txt", "ok"),
    };
    // A NUL inside a name reads as a space, as libzip reads it: the name stays one file's name.
    const auto expected = table({{"zero.txt", {}}, {"kept.txt", "ok"}, {"nul .txt", "x"}});
    EXPECT_EQ(ZipArchiveReader::readEntries(zf::archive(records)), expected);
    EXPECT_EQ(ZipArchiveReader::scanLocalHeaders(zf::localsOnly(records)), expected);
}

TEST(ZipArchiveReader, SymbolicLinksAreNoEntries)
{
    zf::Record link = zf::stored("text.md", "../../../home/ann/.ssh/id_rsa");
    link.unixMode = 0120777;
    const auto read = ZipArchiveReader::readEntries(zf::archive({link, zf::stored("info.json", "{}")}));
    EXPECT_EQ(read, table({{"info.json", "{}"}}));
}

TEST(ZipArchiveReader, ArchiveOfOnlyLinksDoesNotFallBackToTheirLocalRecords)
{
    // Regression: with every entry a link the directory gave an empty table, the local-header
    // scan took over, and it cannot see the link bit, so the link's target path became the text.
    zf::Record script = zf::stored("B.textbundle/text.md", "/home/ann/Scripts/secret.fountain");
    script.unixMode = 0120777;
    zf::Record manifest = zf::stored("B.textbundle/info.json", "/etc/hostname");
    manifest.unixMode = 0120777;
    EXPECT_EQ(ZipArchiveReader::readEntries(zf::archive({script, manifest})), ZipEntryTable());
}

TEST(ZipArchiveReader, EntriesThatCannotBeReadAreLeftOutAndNamed)
{
    // Regression: the CRC was never checked, so a flipped byte read as text.
    const QByteArray text = QByteArray("INT. HOUSE - DAY\n\nJOHN\nHello.\n").repeated(20);
    zf::Record flipped = zf::stored("flipped.md", text);
    flipped.crc = zf::crcOf(flipped);
    flipped.payload[5] = 'X';   // the recorded CRC stays that of the original bytes
    zf::Record wrongCrc = zf::deflated("wrong.md", text);
    wrongCrc.crc = 0xDEADBEEF;
    // Data that does not inflate, and an entry larger than what is left of the budget, are there
    // but unreadable too; an entry of a method this reader does not know is merely not read.
    const zf::Record corrupt{"corrupt.md", "\xFF\xFF\xFF\xFF", 8, 100, 0, 0};
    const zf::Record overBudget{"over.md", QByteArray(1000, 'o'), 0, 1000, 0, std::nullopt};
    const zf::Record otherMethod{"other.md", "INT. A", 12, 6, 0, std::nullopt};
    const std::vector<zf::Record> records = {flipped, wrongCrc, zf::deflated("good.md", text),
                                             zf::stored("empty.txt", {}), corrupt, otherMethod, overBudget};
    const auto expected = table({{"good.md", text}, {"empty.txt", {}}});
    const qint64 budget = 3 * text.size() + 500;   // the records before "over.md" leave it 400 bytes

    QStringList damaged;
    EXPECT_EQ(ZipArchiveReader::readEntries(zf::archive(records), budget, &damaged), expected);
    EXPECT_EQ(damaged, QStringList({"flipped.md", "wrong.md", "corrupt.md", "over.md"}));

    damaged.clear();
    EXPECT_EQ(ZipArchiveReader::scanLocalHeaders(zf::localsOnly(records), budget, &damaged), expected);
    EXPECT_EQ(damaged, QStringList({"flipped.md", "wrong.md", "corrupt.md", "over.md"}));
}

TEST(ZipArchiveReader, SafeEntryNames)
{
    const struct { const char16_t *name; bool safe; } cases[] = {
        {u"text.md", true}, {u"A.textbundle/assets/a.png", true}, {u"..name", true}, {u"a..b/c", true},
        {u"..", false}, {u"../x", false}, {u"x/..", false}, {u"/abs", false}, {u"a\\b", false},
        {u"./x", false}, {u"a/./b", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZipArchiveReader::isSafeEntryName(QString::fromUtf16(c.name)), c.safe)
            << QString::fromUtf16(c.name).toStdString();
    EXPECT_FALSE(ZipArchiveReader::isSafeEntryName(QString(QChar(0)) + QStringLiteral("x")));
}

TEST(ZipArchiveReader, LaterDuplicateWinsAndBadUtf8NameBecomesEmpty)
{
    const QByteArray zip = zf::archive({zf::stored("same", "first"), zf::stored("same", "second"),
                                        zf::stored("\xC3\x28", "bad name")});
    EXPECT_EQ(ZipArchiveReader::readEntries(zip), table({{"same", "second"}, {"", "bad name"}}));
}

TEST(ZipArchiveReader, TotalDecodedSizeIsBounded)
{
    // Ten directory records share one 1,000-byte local record: decoding them all would cost ten
    // times the file. With a budget of 3,500 bytes only three are read.
    const zf::Record big = zf::stored("big", QByteArray(1000, 'b'));
    QByteArray zip = zf::localHeader(big) + big.payload;
    QByteArray directory;
    for (int i = 0; i < 10; ++i) {
        zf::Record alias = big;
        alias.name = "copy" + QByteArray::number(i);
        directory += zf::centralHeader(alias, 0);
    }
    zip += directory + zf::endRecord(10, quint32(directory.size()), quint32(zip.size()));
    EXPECT_EQ(ZipArchiveReader::readEntries(zip, 3500).size(), 3);

    // A deflate bomb is charged at its declared size before it is inflated.
    const QByteArray zeros(2'000'000, '\0');
    const QByteArray bombs = zf::archive({zf::deflated("b1", zeros), zf::deflated("b2", zeros),
                                          zf::stored("small", "s")});
    ASSERT_LT(bombs.size(), 20'000);
    const auto bounded = ZipArchiveReader::readEntries(bombs, 3'000'000);
    EXPECT_EQ(bounded.keys(), QStringList({"b1", "small"}));
    EXPECT_EQ(bounded.value("b1"), zeros);
}

TEST(ZipArchiveReader, AnArchiveIsUnpackedOnlyAsFarAsItIsAsked)
{
    // A budget for one entry: what is not asked for neither costs it nor is read.
    const QByteArray text = QByteArray("INT. HOUSE - DAY\n").repeated(50);
    const zf::Record bomb{"bomb", zf::deflateRaw(QByteArray(4096, '\0')), 8, 600u * 1024 * 1024, 0, std::nullopt};
    zf::Record broken = zf::stored("broken", text);
    broken.crc = 0xDEADBEEF;
    const std::vector<zf::Record> records = {zf::stored("first", text), broken, bomb, zf::deflated("B/second", text)};
    for (const QByteArray &bytes : {zf::archive(records), zf::localsOnly(records)}) {
        ZipArchive archive(bytes, text.size());
        EXPECT_EQ(archive.names(), QStringList({"B/second", "bomb", "broken", "first"}));
        EXPECT_EQ(archive.declaredSize(QStringLiteral("B/second")), text.size());
        EXPECT_EQ(archive.declaredSize(QStringLiteral("bomb")), std::nullopt);   // more than its bytes can give
        EXPECT_EQ(archive.declaredSize(QStringLiteral("missing")), std::nullopt);
        EXPECT_EQ(archive.read(QStringLiteral("B/second")), text);
        EXPECT_EQ(archive.read(QStringLiteral("first")), std::nullopt);   // the budget is spent
        EXPECT_EQ(archive.bytes(), bytes);
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("a.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(zf::archive(records));
    file.close();
    ZipArchive onDisk = ZipArchive::openFile(path);
    EXPECT_EQ(onDisk.read(QStringLiteral("broken")), std::nullopt);
    EXPECT_EQ(onDisk.read(QStringLiteral("first")), text);
    EXPECT_EQ(onDisk.bytes(), zf::archive(records));
    EXPECT_THROW((void)ZipArchive::openFile(folder.filePath(QStringLiteral("missing.zip"))), FileError);
}

TEST(ZipArchiveReader, InputThatIsNoArchive)
{
    EXPECT_FALSE(ZipArchiveReader::readCentralDirectory(QByteArray("short")).has_value());
    EXPECT_TRUE(ZipArchiveReader::readEntries(QByteArray()).isEmpty());
    EXPECT_TRUE(ZipArchiveReader::readEntries(QByteArray(5000, '\x7F')).isEmpty());
    EXPECT_TRUE(ZipArchiveReader::readEntries(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\xFF')).isEmpty());
}

TEST(ZipArchiveReader, InflateRawLimits)
{
    const QByteArray data = QByteArray("abcdefgh").repeated(100);
    const QByteArray packed = zf::deflateRaw(data);
    EXPECT_EQ(ZipArchiveReader::inflateRaw(packed, data.size()), data);
    EXPECT_EQ(ZipArchiveReader::inflateRaw(packed, 10), data.left(10));   // excess dropped
    EXPECT_EQ(ZipArchiveReader::inflateRaw(packed, 0), QByteArray());
    EXPECT_EQ(ZipArchiveReader::inflateRaw(QByteArray(), 5), std::nullopt);
    EXPECT_EQ(ZipArchiveReader::inflateRaw(packed, packed.size() * 1100 + 65537), std::nullopt);
}
