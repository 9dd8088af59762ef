// The Final Draft writer: paragraph kinds, text styles, dual dialogue, the title page, XML that
// always parses, the atomic file write, and corpus scripts read back by the FDX importer.
#include "output/fdx_exporter.h"

#include "core/fountain_inline_formatter.h"
#include "core/fountain_parser.h"
#include "core/printed_text.h"
#include "core/text.h"
#include "corpus.h"
#include "document/fdx_importer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

namespace tolvex {
namespace {

using Type = FountainElementType;

// Pins the text FDXExporter produces, then checks that it can be read back. The exact-match tests
// compare paragraphs character for character, mostly through body, which strips the fixed frame;
// xmlError runs an export through an XML parser; the file tests write into a temporary directory.
// The corpus test sends scripts through the exporter, the importer and the Fountain parser, and
// reduces the original and returned elements to Reading values, so that only what FDX carries is
// compared. The frame is matched literally, so a change to it in the writer has to be repeated in
// this constant.
const QString header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                                      "<FinalDraft DocumentType=\"Script\" Template=\"Screenplay\" Version=\"5\">\n"
                                      "<Content>\n");

FountainElement element(Type type, const QString &text)
{
    return FountainElement(type, text);
}

// A number of std::nullopt and a number of blanks are different inputs, but both must leave the
// Number attribute out.
FountainElement heading(const QString &text, std::optional<QString> number)
{
    FountainElement e(Type::sceneHeading, text);
    e.sceneNumber = std::move(number);
    return e;
}

// Only the cue carries the dual flag. The parentheticals and dialogue after it belong to it by
// their place in the list.
FountainElement dualCue(const QString &text)
{
    FountainElement e(Type::character, text);
    e.dual = true;
    return e;
}

/// What stands between "<Content>" and "</Content>" for these elements with no title page.
std::string body(const std::vector<FountainElement> &elements)
{
    // The empty title page matters: with fields to write, a TitlePage block would stand between
    // </Content> and </FinalDraft>, and the tail below would not match.
    const QString fdx = FDXExporter::exportText(elements, TitlePageInfo());
    const QString tail = QStringLiteral("</Content>\n</FinalDraft>\n");
    // A wrong frame is returned as text, because gtest's ASSERT macros cannot be used in a
    // function that returns a value. The caller's comparison then fails and prints the whole
    // export.
    if (!fdx.startsWith(header) || !fdx.endsWith(tail))
        return "unexpected frame: " + fdx.toStdString();
    return fdx.mid(header.size(), fdx.size() - header.size() - tail.size()).toStdString();
}

/// The reader's complaint, or empty when the text is well-formed XML. QXmlStreamReader checks
/// every character against the XML 1.0 character set, which is what the rest of the world does.
std::string xmlError(const QString &fdx)
{
    QXmlStreamReader reader(fdx.toUtf8());
    // atEnd() also turns true once the reader meets an error, so malformed input ends the loop
    // instead of spinning in it.
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return {};
    return reader.errorString().toStdString() + " at line " + std::to_string(reader.lineNumber());
}

TEST(FDXExporter, EmptyScriptIsTheBareFrame)
{
    // Both sides are turned into std::string because gtest prints that as readable text when they
    // differ.
    EXPECT_EQ(FDXExporter::exportText({}, TitlePageInfo()).toStdString(),
              (header + QStringLiteral("</Content>\n</FinalDraft>\n")).toStdString());
}

TEST(FDXExporter, WritesEachElementKindAsItsParagraph)
{
    // Each element is exported alone, so its neighbours cannot affect the result. The expected
    // value is UTF-8 and includes the newline after the paragraph; an empty string means the kind
    // writes nothing.
    struct Case
    {
        const char *name;
        FountainElement element;
        const char *expected;
    };
    // Action, dialogue, centered and lyrics keep their styles as runs, while headings, cues,
    // parentheticals and transitions lose their markup. Style names join in the order Bold,
    // Italic, Underline. A look with no FDX style still gets a run of its own, so "a ~~b~~" gives
    // "a " and "b" apart. Removing a note leaves the space before it, as in "int. Lab ". Next to a
    // sung line the line break goes to the spoken side: "~La **LA**\nWell.\n~Lo" has "\nWell.\n"
    // as its plain run.
    const Case cases[] = {
        {"scene number", heading(QStringLiteral("INT. HOUSE - DAY"), QStringLiteral("12A")),
         "<Paragraph Type=\"Scene Heading\" Number=\"12A\"><Text>INT. HOUSE - DAY</Text></Paragraph>\n"},
        {"blank scene number omitted", heading(QStringLiteral("EXT. ROAD"), QStringLiteral(" \t")),
         "<Paragraph Type=\"Scene Heading\"><Text>EXT. ROAD</Text></Paragraph>\n"},
        {"scene number escaped with quotes", heading(QStringLiteral("INT. A"), QStringLiteral("1\"<&>")),
         "<Paragraph Type=\"Scene Heading\" Number=\"1&quot;&lt;&amp;&gt;\"><Text>INT. A</Text></Paragraph>\n"},
        {"heading keeps its case, loses markup", heading(QStringLiteral("int. **Lab** [[fix]]"), std::nullopt),
         "<Paragraph Type=\"Scene Heading\"><Text>int. Lab </Text></Paragraph>\n"},
        {"action styles and escaping", element(Type::action, QStringLiteral("He runs **fast** & _far_.")),
         "<Paragraph Type=\"Action\"><Text>He runs </Text><Text Style=\"Bold\">fast</Text><Text> &amp; </Text>"
         "<Text Style=\"Underline\">far</Text><Text>.</Text></Paragraph>\n"},
        {"quotes stay in run text", element(Type::action, QStringLiteral("\"Hi\" <b>")),
         "<Paragraph Type=\"Action\"><Text>\"Hi\" &lt;b&gt;</Text></Paragraph>\n"},
        {"bold italic", element(Type::dialogue, QStringLiteral("***loud***")),
         "<Paragraph Type=\"Dialogue\"><Text Style=\"Bold+Italic\">loud</Text></Paragraph>\n"},
        {"nested pairs print as their looks, not as markers", element(Type::action, QStringLiteral("_**BRICK & STEEL**_ *at _last_*")),
         "<Paragraph Type=\"Action\"><Text Style=\"Bold+Underline\">BRICK &amp; STEEL</Text><Text> </Text>"
         "<Text Style=\"Italic\">at </Text><Text Style=\"Italic+Underline\">last</Text></Paragraph>\n"},
        {"bold inside italic", element(Type::dialogue, QStringLiteral("*a **b** c*")),
         "<Paragraph Type=\"Dialogue\"><Text Style=\"Italic\">a </Text><Text Style=\"Bold+Italic\">b</Text>"
         "<Text Style=\"Italic\"> c</Text></Paragraph>\n"},
        {"an escaped note opening prints its brackets", element(Type::action, QStringLiteral("He types \\[[not a note]] here.")),
         "<Paragraph Type=\"Action\"><Text>He types [[not a note]] here.</Text></Paragraph>\n"},
        {"markers that open and close nothing", element(Type::action, QStringLiteral("C++ and 2 + 2, 4* of 5*, NAME ___")),
         "<Paragraph Type=\"Action\"><Text>C++ and 2 + 2, 4* of 5*, NAME ___</Text></Paragraph>\n"},
        {"strikethrough and highlight unstyled", element(Type::dialogue, QStringLiteral("a ~~b~~ +c+")),
         "<Paragraph Type=\"Dialogue\"><Text>a </Text><Text>b</Text><Text> </Text><Text>c</Text></Paragraph>\n"},
        {"note in dialogue dropped", element(Type::dialogue, QStringLiteral("Go[[ cut?]] now.")),
         "<Paragraph Type=\"Dialogue\"><Text>Go now.</Text></Paragraph>\n"},
        // Emphasis pairs as the page pairs it: within a line, a note between markers taken out.
        {"a star left open at a line's end stays", element(Type::dialogue, QStringLiteral("I *really\nmean* it.")),
         "<Paragraph Type=\"Dialogue\"><Text>I *really\nmean* it.</Text></Paragraph>\n"},
        {"markers around a note over two lines pair", element(Type::action, QStringLiteral("She *walks [[a note\nover lines]] out* now.")),
         "<Paragraph Type=\"Action\"><Text>She </Text><Text Style=\"Italic\">walks  out</Text><Text> now.</Text></Paragraph>\n"},
        {"a bold run that ends in a note", element(Type::dialogue, QStringLiteral("**Stop it [[louder?]]** she says.")),
         "<Paragraph Type=\"Dialogue\"><Text Style=\"Bold\">Stop it </Text><Text> she says.</Text></Paragraph>\n"},
        {"notes on a line of their own in a speech", element(Type::dialogue, QStringLiteral("Yes.\n[[a]] [[b]]\nNo.")),
         "<Paragraph Type=\"Dialogue\"><Text>Yes.\nNo.</Text></Paragraph>\n"},
        // A speech's sung line is written as the words of a lyric are, its runs saying they are
        // sung; elsewhere its mark is text.
        {"a sung line in a speech", element(Type::dialogue, QStringLiteral("Well.\n~Happy *birthday* to you")),
         "<Paragraph Type=\"Dialogue\"><Text>Well.\n</Text><Text Style=\"Italic\" Sung=\"Yes\">Happy birthday to you</Text></Paragraph>\n"},
        {"sung lines around a spoken one", element(Type::dialogue, QStringLiteral("~La **LA**\nWell.\n~Lo")),
         "<Paragraph Type=\"Dialogue\"><Text Style=\"Italic\" Sung=\"Yes\">La </Text><Text Style=\"Bold+Italic\" Sung=\"Yes\">LA</Text>"
         "<Text>\nWell.\n</Text><Text Style=\"Italic\" Sung=\"Yes\">Lo</Text></Paragraph>\n"},
        {"an italic line beside a sung one", element(Type::dialogue, QStringLiteral("*Well.*\n~La")),
         "<Paragraph Type=\"Dialogue\"><Text Style=\"Italic\">Well.</Text><Text>\n</Text><Text Style=\"Italic\" Sung=\"Yes\">La</Text></Paragraph>\n"},
        {"a sung line in an action", element(Type::action, QStringLiteral("They all sing:\n~La la")),
         "<Paragraph Type=\"Action\"><Text>They all sing:\n</Text><Text Style=\"Italic\" Sung=\"Yes\">La la</Text></Paragraph>\n"},
        {"a mark alone in an action line", element(Type::action, QStringLiteral("\"A quote.\"\n~")),
         "<Paragraph Type=\"Action\"><Text>\"A quote.\"\n~</Text></Paragraph>\n"},
        {"nothing but a note", element(Type::action, QStringLiteral("[[only a note]]")),
         "<Paragraph Type=\"Action\"></Paragraph>\n"},
        {"unmatched marker kept", element(Type::action, QStringLiteral("5 * 4")),
         "<Paragraph Type=\"Action\"><Text>5 * 4</Text></Paragraph>\n"},
        {"cue upper-cased without markup", element(Type::character, QStringLiteral("*bob* [[new]]")),
         "<Paragraph Type=\"Character\"><Text>BOB </Text></Paragraph>\n"},
        {"cue upper-casing expands", element(Type::character, QStringLiteral("straße")),
         "<Paragraph Type=\"Character\"><Text>STRASSE</Text></Paragraph>\n"},
        {"parenthetical gets both brackets", element(Type::parenthetical, QStringLiteral("beat")),
         "<Paragraph Type=\"Parenthetical\"><Text>(beat)</Text></Paragraph>\n"},
        {"parenthetical gets closing bracket", element(Type::parenthetical, QStringLiteral(" (beat\t")),
         "<Paragraph Type=\"Parenthetical\"><Text>(beat)</Text></Paragraph>\n"},
        {"fullwidth parenthetical keeps its brackets", element(Type::parenthetical, u"（失われた）"_qs),
         "<Paragraph Type=\"Parenthetical\"><Text>\xEF\xBC\x88\xE5\xA4\xB1\xE3\x82\x8F\xE3\x82\x8C\xE3\x81\x9F\xEF\xBC\x89</Text></Paragraph>\n"},
        {"fullwidth parenthetical gets its closing bracket", element(Type::parenthetical, u"（間"_qs),
         "<Paragraph Type=\"Parenthetical\"><Text>\xEF\xBC\x88\xE9\x96\x93\xEF\xBC\x89</Text></Paragraph>\n"},
        {"parenthetical loses markup", element(Type::parenthetical, QStringLiteral("(_softly_ [[?]])")),
         "<Paragraph Type=\"Parenthetical\"><Text>(softly )</Text></Paragraph>\n"},
        {"transition keeps case, loses markup", element(Type::transition, QStringLiteral("Smash **cut** to:")),
         "<Paragraph Type=\"Transition\"><Text>Smash cut to:</Text></Paragraph>\n"},
        {"centered", element(Type::centered, QStringLiteral("THE *END*")),
         "<Paragraph Type=\"Action\" Alignment=\"Center\"><Text>THE </Text><Text Style=\"Italic\">END</Text>"
         "</Paragraph>\n"},
        {"lyrics", element(Type::lyrics, QStringLiteral("La _la_")),
         "<Paragraph Type=\"Lyrics\"><Text>La </Text><Text Style=\"Underline\">la</Text></Paragraph>\n"},
        {"multi-line action keeps its line break", element(Type::action, QStringLiteral("One\nTwo")),
         "<Paragraph Type=\"Action\"><Text>One\nTwo</Text></Paragraph>\n"},
        {"section", element(Type::section, QStringLiteral("Act one")), ""},
        {"synopsis", element(Type::synopsis, QStringLiteral("Things happen")), ""},
        {"boneyard", element(Type::boneyard, QStringLiteral("old")), ""},
        {"page break", element(Type::pageBreak, QString()), ""},
        {"more", element(Type::more, QStringLiteral("(MORE)")), ""},
        {"note", element(Type::note, QStringLiteral("remember")), ""},
    };
    for (const Case &c : cases) {
        // The trace adds the case's name to a failure, which would otherwise show only this shared
        // line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(body({c.element}), c.expected);
    }
}

TEST(FDXExporter, GroupsEachDualDialoguePairOnItsOwn)
{
    // Marked cues pair off two at a time, so the four in a row from Ann to Dee make two blocks and
    // not one of four. A speech runs on until the next cue or another written kind: Ida's "Seven."
    // stays in the block although a boneyard comes before it. Eve is marked, but the next cue,
    // Fay, is not, so both are written as plain paragraphs.
    const std::vector<FountainElement> elements = {
        dualCue(QStringLiteral("Ann")),
        element(Type::dialogue, QStringLiteral("Left *side*.")),
        dualCue(QStringLiteral("Bob")),
        element(Type::parenthetical, QStringLiteral("quiet")),
        element(Type::dialogue, QStringLiteral("Right.")),
        // A second pair straight after the first is a block of its own.
        dualCue(QStringLiteral("Cy")),
        element(Type::dialogue, QStringLiteral("One.")),
        dualCue(QStringLiteral("Dee")),
        element(Type::dialogue, QStringLiteral("Two.")),
        element(Type::action, QStringLiteral("They stop.")),
        // Notes and boneyards between the two speeches write nothing and part nothing.
        dualCue(QStringLiteral("Gus")),
        element(Type::dialogue, QStringLiteral("Five.")),
        element(Type::note, QStringLiteral("louder?")),
        element(Type::boneyard, QStringLiteral("HAL\nCut.")),
        dualCue(QStringLiteral("Ida")),
        element(Type::dialogue, QStringLiteral("Six.")),
        element(Type::boneyard, QStringLiteral("Cut.")),
        element(Type::dialogue, QStringLiteral("Seven.")),
        // A marked cue with no marked speech right after it is an ordinary speech.
        dualCue(QStringLiteral("Eve")),
        element(Type::dialogue, QStringLiteral("Three.")),
        element(Type::character, QStringLiteral("Fay")),
        element(Type::dialogue, QStringLiteral("Four.")),
    };
    // Builds a cue with one unstyled line of dialogue. The name has to be passed in upper case, as
    // the writer prints it: the element "Cy" is expected as "CY". Speeches with a style or a
    // parenthetical are spelled out in full below.
    const auto speech = [](const char *name, const char *line) {
        return "<Paragraph Type=\"Character\"><Text>" + std::string(name) + "</Text></Paragraph>\n"
               + "<Paragraph Type=\"Dialogue\"><Text>" + line + "</Text></Paragraph>\n";
    };
    EXPECT_EQ(body(elements),
              "<Paragraph Type=\"General\">\n<DualDialogue>\n"
              "<Paragraph Type=\"Character\"><Text>ANN</Text></Paragraph>\n"
              "<Paragraph Type=\"Dialogue\"><Text>Left </Text><Text Style=\"Italic\">side</Text><Text>.</Text>"
              "</Paragraph>\n"
              "<Paragraph Type=\"Character\"><Text>BOB</Text></Paragraph>\n"
              "<Paragraph Type=\"Parenthetical\"><Text>(quiet)</Text></Paragraph>\n"
              "<Paragraph Type=\"Dialogue\"><Text>Right.</Text></Paragraph>\n"
              "</DualDialogue>\n</Paragraph>\n"
              "<Paragraph Type=\"General\">\n<DualDialogue>\n"
                  + speech("CY", "One.") + speech("DEE", "Two.")
                  + "</DualDialogue>\n</Paragraph>\n"
                    "<Paragraph Type=\"Action\"><Text>They stop.</Text></Paragraph>\n"
                    "<Paragraph Type=\"General\">\n<DualDialogue>\n"
                  + speech("GUS", "Five.") + speech("IDA", "Six.")
                  + "<Paragraph Type=\"Dialogue\"><Text>Seven.</Text></Paragraph>\n"
                  + "</DualDialogue>\n</Paragraph>\n"
                  + speech("EVE", "Three.") + speech("FAY", "Four."));
}

TEST(FDXExporter, WritesTheTitlePageFieldsItKnows)
{
    // Four of the fields set here reach the output. Credit, notes and the custom field have no
    // paragraph, and the draft date is nothing but a note, so no text is left to write. The title
    // loses its markers, its note and the blanks at its edges and becomes "BIG Night" in a single
    // run, since title page text carries no styles. The author loses the boneyard, and the contact
    // keeps its inner line break.
    TitlePageInfo page;
    page.copyright = QStringLiteral("(c) 2026");
    page.title = QStringLiteral("  **BIG** _Night_ [[working]]\n");
    page.draftDate = QStringLiteral("[[none yet]]");
    page.contact = QStringLiteral("A & B\n1 Road");
    page.author = QStringLiteral("Jo /* or Sam? */");
    page.credit = QStringLiteral("Written by");
    page.notes = QStringLiteral("Private");
    page.customFields.push_back({QStringLiteral("Format"), QStringLiteral("Feature")});

    const QString fdx = FDXExporter::exportText({}, page);
    // The whole export is compared here because the title page follows the script's </Content> in
    // a Content element of its own, a frame that body does not accept.
    EXPECT_EQ(fdx.toStdString(),
              (header + QStringLiteral("</Content>\n<TitlePage>\n<Content>\n"
                                       "<Paragraph Type=\"Title\"><Text>BIG Night</Text></Paragraph>\n"
                                       "<Paragraph Type=\"Author\"><Text>Jo</Text></Paragraph>\n"
                                       "<Paragraph Type=\"Contact\"><Text>A &amp; B\n1 Road</Text></Paragraph>\n"
                                       "<Paragraph Type=\"Copyright\"><Text>(c) 2026</Text></Paragraph>\n"
                                       "</Content>\n</TitlePage>\n</FinalDraft>\n"))
                  .toStdString());
}

TEST(FDXExporter, OmitsATitlePageWithNothingToWrite)
{
    // Two ways to have nothing to write: fields the writer does not carry, and fields it does
    // carry whose values come to nothing once notes, boneyards and blanks are removed. Either way
    // the TitlePage element must be missing altogether, not left empty.
    TitlePageInfo creditAndNotes;
    creditAndNotes.credit = QStringLiteral("by");
    creditAndNotes.notes = QStringLiteral("Draft notes");
    TitlePageInfo onlyMarkup;
    onlyMarkup.title = QStringLiteral("[[tbd]] [[later]] ");
    onlyMarkup.source = QStringLiteral(" \n\t");
    onlyMarkup.author = QStringLiteral("/* tbd */");

    for (const TitlePageInfo &page : {creditAndNotes, onlyMarkup})
        EXPECT_FALSE(FDXExporter::exportText({}, page).contains(QStringLiteral("TitlePage")));
}

TEST(FDXExporter, DropsCharactersXmlCannotCarry)
{
    // The control characters, U+FFFE and U+FFFF lie outside the XML 1.0 character set. The two
    // surrogates are kept apart by "b", since side by side they would form a valid pair. What must
    // remain is "abc".
    const QString bad = QStringLiteral("a") + QChar(0x01) + QChar(0x0B) + QChar(0x1F) + QChar(0xFFFE) + QChar(0xFFFF)
                        + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00) + QStringLiteral("c");
    // These must survive the same filter: tab and carriage return are control characters XML
    // allows, and the emoji is a surrogate pair in QString, so a filter that dropped each half by
    // itself would lose it.
    const QString kept = QStringLiteral("\t\u00e9 \U0001F600\r");
    TitlePageInfo page;
    page.title = bad;
    page.author = bad + kept;

