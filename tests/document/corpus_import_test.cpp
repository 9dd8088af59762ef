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

#include <algorithm>
#include <string_view>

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

/// Paragraphs of the given type that hold words, anywhere in an FDX file (dual-dialogue blocks
/// included). An empty one, as a new document's first heading, prints nothing.
qsizetype paragraphsOfType(const QByteArray &fdx, const char *type)
{
    pugi::xml_document document;
    document.load_buffer(fdx.data(), std::size_t(fdx.size()));
    const std::string query = std::string("//Paragraph[@Type='") + type + "']";
    qsizetype count = 0;
    for (const pugi::xpath_node &paragraph : document.select_nodes(query.c_str())) {
        QString words;
        for (const pugi::xpath_node &run : paragraph.node().select_nodes(".//Text"))
            words += QString::fromUtf8(run.node().child_value());
        if (!text::isBlank(words))
            ++count;
    }
    return count;
}

/// Action paragraphs in capitals that stand directly over a Dialogue paragraph: some files style
/// a cue so (a stage play's `ARMIN/PRIEST`), and a reader takes them for the cue they are.
qsizetype cuesStyledAsAction(const QByteArray &fdx)
{
    pugi::xml_document document;
    document.load_buffer(fdx.data(), std::size_t(fdx.size()));
    const pugi::xpath_node_set paragraphs = document.select_nodes("//Paragraph");
    qsizetype count = 0;
    for (std::size_t i = 0; i + 1 < paragraphs.size(); ++i) {
        const pugi::xml_node paragraph = paragraphs[i].node();
        if (std::string_view(paragraph.attribute("Type").value()) != "Action"
            || std::string_view(paragraphs[i + 1].node().attribute("Type").value()) != "Dialogue")
            continue;
        QString words;
        for (const pugi::xpath_node &run : paragraph.select_nodes(".//Text"))
            words += QString::fromUtf8(run.node().child_value());
        words = words.trimmed();
        const bool holdsLetters = std::any_of(words.begin(), words.end(), [](QChar c) { return c.isLetter(); });
        if (holdsLetters && words == words.toUpper())
            ++count;
    }
    return count;
}

/// Whether an FDX file holds any words in its script paragraphs.
bool holdsWords(const QByteArray &fdx)
{
    pugi::xml_document document;
    document.load_buffer(fdx.data(), std::size_t(fdx.size()));
    for (const pugi::xpath_node &run : document.select_nodes("/FinalDraft/Content//Paragraph//Text")) {
        if (!text::isBlank(QString::fromUtf8(run.node().child_value())))
            return true;
    }
    return false;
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
        EXPECT_EQ(text::isBlank(payload.scriptBody), !holdsWords(bytes)) << name.toStdString();
        EXPECT_EQ(payload.importedResources.at(QStringLiteral("fdx")).entry(name)->contents(), bytes);

        const auto elements = flattened(FountainParser::parse(payload.scriptBody).elements);
        EXPECT_EQ(countOf(elements, FountainElementType::sceneHeading), paragraphsOfType(bytes, "Scene Heading"))
            << name.toStdString();
        // Every Character paragraph is a cue, and so is a cue the file styles as action.
        EXPECT_EQ(countOf(elements, FountainElementType::character),
                  paragraphsOfType(bytes, "Character") + cuesStyledAsAction(bytes))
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

// Scripts typed with Japanese or Chinese input write "：" after title-page keys, "。" after the
// heading prefix and "（…）" round a parenthetical, and their cues have no capitals; each reads
// as its writer laid it out, not as a page of action.
TEST(CorpusImport, JapaneseAndChineseScriptsKeepTheirTitlePageHeadingAndSpeech)
{
    const struct
    {
        const char *file;
        const char *title;
        std::vector<const char *> elements;   // kind number and text, as elementsOf writes them
    } scripts[] = {
        {"fountain/aw-test-jp.fountain", "映画",
         {"action: フェードイン：", "sceneHeading: INT。 病院-日", "action: ジョン（20）が入院。", "character: ジョン",
          "parenthetical: （失われた）", "dialogue: この場所は何ですか？",
          "action: そして、何も起こりません。 次の1時間、ジョンは沈黙の中で動かずに立っています。",
          "action: フェードアウト。"}},
        {"fountain/aw-test-sc.fountain", "电影",
         {"action: 淡入：", "sceneHeading: INT。 医院-天", "action: 约翰（20）进入医院。", "character: 约翰",
          "parenthetical: （丢失）", "dialogue: 这是什么地方？",
          "action: 然后什么也没有发生。 接下来的一个小时，约翰静静地站着不动。", "action: 淡出。"}},
    };
    for (const auto &script : scripts) {
        const QString name = QFileInfo(QString::fromUtf8(script.file)).fileName();
        const ImportPayload payload = FountainImporter::importFile(FileNode::file(corpusBytes(QString::fromUtf8(script.file)), name));
        EXPECT_EQ(payload.titlePage.title, QString::fromUtf8(script.title)) << script.file;
        EXPECT_EQ(payload.titlePage.author, QStringLiteral("匿名")) << script.file;
        QStringList expected;
        for (const char *element : script.elements)
            expected.append(QString::fromUtf8(element));
        QStringList got;
        for (const FountainElement &element : FountainParser::parse(payload.scriptBody).elements)
            got.append(rawValue(element.type) + QStringLiteral(": ") + element.text);
        EXPECT_EQ(got, expected) << script.file;
    }
}
