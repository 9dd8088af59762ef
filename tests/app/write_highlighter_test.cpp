// The editor's block highlighter: line looks, zones, emphasis and hidden markers as drawn.
#include "app/write/fountain_highlighter.h"

#include "boneyard_looks.h"
#include "../support/inline_markup_cases.h"
#include "../support/real_script_shapes.h"
#include "core/fountain_inline_formatter.h"
#include "core/fountain_notes.h"
#include "core/regex.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvex {
namespace {

QTextCharFormat formatAt(QTextDocument &document, int index)
{
    return FountainBlockHighlighter::formatAt(document, index);
}

/// A document styled as the editor styles it, with the script it shows.
struct Styled
{
    QString text;
    QTextDocument document;
    FountainBlockHighlighter highlighter;

    Styled(const QString &script, bool isDark, TextRange selection, double fontSize = 12)
        : text(script)
        , document(script)
        , highlighter(&document, &text, isDark, fontSize)
    {
        highlighter.setSelectionQuietly(selection);
        highlighter.restyle();
    }
};

QTextBlockFormat blockOfLine(QTextDocument &document, int line)
{
    return document.findBlockByNumber(line).blockFormat();
}

bool isBold(const QTextCharFormat &format)
{
    return format.fontWeight() >= QFont::DemiBold;
}

TEST(FountainHighlighterTest, StylesEachLineByItsScreenplayElement)
{
    const double fontSize = 14;   // the write tab at 100 %
    const double scale = fontSize / 12;
    const QString script = u"Title: Ghosts\n\nINT. HOUSE - DAY\n\nMARY\n(quietly)\nHello there.\n\nCUT TO:\n\n> THE END <"_qs;
    Styled styled(script, false, {0, 0}, fontSize);
    QTextDocument &document = styled.document;
    const EditorPalette palette = EditorPalette::forAppearance(false);

    struct Case
    {
        const char *name;
        int line;
        double left;
        double right;
        Qt::Alignment alignment;
        bool bold;
        QColor colour;
    };
    const std::vector<Case> cases{
        // The editor holds the body; the title page is stored apart, so a key-like line is script.
        {"key-like first line", 0, 0, 0, Qt::AlignLeft, false, palette.text},
        {"scene heading", 2, 0, 0, Qt::AlignLeft, true, palette.text},
        {"character cue", 4, 158 * scale, 0, Qt::AlignLeft, true, palette.text},
        {"parenthetical", 5, 115 * scale, 0, Qt::AlignLeft, false, palette.text},
        {"dialogue", 6, 72 * scale, 108 * scale, Qt::AlignLeft, false, palette.text},
        {"transition", 8, 0, 0, Qt::AlignRight, true, palette.text},
        {"centred", 10, 0, 0, Qt::AlignHCenter, false, palette.text},
    };
    for (const Case &c : cases) {
        const QTextBlock block = document.findBlockByNumber(c.line);
        const QTextBlockFormat paragraph = block.blockFormat();
        EXPECT_NEAR(paragraph.leftMargin(), c.left, 0.01) << c.name;
        EXPECT_NEAR(paragraph.rightMargin(), c.right, 0.01) << c.name;
        EXPECT_EQ(paragraph.alignment() & Qt::AlignHorizontal_Mask, c.alignment) << c.name;
        const QTextCharFormat character = formatAt(document, block.position());
        EXPECT_EQ(isBold(character), c.bold) << c.name;
        EXPECT_EQ(character.foreground().color(), c.colour) << c.name;
    }
    EXPECT_NEAR(blockOfLine(document, 4).leftMargin(), 184.33, 0.01);
}

// A line the page prints as sung, in a speech or in a paragraph, is drawn as a lyric: in italics,
// where a speech's or a paragraph's other lines are not, and where the page prints it: a speech's
// at the speech's margin, a paragraph's at the action's.
TEST(FountainHighlighterTest, ASungLineIsDrawnAsTheLyricItPrintsAs)
{
    const QString script = u"INT. STAGE - NIGHT\n\nThey all sing:\n~Join hands\n~\n\nANNA\nWell.\n~Happy birthday\n~~gone~~ now.\nBye."_qs;
    Styled styled(script, false, {0, 0});
    QTextDocument &document = styled.document;
    constexpr int action = 2;
    constexpr int spoken = 7;
    struct Case
    {
        const char *name;
        int line;
        bool italic;
        int marginOf;   ///< the line whose margin it is drawn at
    };
    const Case cases[] = {
        {"an action line", action, false, action},
        {"a sung line in a paragraph", 3, true, action},
        {"a mark alone in a paragraph", 4, false, action},
        {"a spoken line", spoken, false, spoken},
        {"a sung line in a speech", 8, true, spoken},
        {"a struck-through pair in a speech", 9, false, spoken},
        {"the spoken line after it", 10, false, spoken},
    };
    ASSERT_GT(blockOfLine(document, spoken).leftMargin(), blockOfLine(document, action).leftMargin());
    for (const Case &c : cases) {
        const QTextBlock block = document.findBlockByNumber(c.line);
        // The words, past the mark the line opens with.
        EXPECT_EQ(formatAt(document, block.position() + block.length() - 2).fontItalic(), c.italic) << c.name;
        EXPECT_DOUBLE_EQ(blockOfLine(document, c.line).leftMargin(), blockOfLine(document, c.marginOf).leftMargin())
            << c.name;
    }
}

TEST(FountainHighlighterTest, AnEditRestylesItsLineAtOnceAndLineTypesAfterTheRestyle)
{
    Styled styled(u"Some **bold** words."_qs, false, {0, 0});
    QTextDocument &document = styled.document;
    EXPECT_TRUE(isBold(formatAt(document, 7)));

    QTextCursor cursor(&document);
    cursor.setPosition(5);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    styled.text = u"Some bold** words."_qs;   // the editor's script changes first
    cursor.removeSelectedText();
    EXPECT_FALSE(isBold(formatAt(document, 5))) << "the edited line is restyled by the edit itself";

    // A new scene heading takes its bold look only with the restyle.
    cursor.movePosition(QTextCursor::End);
    styled.text += u"\n\nINT. HALL - DAY"_qs;
    cursor.insertText(u"\n\nINT. HALL - DAY"_qs);
    const int heading = int(styled.text.indexOf(u"INT."));
    EXPECT_FALSE(isBold(formatAt(document, heading)));
    styled.highlighter.restyle();
    EXPECT_TRUE(isBold(formatAt(document, heading)));
    EXPECT_EQ(formatAt(document, 9).foreground().color(), EditorPalette::forAppearance(false).text);
}

/// A layout that counts the passes the document asks of it.
class CountingLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;
    int passes = 0;

protected:
    void documentChanged(int from, int removed, int added) override
    {
        ++passes;
        QPlainTextDocumentLayout::documentChanged(from, removed, added);
    }
};

