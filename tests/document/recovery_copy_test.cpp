// The recovery copy file: what goes in comes back, and anything damaged or forged is refused
// rather than opened.
#include "document/recovery_copy.h"

#include "document/disk_file.h"
#include "document/tolvex_document.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

#include <csignal>
#include <sys/resource.h>

using namespace tolvex;

namespace {

RecoveryCopy sampleCopy()
{
    RecoveryCopy copy;
    copy.originalPath = QStringLiteral("/home/ann/Scripts/Night Ferry.qndl");
    copy.displayName = QStringLiteral("Night Ferry");
    copy.savedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 15, 250), Qt::UTC);
    FileNode assets;
    assets.setEntry(QStringLiteral("poster.png"), FileNode::file(QByteArray("\x89PNG\0\1\2", 7)));
    assets.setEntry(QStringLiteral("empty"), FileNode::directory());
    FileNode bundle;
    bundle.setEntry(QStringLiteral("text.md"), FileNode::file("INT. FERRY - NIGHT\n\nRain, caf\xc3\xa9."));
    bundle.setEntry(QStringLiteral("assets"), assets);
    bundle.setEntry(QStringLiteral("link"), FileNode::symbolicLink(QStringLiteral("text.md")));
    copy.package.setEntry(QStringLiteral("Document.textbundle"), bundle);
    return copy;
}

/// Bytes with the CRC at the end made right again, so a forged body reaches the checks behind it.
QByteArray withFixedCrc(QByteArray bytes)
{
    bytes.chop(4);
    const quint32 crc = quint32(crc32_z(0, reinterpret_cast<const Bytef *>(bytes.constData()), size_t(bytes.size())));
    const quint32 big = qToBigEndian(crc);
    bytes.append(reinterpret_cast<const char *>(&big), 4);
    return bytes;
}

QByteArray u32(quint32 value)
{
    const quint32 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&big), 4);
}

QByteArray u64(quint64 value)
{
    const quint64 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&big), 8);
}

/// A copy built by hand from raw nodes (kind, path, data), with a valid CRC.
QByteArray forged(const std::vector<std::tuple<char, QByteArray, QByteArray>> &nodes,
                  const QByteArray &magic = "TOLVEX-RCV1\n")
{
    const QByteArray header = R"({"displayName":"X","originalPath":"","savedAt":"2026-03-01T09:30:15.000Z"})";
    QByteArray bytes = magic + u32(quint32(header.size())) + header + u32(quint32(nodes.size()));
    for (const auto &[kind, path, data] : nodes)
        bytes += QByteArray(1, kind) + u32(quint32(path.size())) + path + u64(quint64(data.size())) + data;
    return withFixedCrc(bytes + "CRC!");
}

/// The data of a reference node: identity, then the path on disk.
QByteArray reference(const QByteArray &path, quint64 size = 10)
{
    return u64(1) + u64(2) + u64(size) + u64(3) + path;
}

} // namespace

TEST(RecoveryCopy, RoundTripsHeaderAndEveryKindOfNode)
{
    const RecoveryCopy copy = sampleCopy();
    const RecoveryCopy back = RecoveryCopy::decode(copy.encode());
    EXPECT_EQ(back.originalPath, copy.originalPath);
    EXPECT_EQ(back.displayName, copy.displayName);
    EXPECT_EQ(back.savedAt, copy.savedAt);
    EXPECT_EQ(back.package, copy.package);

    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("copy.tolvex-recovery"));
    copy.writeTo(path);
    EXPECT_EQ(RecoveryCopy::readFrom(path).package, copy.package);
}

TEST(RecoveryCopy, AWholeDocumentComesBackAsItWasWritten)
{
    TolvexDocument document = TolvexDocument::fromText(QStringLiteral("Title: Harbour\n\nEXT. HARBOUR - DAWN\n\nGulls."));
    document.assetFiles[QStringLiteral("notes.md")] = FileNode::file("# Notes", QStringLiteral("notes.md"));
    RecoveryCopy copy;
    copy.displayName = QStringLiteral("Untitled");
    copy.savedAt = QDateTime::currentDateTimeUtc();
    copy.package = document.fileNode(std::nullopt);

    const TolvexDocument back =
        TolvexDocument::read(ContentType::nativeDocument(), RecoveryCopy::decode(copy.encode()).package);
    EXPECT_EQ(back.text, document.text);
    EXPECT_EQ(back.titlePage, document.titlePage);
    EXPECT_EQ(back.documentId, document.documentId);
    EXPECT_EQ(back.assetFiles.size(), 1u);
}

