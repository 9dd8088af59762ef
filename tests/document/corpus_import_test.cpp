// Real scripts from other tools: every Fountain and Final Draft file of the shared corpus imports,
// Windows line ends change nothing, and a Highland export of each script imports back unchanged.
#include "core/fountain_parser.h"
#include "core/highland_exporter.h"
#include "core/text.h"
#include "document/fdx_importer.h"
#include "document/fountain_importer.h"
#include "document/highland_importer.h"

#include "corpus.h"

#include <QFileInfo>

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace tolvex;
using testsupport::corpusBytes;

namespace {

QStringList corpusFiles(const QString &suffix)
{
    return testsupport::corpusFiles(QString(), {QStringLiteral("*.") + suffix});
}

/// Elements of a parse, flattened through dual-dialogue pairs.
std::vector<FountainElement> flattened(const std::vector<FountainElement> &elements)
{
    std::vector<FountainElement> all;
    for (const FountainElement &element : elements) {
        all.push_back(element);
        for (const auto *side : {&element.left, &element.right}) {
            if (*side)
                for (const FountainElement &inner : flattened(**side))
                    all.push_back(inner);
        }
    }
    return all;
}

/// Paragraphs of the given type anywhere in an FDX file (dual-dialogue blocks included).
qsizetype paragraphsOfType(const QByteArray &fdx, const char *type)
{
    pugi::xml_document document;
    document.load_buffer(fdx.data(), std::size_t(fdx.size()));
    const std::string query = std::string("//Paragraph[@Type='") + type + "']";
    return qsizetype(document.select_nodes(query.c_str()).size());
}

qsizetype countOf(const std::vector<FountainElement> &elements, FountainElementType type)
{
    return std::count_if(elements.begin(), elements.end(), [&](const FountainElement &e) { return e.type == type; });
}

} // namespace

TEST(CorpusImport, FountainFilesImportWhateverTheirLineEnds)
{
    const QStringList files = corpusFiles(QStringLiteral("fountain"));
    ASSERT_GE(files.size(), 20);
    for (const QString &path : files) {
        const QByteArray bytes = corpusBytes(path);
        const QString name = QFileInfo(path).fileName();
        ImportPayload payload;
        ASSERT_NO_THROW(payload = FountainImporter::importFile(FileNode::file(bytes, name))) << name.toStdString();
        EXPECT_FALSE(text::isBlank(payload.scriptBody)) << name.toStdString();
        EXPECT_GT(FountainParser::parse(payload.scriptBody).elements.size(), 0u) << name.toStdString();

        // Several files of the corpus were written on Windows: their import must equal that of the
        // same text with Unix line ends, and the other way round.
        QByteArray unix = bytes;
        unix.replace("\r\n", "\n");
        QByteArray windows = unix;
        windows.replace("\n", "\r\n");
        for (const QByteArray &variant : {unix, windows, QByteArray("\xEF\xBB\xBF") + windows}) {
            const ImportPayload other = FountainImporter::importFile(FileNode::file(variant, name));
            EXPECT_EQ(other.scriptBody, payload.scriptBody) << name.toStdString();
            EXPECT_EQ(other.titlePage, payload.titlePage) << name.toStdString();
        }
    }
}

TEST(CorpusImport, FinalDraftFilesKeepEveryHeadingAndSpeaker)
{
    const QStringList files = corpusFiles(QStringLiteral("fdx"));
    ASSERT_GE(files.size(), 5);
    for (const QString &path : files) {
        const QByteArray bytes = corpusBytes(path);
        const QString name = QFileInfo(path).fileName();
        ImportPayload payload;
        ASSERT_NO_THROW(payload = FDXImporter::importFile(FileNode::file(bytes, name))) << name.toStdString();
        EXPECT_FALSE(text::isBlank(payload.scriptBody)) << name.toStdString();
        EXPECT_EQ(payload.importedResources.at(QStringLiteral("fdx")).entry(name)->contents(), bytes);

        const auto elements = flattened(FountainParser::parse(payload.scriptBody).elements);
        EXPECT_EQ(countOf(elements, FountainElementType::sceneHeading), paragraphsOfType(bytes, "Scene Heading"))
            << name.toStdString();
        EXPECT_EQ(countOf(elements, FountainElementType::character), paragraphsOfType(bytes, "Character"))
            << name.toStdString();
    }
}

