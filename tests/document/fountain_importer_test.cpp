// Fountain import: decoding, title page split, line endings, suggested names and refusals.
#include "document/fountain_importer.h"

#include "core/fountain_parser.h"
#include "document/document_limits.h"
#include "document/file_limits.h"
#include "document/fountain_export_text.h"
#include "document/tolvex_document.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

using Kind = FountainImporter::ImportError::Kind;

// Runs the importer on bytes held in memory, so a test needs no file on disk. The default name
// matters to callers that check the suggested name: "Pilot.fountain" has to come back as "Pilot
// (Fountain Imported)".
ImportPayload importBytes(const QByteArray &bytes, const QString &name = QStringLiteral("Pilot.fountain"))
{
    return FountainImporter::importFile(FileNode::file(bytes, name));
}

// Turns the importer's exception into a value a table can compare: the kind when an ImportError is
// thrown, nullopt when the import succeeds. Only ImportError is caught, so an exception unrelated
// to it leaves this function and fails the calling test instead of passing for a kind.
std::optional<Kind> failureOf(const FileNode &node)
{
    try {
        (void)FountainImporter::importFile(node);
    } catch (const FountainImporter::ImportError &error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(FountainImporter, SplitsTitlePageAndBody)
{
    // Each row gives the raw bytes, the title expected from them and the exact body expected.
    // Blank lines before the body go, while its own indentation, trailing spaces and closing line
    // breaks stay: "\n\n  \tINT." comes back as "  \tINT.". Both CRLF and a lone CR become one LF,
    // and the byte-order mark must not hide the "Title:" key that follows it.
    const struct { const char *name; QByteArray file; const char *title; const char *body; } cases[] = {
        {"empty file", "", "", ""},
        {"title block", "Title: Night Run\nAuthor: Jo\n\n\nINT. HOUSE - DAY\n\nShe waits.\n", "Night Run",
         "INT. HOUSE - DAY\n\nShe waits.\n"},
        {"no title page", "\n\n  \tINT. HOUSE - DAY\n\nShe waits.  \n\n", "", "  \tINT. HOUSE - DAY\n\nShe waits.  \n\n"},
        // Stage-play files indent the title page and the script alike.
        {"indented title page", "    Title: Nemesis\n    Author: Jo\n\n    He waits.\n", "Nemesis", "    He waits.\n"},
        {"byte-order mark", "\xEF\xBB\xBFTitle: Marked\n\nEXT. ROAD - NIGHT", "Marked", "EXT. ROAD - NIGHT"},
        {"windows line ends", "Title: Crlf\r\n\r\nINT. A - DAY\r\n\r\nJOHN\r\nHello.\r\n", "Crlf",
         "INT. A - DAY\n\nJOHN\nHello.\n"},
        {"old mac line ends", "INT. A - DAY\r\rJOHN\rHello.\r", "", "INT. A - DAY\n\nJOHN\nHello.\n"},
        {"legacy transition", "She leaves.\n\nCUT TO: >\n\n_>THE END<_", "", "She leaves.\n\n> CUT TO:\n\n> THE END <"},
    };
    for (const auto &c : cases) {
        const ImportPayload payload = importBytes(c.file);
        // The row's name is streamed into each check because the whole table runs inside one test;
        // without it a failure would not tell which input broke.
        EXPECT_EQ(payload.titlePage.title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(payload.scriptBody, QString::fromUtf8(c.body)) << c.name;
        EXPECT_TRUE(payload.importedResources.empty()) << c.name;
        EXPECT_EQ(payload.suggestedName, QStringLiteral("Pilot (Fountain Imported)")) << c.name;
    }
    // The table compares only the title. This checks the whole title page, so an empty file may
    // not leave any other entry set.
    EXPECT_TRUE(importBytes("").titlePage.isEmpty());
}

TEST(FountainImporter, WindowsFileKeepsCuesAndSpeeches)
{
    // A cue is a capitals line with a blank line before it and text directly after it. Were each
    // CRLF read as two breaks, "JOHN" would be followed by a blank line and stop being a cue, so
    // the element types show a wrong conversion that a look at the words alone could miss.
    const ImportPayload payload = importBytes("INT. A - DAY\r\n\r\nJOHN\r\n(quietly)\r\nHello.\r\n\r\nMARY\r\nHi.\r\n");
    std::vector<FountainElementType> types;
    for (const FountainElement &element : FountainParser::parse(payload.scriptBody).elements)
        types.push_back(element.type);
    // One scene heading, then JOHN with a parenthetical and a speech, then MARY with a speech: six
    // elements, in file order. Blank lines give no element of their own.
    const std::vector<FountainElementType> expected = {
        FountainElementType::sceneHeading, FountainElementType::character, FountainElementType::parenthetical,
        FountainElementType::dialogue,     FountainElementType::character, FountainElementType::dialogue,
    };
    EXPECT_EQ(types, expected);
}

TEST(FountainImporter, SuggestedNameFromTheFileName)
{
    // The extension goes and the rest of the name stays, inner dots included: "Act.One.fountain"
    // gives "Act.One". A name without an extension is used whole, and an empty one falls back to
    // "Untitled".
    const struct { const char *file; const char *suggested; } cases[] = {
        {"Act.One.fountain", "Act.One (Fountain Imported)"},
        {"Notes", "Notes (Fountain Imported)"},
        {"draft.txt", "draft (Fountain Imported)"},
        {"", "Untitled (Fountain Imported)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(importBytes("x", QString::fromUtf8(c.file)).suggestedName, QString::fromUtf8(c.suggested)) << c.file;
}

TEST(FountainImporter, RefusesWhatIsNoUtf8TextFile)
{
    // The last two rows pass their length, 16 and 8 bytes, because they contain NUL bytes: built
    // from the literal alone, a QByteArray would end at the first NUL and the test would feed the
    // importer a shorter file. "Cut sequence" ends after two bytes of a three-byte character, so a
    // decoder has to notice input that stops midway.
    const struct { const char *name; FileNode node; Kind kind; } cases[] = {
        {"directory", FileNode::directory({{QStringLiteral("a.fountain"), FileNode::file("x")}}), Kind::notARegularFile},
        {"symbolic link", FileNode::symbolicLink(QStringLiteral("elsewhere.fountain")), Kind::notARegularFile},
        {"latin-1", FileNode::file("JOS\xC9\n\nHola."), Kind::invalidEncoding},
        {"cut sequence", FileNode::file("Hello \xE2\x80"), Kind::invalidEncoding},
        {"binary", FileNode::file(QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)), Kind::invalidEncoding},
        {"utf-16", FileNode::file(QByteArray("\xFF\xFEI\0N\0T\0", 8)), Kind::invalidEncoding},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureOf(c.node), c.kind) << c.name;
    // The counterpart to the refusals: 4096 plain letters without a heading or a line break are
    // still valid text and must import.
    EXPECT_EQ(failureOf(FileNode::file(QByteArray(4096, 'a'))), std::nullopt);
}

TEST(FountainImporter, OversizedInputIsRefusedForItsSizeNotItsFormat)
{
    // Regression: a 3 GB file was read whole (3.2 GB) and then refused as "Unsupported file
    // format.", and a script of 64 MB, under the old limit, held the window for minutes while it
    // opened. The limit now keeps the largest script's opening to seconds.
    QTemporaryDir folder;
    // Creates a file of the given length and returns its path. The checks are EXPECT, not ASSERT,
    // because ASSERT returns from the enclosing function without a value, which a lambda returning
    // a QString can't do. The QFile closes when the lambda ends, before the path is used.
    const auto sparseFile = [&](const QString &name, qint64 size) {
        const QString path = folder.filePath(name);
        QFile sparse(path);
        EXPECT_TRUE(sparse.open(QIODevice::WriteOnly));
        EXPECT_TRUE(sparse.resize(size));   // sparse: costs no disk
        return path;
    };
    // The cast comes first so that the whole product is computed in 64 bits; 3 * 1024 * 1024 *
    // 1024 is 3,221,225,472, more than a 32-bit int holds.
    const QString huge = sparseFile(QStringLiteral("Huge.fountain"), qint64(3) * 1024 * 1024 * 1024);
    const QString justOver = sparseFile(QStringLiteral("Over.fountain"), FileLimits::maximumScriptFileSize + 1);
    // The same size as the file above, which is refused; only the ".fdx" extension differs, and
    // with it the limit that applies.
    const QString finalDraft = sparseFile(QStringLiteral("Long.fdx"), FileLimits::maximumScriptFileSize + 1);

    const QString oneLine = QStringLiteral("INT. HOUSE - DAY\n\n") + QString(FileLimits::maximumDocumentLineLength + 1, u'w') + u'\n';
    // A row holds a callable because the cases enter by two routes: a path on disk through
    // FileLimits, or bytes in memory through the importer. The lambdas capture the locals above by
    // reference, so they must run while this test's scope is alive.
    struct Case
    {
        const char *name;
        std::function<void()> import;
        const char *says;
    };
    const Case cases[] = {
        {"file on disk far past the limit, before reading", [&] { (void)FileLimits::readScriptFile(huge); },
         "\u201cHuge.fountain\u201d is 3 GB, too large to be a screenplay. Tolvex imports script files of up to 8 MB."},
        {"file on disk one byte past the limit, before reading", [&] { (void)FileLimits::readScriptFile(justOver); },
         "\u201cOver.fountain\u201d is 8,388,609 bytes, too large to be a screenplay. Tolvex imports script files of up to 8 MB."},
        {"bytes in memory past the limit",
         [] { (void)FountainImporter::importFile(FileNode::file(QByteArray(FountainImporter::maxFileSize + 1, 'a'),
                                                                QStringLiteral("Big.fountain"))); },
         "\u201cBig.fountain\u201d is 8,388,609 bytes, too large to be a screenplay. Tolvex imports script files of up to 8 MB."},
        {"one line of many pages",
         [&] { (void)FountainImporter::importFile(FileNode::file(oneLine.toUtf8(), QStringLiteral("Line.fountain"))); },
         "Line 3 of \u201cLine.fountain\u201d is"},
    };
    for (const Case &c : cases) {
        try {
            c.import();
            // Reached only if nothing was thrown. ADD_FAILURE doesn't end the test, so the
            // remaining rows still run.
            ADD_FAILURE() << c.name << ": imported";
        } catch (const FileLimitError &error) {
            // Compared as a prefix because the line-length row gives only the start of its
            // message, up to where the measured length follows.
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.says))) << c.name << ": " << error.message().toStdString();
        }
    }

    // A Final Draft file's markup makes it larger than its script: it is looked at against its own
    // limit, and the script it holds against the script limit once converted.
    EXPECT_NO_THROW(FileLimits::checkScriptFile(finalDraft));

    // At the limits themselves the script is taken.
    const QString longest = QStringLiteral("INT. HOUSE - DAY\n\n") + QString(FileLimits::maximumDocumentLineLength, u'w');
    EXPECT_EQ(FountainImporter::importFile(FileNode::file(longest.toUtf8())).scriptBody, longest);
    // Paragraphs of a screenplay's length, so that the size and not the count of lines is measured.
    const QByteArray paragraph = QByteArray("Waves against the hull, again and again, all night long. ").repeated(3) + "\n\n";
    QByteArray largest = "INT. HOUSE - DAY\n\n";
    // Fills up to the limit without passing it, then pads with the exact remainder. The heading
    // takes 18 bytes and a paragraph 173, so 48,488 paragraphs fit in 8,388,608 bytes and 166
    // letters complete the file.
    while (largest.size() + paragraph.size() <= FountainImporter::maxFileSize)
        largest += paragraph;
    largest += QByteArray(FountainImporter::maxFileSize - largest.size(), 'w');
    // The text is all ASCII, one byte to a character, which is why the body's length in characters
    // can be compared with a limit in bytes.
    EXPECT_EQ(FountainImporter::importFile(FileNode::file(largest)).scriptBody.size(), FountainImporter::maxFileSize);
}

TEST(FountainImporter, LinesAreMeasuredAtEveryLineEndAFileMayUse)
{
    // Regression: only line feeds ended a line, so a long script saved with old Mac line ends was
    // refused as one line too long, and a file of carriage returns passed the line count.
    const QLocale locale = QLocale::system();
    const auto import = [](const QString &text) {
        return FountainImporter::importFile(FileNode::file(text.toUtf8(), QStringLiteral("Old.fountain")));
    };
    // Returns the refusal's text, or "(imported)" when nothing was refused, so that both outcomes
    // can be checked with one string comparison.
    const auto refusal = [&](const QString &text) {
        try {
            (void)import(text);
        } catch (const FileLimitError &error) {
            return error.message();
        }
        return QStringLiteral("(imported)");
    };
    QString speeches;
    // Grows the text past the length allowed for one line, though each of its lines is short. An
    // importer that missed the line end under test would measure it as a single line and refuse
    // it.
    while (speeches.size() <= FileLimits::maximumDocumentLineLength)
        speeches += QStringLiteral("JOHN\rWaves against the hull, again and again.\r\r");
    for (const char16_t *lineEnd : {u"\r", u"\r\n", u"\u2028", u"\u0085"}) {
        const QString end = QString::fromUtf16(lineEnd);
        QString text = speeches;
        // Works on a copy, since replace changes the string in place and the next line end needs
        // the original speeches again.
        text.replace(u'\r', QStringLiteral("\n")).replace(QStringLiteral("\n"), end);
        // Whatever line end went in, the body must come back with plain LF, and with as many
        // breaks as before: a CRLF counts once.
        EXPECT_EQ(import(QStringLiteral("INT. DECK - NIGHT") + end + end + text).scriptBody,
                  QStringLiteral("INT. DECK - NIGHT\n\n") + QString(speeches).replace(u'\r', u'\n'))
            << QString(end).toUtf8().toPercentEncoding().toStdString();
    }

    const qsizetype limit = FileLimits::maximumScriptLines;
    // The limit's number of "a" lines, each closed by a CR, and one more "a" after them make limit
    // + 1 lines.
    EXPECT_EQ(refusal(QStringLiteral("a\r").repeated(limit) + u'a'),
              QStringLiteral("\u201cOld.fountain\u201d has %1 lines. Tolvex opens scripts of up to %2 lines (paragraphs, "
                             "blank ones included).")
                  .arg(locale.toString(limit + 1), locale.toString(limit)));
    // Regression: a file of exactly as many lines as the limit, each ended by a line break as
    // every editor saves it, was refused as a line more: a break that ends the file opens none.
    for (const char16_t *lineEnd : {u"\n", u"\r", u"\r\n"}) {
        const QString ended = (QStringLiteral("a") + QString::fromUtf16(lineEnd)).repeated(limit);
        SCOPED_TRACE(QString::fromUtf16(lineEnd).toUtf8().toPercentEncoding().toStdString());
        EXPECT_EQ(refusal(ended).toStdString(), "(imported)");
        // One break more after the closing one makes a blank line, and blank lines count, so the
        // same text is now one line over.
        EXPECT_EQ(refusal(ended + QString::fromUtf16(lineEnd)).toStdString(),
                  QStringLiteral("\u201cOld.fountain\u201d has %1 lines. Tolvex opens scripts of up to %2 lines "
                                 "(paragraphs, blank ones included).")
                      .arg(locale.toString(limit + 1), locale.toString(limit))
                      .toStdString());
    }
    EXPECT_EQ(refusal(QStringLiteral("INT. DECK\r\r\n") + QString(FileLimits::maximumDocumentLineLength + 1, u'w')),
              QStringLiteral("Line 3 of \u201cOld.fountain\u201d is %1 characters long. Tolvex opens scripts whose "
                             "lines (paragraphs) are at most %2 characters; break that line into paragraphs and open "
                             "the file again.")
                  .arg(locale.toString(FileLimits::maximumDocumentLineLength + 1),
                       locale.toString(FileLimits::maximumDocumentLineLength)));
}

// Regression: a paragraph pasted past the import's line length was saved in the document, but
// the document's Fountain export could not be imported again. What Tolvex writes, it reads.
TEST(FountainImporter, TheFountainExportOfADocumentImportsAgain)
{
    TolvexDocument document = TolvexDocument::fromText(QStringLiteral("Title: Harbour\n\nINT. DOCK - NIGHT\n\n"));
    for (const qsizetype length : {qsizetype(50001), FileLimits::maximumDocumentLineLength}) {
        SCOPED_TRACE(length);
        const QString paragraph(length, u'w');
        document.text = QStringLiteral("INT. DOCK - NIGHT\n\n") + paragraph + QStringLiteral("\n\nMARA\nCold out.\n");
        // A precondition for the rest: the document itself must accept this text, or the round
        // trip would prove nothing about scripts that can be saved.
        ASSERT_FALSE(DocumentLimits::scriptProblem(document.text, QStringLiteral("Harbour.qndl"), true));
        // Only the body is replaced on each pass, so the title read from the first text is still
        // there to be exported and compared below.
        const std::optional<QByteArray> exported = fountainExportData(document, true);
        ASSERT_TRUE(exported);
        const ImportPayload imported =
            FountainImporter::importFile(FileNode::file(*exported, QStringLiteral("Harbour.fountain")));
        // Looks for the paragraph as one unbroken run, so an export or import that split it to fit
        // a limit would fail here.
        EXPECT_TRUE(imported.scriptBody.contains(paragraph));
        EXPECT_EQ(imported.titlePage.title, document.titlePage.title);
    }
}

TEST(FountainImporter, ErrorsCarryTheirMessages)
{
    const struct { Kind kind; const char *message; } cases[] = {
        {Kind::notARegularFile, "The Fountain file is not a regular file."},
        {Kind::invalidEncoding, "Could not decode file as UTF-8 text."},
        {Kind::unsupportedFormat, "Unsupported file format."},
    };
    // An error built from its kind alone, with no file name, has a general message, and message()
    // and what() must agree on it.
    for (const auto &c : cases) {
        const FountainImporter::ImportError error(c.kind);
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        EXPECT_STREQ(error.what(), c.message);
    }
    // Imported, the refusal names the file, as the size refusals do: of several files chosen at
    // once, the writer must know which one to convert.
    try {
        (void)FountainImporter::importFile(FileNode::file("JOS\xC9\n\nHola.", QStringLiteral("Pilot.txt")));
        ADD_FAILURE() << "imported";
    } catch (const FountainImporter::ImportError &error) {
        EXPECT_EQ(error.kind(), Kind::invalidEncoding);
        EXPECT_EQ(error.message(), QStringLiteral("Could not decode \u201cPilot.txt\u201d as UTF-8 text. Tolvex imports "
                                                  "script files saved as UTF-8."));
    }
    // Errors of the same kind compare equal even as separate objects, and different kinds do not.
    EXPECT_EQ(FountainImporter::ImportError(Kind::invalidEncoding), FountainImporter::ImportError(Kind::invalidEncoding));
    EXPECT_FALSE(FountainImporter::ImportError(Kind::invalidEncoding) == FountainImporter::ImportError(Kind::unsupportedFormat));
}
