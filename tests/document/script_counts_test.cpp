// The limits on how many scenes, notes and speaking characters a script may hold: every way a
// script comes in (Fountain, Final Draft, Highland, a saved document) is held to them once the
// script is parsed, before anything is built for it, and the message names the count and the limit.
#include "document/fdx_importer.h"
#include "document/file_limits.h"
#include "document/fountain_importer.h"
#include "document/highland_importer.h"
#include "document/script_counts.h"
#include "core/fountain_parser.h"
#include "document/tolvex_document.h"
#include "package_fixture.h"
#include "zip_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tolvex;
namespace zf = tolvex::zipfixture;
using tolvex::testing::writePackage;

namespace {

/// One item of a script the window lists, in Fountain and as Final Draft paragraphs.
struct Shape
{
    const char *what;   ///< as the message names it
    qsizetype importLimit;
    qsizetype documentLimit;
    std::function<QString(qsizetype)> fountain;
    std::function<QByteArray(qsizetype)> finalDraft;
};

QByteArray paragraph(const QByteArray &type, const QByteArray &text)
{
    return "<Paragraph Type=\"" + type + "\"><Text>" + text + "</Text></Paragraph>\n";
}

QByteArray finalDraftFile(const QByteArray &paragraphs)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\"><Content>\n" + paragraphs
        + "</Content></FinalDraft>\n";
}

QString scenes(qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += QStringLiteral("INT. ROOM %1 - DAY\n\nShe waits.\n\n").arg(i);
    return text;
}

QString notes(qsizetype count)
{
    // Whole-line notes, an inline one and a boneyard block all count.
    QString text = QStringLiteral("INT. HOUSE - DAY\n\n/* cut scene */\n\nHe turns. [[inline]]\n\n");
    for (qsizetype i = 2; i < count; ++i)
        text += QStringLiteral("[[note %1]]\n\n").arg(i);
    return text;
}

QString characters(qsizetype count)
{
    // The same name with an extension is one character.
    QString text = QStringLiteral("INT. HOUSE - DAY\n\nPERSON 0\nHello.\n\nPERSON 0 (V.O.)\nAgain.\n\n");
    for (qsizetype i = 1; i < count; ++i)
        text += QStringLiteral("PERSON %1\nHello.\n\n").arg(i);
    return text;
}

const Shape shapes[] = {
    {"scenes", FileLimits::maximumScriptCounts.scenes, FileLimits::maximumDocumentCounts.scenes, scenes,
     [](qsizetype count) {
         QByteArray paragraphs;
         for (qsizetype i = 0; i < count; ++i)
             paragraphs += paragraph("Scene Heading", "INT. ROOM " + QByteArray::number(i) + " - DAY")
                 + paragraph("Action", "She waits.");
         return paragraphs;
     }},
    {"notes", FileLimits::maximumScriptCounts.notes, FileLimits::maximumDocumentCounts.notes, notes,
     [](qsizetype count) {
         QByteArray paragraphs = paragraph("Scene Heading", "INT. HOUSE - DAY");
         for (qsizetype i = 0; i < count; ++i)
             paragraphs += "<Paragraph Type=\"Action\"><ScriptNote><Paragraph><Text>note " + QByteArray::number(i)
                 + "</Text></Paragraph></ScriptNote><Text>He turns.</Text></Paragraph>\n";
         return paragraphs;
     }},
    {"speaking characters", FileLimits::maximumScriptCounts.characters, FileLimits::maximumDocumentCounts.characters,
     characters,
     [](qsizetype count) {
         QByteArray paragraphs = paragraph("Scene Heading", "INT. HOUSE - DAY");
         for (qsizetype i = 0; i < count; ++i)
             paragraphs += paragraph("Character", "PERSON " + QByteArray::number(i)) + paragraph("Dialogue", "Hello.");
         return paragraphs;
     }},
};

struct Format
{
    const char *fileName;
    std::function<ImportPayload(const Shape &, qsizetype, const QString &)> import;
};

const Format formats[] = {
    {"Many.fountain",
     [](const Shape &shape, qsizetype count, const QString &name) {
         return FountainImporter::importFile(FileNode::file(shape.fountain(count).toUtf8(), name));
     }},
    {"Many.fdx",
     [](const Shape &shape, qsizetype count, const QString &name) {
         return FDXImporter::importFile(FileNode::file(finalDraftFile(shape.finalDraft(count)), name));
     }},
    {"Many.highland",
     [](const Shape &shape, qsizetype count, const QString &name) {
         const QByteArray archive = zf::archive({zf::deflated("Many.textbundle/text.md", shape.fountain(count).toUtf8())});
         return HighlandImporter::importFile(FileNode::file(archive, name));
     }},
};

