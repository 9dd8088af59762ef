// Text renditions of supporting materials: plain text kept as it is, RTF, Word, OpenDocument and
// HTML reduced to paragraphs with bold and italic, and damaged or hostile files refused with a
// message instead of a crash or a read outside the file.
#include "document/material_text_rendition.h"
#include "core/fountain_inline_formatter.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace tolvex;
using namespace tolvex::MaterialTextRendition;
using namespace tolvex::zipfixture;

namespace {

// The body is pasted in without escaping, so it must be well-formed XML that uses the "w" prefix
// declared here.
QByteArray docx(const QByteArray &body)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                           "<w:body>" + body + "</w:body></w:document>";
    // The content types part is a mere stub: the reader finds its text in "word/document.xml", and
    // a test below passes with that entry alone.
    return archive({deflated("[Content_Types].xml", "<Types/>"), deflated("word/document.xml", xml)});
}

// The run properties stand before the text, and the element is left out when there are none.
// Without xml:space="preserve" the blank at the end of "Plain " would be free to vanish, and words
// would run together.
QByteArray wordRun(const QByteArray &text, const QByteArray &properties = {})
{
    return "<w:r>" + (properties.isEmpty() ? QByteArray() : "<w:rPr>" + properties + "</w:rPr>")
           + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// Drops the error message, so tests that check it call render() or a from...() function directly.
std::optional<QString> rendition(const QByteArray &bytes, const QString &extension)
{
    return render(bytes, extension).markdown;
}

} // namespace