    std::vector<FountainElement> elements = {heading(bad, bad), dualCue(bad), element(Type::dialogue, bad)};
    // The stars make the filtered part an italic run in the styled kinds, so characters are
    // dropped inside a styled run as well as in plain text, titles and the Number attribute.
    for (Type type : {Type::action, Type::character, Type::dialogue, Type::parenthetical, Type::transition,
                      Type::centered, Type::lyrics})
        elements.push_back(element(type, QStringLiteral("*") + bad + QStringLiteral("*") + kept));

    const QString fdx = FDXExporter::exportText(elements, page);
    EXPECT_EQ(xmlError(fdx), "");
    EXPECT_TRUE(fdx.contains(QStringLiteral("<Text>abc</Text>")));
    EXPECT_TRUE(fdx.contains(QStringLiteral(" Number=\"abc\"")));
    EXPECT_TRUE(fdx.contains(QStringLiteral("<Text Style=\"Italic\">abc</Text><Text>") + kept));
    // The carriage return that ends the author's value is missing here because title page values
    // are trimmed, while the body text checked above keeps it.
    EXPECT_TRUE(fdx.contains(QStringLiteral("<Paragraph Type=\"Author\"><Text>abc\t\u00e9 \U0001F600</Text>")));
}

TEST(FDXExporter, WriteFileReplacesAnExistingFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.fdx"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old content is far longer than the new export, so writing over it in place without
        // cutting it off would leave a tail of x that the comparison below catches.
        old.write(QByteArray(100000, 'x'));
    }
    const std::vector<FountainElement> elements = {element(Type::action, QStringLiteral("Caf\u00e9."))};
    ASSERT_TRUE(FDXExporter::writeFile(path, elements, TitlePageInfo()));

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file must hold exactly the UTF-8 bytes of exportText. The é in the action takes two
    // bytes, so another encoding would show.
    EXPECT_EQ(written.readAll(), FDXExporter::exportText(elements, TitlePageInfo()).toUtf8());
}

