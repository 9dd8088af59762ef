// Highland import: where the script is found, what is kept beside it, the round trip with the
// exporter, and archives that try to reach outside the document or to demand huge amounts of memory.
#include "document/highland_importer.h"

#include "core/fountain_parser.h"
#include "core/highland_exporter.h"
#include "document/file_limits.h"
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;
namespace zf = tolvex::zipfixture;

namespace {

using Kind = HighlandImporter::HighlandImportError::Kind;

// Shared by the round trip and exporterLayout. The first blank line ends a title page of four
// keys; the body then holds a heading, a cue with a parenthetical, a bracketed note, a forced
// transition and a cue ending in a caret, so a loss in any of these shows up when the bodies are
// compared.
const QByteArray script = "Title: Night Run\nCredit: written by\nAuthor: Jo Park\nDraft date: 1 May 2026\n\n"
                          "INT. HOUSE - DAY\n\nJOHN\n(quietly)\nHello. [[check this]]\n\n> CUT TO:\n\n"
                          "EXT. ROAD - NIGHT\n\nMARY ^\nWait.\n";

// Wraps the bytes in an in-memory node, so no disk is involved. The name matters: the suggested
// name, the notices and the size-limit messages are all built from it, which is why those tests
// expect to read Pilot.highland.
ImportPayload importBytes(const QByteArray &bytes, const QString &name = QStringLiteral("Pilot.highland"))
{
    return HighlandImporter::importFile(FileNode::file(bytes, name));
}

// Gives the kind of a HighlandImportError, or nullopt when the import succeeds, so a case that is
// wrongly accepted compares unequal to its expected kind. No other exception type is caught here;
// one would leave the helper and fail the calling test.
std::optional<Kind> failureOf(const FileNode &node)
{
    try {
        (void)HighlandImporter::importFile(node);
    } catch (const HighlandImporter::HighlandImportError &error) {
        return error.kind();
    }
    return std::nullopt;
}

/// Relative path -> bytes of every regular file below a directory node.
std::map<QString, QByteArray> filesOf(const FileNode &node, const QString &prefix = {})
{
    std::map<QString, QByteArray> files;
    // Recurses with the path so far as prefix, so a file d.txt in folder c is keyed c/d.txt. A
    // folder with nothing in it adds no key. Since the result is a std::map, its keys come out
    // sorted, and tests listing expected paths depend on that.
    for (const auto &[name, child] : node.entries()) {
        if (child.isDirectory())
            files.merge(filesOf(child, prefix + name + u'/'));
        else
            files[prefix + name] = child.contents();
    }
    return files;
}

std::map<QString, QByteArray> resourcesOf(const ImportPayload &payload)
{
    // A payload without the highland entry yields a map with the single key <missing> rather than
    // an empty map. A test that expects no kept files therefore still fails if the folder itself
    // was never put in the payload.
    const auto it = payload.importedResources.find(QStringLiteral("highland"));
    return it == payload.importedResources.end() ? std::map<QString, QByteArray>{{QStringLiteral("<missing>"), {}}}
                                                 : filesOf(it->second);
}

/// The nine entries the exporter writes, as stored records of the test's own making.
std::vector<zf::Record> exporterLayout(bool deflate)
{
    const QByteArray root = "Night Run.textbundle/";
    // The deflate flag reaches only the real files. The folder records, whose names end in a
    // slash, are stored with no data in both variants.
    const auto file = [&](const QByteArray &name, const QByteArray &data) {
        return deflate ? zf::deflated(root + name, data) : zf::stored(root + name, data);
    };
    return {zf::stored(root, {}),
            file("info.json", HighlandExporter::manifest()),
            file("navigatorFilters.json", HighlandExporter::navigatorFilters()),
            file("text.md", script),
            file("scratchpad.txt", {}),
            zf::stored(root + "assets/", {}), zf::stored(root + "resources/", {}),
            zf::stored(root + "revisions/", {}), zf::stored(root + "bin/", {})};
}

} // namespace

