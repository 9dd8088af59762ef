// The plain Fountain file written from a document, with and without its notes.
#include "document/fountain_export_text.h"

#include "core/fountain_inline_formatter.h"
#include "core/fountain_parser.h"
#include "core/printed_text.h"
#include "core/title_page_writer.h"
#include "document/fdx_importer.h"
#include "document/fountain_importer.h"

#include "line_end_kinds.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tolvex;

namespace {

TolvexDocument documentOf(const char *text, const char *title = "")
{
    TolvexDocument document;
    document.text = QString::fromUtf8(text);
    document.titlePage.title = QString::fromUtf8(title);
    return document;
}

std::optional<QByteArray> bytes(const char *text)
{
    return QByteArray(text);
}

/// Each element that prints something, with the lines it prints (a line the notes emptied
/// prints as nothing either way).
std::string printed(const QString &body)
{
    QString elements;
    for (const FountainElement &element : FountainParser::parseBody(body).elements) {
        QStringList lines = PrintedText::of(element.type, element.text).text.split(u'\n');
        lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
        if (element.type != FountainElementType::note && !lines.isEmpty())
            elements += rawValue(element.type) + u':' + lines.join(u'/') + u'|';
    }
    return elements.toStdString();
}

} // namespace

TEST(FountainExportText, TitleBlockBlankLineAndBody)
{
    struct Case
    {
        const char *name;
        const char *text;
        const char *title;
        bool includeNotes;
        std::optional<QByteArray> expected;
    };
    const std::vector<Case> cases{
        {"nothing at all", "", "", false, std::nullopt},
        {"nothing at all, notes kept", "", "", true, std::nullopt},
        {"body only", "INT. HALL - DAY\n\nBob waits.\n", "", true, bytes("INT. HALL - DAY\n\nBob waits.\n")},
        {"title and body", "INT. HALL - DAY\n", "Night Ferry", true, bytes("Title: Night Ferry\n\nINT. HALL - DAY\n")},
        {"title only", "", "Night Ferry", false, bytes("Title: Night Ferry")},
        {"only a note, removed", "[[fix this]]", "", false, std::nullopt},
        {"only a note, removed, with title", "[[fix this]]", "Night Ferry", false, bytes("Title: Night Ferry")},
        {"only a note, kept", "[[fix this]]", "", true, bytes("[[fix this]]")},
        {"line break beside the note stays", "[[fix this]]\n", "", false, bytes("\n")},
        {"note across lines removed whole", "Bob [[maybe\ncut]] waits.", "", false, bytes("Bob  waits.")},
        {"note across lines kept", "Bob [[maybe\ncut]] waits.", "", true, bytes("Bob [[maybe\ncut]] waits.")},
        {"two notes on a line", "A [[one]] B [[two]] C", "", false, bytes("A  B  C")},
        {"nearest closing brackets", "[[a]] mid ]] end", "", false, bytes(" mid ]] end")},
        {"unclosed note stays", "Bob [[ waits.", "", false, bytes("Bob [[ waits.")},
        // A stray "[[" before a real note must not swallow the scenes up to that note's "]]".
        {"stray brackets before a note", "Bob [[ waits.\n\nINT. HALL - DAY\n\nAnn runs.\n\nEXT. PIER - NIGHT\n\nRain. [[fix]]\n", "",
         false, bytes("Bob [[ waits.\n\nINT. HALL - DAY\n\nAnn runs.\n\nEXT. PIER - NIGHT\n\nRain. \n")},
        {"stray brackets kept with notes", "A [[ B [[c]] D", "", true, bytes("A [[ B [[c]] D")},
        // A stray "[[" and a later stray "]]" once deleted the whole scene between them.
        {"stray brackets far apart", "Use [[ here.\n\nINT. HALL - DAY\n\nANN\nHello.\n\nHe types ]] there.\n", "", false,
         bytes("Use [[ here.\n\nINT. HALL - DAY\n\nANN\nHello.\n\nHe types ]] there.\n")},
        {"a note ends before an empty line", "A [[ one\n\ntwo ]] B", "", false, bytes("A [[ one\n\ntwo ]] B")},
        // A line of spaces holds the note's paragraph together, so nothing of the note is left.
        {"a note runs across a line of spaces", "A [[ one\n  \t\ntwo ]] B", "", false, bytes("A  B")},
        {"non-ASCII as UTF-8", "CAFÉ — “ok”", "", false, QByteArray("CAF\xC3\x89 \xE2\x80\x94 \xE2\x80\x9Cok\xE2\x80\x9D")},
    };
    for (const auto &c : cases) {
        const std::optional<QByteArray> data = fountainExportData(documentOf(c.text, c.title), c.includeNotes);
        EXPECT_EQ(data, c.expected) << c.name;
    }
}

