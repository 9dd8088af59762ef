// Highland export: the bundle's folder name, the nine entries and their fixed contents.
#include "core/highland_exporter.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Takes the low byte first, as ZIP headers store numbers: 9E 03 gives 926. The quint8 casts matter
// because char may be signed, and a byte from 0x80 up would then widen with its high bits set.
quint32 read16(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

quint32 read32(const QByteArray &b, qsizetype at)
{
    return read16(b, at) | read16(b, at + 2) << 16;
}

struct CentralEntry
{
    QString name;
    quint32 size = 0;
    quint32 crc = 0;
};

std::vector<CentralEntry> centralEntries(const QByteArray &zip)
{
    std::vector<CentralEntry> entries;
    // The end record is 22 bytes long and closes the file only when the archive carries no comment
    // of its own.
    const qsizetype end = zip.size() - 22;
    qsizetype at = read32(zip, end + 16);
    for (quint32 i = 0; i < read16(zip, end + 10); ++i) {
        const quint32 nameLength = read16(zip, at + 28);
        entries.push_back({QString::fromUtf8(zip.mid(at + 46, nameLength)), read32(zip, at + 24),
                           read32(zip, at + 16)});
        // A directory header has 46 fixed bytes and then the name. Extra fields and entry comments
        // are not stepped over, so the walk needs entries that have neither.
        at += 46 + nameLength;
    }
    return entries;
}

} // namespace

TEST(HighlandExporter, RootNameFromTitle)
{
    // Slashes and colons become hyphens. White space, Unicode kinds included, is cut from both
    // ends but kept inside, and a title with nothing left becomes Untitled.
    const struct { const char16_t *title; const char16_t *root; } cases[] = {
        {u"Act 1/2: Rewrite", u"Act 1-2- Rewrite.textbundle/"},
        {u"", u"Untitled.textbundle/"},
        {u"   ", u"Untitled.textbundle/"},
        {u"\n", u"Untitled.textbundle/"},
        {u"  My Script\t", u"My Script.textbundle/"},
        {u"\u2028\u00A0Draft\u3000\r", u"Draft.textbundle/"},
        {u"a\u00A0b", u"a\u00A0b.textbundle/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HighlandExporter::rootName(QString::fromUtf16(c.title)), QString::fromUtf16(c.root))
            << QString::fromUtf16(c.title).toStdString();
}

TEST(HighlandExporter, EmptyScriptGivesTheNineEntryLayout)
{
    const auto zip = HighlandExporter::exportText({}, QStringLiteral("T"));
    ASSERT_TRUE(zip);
    // With data stored as it is, the sizes add up by hand. The nine names take 199 bytes, so the
    // local part is 9 * 30 + 199 + 300 + 157 = 926, the directory is 9 * 46 + 199 = 613, and the
    // end record adds 22, giving 1561.
    EXPECT_EQ(zip->size(), 1561);
    EXPECT_EQ(read32(*zip, zip->size() - 22 + 16), 926u);
    EXPECT_EQ(read32(*zip, zip->size() - 22 + 12), 613u);

    const auto entries = centralEntries(*zip);
    const QStringList expected = {"T.textbundle/", "T.textbundle/info.json",
                                  "T.textbundle/navigatorFilters.json", "T.textbundle/text.md",
                                  "T.textbundle/scratchpad.txt", "T.textbundle/assets/",
                                  "T.textbundle/resources/", "T.textbundle/revisions/",
                                  "T.textbundle/bin/"};
    ASSERT_EQ(entries.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(entries[i].name, expected[i]);
    EXPECT_EQ(entries[1].size, 300u);
    EXPECT_EQ(entries[2].size, 157u);
    EXPECT_EQ(entries[3].size, 0u);
    EXPECT_EQ(entries[3].crc, 0u);
}

TEST(HighlandExporter, ScriptBytesAreStoredUnchangedAndOutputIsDeterministic)
{
    const QByteArray script = QByteArrayLiteral("Title: X\n\nINT. ROOM - DAY\n\nJOS\xC3\x89\nHola.\r\n");
    const auto zip = HighlandExporter::exportText(script, QStringLiteral("Long Title"));
    ASSERT_TRUE(zip);
    // The script can be found as plain bytes only because its entry is stored uncompressed.
    EXPECT_TRUE(zip->contains(script));
    EXPECT_EQ(centralEntries(*zip)[1].size, 300u);
    EXPECT_EQ(centralEntries(*zip)[2].size, 157u);
    // Equal bytes from two calls mean that nothing in the bundle may depend on the clock or a
    // random value.
    EXPECT_EQ(HighlandExporter::exportText(script, QStringLiteral("Long Title")), zip);
}

TEST(HighlandExporter, SettingsFilesAreValidJson)
{
    QJsonParseError error;
    const auto manifest = QJsonDocument::fromJson(HighlandExporter::manifest(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(manifest.value("type").toString(), QStringLiteral("com.quoteunquoteapps.fountain"));
    EXPECT_EQ(manifest.value("version").toInt(), 2);
    // toInt() gives 0 for a missing key, so -1 shows that the key is really there.
    EXPECT_EQ(manifest.value("com.quoteunquoteapps.highland2").toObject().value("currentTabIndex").toInt(), -1);
    const auto filters = QJsonDocument::fromJson(HighlandExporter::navigatorFilters(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(filters.size(), 9);
}