TEST(CorpusImport, HighlandExportOfEachScriptImportsBack)
{
    const QStringList files = corpusFiles(QStringLiteral("fountain"));
    ASSERT_GE(files.size(), 20);
    for (const QString &path : files) {
        const QByteArray bytes = corpusBytes(path);
        const QString name = QFileInfo(path).fileName();
        const ImportPayload fromFountain = FountainImporter::importFile(FileNode::file(bytes, name));
        const std::optional<QByteArray> highland = HighlandExporter::exportText(bytes, QFileInfo(path).completeBaseName());
        ASSERT_TRUE(highland) << name.toStdString();
        const ImportPayload fromHighland = HighlandImporter::importFile(FileNode::file(*highland, name));
        EXPECT_EQ(fromHighland.scriptBody, fromFountain.scriptBody) << name.toStdString();
        EXPECT_EQ(fromHighland.titlePage, fromFountain.titlePage) << name.toStdString();
    }
}

// A script saved by another tool both as Fountain and as Final Draft is one script: both files
// import to the same elements, kind and text, cues, notes and synopses included.
TEST(CorpusImport, FountainAndFinalDraftOfOneScriptImportAlike)
{
    // Where the Fountain file itself says something other than the Final Draft file, it is read
    // as the Final Draft file says it.
    const struct
    {
        const char *written;
        const char *meant;
        const char *why;
    } corrections[] = {
        {"!>THE END.<", ">THE END.<",
         "the tool that wrote the Fountain files forced the centred THE END of the Final Draft files into action"},
        {"moment.\n===\n", "moment.\n\n===\n",
         "a page break right under a speech is read as a line of the speech by the Fountain parser"},
    };
    // One line per element, kind number and text, so that a difference reads as one.
    const auto elementsOf = [](const QString &body) {
        std::string elements;
        for (const FountainElement &element : flattened(FountainParser::parse(body).elements))
            elements += std::to_string(int(element.type)) + ": " + element.text.toStdString() + "\n";
        return elements;
    };
    int pairs = 0;
    for (const QString &fdxPath : corpusFiles(QStringLiteral("fdx"))) {
        const QFileInfo info(fdxPath);
        const QString fountainPath = info.dir().filePath(info.completeBaseName() + QStringLiteral(".fountain"));
        if (!QFileInfo::exists(fountainPath))
            continue;
        ++pairs;
        const std::string name = info.completeBaseName().toStdString();
        QByteArray fountain = testsupport::corpusBytes(fountainPath);
        for (const auto &correction : corrections)
            fountain.replace(correction.written, correction.meant);
        const ImportPayload fromFdx = FDXImporter::importFile(FileNode::file(testsupport::corpusBytes(fdxPath), info.fileName()));
        const ImportPayload fromFountain = FountainImporter::importFile(FileNode::file(fountain, QFileInfo(fountainPath).fileName()));
        EXPECT_EQ(elementsOf(fromFdx.scriptBody), elementsOf(fromFountain.scriptBody)) << name;
        // The tools that wrote the pairs lay out title pages each their own way (one Final Draft
        // file has none); what the cover is for, its title and author, agree.
        if (!fromFdx.titlePage.isEmpty()) {
            EXPECT_EQ(fromFdx.titlePage.title, fromFountain.titlePage.title) << name;
            EXPECT_EQ(fromFdx.titlePage.author, fromFountain.titlePage.author) << name;
        }
    }
    EXPECT_GE(pairs, 9);
}