TEST(HighlandImporter, ExportedFileImportsBackToTheSameScriptAndTitlePage)
{
    // The exporter returns an optional, and the ASSERT below stops the test before it is
    // dereferenced.
    const std::optional<QByteArray> exported = HighlandExporter::exportText(script, QStringLiteral("Night Run"));
    ASSERT_TRUE(exported);
    const ImportPayload payload = importBytes(*exported);

    // The expected split comes from running FountainParser on the source text, so the importer
    // must agree with the parser about where the title page ends. The literal title and author
    // checked afterwards keep the test from passing if both sides were wrong in the same way.
    const TitlePageSplit original = FountainParser::normalizedTitlePage(QString::fromUtf8(script));
    EXPECT_EQ(payload.scriptBody, original.body);
    EXPECT_EQ(payload.titlePage, original.titlePage);
    EXPECT_EQ(payload.titlePage.title, QStringLiteral("Night Run"));
    EXPECT_EQ(payload.titlePage.author, QStringLiteral("Jo Park"));
    // The suggestion follows the file name, not the title page: the title is Night Run, the file
    // is Pilot.highland, and Pilot is what counts.
    EXPECT_EQ(payload.suggestedName, QStringLiteral("Pilot (Highland Imported)"));

    // The script is not kept twice, and the empty directory entries leave no folders behind.
    const std::map<QString, QByteArray> expected = {{QStringLiteral("info.json"), HighlandExporter::manifest()},
                                                    {QStringLiteral("navigatorFilters.json"), HighlandExporter::navigatorFilters()},
                                                    {QStringLiteral("scratchpad.txt"), {}}};
    // text.md is missing from the expected map on purpose, because its text already lives in
    // scriptBody and titlePage.
    EXPECT_EQ(resourcesOf(payload), expected);
    EXPECT_EQ(payload.importedResources.at(QStringLiteral("highland")).preferredName(), QStringLiteral("highland"));

    // The same bundle compressed by another tool, or with its directory cut off, reads the same.
    EXPECT_EQ(importBytes(zf::archive(exporterLayout(true))), payload);
    // Without the central directory the entries can be found only through their local records.
    // Comparing whole payloads checks the script, title page, name and resources at once, for
    // stored and for deflated data.
    EXPECT_EQ(importBytes(zf::localsOnly(exporterLayout(false))), payload);
    EXPECT_EQ(importBytes(zf::localsOnly(exporterLayout(true))), payload);
}