// Lines that take a new type with the look they had (action read as a boneyard's when a mark
// closes above them) are restyled in one pass of the layout: laid out one by one, each walked
// every line of the document again, and a mark over a few hundred lines of a long script held
// the window for half a second. Lines far apart are still laid out each on its own.
TEST(FountainHighlighterTest, LinesRetypedTogetherAreLaidOutInOnePass)
{
    constexpr int lines = 300;
    const QString script = u"Rain on the **glass**, and on the roof.\n"_qs.repeated(lines).chopped(1);
    QString text = script;
    QTextDocument document;
    auto *layout = new CountingLayout(&document);
    document.setDocumentLayout(layout);
    document.setPlainText(script);
    FountainBlockHighlighter highlighter(&document, &text, false, 12);
    highlighter.restyle();

    std::vector<LineType> types(lines, LineType::boneyard);
    layout->passes = 0;
    highlighter.retype(0, types);
    EXPECT_EQ(FountainBlockHighlighter::lineType(document.lastBlock()), LineType::boneyard);
    EXPECT_EQ(layout->passes, 1);
    EXPECT_TRUE(isBold(formatAt(document, int(script.lastIndexOf(u"glass")))))
        << "the lines are styled again in that pass";

    // Two lines at either end: the lines between them are not laid out for them.
    types.assign(lines, LineType::boneyard);
    types.front() = types.back() = LineType::note;
    layout->passes = 0;
    highlighter.retype(0, types);
    EXPECT_EQ(FountainBlockHighlighter::lineType(document.lastBlock()), LineType::note);
    EXPECT_EQ(layout->passes, 2);
}