TEST(FDXExporter, FailedWriteLeavesTheExistingFileAlone)
{
    QTemporaryDir dir;
    // The longest name a directory entry may have: the file itself fits, but no temporary file
    // can be named after it beside it, so the write fails before anything is replaced.
    const QString path = dir.filePath(QString(255, u'f'));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    const std::vector<FountainElement> elements = {element(Type::action, QStringLiteral("New."))};
    // The write has to report the failure as well as leave the old content, which is read back
    // below.
    EXPECT_FALSE(FDXExporter::writeFile(path, elements, TitlePageInfo()));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier export"));

    // A missing parent directory is not created, and a path that names a directory is not
    // replaced; both must come back as false.
    EXPECT_FALSE(FDXExporter::writeFile(dir.filePath(QStringLiteral("missing/script.fdx")), elements, TitlePageInfo()));
    EXPECT_FALSE(FDXExporter::writeFile(dir.path(), elements, TitlePageInfo()));
}

// ---- Round trip through the importer -------------------------------------------------------

/// One written element as a reader of the FDX sees it: its kind, its visible text, and for each
/// character the text style FDX can carry (' ' plain, 'B', 'I', 'X' bold italic, 'U').
struct Reading
{
    Type type;
    QString text;
    // Lines up with text position by position, so a style that moves by one character counts as a
    // difference. Only upper-casing a cue can change the text's length, and a cue's styles are
    // blanks throughout.
    QString styles;
    QString sceneNumber;
    bool dual = false;