// Regression: the title block and the blank line under it were written with Unix line ends over
// a script of Windows or old Mac ones: the exported file ended its lines in two ways.
TEST(FountainExportText, TitleBlockEndsItsLinesAsTheScriptDoes)
{
    for (const tolvex::testing::LineEndKind &kind : tolvex::testing::lineEndKinds()) {
        SCOPED_TRACE(kind.name);
        TolvexDocument document;
        document.text = tolvex::testing::withLineEnds(QStringLiteral("INT. HALL - DAY\n\nJon waits.\n"), kind.lineEnd);
        document.titlePage.title = QStringLiteral("Night Ferry");
        document.titlePage.author = QStringLiteral("A\nB");
        const QString expected = tolvex::testing::withLineEnds(
            QStringLiteral("Title: Night Ferry\nAuthor:\n    A\n    B\n\nINT. HALL - DAY\n\nJon waits.\n"), kind.lineEnd);
        EXPECT_EQ(fountainExportData(document, true), std::optional(expected.toUtf8()));
        EXPECT_EQ(fountainExportData(document, false), std::optional(expected.toUtf8()));
    }
}

TEST(FountainExportText, TitleBlockIsTheSerializedPage)
{
    TolvexDocument document = documentOf("FADE IN:\n");
    document.titlePage.title = QStringLiteral("Night Ferry");
    document.titlePage.author = QStringLiteral("R. Vance");
    document.titlePage.contact = QStringLiteral("Agency\n12 Pier Road");
    const QByteArray expected = (TitlePageSerializer::serialize(document.titlePage) + QStringLiteral("\n\nFADE IN:\n")).toUtf8();
    EXPECT_EQ(fountainExportData(document, true), expected);
    EXPECT_TRUE(expected.startsWith("Title: Night Ferry\n"));
}

TEST(FountainExportText, BlankTitlePageWritesNoEmptyBlock)
{
    // Fields of only blanks count as content to the page but serialize to nothing; the file must
    // neither open with two stray line breaks nor be written empty.
    TolvexDocument document = documentOf("INT. HALL - DAY\n");
    document.titlePage.author = QStringLiteral("   ");
    ASSERT_FALSE(document.titlePage.isEmpty());
    ASSERT_TRUE(TitlePageSerializer::serialize(document.titlePage).isEmpty());
    EXPECT_EQ(fountainExportData(document, true), QByteArray("INT. HALL - DAY\n"));
    document.text.clear();
    EXPECT_EQ(fountainExportData(document, true), std::nullopt);
}

// What the title page holds is in the file, and the file imports to the same page and script:
// keys with the punctuation of names, and a page of one field left empty.
TEST(FountainExportText, TitlePageReadsBackWhole)
{
    const auto withCustom = [](std::vector<TitlePageField> fields, const char *title = "") {
        TitlePageInfo page;
        page.title = QString::fromUtf8(title);
        page.customFields = std::move(fields);
        return page;
    };
    const struct
    {
        const char *name;
        TitlePageInfo page;
    } cases[] = {
        {"key with a full stop", withCustom({{"Dr. Who", "Tom Baker"}}, "Night Ferry")},
        {"keys with apostrophes", withCustom({{"O'Brien", "Sergeant"}, {"O\u2019Neil", "Captain"}})},
        {"abbreviated key of several lines", withCustom({{"Prod. No.", "12\nB"}})},
        {"only an empty custom field", withCustom({{"Format", ""}})},
        {"title and an empty custom field", withCustom({{"Format", ""}}, "Night Ferry")},
    };
    for (const char *body : {"INT. HALL - DAY\n\nBob waits.\n", ""}) {
        for (const auto &c : cases) {
            TolvexDocument document = documentOf(body);
            document.titlePage = c.page;
            const std::optional<QByteArray> data = fountainExportData(document, true);
            ASSERT_TRUE(data.has_value()) << c.name;
            const ImportPayload imported = FountainImporter::importFile(FileNode::file(*data, QStringLiteral("Out.fountain")));
            EXPECT_EQ(imported.titlePage, c.page) << c.name << " / " << data->toStdString();
            EXPECT_EQ(imported.scriptBody, document.text) << c.name << " / " << data->toStdString();
        }
    }
}