// Each case pairs an archive with the script body it must give and the paths kept beside it. Paths
// are relative to the folder the script was found in, so Title.textbundle/assets/a.png is kept as
// assets/a.png, and an entry outside that folder is dropped.
TEST(HighlandImporter, FindsTheScriptAndKeepsItsFolder)
{
    // The importer looks for the word markdown inside the type; with it, text.md wins over
    // text.fountain, which is otherwise the first choice.
    const QByteArray markdownManifest = R"({"type": "net.daringfireball.markdown", "version": 2})";
    // The resources of a case must be listed in sorted order, since they are compared as a list
    // with the keys of a sorted map. A script that was not chosen counts as an ordinary resource,
    // as text.md does when text.fountain is taken.
    const struct {
        const char *name;
        std::vector<zf::Record> records;
        const char *body;
        std::vector<const char *> resources;
    } cases[] = {
        {"script at the root keeps every other entry",
         {zf::stored("text.md", "INT. A - DAY"), zf::stored("assets/a.png", "png"), zf::stored("notes/deep/x.txt", "x")},
         "INT. A - DAY", {"assets/a.png", "notes/deep/x.txt"}},
        {"only the script's folder is kept",
         {zf::stored("Title.textbundle/text.md", "INT. B - DAY"), zf::stored("Title.textbundle/assets/a.png", "png"),
          zf::stored("__MACOSX/x", "junk")},
         "INT. B - DAY", {"assets/a.png"}},
        {"fountain before markdown without a manifest",
         {zf::stored("text.md", "MARKDOWN"), zf::stored("text.fountain", "FOUNTAIN")}, "FOUNTAIN", {"text.md"}},
        {"a markdown manifest prefers text.md",
         {zf::stored("B.textbundle/info.json", markdownManifest), zf::stored("B.textbundle/text.fountain", "FOUNTAIN"),
          zf::stored("B.textbundle/text.md", "MARKDOWN")},
         "MARKDOWN", {"info.json", "text.fountain"}},
        {"the shallowest copy is the script",
         {zf::stored("B/old/versions/text.md", "OLD"), zf::stored("B/text.md", "CURRENT")}, "CURRENT",
         {"old/versions/text.md"}},
        {"byte-order mark and windows line ends",
         {zf::stored("text.md", "\xEF\xBB\xBFTitle: T\r\n\r\nJOHN\r\nHi.\r\n")}, "JOHN\nHi.\n", {}},
        {"legacy markup is cleaned", {zf::stored("text.md", "CUT TO: >")}, "> CUT TO:", {}},
        {"a declared size of zero keeps an empty file",
         {zf::stored("text.md", "X"), zf::Record{"empty.txt", zf::deflateRaw("ignored"), 8, 0, 0, std::nullopt}}, "X", {"empty.txt"}},
    };
    for (const auto &c : cases) {
        // In the byte-order mark case three things happen to the text: the mark is dropped, each
        // CRLF becomes LF, and the title page is split off, leaving only JOHN and his line as the
        // body.
        const ImportPayload payload = importBytes(zf::archive(c.records));
        EXPECT_EQ(payload.scriptBody, QString::fromUtf8(c.body)) << c.name;
        QStringList kept;
        for (const auto &[path, bytes] : resourcesOf(payload))
            kept << path;
        QStringList expected;
        for (const char *path : c.resources)
            expected << QString::fromUtf8(path);
        EXPECT_EQ(kept, expected) << c.name;
    }
}

// The kinds tell two situations apart. damagedScreenplay means a script entry was found but its
// data cannot be unpacked or fails its checksum. noScreenplayFound covers the rest: no readable
// archive, no entry with a script name, an unsupported method, a link, or text that is blank,
// binary or not UTF-8. A blank text.fountain still wins over text.md, so the good markdown beside
// it does not rescue the import.
TEST(HighlandImporter, RefusesWhatHoldsNoScreenplay)
{
    // A Record written out by hand gives name, data, compression method, declared size, Unix mode
    // and checksum. This lets a case lie about one of them, such as a few bytes of deflate data
    // declaring 600 MiB, or mode 0120777, which marks the entry as a symbolic link.
    const struct { const char *name; FileNode node; Kind kind; } cases[] = {
        {"directory", FileNode::directory(), Kind::notARegularFile},
        {"symbolic link", FileNode::symbolicLink(QStringLiteral("x.highland")), Kind::notARegularFile},
        {"empty file", FileNode::file({}), Kind::noScreenplayFound},
        {"not a zip", FileNode::file("Title: A\n\nINT. HOUSE - DAY\n"), Kind::noScreenplayFound},
        {"truncated", FileNode::file(HighlandExporter::exportText(script, QStringLiteral("T"))->left(60)),
         Kind::noScreenplayFound},
        {"no script entry", FileNode::file(zf::archive({zf::stored("readme.txt", "hi")})), Kind::noScreenplayFound},
        {"blank fountain hides a good markdown",
         FileNode::file(zf::archive({zf::stored("text.fountain", "\n  \t\r\n"), zf::stored("text.md", "INT. A")})),
         Kind::noScreenplayFound},
        {"script not utf-8", FileNode::file(zf::archive({zf::stored("text.md", "JOS\xC9")})), Kind::noScreenplayFound},
        {"script holds binary", FileNode::file(zf::archive({zf::stored("text.md", QByteArray("A\0B", 3))})),
         Kind::noScreenplayFound},
        {"corrupt deflate", FileNode::file(zf::archive({zf::Record{"text.md", "\xFF\xFF\xFF\xFF", 8, 100, 0, std::nullopt}})),
         Kind::damagedScreenplay},
        {"script claims more than its bytes can hold",
         FileNode::file(zf::archive({zf::Record{"B/text.md", zf::deflateRaw("INT. A"), 8, 600u * 1024 * 1024, 0, 0}})),
         Kind::damagedScreenplay},
        {"unknown method", FileNode::file(zf::archive({zf::Record{"text.md", "INT. A", 12, 6, 0, std::nullopt}})),
         Kind::noScreenplayFound},
        {"script fails its checksum",
         FileNode::file(zf::archive({zf::Record{"B/text.md", "INT. A", 0, 6, 0, 0x12345678}})),
         Kind::damagedScreenplay},
        {"every entry a link", FileNode::file(zf::archive({zf::Record{"text.md", "/home/ann/x.fountain", 0, 20, 0120777, std::nullopt}})),
         Kind::noScreenplayFound},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureOf(c.node), c.kind) << c.name;

    EXPECT_EQ(HighlandImporter::HighlandImportError(Kind::notARegularFile).message(),
              QStringLiteral("The Highland file is not a regular ZIP archive."));
    EXPECT_EQ(HighlandImporter::HighlandImportError(Kind::noScreenplayFound).message(),
              QStringLiteral("No screenplay (`text.fountain` or `text.md`) found inside the Highland file."));
    EXPECT_TRUE(HighlandImporter::HighlandImportError(Kind::damagedScreenplay).message().contains(u"damaged"));
}