    // The defaulted comparison covers each field, so a field added to Reading joins the round trip
    // check without further code.
    friend bool operator==(const Reading &, const Reading &) = default;
};

// Brackets around the values make stray blanks visible when the corpus test reports a difference.
std::ostream &operator<<(std::ostream &out, const Reading &reading)
{
    return out << rawValue(reading.type).toStdString() << " [" << reading.text.toStdString() << "] styles ["
               << reading.styles.toStdString() << "] number [" << reading.sceneNumber.toStdString() << "]"
               << (reading.dual ? " dual" : "");
}

// Has to agree with the kinds the writer gives a paragraph. The kinds expected as empty strings in
// the table above fall to the default. A kind the writer learns to write must be added here, or
// the round trip passes over it on both sides.
bool isWritten(Type type)
{
    switch (type) {
    case Type::sceneHeading:
    case Type::action:
    case Type::character:
    case Type::dialogue:
    case Type::parenthetical:
    case Type::transition:
    case Type::centered:
    case Type::lyrics: return true;
    default: return false;
    }
}

// The kinds whose paragraphs keep run styles. For the others readingOf records blanks, because the
// writer drops their markup and the original would otherwise differ from what comes back.
bool isStyled(Type type)
{
    return type == Type::action || type == Type::dialogue || type == Type::centered || type == Type::lyrics;
}