// A body that opens with the writer's note over a line keyed as a title page would be is the
// script's own: the file reads back as the same script, with no title page.
TEST(FountainExportText, ANoteOnLinesOfItsOwnLeavesTheScriptReadingAsItPrints)
{
    // Without notes, a note that fills its lines goes with its lines: the blank line it would
    // leave inside a speech or a paragraph would end it there, and the cue above would read back
    // as action. The file reads back as the script prints.
    const struct
    {
        const char *name;
        const char *body;
    } cases[] = {
        {"a note line inside a speech", "INT. HALL - DAY\n\nCARL\n[[aside]]\nNo.\n\nHe goes."},
        {"a note line above a parenthetical", "CARL\n[[aside]]\n(quietly)\nNo.\n"},
        {"two note lines in a speech", "CARL\nYes.\n[[one]]\n[[two]] [[three]]\nNo.\n"},
        {"a note of several lines in a speech", "CARL\nYes.\n[[one\ntwo]]\nNo.\n"},
        {"an indented note line", "CARL\n   [[aside]]\t\nNo.\n"},
        {"Windows line ends", "CARL\r\n[[aside]]\r\nNo.\r\n\r\nHe goes.\r\n"},
        {"old Mac line ends", "CARL\r[[aside]]\rNo.\r\rHe goes.\r"},
        {"a note line in the second speech of dual dialogue", "CARL\nLeft.\n\nDINA ^\n[[n]]\nRight.\n"},
        {"a note line inside action", "He waits.\n[[n]]\nHe goes.\n"},
        {"a note line closing the script", "CARL\nNo.\n[[the end?]]"},
        {"a note line over a cue after a blank line", "He waits.\n\n[[n]]\nBOB\nYes.\n"},
        {"notes parted by a no-break space over a cue", "He waits.\n\n[[n]]\u00A0[[m]]\nBOB\nYes.\n"},
        {"notes parted by a no-break space in a speech", "CARL\nYes.\n[[n]]\u00A0[[m]]\nNo.\n\nHe goes."},
        {"a note beside words stays a gap", "CARL\nNo [[really?]] way.\n"},
        // A note that runs on to a line of words leaves the words where they were.
        {"a note of several lines running on to words", "CARL\n[[and\nthis]]Go on.\n"},
        {"a note of several lines running on to an emphasis marker", "CARL\n[[and\nthis]]*Go on [[cut?]]*.\n"},
        {"a note of several lines running on to a note and words", "CARL\nYes.\n[[one\ntwo]][[three]]No.\n"},
        {"notes of several lines one after the other", "CARL\nYes.\n[[one\ntwo]] [[three\nfour]]\nNo.\n"},
        {"a note line under a speech's line of two spaces", "CARL\nYes.\n  \n[[aside]]\nNo.\n"},
        {"a note of several lines under a speech's line of two spaces, old Mac line ends",
         "CARL\rYes.\r  \r[[one\rtwo]]\rNo.\r\rHe goes.\r"},
        {"a note line under a line of spaces in action", "He waits.\n  \n[[n]]\nHe goes.\n"},
        {"a note of several lines over a speaker set off by a colon",
         "He waits.\n\n[[one\ntwo]]\nREPORTER:\nAre you there?\n"},
        {"a note between a speaker set off by a colon and the question under it", "He waits.\n\nREPORTER:\n[[n]]\nAre you there?\n"},
        {"a boneyard and a note between a speaker set off by a dash and the question under it",
         "He waits.\n\nPRIYA -\n/* cut */\n[[n]] [[m]]\nAre you there?\n"},
        {"a note over a speaker set off by a dash before a colon, Windows line ends",
         "He waits.\r\n\r\n[[n]]\r\nPRIYA - (O.S.):\r\nYes!\r\n"},
        {"brackets parted by an empty line, old Mac line ends", "He waits.\r[[not\r\ra note]]\rHe goes.\r"},
        {"brackets parted by an empty line, mixed line ends", "He waits.\r\n[[not\r\r\na note]]\nHe goes.\r"},
        {"a note of several lines over a name without letter case", "\xE9\x9B\xA8\xE3\x80\x82\n\n[[\xE3\x83\xA1\xE3\x83\xA2\n"
         "\xE3\x81\xA7\xE3\x81\x99]]\n\xE3\x82\xB8\xE3\x83\xA7\xE3\x83\xB3\xEF\xBC\x88\xE5\xA3\xB0\xEF\xBC\x89\n"
         "\xE3\x81\xAF\xE3\x81\x84\xE3\x80\x82\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TolvexDocument document = documentOf(c.body);
        const std::optional<QByteArray> data = fountainExportData(document, false);
        ASSERT_TRUE(data.has_value());
        // Every note is gone: the file, its line ends made one kind, holds none.
        QString written = QString::fromUtf8(*data);
        written.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        EXPECT_FALSE(FountainInlineFormatter::holdsNote(written)) << data->toStdString();
        const ImportPayload imported = FountainImporter::importFile(FileNode::file(*data, QStringLiteral("Out.fountain")));
        EXPECT_EQ(printed(imported.scriptBody), printed(document.text)) << data->toStdString();
    }
}

TEST(FountainExportText, ANoteBesideAnEmphasisMarkerLeavesTheLinePrintingAsItDid)
{
    // A marker leans on a note as on punctuation: without the note, the blank beside it would
    // stand between the marker and its words, the pair would not close, and the markers print.
    const struct
    {
        const char *name;
        const char *body;
        const char *written;   // the export without notes
    } cases[] = {
        {"a note before a closing marker", "CARL\n*Go on [[cut?]]*.\n", "CARL\n*Go on* .\n"},
        {"a note before a closing bold pair", "He waits, **very still [[too much?]]**, then goes.",
         "He waits, **very still** , then goes."},
        {"a note before an underline closing the line, Windows line ends", "She reads _the letter [[which?]]_\r\nThen.",
         "She reads _the letter_ \r\nThen."},
        {"a note after an opening marker", "CARL\nNow *[[louder]] go on* please.\n", "CARL\nNow  *go on* please.\n"},
        {"two notes on a line, each beside its marker", "*One [[a]]* and *[[b]] two*.", "*One*  and  *two*."},
        // Where nothing pairs, the marker prints where the writer put it.
        {"a lone marker after a note", "Price 2 [[check]]* off.", "Price 2 * off."},
        {"a note among words", "He says [[n]] *now* and goes.", "He says  *now* and goes."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TolvexDocument document = documentOf(c.body);
        const std::optional<QByteArray> data = fountainExportData(document, false);
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(data->toStdString(), c.written);
        const ImportPayload imported = FountainImporter::importFile(FileNode::file(*data, QStringLiteral("Out.fountain")));
        EXPECT_EQ(printed(imported.scriptBody), printed(document.text)) << data->toStdString();
    }
}

TEST(FountainExportText, ANoteOverAKeyLineOpeningTheBodyReadsBackAsScript)
{
    const auto reading = [](const QString &body) {
        QStringList elements;
        for (const FountainElement &element : FountainParser::parseBody(body).elements)
            elements << QString::number(int(element.type)) + u':' + element.text;
        return elements;
    };
    for (const char *body : {"[[Draft two.]]\n\nTitle: THE DOOR\n\nINT. HALL - DAY\n",
                             "[[Draft two.]]\n\nContact:\njane@example.org\n\nINT. HALL - DAY\n",
                             "[[Draft two.\nSend to Anna.]]\n\nTitle: THE DOOR\n\nINT. HALL - DAY\n",
                             "/* old title */\n\nTitle: THE DOOR\nAuthor: Jane Doe\n\nINT. HALL - DAY\n"}) {
        const TolvexDocument document = documentOf(body);
        const std::optional<QByteArray> data = fountainExportData(document, true);
        ASSERT_TRUE(data.has_value()) << body;
        const ImportPayload imported = FountainImporter::importFile(FileNode::file(*data, QStringLiteral("Out.fountain")));
        EXPECT_TRUE(imported.titlePage.isEmpty()) << data->toStdString();
        EXPECT_EQ(reading(imported.scriptBody), reading(document.text)) << data->toStdString();
    }
}

// A script that opens on a card, or on a cold open over a card keyed as a page's entry would
// be, reads back under the same page with the same opening; so does a page whose values hold the
// writer's hidden text. An opening that a key below it would pull onto the page is written
// forced as the element it is, and reads back as that element.
TEST(FountainExportText, AScriptOpeningOnACardReadsBackUnderItsPage)
{
    struct Case
    {
        const char *name;
        const char *title;
        const char *author;
        const char *body;
        const char *forcedMark;   ///< the mark the opening line is written with; "" for none
    };
    const Case cases[] = {
        {"a card", "THE LONGEST DAY", "Jane Doe", "BLACK SCREEN.\n\nDate: June 6, 1944.\n\nEXT. BEACH - DAY\n", ""},
        {"an opening over notes", "THE LONGEST DAY", "Jane Doe", "OVER BLACK\n\nNotes: shot on film\n\nEXT. BEACH - DAY\n", ""},
        {"a cold open", "THE CALL", "Jane Doe",
         "A phone rings in the dark.\nNobody answers.\n\nSource: an anonymous caller.\n\nINT. HALL - NIGHT\n", "!"},
        {"a cold open in German", "DER ANRUF", "Max Mustermann",
         "SCHWARZBILD.\n\nEin Telefon klingelt.\n\nDatum: 1. Mai 1990\n\nINT. FLUR - NACHT\n", ""},
        {"a cold open in French", "L'APPEL", "Jean Dupont", "\xC3\x89" "CRAN NOIR.\n\nSource : un appel anonyme.\n\nINT. COULOIR - NUIT\n", "!"},
        {"a speech over a contact", "THE CALL", "Jane Doe", "ANNA\nWho's there?\n\nContact: the operator\n\nINT. HALL - NIGHT\n", "@"},
        {"hidden text in the values", "NIGHT SHIFT /* or DAY SHIFT? */", "Sam Lee [[check]]", "INT. HALL - NIGHT\n", ""},
    };
    const auto reading = [](const QString &body) {
        QStringList elements;
        for (const FountainElement &element : FountainParser::parseBody(body).elements)
            elements << QString::number(int(element.type)) + u':' + element.text;
        return elements;
    };
    for (const Case &c : cases) {
        TolvexDocument document = documentOf(c.body, c.title);
        document.titlePage.author = QString::fromUtf8(c.author);
        const std::optional<QByteArray> data = fountainExportData(document, true);
        ASSERT_TRUE(data.has_value()) << c.name;
        const ImportPayload imported = FountainImporter::importFile(FileNode::file(*data, QStringLiteral("Out.fountain")));
        EXPECT_EQ(imported.titlePage, document.titlePage) << c.name << " / " << data->toStdString();
        EXPECT_EQ(imported.scriptBody, QString::fromUtf8(c.forcedMark) + document.text) << c.name << " / " << data->toStdString();
        EXPECT_EQ(reading(imported.scriptBody), reading(document.text)) << c.name << " / " << data->toStdString();
    }
}

TEST(FountainExportText, AFinalDraftScriptReadsBackWithTheWordsOfItsFile)
{
    // Final Draft text that holds Fountain's markup characters, plain and styled.
    const QByteArray fdx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FinalDraft><TitlePage><Content>"
        "<Paragraph Type=\"Title\"><Text>snake_case *2*</Text></Paragraph></Content></TitlePage><Content>"
        "<Paragraph Type=\"Scene Heading\"><Text>INT. LAB_2 - DAY</Text></Paragraph>"
        "<Paragraph Type=\"Action\"><Text>220px-Ernest_Rutherford_cropped.jpg and 2*3*4 = 24</Text></Paragraph>"
        "<Paragraph Type=\"Action\"><Text>[[not a note]] /* this */ _edge_ a\\*b ~~x~~ +y+</Text></Paragraph>"
        "<Paragraph Type=\"Character\"><Text>ANNA</Text></Paragraph>"
        "<Paragraph Type=\"Dialogue\"><Text>It is </Text><Text Style=\"Italic\">2*3</Text><Text>.</Text></Paragraph>"
        "</Content></FinalDraft>";
    const QStringList written = {QStringLiteral("INT. LAB_2 - DAY"),
                                 QStringLiteral("220px-Ernest_Rutherford_cropped.jpg and 2*3*4 = 24"),
                                 QStringLiteral("[[not a note]] /* this */ _edge_ a\\*b ~~x~~ +y+"), QStringLiteral("ANNA"),
                                 QStringLiteral("It is 2*3.")};
    const auto printed = [](const ImportPayload &payload) {
        QStringList texts{FountainInlineFormatter::plainText(payload.titlePage.title)};
        for (const FountainElement &element : FountainParser::parseBody(payload.scriptBody).elements)
            texts << FountainInlineFormatter::plainText(element.text);
        return texts;
    };

    const ImportPayload imported = FDXImporter::importFile(FileNode::file(fdx, QStringLiteral("Lab.fdx")));
    EXPECT_EQ(printed(imported), QStringList{QStringLiteral("snake_case *2*")} + written);

    TolvexDocument document;
    document.text = imported.scriptBody;
    document.titlePage = imported.titlePage;
    const std::optional<QByteArray> data = fountainExportData(document, true);
    ASSERT_TRUE(data.has_value());
    const ImportPayload back = FountainImporter::importFile(FileNode::file(*data, QStringLiteral("Lab.fountain")));
    EXPECT_EQ(printed(back), printed(imported)) << data->toStdString();
    EXPECT_EQ(back.scriptBody, imported.scriptBody);
}