TEST(HighlandImporter, SuggestedName)
{
    // One archive serves all three checks, so only the node's name can change the result. Just the
    // last extension is removed, which keeps the dot in My.Show, and an empty name falls back to
    // Untitled.
    const QByteArray zip = zf::archive({zf::stored("text.md", "X")});
    EXPECT_EQ(importBytes(zip, QStringLiteral("Pilot.highland")).suggestedName, QStringLiteral("Pilot (Highland Imported)"));
    EXPECT_EQ(importBytes(zip, QStringLiteral("My.Show.highland")).suggestedName, QStringLiteral("My.Show (Highland Imported)"));
    EXPECT_EQ(importBytes(zip, QString()).suggestedName, QStringLiteral("Untitled (Highland Imported)"));
}

TEST(HighlandImporter, PreferredScreenplayName)
{
    const struct { const char *name; std::vector<std::pair<const char *, QByteArray>> entries; const char *preferred; } cases[] = {
        {"no manifest", {{"text.md", "x"}}, nullptr},
        {"fountain type", {{"info.json", R"({"type":"com.quoteunquoteapps.FOUNTAIN"})"}}, "text.fountain"},
        {"markdown type in a folder", {{"B.textbundle/info.json", R"({"type":"net.daringfireball.markdown"})"}}, "text.md"},
        {"root manifest wins", {{"info.json", R"({"type":"x.markdown"})"}, {"A/info.json", R"({"type":"fountain"})"}}, "text.md"},
        {"other type", {{"info.json", R"({"type":"public.plain-text"})"}}, nullptr},
        {"type not a string", {{"info.json", R"({"type":7})"}}, nullptr},
        {"not an object", {{"info.json", R"(["fountain"])"}}, nullptr},
        {"not json", {{"info.json", "{type: fountain"}}, nullptr},
    };
    for (const auto &c : cases) {
        ZipEntryTable table;
        for (const auto &[name, data] : c.entries)
            table.insert(QString::fromUtf8(name), data);
        // A null preferred must become an empty optional. Passing it through fromUtf8 would give
        // an optional that holds a null string, which does not equal nullopt.
        const auto expected = c.preferred ? std::optional<QString>(QString::fromUtf8(c.preferred)) : std::nullopt;
        EXPECT_EQ(HighlandImporter::preferredScreenplayName(table), expected) << c.name;
    }
}