/// One letter for the looks Final Draft keeps: bold, italic and underline in any mix.
QChar styleCode(const InlineStyles &styles)
{
    // Bold counts 1, italic 2 and underline 4, so each mix has its own sum from 1 to 7 and the
    // letters run from B to H: bold with underline is 1 + 4 = 5, which gives F. Strikethrough and
    // highlight are not counted, since the export loses them.
    const int code = (styles.bold ? 1 : 0) + (styles.italic ? 2 : 0) + (styles.underline ? 4 : 0);
    return code == 0 ? u' ' : QChar(u'A' + code);
}

// Reduces an element to what should survive the trip. The same steps run on the original and on
// the element read back, so they must remove only differences the export or import is expected to
// make; a step that removes more would hide a real loss on both sides.
Reading readingOf(const FountainElement &e)
{
    Reading r;
    r.type = e.type;
    // A speech's sung lines are written as the page prints them, in italics without their mark.
    for (const InlineRun &run : FountainInlineFormatter::runs(e.text, lineMarksOf(e.type))) {
        r.text += run.text;
        for (QChar c : run.text)
            // The importer puts spaces at the edge of a styled run outside its markers, so the
            // style of white space is not something the round trip can keep.
            r.styles += isStyled(e.type) && !c.isSpace() ? styleCode(run.styles) : u' ';
    }
    // A missing number and a blank one both become empty, as the writer omits the attribute for
    // either.
    r.sceneNumber = e.sceneNumber.value_or(QString()).trimmed();
    r.dual = e.dual;
    // The writer prints cues in upper case, so "Ann" comes back as "ANN". The original has to be
    // raised the same way before the two can match.
    if (r.type == Type::character)
        r.text = text::uppercased(r.text);
    // Paragraph texts are compared without blanks and line breaks at their edges: the importer
    // writes Fountain lines, and the parser trims what it reads back.
    const auto isEdge = [](QChar c) { return text::isSpaceOrTab(c) || c == u'\n' || c == u'\r'; };
    // The edges are measured on the text, and the same range is then cut from both strings so that
    // styles stay aligned. For " (beat\t" lead becomes 1 and end 6, which leaves "(beat".
    qsizetype lead = 0;
    qsizetype end = r.text.size();
    while (lead < end && isEdge(r.text.at(lead)))
        ++lead;
    while (end > lead && isEdge(r.text.at(end - 1)))
        --end;
    r.text = r.text.mid(lead, end - lead);
    r.styles = r.styles.mid(lead, end - lead);
    if (r.type == Type::parenthetical) {
        // Supplies whichever bracket is missing, as the writer does, so "beat" and "(beat" both
        // become "(beat)". This has to follow the trimming, or a blank at the edge would hide a
        // bracket that is already there.
        if (!r.text.startsWith(u'('))
            r.text.prepend(u'(');
        if (!r.text.endsWith(u')'))
            r.text.append(u')');
        // Added brackets make the text longer than its styles. Parentheticals carry no styles, so
        // the string is simply refilled with blanks to the new length.
        r.styles = QString(r.text.size(), u' ');
    }
    return r;
}

