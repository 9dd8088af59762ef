// Source links: the content hash, finding the source again, and the stored form.
#include "document/source_link.h"

#include "core/decoding_error.h"
#include "core/json_coding.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tolvex;

namespace {

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

} // namespace

TEST(SourceLink, ContentHashIsSha256OfUtf8InLowerCaseHex)
{
    struct Case { QString text; const char *hash; };
    const Case cases[] = {
        {QString(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {QStringLiteral("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // U+00E9 hashes its two UTF-8 bytes, not a UTF-16 or Latin-1 form.
        {QStringLiteral("\u00e9"), "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString hash = SourceLink::contentHash(c.text);
        EXPECT_EQ(hash.size(), 64);
        EXPECT_EQ(hash, QString::fromLatin1(c.hash));
    }
    EXPECT_NE(SourceLink::contentHash(QStringLiteral("A\nB")), SourceLink::contentHash(QStringLiteral("A\r\nB")));
    EXPECT_NE(SourceLink::contentHash(QStringLiteral("A")), SourceLink::contentHash(QStringLiteral("A ")));
}

TEST(SourceLink, MadeLinkFindsItsFileAlsoAfterARename)
{
    QTemporaryDir scratch;
    const QString original = writeFile(scratch.filePath(QStringLiteral("Draft.highland")), "zip");
    const auto link = SourceLink::make(QUrl::fromLocalFile(original), SourceLink::highlandFormat(),
                                       QStringLiteral("INT. HOUSE - DAY"));
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->format, QStringLiteral("highland"));
    EXPECT_EQ(link->originalFilename, QStringLiteral("Draft.highland"));
    EXPECT_EQ(link->lastSyncedContentHash, SourceLink::contentHash(QStringLiteral("INT. HOUSE - DAY")));
    EXPECT_EQ(link->resolveURL(), QUrl::fromLocalFile(original));

    const QString renamed = scratch.filePath(QStringLiteral("Draft (final).highland"));
    ASSERT_TRUE(QFile::rename(original, renamed));
    writeFile(scratch.filePath(QStringLiteral("Unrelated.highland")), "other");
    EXPECT_EQ(link->resolveURL(), QUrl::fromLocalFile(renamed));

    ASSERT_TRUE(QFile::remove(renamed));
    EXPECT_EQ(link->resolveURL(), std::nullopt);
}

TEST(SourceLink, ReplacedFileAtTheStoredPathIsStillTheSource)
{
    // Editors often save by writing a new file over the old name: the inode changes, the path holds.
    QTemporaryDir scratch;
    const QString path = writeFile(scratch.filePath(QStringLiteral("Script.fdx")), "<one/>");
    const auto link = SourceLink::make(QUrl::fromLocalFile(path), SourceLink::fdxFormat(), QString());
    ASSERT_TRUE(link.has_value());
    ASSERT_TRUE(QFile::remove(path));
    writeFile(path, "<two/>");

    EXPECT_EQ(link->resolveURL(), QUrl::fromLocalFile(path));
}

TEST(SourceLink, NoLinkForAMissingFileAndNoLocationForAForeignBookmark)
{
    QTemporaryDir scratch;
    EXPECT_EQ(SourceLink::make(QUrl::fromLocalFile(scratch.filePath(QStringLiteral("gone.fdx"))),
                               SourceLink::fdxFormat(), QString()),
              std::nullopt);
    EXPECT_EQ(SourceLink::make(QUrl(QStringLiteral("https://example.com/a.fdx")), SourceLink::fdxFormat(), QString()),
              std::nullopt);

    const SourceLink foreign{SourceLink::fdxFormat(), QStringLiteral("a.fdx"), QByteArray("book\0mark", 9),
                             QString()};
    EXPECT_EQ(foreign.resolveURL(), std::nullopt);
}

TEST(SourceLink, JsonRoundTripAndStrictDecoding)
{
    const SourceLink link{SourceLink::highlandFormat(), QStringLiteral("Draft.highland"),
                          QByteArray("\x00\x01\xfe\xff", 4), SourceLink::contentHash(QStringLiteral("x"))};
    const QJsonObject json = link.toJson();
    EXPECT_EQ(SourceLink::fromJson(json), link);
    EXPECT_EQ(SourceLink::fromJson(json::parseObject(json::encode(json))), link);

    struct Case { const char *name; QJsonObject object; };
    QJsonObject missingHash = json;
    missingHash.remove(QStringLiteral("lastSyncedContentHash"));
    QJsonObject badBase64 = json;
    badBase64.insert(QStringLiteral("bookmark"), QStringLiteral("not base64!"));
    QJsonObject numberName = json;
    numberName.insert(QStringLiteral("originalFilename"), 7);
    QJsonObject nullFormat = json;
    nullFormat.insert(QStringLiteral("format"), QJsonValue::Null);
    const Case cases[] = {{"missing hash", missingHash}, {"bad base64", badBase64},
                          {"number file name", numberName}, {"null format", nullFormat}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW((void)SourceLink::fromJson(c.object), DecodingError);
    }
}