TEST(FountainHighlighterTest, NotesAndBoneyardAreStyledAcrossLines)
{
    const QString script = u"Action.\n[[first\nsecond **b**\nthird]]\n/* cut\nout */"_qs;
    Styled styled(script, true, {0, 0});
    QTextDocument &document = styled.document;
    const EditorPalette palette = EditorPalette::forAppearance(true);

    const int noteOpen = int(script.indexOf(u"[["));
    const int noteClose = int(script.indexOf(u"]]"));
    for (int index : {noteOpen, noteOpen + 9, noteClose + 1})
        EXPECT_EQ(formatAt(document, index).background().color(), palette.noteHighlight) << index;
    EXPECT_FALSE(formatAt(document, noteOpen).fontItalic()) << "markers keep their line's font";
    EXPECT_TRUE(formatAt(document, noteOpen + 2).fontItalic());
    const int boldInNote = int(script.indexOf(u"b**"));
    EXPECT_TRUE(formatAt(document, boldInNote).fontItalic());
    EXPECT_TRUE(isBold(formatAt(document, boldInNote))) << "bold inside a note is bold italic";

    const int boneOpen = int(script.indexOf(u"/*"));
    for (int index : {boneOpen, boneOpen + 5, int(script.size()) - 1}) {
        const QTextCharFormat format = formatAt(document, index);
        EXPECT_TRUE(format.fontStrikeOut()) << index;
        EXPECT_TRUE(format.fontItalic()) << index;
        EXPECT_EQ(format.foreground().color(), palette.boneyard) << index;
    }
    EXPECT_FALSE(formatAt(document, 0).fontStrikeOut());
}

// A "/*" that opens a line hides every line below it on the page, closed or not, and a boneyard
// put around one that holds a cut already ends only with its own mark. The editor drew such lines
// as script, so the writer saw text that would never print.
TEST(FountainHighlighterTest, BoneyardIsDrawnOverTheLinesThePageHides)
{
    const std::vector<std::pair<const char *, QString>> cases{
        {"a mark alone on its line", u"INT. HOUSE - DAY\n\nMary waits.\n\n/*\n\nBOB\nHello there.\n\nEXT. ROAD - NIGHT\n"_qs},
        {"indented, words after it", u"Mary waits.\n\n  /* the rest is cut\nBOB\nHi.\n"_qs},
        {"inside a speech", u"BOB\nHello.\n/*\nMore words.\n\nShe goes.\n"_qs},
        {"above a cut closed on its line", u"/*\nA.\n\n/* old cut */\n\nB.\n"_qs},
        {"around a cut closed further down", u"/*\nA.\n/* old\ncut */\nB.\n*/\nC.\n"_qs},
        {"a mark inside a line that nothing closes", u"Ratio 2/*3.\nNext line.\n"_qs},
        {"a mark left open after a cut that leads its line", u"/* cut */ She runs. /* on\nA.\n\nB. */ C.\n"_qs},
        {"a mark left open after a boneyard closes", u"/*\nA.\n*/ She runs. /* on\nB.\n\nC. */ D.\n"_qs},
    };
    for (const auto &[name, script] : cases) {
        Styled styled(script, false, {0, 0});
        EXPECT_EQ(boneyard_looks::linesDrawnAgainstTheReading(styled.document, script, false), std::vector<int>{})
            << name;
    }
}

TEST(FountainHighlighterTest, MarkersAreClearAwayFromTheCaretAndVisibleBesideIt)
{
    const QString text = u"ab *it* cd"_qs;   // italic run 3..7
    const EditorPalette palette = EditorPalette::forAppearance(false);
    struct Case
    {
        const char *name;
        TextRange selection;
        bool visible;
    };
    const std::vector<Case> cases{
        {"caret far away", {0, 0}, false},
        {"caret right after the closing marker", {7, 0}, true},
        {"caret one past it", {8, 0}, false},
        {"selection covering part of the run", {1, 3}, true},
    };
    for (const Case &c : cases) {
        Styled styled(text, false, c.selection);
        QTextDocument &document = styled.document;
        EXPECT_EQ(FountainBlockHighlighter::isHidden(formatAt(document, 3)), !c.visible) << c.name;
        EXPECT_EQ(FountainBlockHighlighter::isHidden(formatAt(document, 6)), !c.visible) << c.name;
        EXPECT_EQ(formatAt(document, 4).foreground().color(), palette.text) << c.name;
        EXPECT_TRUE(formatAt(document, 4).fontItalic()) << c.name;
    }

    // Moving the caret shows and hides them again.
    Styled moving(text, false, {0, 0});
    moving.highlighter.setSelection({7, 0});
    EXPECT_FALSE(FountainBlockHighlighter::isHidden(formatAt(moving.document, 3)));
    moving.highlighter.setSelection({9, 0});
    EXPECT_TRUE(FountainBlockHighlighter::isHidden(formatAt(moving.document, 3)));
}