TEST(RecoveryCopy, DamagedOrForgedBytesAreRefused)
{
    const QByteArray good = sampleCopy().encode();
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"another kind of file", QByteArray("PK\3\4 not a recovery copy at all, just some bytes")},
        {"cut short", good.left(good.size() - 9)},
        {"only the magic", good.left(12)},
        {"one byte changed", flipped},
        {"trailing bytes", withFixedCrc(good + "xxxx")},
        {"parent folder step", forged({{'F', "../escape.md", "x"}})},
        {"absolute path", forged({{'F', "/etc/passwd", "x"}})},
        {"empty path step", forged({{'D', "a", ""}, {'F', "a//b", "x"}})},
        {"child before its folder", forged({{'F', "a/b", "x"}})},
        {"child of a file", forged({{'F', "a", "x"}, {'F', "a/b", "x"}})},
        {"same path twice", forged({{'F', "a", "x"}, {'F', "a", "y"}})},
        {"unknown kind", forged({{'Z', "a", "x"}})},
        {"folder with data", forged({{'D', "a", "x"}})},
        {"not UTF-8", forged({{'F', "caf\xe9", "x"}})},
        {"reference in a copy of the first version", forged({{'R', "a", reference("/tmp/a")}})},
        {"reference to a relative path", forged({{'R', "a", reference("tmp/a")}}, "TOLVEX-RCV2\n")},
        {"reference without a path", forged({{'R', "a", reference("")}}, "TOLVEX-RCV2\n")},
        {"reference cut short", forged({{'R', "a", reference("/tmp/a").left(20)}}, "TOLVEX-RCV2\n")},
        {"reference with a NUL", forged({{'R', "a", reference(QByteArray("/tmp/a\0b", 8))}}, "TOLVEX-RCV2\n")},
        {"reference of a negative size", forged({{'R', "a", reference("/tmp/a", ~quint64(0))}}, "TOLVEX-RCV2\n")},
        {"another version", forged({{'F', "a", "x"}}, "TOLVEX-RCV3\n")},
    };
    // The same from a file, which is read without being held whole.
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("copy.tolvex-recovery"));
    for (const Case &c : cases) {
        EXPECT_THROW((void)RecoveryCopy::decode(c.bytes), RecoveryCopyError) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        EXPECT_THROW((void)RecoveryCopy::readFrom(path), RecoveryCopyError) << c.name;
    }

    // A node count far beyond the bytes that follow is refused before anything is reserved.
    QByteArray lying = forged({{'F', "a", "x"}});
    const qsizetype countAt = 12 + 4 + qFromBigEndian<quint32>(lying.constData() + 12);
    lying.replace(countAt, 4, u32(0xFFFFFFFFu));
    EXPECT_THROW((void)RecoveryCopy::decode(withFixedCrc(lying)), RecoveryCopyError);
}

TEST(RecoveryCopy, AFileLeftOnDiskIsNamedNotCopied)
{
    // Regression: a file the document left on disk (a set-aside side file of hundreds of
    // megabytes) was read into every copy, on the interface thread, and held whole by the
    // restored document.
    QTemporaryDir scratch;
    const QString large = scratch.filePath(QStringLiteral("caf\u00e9 large.bin"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("head of the file"), 16);
        ASSERT_TRUE(file.resize(64 * 1024 * 1024));   // sparse: costs no disk
    }
    RecoveryCopy copy = sampleCopy();
    FileNode read = FileNode::readFrom(scratch.path(), [](const QString &, qint64) { return true; });
    copy.package.setEntry(QStringLiteral("kept.bin"), *read.entry(QStringLiteral("caf\u00e9 large.bin")));

    const QByteArray bytes = copy.encode();
    EXPECT_LT(bytes.size(), 4096);
    EXPECT_TRUE(bytes.startsWith("TOLVEX-RCV2\n"));
    const RecoveryCopy back = RecoveryCopy::decode(bytes);
    const FileNode *kept = back.package.entry(QStringLiteral("kept.bin"));
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(kept->isOnDisk());
    EXPECT_EQ(kept->diskFile()->path(), QFileInfo(large).absoluteFilePath());
    EXPECT_EQ(kept->size(), 64 * 1024 * 1024);
    EXPECT_TRUE(kept->readContents().startsWith("head of the file"));
    EXPECT_EQ(back.package, copy.package);

    // A copy of nothing but bytes stays in the first version, which every release reads.
    EXPECT_TRUE(sampleCopy().encode().startsWith("TOLVEX-RCV1\n"));
}

TEST(RecoveryCopy, AFailedWriteLeavesThePreviousCopyWhole)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("copy.tolvex-recovery"));
    const RecoveryCopy copy = sampleCopy();
    copy.writeTo(path);

    RecoveryCopy unstorable = copy;
    FileNode odd;
    odd.setEntry(QStringLiteral("ok"), FileNode::file("x"));
    // A name that can never be a file name on disk cannot be stored either.
    odd.setEntry(QStringLiteral(".."), FileNode::file("y"));
    unstorable.package = odd;
    EXPECT_THROW(unstorable.writeTo(path), RecoveryCopyError);
    EXPECT_EQ(RecoveryCopy::readFrom(path).package, copy.package);

    EXPECT_THROW((void)RecoveryCopy::readFrom(scratch.filePath(QStringLiteral("missing"))), FileError);
}

TEST(RecoveryCopy, AWriteCutShortByAFullDiskSaysWhy)
{
    // Regression: when the disk had room for part of the copy only, the write came up short and
    // the failure said "Unknown error", so the window could not tell the writer that the disk
    // was full. A limit on file sizes cuts the write short the same way.
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("copy.tolvex-recovery"));
    RecoveryCopy copy = sampleCopy();
    copy.package.setEntry(QStringLiteral("big"), FileNode::file(QByteArray(256 * 1024, 'x')));

    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 100 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        copy.writeTo(path);
    } catch (const FileError &error) {
        message = error.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(message.endsWith(QStringLiteral(": File too large"))) << message.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}