/// The readings of the written elements. An empty paragraph comes back as an empty line, which is
/// no element at all (an empty lyric alone comes back as "~"), so empty readings are left out.
std::vector<Reading> readings(const std::vector<FountainElement> &elements)
{
    // Positions in this result count only written elements with visible text, so the number in a
    // failure message is not an index into the parsed elements.
    std::vector<Reading> result;
    for (const FountainElement &e : elements) {
        if (!isWritten(e.type))
            continue;
        // Emptiness is tested on the finished reading, so an action that holds nothing but a note
        // is left out as well.
        Reading reading = readingOf(e);
        if (!reading.text.isEmpty())
            result.push_back(std::move(reading));
    }
    return result;
}

/// The six fields the writer carries, one title page each. The importer writes a multi-line
/// value other than the contact straight after its key without indenting the further lines, so
/// Fountain reads only the first line as the value and the rest as the start of the script (where
/// it would also end the title block); one field at a time, the first line is what can come back.
std::vector<TitlePageInfo> singleFieldPages(const TitlePageInfo &page)
{
    // Credit, notes and custom fields get no page because the writer does not export them. The
    // other fields of each page stay empty, so a value that comes back under the wrong key also
    // shows.
    std::vector<TitlePageInfo> pages(6);
    pages[0].title = page.title;
    pages[1].author = page.author;
    pages[2].source = page.source;
    pages[3].draftDate = page.draftDate;
    pages[4].copyright = page.copyright;
    pages[5].contact = page.contact;
    return pages;
}