TEST(FountainHighlighterTest, BoldItalicIsDrawnWhetherTypedOrMadeByItsLine)
{
    struct Case
    {
        const char *name;
        QString text;
        int index;   // a character of the emphasised word
        std::vector<int> hiddenMarkers;
    };
    const std::vector<Case> cases{
        {"italic inside a bold line", u"INT. *DARK* HOUSE - NIGHT"_qs, 6, {5, 10}},
        {"three asterisks each side", u"A ***word*** here."_qs, 6, {2, 3, 4, 9, 10, 11}},
    };
    for (const Case &c : cases) {
        Styled styled(c.text, false, {0, 0});
        const QTextCharFormat format = formatAt(styled.document, c.index);
        EXPECT_TRUE(isBold(format)) << c.name;
        EXPECT_TRUE(format.fontItalic()) << c.name;
        for (int marker : c.hiddenMarkers)
            EXPECT_TRUE(FountainBlockHighlighter::isHidden(formatAt(styled.document, marker))) << c.name << marker;
    }
}

TEST(FountainHighlighterTest, ANoteOpensOnlyWhereAClosingMarkerFollows)
{
    Styled styled(u"[[ unclosed\nplain line"_qs, false, {0, 0});
    const QColor highlight = EditorPalette::forAppearance(false).noteHighlight;
    EXPECT_NE(formatAt(styled.document, 14).background().color(), highlight);

    // Closing it further down turns the lines between into the note at the restyle.
    QTextCursor cursor(&styled.document);
    cursor.movePosition(QTextCursor::End);
    styled.text += u" ]]"_qs;
    cursor.insertText(u" ]]"_qs);
    styled.highlighter.restyle();
    for (int index : {0, 5, 14, int(styled.text.size()) - 1})
        EXPECT_EQ(formatAt(styled.document, index).background().color(), highlight) << index;
}

// An unfinished "[[" painted every line down to the next note's "]]" as part of a note, and the
// exports dropped those lines with it.
TEST(FountainHighlighterTest, StrayBracketsAreTextUpToTheBlankLine)
{
    const QString script = u"Use [[ here.\n\nINT. HALL - DAY\n\nHe types ]] there [[ and [[a note\nacross]] ok\n"_qs;
    Styled styled(script, false, {0, 0});
    const QColor highlight = EditorPalette::forAppearance(false).noteHighlight;
    const auto isNote = [&](const QString &piece) {
        return formatAt(styled.document, int(script.indexOf(piece))).background().color() == highlight;
    };
    for (const QString &text : {u"Use"_qs, u"[[ here"_qs, u"HALL"_qs, u"types"_qs, u"]] there"_qs, u"[[ and"_qs, u"ok"_qs})
        EXPECT_FALSE(isNote(text)) << text.toStdString();
    for (const QString &note : {u"[[a note"_qs, u"note"_qs, u"across"_qs, u"]] ok"_qs})
        EXPECT_TRUE(isNote(note)) << note.toStdString();

    // Given its partner in its own paragraph, the opener makes a note of that paragraph alone.
    QString closed = script;
    closed.insert(script.indexOf(u"here."_qs) + 5, u"]]"_qs);
    Styled partnered(closed, false, {0, 0});
    EXPECT_EQ(formatAt(partnered.document, 4).background().color(), highlight);
    EXPECT_NE(formatAt(partnered.document, int(closed.indexOf(u"HALL"))).background().color(), highlight);
}

// Each line is drawn in the class of the element the page makes of it: a cue with accents or a
// note, a wrapped parenthetical, a heading whose note runs on, a speech past a two-space line.
TEST(FountainHighlighterTest, DrawsRealScriptShapesAsThePagePrintsThem)
{
    const double fontSize = 12;
    for (const auto &shape : script_shapes::realScriptShapes()) {
        SCOPED_TRACE(shape.name);
        Styled styled(shape.body, false, {0, 0}, fontSize);
        // Notes and what a boneyard hides are drawn italic whatever their line, so the face is
        // read outside them.
        std::vector<bool> inNote(size_t(shape.body.size()), false);
        for (const Regex::Match &note : FountainNotes::pattern().allMatches(shape.body))
            std::fill(inNote.begin() + note.start, inNote.begin() + note.end, true);
        for (qsizetype open = shape.body.indexOf(u"/*"); open >= 0; open = shape.body.indexOf(u"/*", open + 2)) {
            const qsizetype close = shape.body.indexOf(u"*/", open + 2);
            const qsizetype end = close < 0 ? shape.body.size() : close + 2;
            std::fill(inNote.begin() + open, inNote.begin() + end, true);
        }
        ASSERT_EQ(styled.document.blockCount(), shape.classes.size());
        for (int line = 0; line < styled.document.blockCount(); ++line) {
            const auto type = lineTypeFromRaw(shape.classes[line]);
            ASSERT_TRUE(type);
            const QTextBlock block = styled.document.findBlockByNumber(line);
            if (block.length() <= 1)
                continue;
            const LineLook look = FountainHighlighter::lineLook(*type, fontSize);
            const QTextBlockFormat paragraph = block.blockFormat();
            EXPECT_NEAR(paragraph.leftMargin(), look.leftIndent, 0.01) << line;
            EXPECT_NEAR(paragraph.rightMargin(), look.rightIndent, 0.01) << line;
            EXPECT_EQ(paragraph.alignment() & Qt::AlignHorizontal_Mask, look.alignment) << line;
            for (int i = block.position(); i < block.position() + block.length() - 1; ++i) {
                if (inNote[size_t(i)] || shape.body[i].isSpace())
                    continue;
                EXPECT_EQ(isBold(formatAt(styled.document, i)), look.face == LineLook::Face::bold) << line << ":" << i;
                break;
            }
        }
    }
}

