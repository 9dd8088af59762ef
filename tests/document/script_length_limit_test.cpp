// How long a script Tolvex takes in: a script of thousands of pages more than any screenplay is
// refused before a window is made for it, from every format and from a document package.
#include "core/highland_exporter.h"
#include "document/fdx_importer.h"
#include "document/file_limits.h"
#include "document/fountain_importer.h"
#include "document/highland_importer.h"
#include "document/tolvex_document.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tolvex;

namespace {

/// A script of scenes of ordinary lines, at least `characters` long.
QByteArray longScript(qsizetype characters)
{
    const QByteArray scene = "INT. HOUSE - DAY\n\nAnna crosses the room and opens the window.\n\nANNA\nMorning.\n\n";
    QByteArray out;
    out.reserve(characters + scene.size());
    while (out.size() < characters)
        out += scene;
    return out;
}

QByteArray fdxOf(const QByteArray &fountain)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\">\n<Content>\n";
    for (const QByteArray &line : fountain.split('\n')) {
        if (!line.isEmpty())
            out += "<Paragraph Type=\"Action\"><Text>" + line + "</Text></Paragraph>\n";
    }
    return out + "</Content>\n</FinalDraft>\n";
}

} // namespace

TEST(ScriptLengthLimit, AScriptOfThousandsOfPagesIsRefusedFromEveryFormatWithTheLimit)
{
    // Regression: a 13 MB script took a minute and a gigabyte to open, a 64 MB one several
    // minutes and gigabytes, with every window frozen meanwhile.
    const QByteArray tooLong = longScript(FileLimits::maximumScriptLength + 1);
    const struct
    {
        const char *name;
        std::function<void()> import;
    } cases[] = {
        {"Long.fountain", [&] { (void)FountainImporter::importFile(FileNode::file(tooLong, QStringLiteral("Long.fountain"))); }},
        {"Long.fdx", [&] { (void)FDXImporter::importFile(FileNode::file(fdxOf(tooLong), QStringLiteral("Long.fdx"))); }},
        {"Long.highland",
         [&] {
             const std::optional<QByteArray> zip = HighlandExporter::exportText(tooLong, QStringLiteral("Long"));
             ASSERT_TRUE(zip);
             (void)HighlandImporter::importFile(FileNode::file(*zip, QStringLiteral("Long.highland")));
         }},
    };
    for (const auto &c : cases) {
        try {
            c.import();
            ADD_FAILURE() << c.name << ": imported";
        } catch (const FileLimitError &error) {
            const QString message = error.message();
            EXPECT_TRUE(message.startsWith(QStringLiteral("\u201c%1\u201d holds ").arg(QString::fromLatin1(c.name))))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("up to 4,000,000 characters (about 3,500 pages)")))
                << message.toStdString();
        }
    }

    // At the limit itself the script is taken.
    const QByteArray longest = longScript(FileLimits::maximumScriptLength).left(FileLimits::maximumScriptLength);
    EXPECT_EQ(FountainImporter::importFile(FileNode::file(longest)).scriptBody.size(), FileLimits::maximumScriptLength);
}

TEST(ScriptLengthLimit, ScriptBytesThatMustHoldTooManyCharactersAreRefusedUndecoded)
{
    // Regression: a Highland file of 760 KB unpacked to a script of 250 MB, which was decoded into
    // half a gigabyte of text before its length was looked at.
    const QByteArray tooMany = longScript(3 * qint64(FileLimits::maximumScriptLength) + 1);
    const std::optional<QByteArray> highland = HighlandExporter::exportText(tooMany, QStringLiteral("Long"));
    ASSERT_TRUE(highland);
    const struct
    {
        const char *name;
        FileNode node;
        ImportPayload (*import)(const FileNode &);
    } cases[] = {
        {"Long.fountain", FileNode::file(tooMany, QStringLiteral("Long.fountain")), &FountainImporter::importFile},
        {"Long.highland", FileNode::file(*highland, QStringLiteral("Long.highland")), &HighlandImporter::importFile},
    };
    for (const auto &c : cases) {
        try {
            (void)c.import(c.node);
            ADD_FAILURE() << c.name << ": imported";
        } catch (const FileLimitError &error) {
            EXPECT_TRUE(error.message().startsWith(
                QStringLiteral("The script of \u201c%1\u201d is 11.4 MB").arg(QString::fromLatin1(c.name))))
                << error.message().toStdString();
        }
    }
}

TEST(ScriptLengthLimit, ADocumentGrownPastTheImportLimitOpensAndOnlyAnAbsurdOneIsRefused)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Saga.qndl"));
    // Grown in the editor past what an import takes, and saved: it opens again.
    const QString grown = QString::fromLatin1(longScript(FileLimits::maximumScriptLength + 1));
    TolvexDocument::fromText(grown).save(path);
    EXPECT_EQ(TolvexDocument::open(path).text.size(), grown.size());

    TolvexDocument::fromText(QString::fromLatin1(longScript(FileLimits::maximumDocumentScriptLength + 1))).save(path);
    try {
        (void)TolvexDocument::open(path);
        FAIL() << "a script past the document limit opened";
    } catch (const FileLimitError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("\u201cSaga.qndl\u201d holds "))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("8,000,000 characters"))) << error.message().toStdString();
    }
}

TEST(ScriptLengthLimit, ADocumentWhoseScriptFileIsTooLargeIsRefusedBeforeItIsRead)
{
    // The package is far under its own size limit; its script file alone is too large to hold
    // few enough characters. Sparse, it costs no disk, and reading it would cost 100 MB.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Sparse.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. HOUSE - DAY\n")).save(path);
    QFile text(path + QStringLiteral("/Document.textbundle/text.md"));
    ASSERT_TRUE(text.open(QIODevice::ReadWrite));
    ASSERT_TRUE(text.resize(3 * qint64(FileLimits::maximumDocumentScriptLength) + 1));
    text.close();
    try {
        (void)TolvexDocument::open(path);
        FAIL() << "an oversized script file was read";
    } catch (const FileLimitError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The script of \u201cSparse.qndl\u201d is 22.9 MB")))
            << error.message().toStdString();
    }
}