/// The fields as they print: notes, markers and escapes read.
std::string fieldsText(const TitlePageInfo &page)
{
    const auto plain = [](const QString &value) { return FountainInlineFormatter::plainText(value).trimmed(); };
    QString text;
    // The first five fields are cut to their first line, and the contact below is kept whole. The
    // bar after each value marks its field: a title "BIG" with the contact "A" reads "BIG|||||A",
    // and the same words under another key give a different string.
    for (const QString *value : {&page.title, &page.author, &page.source, &page.draftDate, &page.copyright})
        text += plain(*value).section(u'\n', 0, 0).trimmed() + u'|';
    return (text + plain(page.contact)).toStdString();
}

// Runs the FDX through the importer to Fountain text and parses that, so a failure in the round
// trip may come from the writer, the importer or the parser.
ParsedFountain readBack(const QString &fdx)
{
    return FountainParser::parse(FDXImporter::fountainText(fdx.toUtf8()));
}

TEST(FDXExporter, CorpusScriptsReadBackAsTheSameElements)
{
    const QStringList scripts = testsupport::corpusFiles(QString(), {QStringLiteral("*.fountain")});
    // An empty list would let the test pass without reading a single script.
    ASSERT_FALSE(scripts.isEmpty());
    for (const QString &path : scripts) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ParsedFountain original = FountainParser::parse(QString::fromUtf8(file.readAll()));

        const QString whole = FDXExporter::exportText(original.elements, original.titlePage);
        // Malformed XML ends the test here, since reading such an export back would say nothing
        // useful about its elements.
        ASSERT_EQ(xmlError(whole), "");

        // The body and the title page are read back apart: further lines of a multi-line title
        // value would otherwise land in the body (see singleFieldPages).
        for (const TitlePageInfo &page : singleFieldPages(original.titlePage))
            EXPECT_EQ(fieldsText(readBack(FDXExporter::exportText({}, page)).titlePage), fieldsText(page));

        const std::vector<Reading> expected = readings(original.elements);
        // The empty title page keeps title lines out of the script, so the elements read back come
        // from the body alone.
        const std::vector<Reading> actual = readings(readBack(FDXExporter::exportText(original.elements, {})).elements);
        // With both ends given, mismatch stops at the first difference or where the shorter list
        // runs out. The lists are equal only if both iterators reach their ends; if one list is
        // merely longer, the other side is reported as "nothing".
        const auto [wanted, found] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
        if (wanted != expected.end() || found != actual.end()) {
            // Only the first difference is described, because one lost or extra element shifts
            // those after it and would make them differ too.
            std::ostringstream difference;
            difference << "first difference at written element " << (wanted - expected.begin()) << ": expected ";
            (wanted == expected.end() ? difference << "nothing" : difference << *wanted) << ", read back ";
            (found == actual.end() ? difference << "nothing" : difference << *found);
            // This failure is not fatal, so the remaining scripts are still checked and a single
            // run shows which of them differ.
            ADD_FAILURE() << difference.str();
        }
    }
}

} // namespace
} // namespace tolvex