// The order of the inserts matters for the first two: a is first a file, then a/b.txt needs a
// folder of that name, and the file's bytes are gone from the tree. A name made only of slashes
// has no components and adds nothing.
TEST(HighlandImporter, DirectoryWrapperBuildsTheTree)
{
    ZipEntryTable files;
    files.insert(QStringLiteral("a"), "file a");
    files.insert(QStringLiteral("a/b.txt"), "b");              // the folder replaces the file
    files.insert(QStringLiteral("//c///d.txt/"), "d");         // empty components dropped
    files.insert(QStringLiteral("/"), "nothing");
    const FileNode tree = HighlandImporter::directoryWrapper(files);
    const std::map<QString, QByteArray> expected = {{QStringLiteral("a/b.txt"), "b"}, {QStringLiteral("c/d.txt"), "d"}};
    EXPECT_EQ(filesOf(tree), expected);
    // Nodes made for intermediate folders get a preferred name as well as the files, so a subtree
    // can be used on its own under the right name.
    EXPECT_EQ(tree.entry(QStringLiteral("c"))->preferredName(), QStringLiteral("c"));
    EXPECT_EQ(tree.entry(QStringLiteral("c"))->entry(QStringLiteral("d.txt"))->preferredName(), QStringLiteral("d.txt"));
}