QString refusal(const std::function<void()> &open)
{
    try {
        open();
    } catch (const FileLimitError &error) {
        return error.message();
    }
    return QStringLiteral("(opened)");
}

} // namespace

TEST(ScriptCounts, ScriptsWithMoreItemsThanTheWindowCanListAreRefusedWhenImported)
{
    // Regression: only the size of a script was limited, and a 512 kB script of a scene every two
    // lines (26,000 scenes) took seconds and hundreds of megabytes to open, one sidebar row each.
    for (const Shape &shape : shapes) {
        for (const Format &format : formats) {
            const QString name = QString::fromUtf8(format.fileName);
            const std::string label = std::string(shape.what) + " in " + format.fileName;
            EXPECT_EQ(refusal([&] { (void)format.import(shape, shape.importLimit + 1, name); }),
                      QStringLiteral("\u201c%1\u201d holds %2 %3. Tolvex opens scripts of up to %4 %3.")
                          .arg(name, QLocale::system().toString(shape.importLimit + 1), QString::fromUtf8(shape.what),
                               QLocale::system().toString(shape.importLimit)))
                << label;
            EXPECT_NO_THROW((void)format.import(shape, shape.importLimit, name)) << label;
        }
    }
}

TEST(ScriptCounts, ASavedDocumentIsHeldToTheImportLimits)
{
    // A script at the limits opens again, and so does its export once imported (the import's
    // limits are the document's); one past them is refused before the window is built.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Many.qndl"));
    for (const Shape &shape : shapes) {
        ASSERT_EQ(shape.documentLimit, shape.importLimit);
        const QString atLimit = shape.fountain(shape.documentLimit);
        TolvexDocument::fromText(atLimit).save(path);
        EXPECT_EQ(TolvexDocument::open(path).text, atLimit) << shape.what;

        writePackage(TolvexDocument::fromText(shape.fountain(shape.documentLimit + 1)), path);
        EXPECT_EQ(refusal([&] { (void)TolvexDocument::open(path); }),
                  QStringLiteral("\u201cMany.qndl\u201d holds %1 %2. Tolvex opens documents of up to %3 %2.")
                      .arg(QLocale::system().toString(shape.documentLimit + 1), QString::fromUtf8(shape.what),
                           QLocale::system().toString(shape.documentLimit)));
    }
}

TEST(ScriptCounts, CountsWhatTheSidebarLists)
{
    // Inline notes count one each and an empty boneyard is no note; the same name with
    // different extensions is one speaking character.
    const QString text = QStringLiteral("INT. A - DAY\n\nBOB\nHi. [[one]] and [[two]]\n\nBOB (O.S.)\nHey.\n\n"
                                        "/*   */\n\nEXT. B - NIGHT\n\n[[three]]\n\nANN\nNo.\n\n"
                                        "@ジョン（声）\nもしもし。\n\nジョン\nはい。\n");
    const ScriptCounts counts = ScriptCounts::of(FountainParser::parseBody(text));
    EXPECT_EQ(counts.scenes, 2);
    EXPECT_EQ(counts.notes, 3);
    EXPECT_EQ(counts.characters, 3);
}