// The editor underlines, emboldens, slants, strikes and marks exactly the words the page does,
// nested pairs included; the markers it hides are the ones the page leaves out, and a marker the
// writer meant as a character stays in sight. Held to the same table as the page.
TEST(FountainHighlighterTest, NestedEmphasisLooksAsItPrints)
{
    std::vector<inline_cases::InlineMarkupCase> cases = inline_cases::inlineMarkupCases();
    for (const QString &text : {u"Through _the *Leupold* scope_ he sees."_qs, u"A *slanted _and underlined_ word*."_qs,
                                u"So **bold +and marked+ too** here."_qs, u"Plain _under_ *slant* end"_qs})
        cases.push_back({"nested", text, FountainInlineFormatter::runs(text)});
    for (const inline_cases::InlineMarkupCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString &text = c.typed;
        Styled styled(text, false, {text.size() + 10, 0});   // the caret away from every marker
        // A note is drawn for the writer and never printed.
        std::vector<bool> inNote(size_t(text.size()), false);
        for (const InlineZoneRun &zone : InlineZoneRun::find(text)) {
            if (zone.kind == InlineZoneRun::Kind::note)
                std::fill_n(inNote.begin() + zone.runRange.location, zone.runRange.length, true);
        }
        QString drawn;
        std::vector<InlineStyles> drawnStyles;
        for (int i = 0; i < text.size(); ++i) {
            const QTextCharFormat format = formatAt(styled.document, i);
            if (FountainBlockHighlighter::isHidden(format) || inNote[size_t(i)])
                continue;
            drawn += text[i];
            InlineStyles looks;
            looks.bold = isBold(format);
            looks.italic = format.fontItalic();
            looks.underline = format.fontUnderline();
            looks.strikethrough = format.fontStrikeOut();
            looks.highlight = format.background().style() != Qt::NoBrush;
            drawnStyles.push_back(looks);
        }
        QString printed;
        std::vector<InlineStyles> printedStyles;
        for (const InlineRun &run : c.runs) {
            printed += run.text;
            printedStyles.insert(printedStyles.end(), size_t(run.text.size()), run.styles);
        }
        ASSERT_EQ(drawn.toStdString(), printed.toStdString());
        for (size_t i = 0; i < printedStyles.size(); ++i)
            EXPECT_EQ(drawnStyles[i], printedStyles[i]) << "at " << i << " '" << QString(printed[qsizetype(i)]).toStdString() << "'";
    }
}

TEST(FountainHighlighterTest, EmptyTextKeepsOnlyTheReset)
{
    Styled styled(QString(), false, {0, 0});
    EXPECT_EQ(styled.document.toPlainText(), QString());
    EXPECT_EQ(styled.document.begin().blockFormat().leftMargin(), 0);
}

qreal lineWidth(QTextDocument &document)
{
    document.documentLayout();   // lays the document out
    document.adjustSize();
    QTextLayout *layout = document.begin().layout();
    return layout->lineAt(0).naturalTextWidth();
}

TEST(FountainHighlighterTest, HiddenMarkersTakeNoRoomUntilShownAgain)
{
    const QString text = u"**bold** x"_qs;
    Styled styled(text, false, {0, 0});
    const qreal shown = lineWidth(styled.document);
    styled.highlighter.setSelection({10, 0});
    const qreal hidden = lineWidth(styled.document);
    const qreal star = QFontMetricsF(EditorFonts::forSize(12).regular).horizontalAdvance(u'*');
    EXPECT_NEAR(shown - hidden, 4 * star, 0.5);
    EXPECT_EQ(styled.document.toPlainText(), text) << "hiding never changes characters";

    styled.highlighter.setSelection({1, 0});
    EXPECT_NEAR(lineWidth(styled.document), shown, 0.5);
}

} // namespace
} // namespace tolvex