TEST(HighlandImporter, HostileNamesNeverReachOutsideTheDocument)
{
    // Names with a dot or dot-dot component, with backslashes, or nested 5000 folders deep are
    // dropped whole rather than shortened to something harmless: even B/./dot.txt does not come
    // back as dot.txt. The NUL name is built with an explicit length of 10 because a plain C
    // string would end at the NUL.
    const QByteArray bundle = zf::archive({
        zf::stored("B/text.md", "INT. A - DAY"),
        zf::stored("B/../../escaped.txt", "out"),
        zf::stored("B/a/../../up.txt", "out"),
        zf::stored("B/./dot.txt", "dot"),
        zf::stored("B/a\\..\\..\\win.txt", "out"),
        zf::stored(QByteArray("B/nul\0.txt", 10), "out"),
        zf::stored("B/" + QByteArray("d/").repeated(5000) + "deep.txt", "deep"),
        zf::stored("B/kept.txt", "kept"),
    });
    const ImportPayload payload = importBytes(bundle);
    // A NUL inside a name reads as a space, as libzip reads it: still a name inside the folder.
    const std::map<QString, QByteArray> expected = {{QStringLiteral("kept.txt"), "kept"}, {QStringLiteral("nul .txt"), "out"}};
    EXPECT_EQ(resourcesOf(payload), expected);

    // Written to disk, the resources stay inside their folder.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    payload.importedResources.at(QStringLiteral("highland")).writeTo(temp.filePath(QStringLiteral("highland")));
    // Hidden entries are listed too, so a file that landed beside the highland folder under a
    // dotted name would also break this check.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"highland"}));
    EXPECT_EQ(QDir(temp.filePath(QStringLiteral("highland"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"kept.txt", "nul .txt"}));
}

TEST(HighlandImporter, SmallFileCannotDemandHugeMemory)
{
    // A few kilobytes declaring 600 MiB: the entry is left out, not allocated.
    const zf::Record claimed{"B/huge.bin", zf::deflateRaw(QByteArray(4096, '\0')), 8, 600u * 1024 * 1024, 0, std::nullopt};
    // A false size on a resource costs only that resource and the import goes on. The same 600 MiB
    // claim on the script itself is refused as damagedScreenplay in the table of refusals above.
    const ImportPayload payload = importBytes(zf::archive({zf::stored("B/text.md", "INT. A"), claimed}));
    EXPECT_EQ(payload.scriptBody, QStringLiteral("INT. A"));
    // Empty here also means the highland folder is present, since a missing one would show as the
    // <missing> key.
    EXPECT_TRUE(resourcesOf(payload).empty());
}

namespace tolvex {
namespace {

TEST(HighlandImporter, AScriptPackedSmallerThanItselfIsHeldToTheScriptLimit)
{
    // Regression: only the archive's own size was limited, so a small file could unpack a script
    // of hundreds of megabytes and hold the window while it opened.
    QByteArray script = "INT. A\n\n";
    // Each added paragraph is 25 bytes, so the loop stops between 1 and 25 bytes past the limit,
    // close to the smallest script that must be refused. This local script hides the shared
    // constant of the same name.
    while (script.size() <= FileLimits::maximumScriptFileSize)
        script += "Waves against the hull.\n\n";
    const QByteArray file = zf::archive({zf::deflated("B/text.md", script)});
    // Guards the premise: the packed file has to be far below the limit, or a check on the
    // archive's own size could refuse it and the unpacked size would go untested.
    ASSERT_LT(file.size(), FileLimits::maximumScriptFileSize / 10);
    try {
        (void)importBytes(file);
        FAIL() << "the script was imported";
    } catch (const FileLimitError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The screenplay inside \u201cPilot.highland\u201d is ")))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("Tolvex imports scripts of up to 8 MB.")))
            << error.message().toStdString();
    }
}

// Regression: a script past what one archive may unpack was called damaged, without its size,
// sending the writer to look for a fault the file does not have.
TEST(HighlandImporter, AScriptTooLargeToUnpackIsRefusedWithItsSizeAndTheLimit)
{
    // 377488 paragraphs of 25 bytes make 9437200 bytes, cut by 16 to exactly 9 MiB. The exact size
    // is what makes the message say 9 MB; the stored case adds the six bytes of INT. A and is
    // reported as 9.0 MB.
    const QByteArray nineMegabytes = QByteArray("Waves against the hull.\n\n").repeated(9 * 1024 * 1024 / 25 + 1).left(9 * 1024 * 1024);
    // Deflate can expand by at most about 1032 to 1. 300 KiB declaring 300 MiB is 1024 to 1, so
    // the claim is possible and the answer is the size limit. A few bytes claiming 600 MiB is
    // impossible and is called damaged instead.
    const struct { const char *name; zf::Record script; const char *size; } cases[] = {
        {"past what one archive may unpack", zf::Record{"B/text.md", QByteArray(300 * 1024, '\x5A'), 8, 300u * 1024 * 1024, 0, 0}, "300 MB"},
        {"deflated", zf::deflated("B/text.md", nineMegabytes), "9 MB"},
        {"stored", zf::stored("text.fountain", nineMegabytes + "INT. A"), "9.0 MB"},
    };
    for (const auto &c : cases) {
        // Failures in this block are non-fatal and carry the case name, so one wrong case does not
        // hide the results of the others.
        try {
            (void)importBytes(zf::archive({zf::stored("B/info.json", HighlandExporter::manifest()), c.script}));
            ADD_FAILURE() << c.name << ": the script was imported";
        } catch (const FileLimitError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("The screenplay inside \u201cPilot.highland\u201d is %1. Tolvex "
                                                      "imports scripts of up to 8 MB.").arg(QString::fromUtf8(c.size)))
                << c.name;
        } catch (const std::exception &error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

// Regression: a bundle holding two scripts gave one of them without a word about the other.
TEST(HighlandImporter, ABundleOfSeveralScriptsNamesTheOneTaken)
{
    const QByteArray markdownManifest = R"({"type": "net.daringfireball.markdown"})";
    // Both taken and others hold full paths inside the archive, including the bundle folder,
    // unlike the kept resources, whose paths are relative to it. At most three other scripts are
    // named and the rest counted: five copies leave four others, so three names and 1 more.
    const struct {
        const char *name;
        std::vector<zf::Record> records;
        const char *taken;
        const char *others;
    } cases[] = {
        {"fountain and markdown side by side",
         {zf::stored("B/text.md", "MARKDOWN"), zf::stored("B/text.fountain", "FOUNTAIN")}, "B/text.fountain",
         "\u201cB/text.md\u201d"},
        {"the manifest prefers markdown",
         {zf::stored("B/info.json", markdownManifest), zf::stored("B/text.fountain", "FOUNTAIN"), zf::stored("B/text.md", "MARKDOWN")},
         "B/text.md", "\u201cB/text.fountain\u201d"},
        {"an older copy further down",
         {zf::stored("B/old/versions/text.md", "OLD"), zf::stored("B/text.md", "CURRENT"), zf::stored("Other/text.md", "OTHER")},
         "B/text.md", "\u201cB/old/versions/text.md\u201d, \u201cOther/text.md\u201d"},
        {"many copies", {zf::stored("text.md", "ROOT"), zf::stored("a/text.md", "A"), zf::stored("b/text.md", "B"),
                         zf::stored("c/text.md", "C"), zf::stored("d/text.md", "D")},
         "text.md", "\u201ca/text.md\u201d, \u201cb/text.md\u201d, \u201cc/text.md\u201d and 1 more"},
    };
    for (const auto &c : cases) {
        const ImportPayload payload = importBytes(zf::archive(c.records));
        // The notice is optional and is dereferenced below, so a missing one has to end the test
        // here.
        ASSERT_TRUE(payload.notice) << c.name;
        EXPECT_EQ(payload.notice->message, QStringLiteral("\u201cPilot.highland\u201d holds more than one screenplay."))
            << c.name;
        EXPECT_EQ(payload.notice->details, QStringLiteral("Tolvex imported \u201c%1\u201d, not %2.")
                                               .arg(QString::fromUtf8(c.taken), QString::fromUtf8(c.others)))
            << c.name;
    }

    // One script, wherever it sits, is nothing to tell.
    EXPECT_FALSE(importBytes(*HighlandExporter::exportText(script, QStringLiteral("Night Run"))).notice);
    // notes.md is markdown but not named as a script, so it does not count as a second screenplay.
    EXPECT_FALSE(importBytes(zf::archive({zf::stored("text.md", "X"), zf::stored("notes.md", "Y")})).notice);
}

// Regression: every file of a bundle was unpacked into memory, twice over (once more when the
// window looked at its source), though nothing reads them: a 250 MB picture held the window for
// seconds and took some 800 MB. Past a bound the archive's own bytes are kept instead.
TEST(HighlandImporter, ABundleTooLargeToUnpackIsKeptAsItsOwnBytes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The picture alone is exactly as large as the bound, so the few bytes of info.json beside it
    // push the kept files over.
    const QByteArray picture(FileLimits::maximumUnpackedBundleSize, '\x7F');
    const QByteArray bundle = zf::archive({zf::stored("B/info.json", HighlandExporter::manifest()),
                                           zf::stored("B/text.md", "INT. A - DAY\n\nShe waits."),
                                           zf::stored("B/assets/photo.jpg", picture), zf::stored("Elsewhere/x.txt", "x")});
    // The file is written in a block of its own so that it is closed, and its buffer flushed,
    // before the import reads it by path.
    const QString path = folder.filePath(QStringLiteral("Pilot.highland"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bundle);
    }
    const FileNode node = FileNode::file(bundle, QStringLiteral("Pilot.highland"));
    const ImportPayload payload = HighlandImporter::importFile(node);
    EXPECT_EQ(payload.scriptBody, QStringLiteral("INT. A - DAY\n\nShe waits."));
    const FileNode &kept = payload.importedResources.at(QStringLiteral("highland"));
    // Past the bound the folder holds one entry, the whole archive under its own file name,
    // including what lies outside the script's folder.
    ASSERT_EQ(kept.entries().size(), 1u);
    // EXPECT_EQ on two const char pointers compares addresses, not text, so the check that follows
    // passes only if both byte arrays share one buffer.
    ASSERT_TRUE(kept.entry(QStringLiteral("Pilot.highland")));
    // The very bytes the import was given, not a copy of them.
    EXPECT_EQ(kept.entry(QStringLiteral("Pilot.highland"))->contents().constData(), node.contents().constData());

    // Read from the file, the import gives the same; so does a bundle whose directory is gone
    // (its local records are scanned), and one just within the bound is unpacked as it stands.
    EXPECT_EQ(HighlandImporter::importFile(path), payload);
    // The kept files come to the bound minus 4, plus 2 bytes for info.json, which is 2 under it.
    // The 12 bytes of script would carry the sum 10 past the bound, so this case also shows that
    // the script is not counted.
    const std::vector<zf::Record> within = {zf::stored("B/text.md", "INT. A - DAY"),
                                            zf::stored("B/assets/photo.jpg", picture.left(picture.size() - 4)),
                                            zf::stored("B/info.json", "{}")};
    const QString cut = folder.filePath(QStringLiteral("Cut.highland"));
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(zf::localsOnly(within));
    }
    const ImportPayload unpacked = HighlandImporter::importFile(cut);
    // The name has to be passed here, because the payloads are compared whole and the suggested
    // name comes from the file name.
    EXPECT_EQ(unpacked, importBytes(zf::archive(within), QStringLiteral("Cut.highland")));
    EXPECT_EQ(resourcesOf(unpacked).size(), 2u);
    EXPECT_EQ(resourcesOf(unpacked).at(QStringLiteral("assets/photo.jpg")).size(), picture.size() - 4);

    // Looking only at the script leaves every other file unread.
    EXPECT_TRUE(HighlandImporter::importFile(path, QString(), HighlandImporter::Resources::leave)
                    .importedResources.at(QStringLiteral("highland")).entries().empty());
    // A path that cannot be read raises FileError, while a folder does exist and is refused by
    // kind as notARegularFile. Callers have to handle both.
    EXPECT_THROW((void)HighlandImporter::importFile(folder.filePath(QStringLiteral("Missing.highland"))), FileError);
    try {
        (void)HighlandImporter::importFile(folder.path());
        ADD_FAILURE() << "a folder was imported";
    } catch (const HighlandImporter::HighlandImportError &error) {
        EXPECT_EQ(error.kind(), Kind::notARegularFile);
    }
}

// A bundle is mostly the pictures it carries: its size says nothing about its script. The script
// is held to the script limits once unpacked, the archive to what one archive may unpack.
TEST(HighlandImporter, PicturesDoNotMakeABundleTooLargeToImport)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Pictures.highland"));
    // Far larger than any script file, yet small enough to be kept unpacked.
    QByteArray picture(FileLimits::maximumUnpackedBundleSize - 1024 * 1024, '\0');
    // Keeps the test meaningful if the limits change: the picture must stay well above the script
    // limit, or accepting the bundle would prove nothing.
    ASSERT_GT(picture.size(), 3 * FileLimits::maximumScriptFileSize);
    for (qsizetype i = 0; i < picture.size(); i += 4096)
        picture[i] = char(i / 4096);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(zf::archive({zf::stored("B/text.md", "INT. A - DAY\n\nShe waits."), zf::stored("B/assets/photo.jpg", picture)}));
    }
    ImportPayload payload;
    // Goes through readScriptFile as well as the importer, so a size check in either one that
    // mistook the archive for a script would fail here.
    ASSERT_NO_THROW(payload = HighlandImporter::importFile(FileLimits::readScriptFile(path)));
    EXPECT_EQ(payload.scriptBody, QStringLiteral("INT. A - DAY\n\nShe waits."));
    EXPECT_EQ(resourcesOf(payload).at(QStringLiteral("assets/photo.jpg")).size(), picture.size());

    // Past what the archive reader unpacks, the file is refused before it is read, by name.
    const QString huge = folder.filePath(QStringLiteral("Huge.highland"));
    QFile sparse(huge);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // One byte past the limit is the smallest size to refuse. The file holds only zeros and no
    // archive, so an answer that names the size limit comes from its length and not its contents.
    ASSERT_TRUE(sparse.resize(FileLimits::maximumHighlandFileSize + 1));   // sparse: costs no disk
    sparse.close();
    try {
        FileLimits::checkScriptFile(huge);
        FAIL() << "the file was taken";
    } catch (const FileLimitError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("\u201cHuge.highland\u201d is "))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("Highland files of up to 256 MB"))) << error.message().toStdString();
    }
}

} // namespace
} // namespace tolvex