// The quick count a keystroke's check is asked with stands in for the real one only while it
// is never lower: a count it missed would let a keystroke past a limit unasked.
TEST(ScriptCounts, TheQuickCountIsNeverBelowTheRealOne)
{
    struct Case
    {
        const char *name;
        QString text;
    };
    const Case cases[] = {
        {"a name spoken again, with and without an extension",
         QStringLiteral("INT. A - DAY\n\nBOB\nHi.\n\nBOB (O.S.)\nHey.\n\nBOB\nSo.\n")},
        {"notes inline, on a line of their own and in a cue",
         QStringLiteral("INT. A - DAY\n\nBOB [[cue note]]\nHi. [[one]] and [[two]]\n\n[[three]]\n")},
        {"brackets run together", QStringLiteral("He writes [[[odd]]] and [[[[more]]]].\n")},
        {"an empty boneyard and one holding a scene",
         QStringLiteral("/*   */\n\nRain.\n\n/*\nINT. B - DAY\n*/\n\nEXT. C - NIGHT\n")},
        {"the sidebar's own example",
         QStringLiteral("INT. A - DAY\n\nBOB\nHi. [[one]] and [[two]]\n\nBOB (O.S.)\nHey.\n\n"
                        "/*   */\n\nEXT. B - NIGHT\n\n[[three]]\n\nANN\nNo.\n\n"
                        "@\u30b8\u30e7\u30f3\uff08\u58f0\uff09\n\u3082\u3057\u3082\u3057\u3002\n")},
        {"nothing", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedFountain parsed = FountainParser::parseBody(c.text);
        const ScriptCounts real = ScriptCounts::of(parsed);
        const ScriptCounts quick = ScriptCounts::atMost(parsed);
        EXPECT_GE(quick.scenes, real.scenes);
        EXPECT_GE(quick.notes, real.notes);
        EXPECT_GE(quick.characters, real.characters);
    }
}

TEST(ScriptCounts, ScriptsOfMoreLinesThanTheEditorCanLayOutAreRefusedBeforeParsing)
{
    // Regression: 2 MB of one-letter paragraphs (690,000 lines) passed every limit and held the
    // window in the editor's layout for minutes.
    const auto lines = [](qsizetype count) {
        QString text = QStringLiteral("INT. HOUSE - DAY");
        text.reserve(2 * count);
        for (qsizetype i = 1; i < count; ++i)
            text += QStringLiteral("\na");
        return text;
    };
    const QLocale locale = QLocale::system();
    const auto message = [&](const QString &name, qsizetype count, qsizetype limit) {
        return QStringLiteral("\u201c%1\u201d has %2 lines. Tolvex opens scripts of up to %3 lines (paragraphs, blank "
                              "ones included).")
            .arg(name, locale.toString(count), locale.toString(limit));
    };
    const qsizetype limit = FileLimits::maximumScriptLines;
    const auto fountain = [&](qsizetype count) {
        return FountainImporter::importFile(FileNode::file(lines(count).toUtf8(), QStringLiteral("Lines.fountain")));
    };
    const auto highland = [&](qsizetype count) {
        const QByteArray archive = zf::archive({zf::deflated("Lines.textbundle/text.md", lines(count).toUtf8())});
        return HighlandImporter::importFile(FileNode::file(archive, QStringLiteral("Lines.highland")));
    };
    EXPECT_EQ(refusal([&] { (void)fountain(limit + 1); }), message(QStringLiteral("Lines.fountain"), limit + 1, limit));
    EXPECT_EQ(refusal([&] { (void)highland(limit + 1); }), message(QStringLiteral("Lines.highland"), limit + 1, limit));
    EXPECT_NO_THROW((void)fountain(limit));
    EXPECT_NO_THROW((void)highland(limit));

    // Final Draft: each paragraph becomes a line and the blank one after it.
    QByteArray paragraphs;
    for (qsizetype i = 0; i < limit / 2 + 1; ++i)
        paragraphs += paragraph("Action", "a");
    EXPECT_TRUE(refusal([&] { (void)FDXImporter::importFile(FileNode::file(finalDraftFile(paragraphs), QStringLiteral("Lines.fdx"))); })
                    .startsWith(QStringLiteral("\u201cLines.fdx\u201d has ")));

    // A saved document opens what an import opens and no more: twice as many one-letter lines
    // kept the window busy for most of a minute.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Lines.qndl"));
    const qsizetype documentLimit = limit;
    TolvexDocument::fromText(lines(documentLimit)).save(path);
    EXPECT_EQ(TolvexDocument::open(path).text.count(u'\n') + 1, documentLimit);
    writePackage(TolvexDocument::fromText(lines(documentLimit + 1)), path);
    EXPECT_EQ(refusal([&] { (void)TolvexDocument::open(path); }),
              message(QStringLiteral("Lines.qndl"), documentLimit + 1, documentLimit));
}

TEST(ScriptCounts, ImportersHandOnTheCountsOfTheBodyTheyReturn)
{
    // Opening an import takes these counts instead of parsing the script again: they must be
    // those of the very text the document gets.
    for (const Shape &shape : shapes) {
        for (const Format &format : formats) {
            const ImportPayload payload = format.import(shape, 3, QString::fromUtf8(format.fileName));
            ASSERT_TRUE(payload.bodyCounts.has_value()) << shape.what << " in " << format.fileName;
            EXPECT_EQ(*payload.bodyCounts, ScriptCounts::of(FountainParser::parseBody(payload.scriptBody)))
                << shape.what << " in " << format.fileName;
        }
    }
}

TEST(ScriptCounts, APackageIsCountedAgainUnlessItsScriptIsTheTextAlreadyCounted)
{
    const QLocale locale = QLocale::system();
    for (const Shape &shape : shapes) {
        const QString over = shape.fountain(shape.documentLimit + 1);
        const QString atLimit = shape.fountain(shape.documentLimit);
        const auto package = [](const QString &text) {
            FileNode root = TolvexDocument::fromText(text).fileNode(std::nullopt);
            root.setPreferredName(QStringLiteral("Many.qndl"));
            return root;
        };
        const auto read = [&](const QString &text, const std::optional<CountedBody> &counted) {
            return refusal([&] { (void)TolvexDocument::read(ContentType::nativeDocument(), package(text), counted); });
        };
        const QString tooMany = QStringLiteral("\u201cMany.qndl\u201d holds %1 %2. Tolvex opens documents of up to %3 %2.")
                                    .arg(locale.toString(shape.documentLimit + 1), QString::fromUtf8(shape.what),
                                         locale.toString(shape.documentLimit));
        const ScriptCounts none;
        const ScriptCounts overCounts = ScriptCounts::of(FountainParser::parseBody(over));
        // Counts of another text (a package changed after it was counted) vouch for nothing.
        EXPECT_EQ(read(over, CountedBody{atLimit, none}), tooMany) << shape.what;
        EXPECT_EQ(read(over, std::nullopt), tooMany) << shape.what;
        // The text that was counted is held to the document limits by its counts, unparsed.
        EXPECT_EQ(read(over, CountedBody{over, overCounts}), tooMany) << shape.what;
        EXPECT_EQ(read(atLimit, CountedBody{atLimit, overCounts}), tooMany) << shape.what;
        EXPECT_EQ(read(atLimit, CountedBody{atLimit, ScriptCounts::of(FountainParser::parseBody(atLimit))}),
                  QStringLiteral("(opened)"))
            << shape.what;
    }
}

// The lines' ceiling stands above what a parse counts however the marks fall: every mark typed
// or taken out at every place of scripts whose notes and boneyards hide headings, cues and notes,
// line breaks of every kind among them.
TEST(ScriptCounts, TheLinesCeilingIsNeverBelowTheCountWhateverTheMarksHide)
{
    const QString scripts[] = {
        QStringLiteral("Rain.\n\n/*\nINT. A - DAY\n\nBOB\nHi. [[one]]\n*/\n\nEXT. B - NIGHT\n\nANN\nNo.\n"),
        QStringLiteral("BOB\n[[a note\nrunning on]]\nHi.\n\n/* cut */INT. C - DAY\n\n@ann\nyes\n*/EXT. D - DAY\n"),
        QStringLiteral("\uFEFF.FORCED\r\n\r\n[[[odd]]] /* inline */ text\r\nPRIYA\r\nHello.\r\n\r\n*/\r\nint. e - day\n"),
        QStringLiteral("Est. cost: forty dollars a head.\n\nINT. F - DAY\n\nBOB ^\nHey.\n/*\n\nCAL\nNo.\n[[x]]\n"),
        QStringLiteral("INT. G - DAY\n\nDEE\n   \nSpace over her.\n\nEVE\n\t\n"),
    };
    const QString marks[] = {QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("[["), QStringLiteral("]]"),
                             QStringLiteral("/"), QStringLiteral("*"), QStringLiteral("["), QStringLiteral("]")};
    const auto expectAbove = [](const QString &text) {
        const ScriptCounts real = ScriptCounts::of(FountainParser::parseBody(text));
        const ScriptCounts ceiling = ScriptCounts::ceiling(text);
        const bool above = ceiling.scenes >= real.scenes && ceiling.notes >= real.notes
                           && ceiling.characters >= real.characters;
        EXPECT_TRUE(above) << text.toStdString();
        return above;
    };
    for (const QString &script : scripts) {
        if (!expectAbove(script))
            continue;
        for (qsizetype at = 0; at <= script.size(); ++at) {
            for (const QString &mark : marks) {
                if (!expectAbove(QString(script).insert(at, mark)))
                    return;
            }
            if (at < script.size() && !expectAbove(QString(script).remove(at, 1)))
                return;
        }
    }
}