TEST(MaterialTextRendition, RunsBecomeMarkdownParagraphs)
{
    // A paragraph is a list of runs, each with its text, then bold, then italic.
    struct Case
    {
        const char *what;
        std::vector<Paragraph> paragraphs;
        QString expected;
    };
    // Markdown does not take a marker next to a blank on its inner side as emphasis, so blanks at
    // a run's edges move outside the markers and shrink to one: "a", bold "  bold  ", "b" becomes
    // "a **bold** b". At the ends of a paragraph they disappear, and a bold run of blanks gets no
    // markers.
    const Case cases[] = {
        {"bold word with spaces around it", {{{QStringLiteral("  word  "), true, false}}}, QStringLiteral("**word**")},
        {"edges keep one space",
         {{{QStringLiteral("a"), false, false}, {QStringLiteral("  bold  "), true, false}, {QStringLiteral("b"), false, false}}},
         QStringLiteral("a **bold** b")},
        {"bold italic", {{{QStringLiteral("both"), true, true}}}, QStringLiteral("***both***")},
        {"blank run copied", {{{QStringLiteral("x"), false, false}, {QStringLiteral(" \t "), true, false}}},
         QStringLiteral("x")},
        {"tab at an italic edge dropped", {{{QStringLiteral("a "), false, false}, {QStringLiteral("\tword"), false, true}}},
         QStringLiteral("a *word*")},
        {"empty paragraphs collapse to one blank line", {{{QStringLiteral("one"), false, false}}, {}, {}, {},
                                                         {{QStringLiteral("two"), false, false}}},
         QStringLiteral("one\n\ntwo")},
        {"only white space", {{{QStringLiteral("  "), false, false}}, {}}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(markdownFromParagraphs(c.paragraphs), c.expected) << c.what;
}

TEST(MaterialTextRendition, PlainTextIsKeptExactlyAndOnlyWhenItIsUtf8)
{
    // Plain text skips the paragraph step: leading blanks and trailing line feeds survive. The
    // extension is matched without regard to case.
    EXPECT_EQ(rendition("  Notes\n\n", QStringLiteral("TXT")), QStringLiteral("  Notes\n\n"));
    EXPECT_EQ(rendition("# Heading", QStringLiteral("md")), QStringLiteral("# Heading"));
    // The byte E9 opens a longer UTF-8 sequence that does not follow. The text is refused, not
    // shown with replacement characters.
    const Result latin1 = render("caf\xe9", QStringLiteral("txt"));
    EXPECT_FALSE(latin1.markdown);
    EXPECT_FALSE(latin1.error.isEmpty());
    // Files without a rendition give neither text nor a complaint.
    for (const char *extension : {"pdf", "png", "zip", ""}) {
        const Result none = render("%PDF-1.4", QString::fromLatin1(extension));
        EXPECT_FALSE(none.markdown) << extension;
        EXPECT_TRUE(none.error.isEmpty()) << extension;
    }
    // Having a rendition and being editable are separate questions: a Word file can be shown as
    // text but not edited as such, while Markdown can be both.
    EXPECT_TRUE(hasRendition(QStringLiteral("DOCX")));
    EXPECT_FALSE(isEditableExtension(QStringLiteral("docx")));
    EXPECT_TRUE(isEditableExtension(QStringLiteral("MD")));
}

TEST(MaterialTextRendition, RtfKeepsBoldItalicAndParagraphsAndSkipsTables)
{
    // The "tables" of the test's name are the font and colour tables. Their groups, and the one
    // that starts with \*, must leave no text behind. A closing brace ends the bold or italic set
    // inside its group, and the blank after a control word belongs to the word, not to the text.
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}{\\colortbl;\\red0\\green0\\blue0;}"
        "{\\*\\generator Writer;}\\f0 Plain {\\b bold} and {\\i\\b both}\\par\\par\\par\\par "
        "Caf\\'e9 \\u8364? and \\{braces\\}\\line next\\b  on\\b0  off}";
    EXPECT_EQ(rendition(rtf, QStringLiteral("rtf")),
              QStringLiteral("Plain **bold** and ***both***\n\nCafé € and {braces}\n\nnext **on** off"));
}

TEST(MaterialTextRendition, DamagedOrHostileRtfGivesAMessage)
{
    // The inputs are no RTF at all, a group left open, groups nested 100000 deep, and two that
    // break off inside a control: a sign without digits and a hexadecimal escape without its
    // digits.
    for (const QByteArray &bytes : {QByteArray("not rtf"), QByteArray("{\\rtf1 {\\b unclosed"),
                                    QByteArray("{\\rtf1 ") + QByteArray(100000, '{'), QByteArray("{\\rtf1\\u-"),
                                    QByteArray("{\\rtf1\\'")}) {
        const Result result = fromRtf(bytes);
        // Either some text or a message; never both missing, never a crash.
        EXPECT_TRUE(result.markdown || !result.error.isEmpty()) << bytes.left(20).constData();
    }
    // Such nesting has to be refused outright, not just survived: a reader that recursed per group
    // could run out of stack.
    EXPECT_FALSE(fromRtf(QByteArray("{\\rtf1 ") + QByteArray(100000, '{')).markdown);
    // A group still open at the end is tolerated; the text read so far comes out with its emphasis
    // closed.
    EXPECT_EQ(fromRtf("{\\rtf1 {\\b unclosed").markdown, QStringLiteral("**unclosed**"));
}

TEST(MaterialTextRendition, WordDocumentGivesParagraphsWithEmphasis)
{
    // The presence of <w:b> is not enough to make a run bold: w:val="0" switches it off. The line
    // break splits the second paragraph in two, and the paragraph in the table cell is read like
    // one outside a table.
    const QByteArray body = "<w:p>" + wordRun("Plain ") + wordRun("bold", "<w:b/>") + wordRun(" and ")
                            + wordRun("not bold", "<w:b w:val=\"0\"/>") + "</w:p>"
                            + "<w:p>" + wordRun("italic", "<w:i/>") + "<w:r><w:br/></w:r>" + wordRun("after break")
                            + "</w:p><w:tbl><w:tr><w:tc><w:p>" + wordRun("cell") + "</w:p></w:tc></w:tr></w:tbl>";
    EXPECT_EQ(rendition(docx(body), QStringLiteral("docx")),
              QStringLiteral("Plain **bold** and not bold\n\n*italic*\n\nafter break\n\ncell"));
}

TEST(MaterialTextRendition, HostileWordDocumentsAreRefusedWithAMessage)
{
    const QByteArray xxe = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">"
                           "<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
                           "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>a&xxe;b&lol2;</w:t></w:r></w:p>"
                           "</w:body></w:document>";
    const Result entities = fromDocx(archive({deflated("word/document.xml", xxe)}));
    // The document is still readable, so text is expected here, with the entities left unresolved.
    // "root:" would show that the external file was read.
    ASSERT_TRUE(entities.markdown);
    EXPECT_FALSE(entities.markdown->contains(QStringLiteral("root:")));
    // "&lol2;" stands for four times "lol", so this text would appear if nested entities were
    // expanded.
    EXPECT_FALSE(entities.markdown->contains(QStringLiteral("lollol")));

    // A small archive that inflates past the budget is not inflated.
    const QByteArray huge = "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>" + QByteArray(4 * 1024 * 1024, 'a')
                            + "</w:t></w:r></w:p></w:body></w:document>";
    const QByteArray bomb = archive({deflated("word/document.xml", huge)});
    // Four MiB of one letter shrink to less than 64 KiB. The check makes sure that the compressed
    // size is not what gets the archive refused.
    ASSERT_LT(bomb.size(), 64 * 1024);
    // The second argument is the budget for inflated data: 1 MiB here, against 4 MiB of letters
    // plus the markup.
    const Result bombed = fromDocx(bomb, 1024 * 1024);
    EXPECT_FALSE(bombed.markdown);
    EXPECT_FALSE(bombed.error.isEmpty());

    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // "PK\x03\x04" is the signature of a zip entry, so looking at the first four bytes would not
    // be enough to refuse the second case. The last case has elements left open and gives no
    // partial text, unlike an unclosed RTF group.
    const Case cases[] = {
        {"entry outside the archive", archive({stored("../word/document.xml", "<w:document/>")})},
        {"not a zip", QByteArray("PK\x03\x04garbage", 12)},
        {"empty", QByteArray()},
        {"broken xml", archive({stored("word/document.xml", "<w:document><w:p>")})},
    };
    for (const Case &c : cases) {
        const Result result = fromDocx(c.bytes);
        EXPECT_FALSE(result.markdown) << c.what;
        EXPECT_FALSE(result.error.isEmpty()) << c.what;
    }
}

TEST(MaterialTextRendition, OpenDocumentUsesItsStylesForEmphasis)
{
    // T1 is bold by itself, while T2 has no formatting and merely names the parent "Em", so the
    // reader must follow the parent. The comment inside the paragraph must not leak into the text,
    // and <text:s> with a count of 2 stands for two blanks.
    const QByteArray content =
        "<office:document-content xmlns:office=\"o\" xmlns:style=\"s\" xmlns:text=\"t\" xmlns:fo=\"f\">"
        "<office:automatic-styles>"
        "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
        "<style:style style:name=\"T2\" style:family=\"text\" style:parent-style-name=\"Em\"/>"
        "</office:automatic-styles><office:body><office:text>"
        "<text:h>Title</text:h><text:p>Plain <text:span text:style-name=\"T1\">bold</text:span>"
        "<text:s text:c=\"2\"/><text:span text:style-name=\"T2\">slanted</text:span>"
        "<office:annotation><text:p>a comment</text:p></office:annotation></text:p>"
        "</office:text></office:body></office:document-content>";
    // "Em" is defined in this second part, so "slanted" turns italic only when both parts are read
    // before the styles are resolved.
    const QByteArray styles =
        "<office:document-styles xmlns:office=\"o\" xmlns:style=\"s\" xmlns:fo=\"f\"><office:styles>"
        "<style:style style:name=\"Em\"><style:text-properties fo:font-style=\"italic\"/></style:style>"
        "</office:styles></office:document-styles>";
    // The OpenDocument format wants "mimetype" as the first entry and uncompressed, hence stored()
    // for it.
    const QByteArray odt = archive({stored("mimetype", "application/vnd.oasis.opendocument.text"),
                                    deflated("content.xml", content), deflated("styles.xml", styles)});
    // The two blanks survive because they lie between the styled runs, not at the edge of one. The
    // heading comes out as a plain paragraph without a heading mark.
    EXPECT_EQ(rendition(odt, QStringLiteral("odt")), QStringLiteral("Title\n\nPlain **bold**  *slanted*"));
    EXPECT_FALSE(fromOdt(archive({stored("content.xml", "<broken")})).markdown);
}

TEST(MaterialTextRendition, HtmlGivesParagraphsAndLoadsNothing)
{
    // The stylesheet link and the image name local files that must not be opened. The contents of
    // <title> and <style> are text to a parser but not part of the page, so neither may show up in
    // the result.
    const QByteArray html = "<html><head><title>T</title><link rel=stylesheet href=\"file:///etc/passwd\">"
                            "<style>p{color:red}</style></head><body><p>One <b>bold</b> <em>em</em></p>"
                            "<img src=\"/etc/passwd\"><p>Two<br>lines &amp; more</p></body></html>";
    // A <br> starts a new paragraph, as a line break does in the Word and RTF readers, and "&amp;"
    // is decoded.
    EXPECT_EQ(rendition(html, QStringLiteral("HTM")), QStringLiteral("One **bold** *em*\n\nTwo\n\nlines & more"));
}

TEST(MaterialTextRendition, ItalicReadsAsItalicNotUnderlineInThePreview)
{
    // Regression: italic was written "_word_", which the previews draw underlined.
    const QString markdown = MaterialTextRendition::markdownFromParagraphs(
        {{{QStringLiteral("a "), false, false}, {QStringLiteral("word"), false, true}, {QStringLiteral(" both"), true, true}}});
    // Reads the Markdown back with the formatter instead of comparing strings, so the test holds
    // for what the formatter makes of the markers.
    const std::vector<InlineRun> runs = FountainInlineFormatter::runs(markdown);
    // Gives std::nullopt when no run has exactly this text, so a missing run fails the comparison
    // below instead of dereferencing end(). The blank of " both" has moved outside the markers,
    // hence the lookup for "both".
    const auto looksOf = [&](const QString &text) {
        const auto run = std::find_if(runs.begin(), runs.end(), [&](const InlineRun &r) { return r.text == text; });
        return run == runs.end() ? std::optional<InlineStyles>() : std::optional<InlineStyles>(run->styles);
    };
    EXPECT_EQ(looksOf(QStringLiteral("word")), InlineStyles::of(InlineStyle::Italic)) << markdown.toStdString();
    EXPECT_EQ(looksOf(QStringLiteral("both")), InlineStyles::of(InlineStyle::BoldItalic)) << markdown.toStdString();
}
