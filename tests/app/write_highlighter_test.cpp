// The full restyle and the inline pass as formats on a text document.
#include "app/write/fountain_highlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

QTextCharFormat formatAt(QTextDocument &document, int index)
{
    QTextCursor cursor(&document);
    cursor.setPosition(index + 1);
    return cursor.charFormat();
}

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
    QTextDocument document(script);
    FountainHighlighter::applyFullStyle(document, false, {0, 0}, fontSize);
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

TEST(FountainHighlighterTest, RestyleClearsEmphasisWhoseMarkersWereDeleted)
{
    QTextDocument document(u"Some **bold** words."_qs);
    FountainHighlighter::applyFullStyle(document, false, {0, 0}, 12);
    EXPECT_TRUE(isBold(formatAt(document, 7)));

    QTextCursor cursor(&document);
    cursor.setPosition(5);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();   // "Some bold** words."
    FountainHighlighter::applyFullStyle(document, false, {0, 0}, 12);
    EXPECT_FALSE(isBold(formatAt(document, 5)));
    EXPECT_EQ(formatAt(document, 9).foreground().color(), EditorPalette::forAppearance(false).text);
}

TEST(FountainHighlighterTest, NotesAndBoneyardAreStyledAcrossLines)
{
    const QString script = u"Action.\n[[first\nsecond **b**\nthird]]\n/* cut\nout */"_qs;
    QTextDocument document(script);
    FountainHighlighter::applyFullStyle(document, true, {0, 0}, 12);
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
        QTextDocument document(text);
        FountainHighlighter::applyFullStyle(document, false, c.selection, 12);
        const QColor expected = c.visible ? palette.text : QColor(Qt::transparent);
        EXPECT_EQ(formatAt(document, 3).foreground().color(), expected) << c.name;
        EXPECT_EQ(formatAt(document, 6).foreground().color(), expected) << c.name;
        EXPECT_EQ(formatAt(document, 4).foreground().color(), palette.text) << c.name;
        EXPECT_TRUE(formatAt(document, 4).fontItalic()) << c.name;
    }
}

TEST(FountainHighlighterTest, ItalicInsideABoldLineBecomesBoldItalic)
{
    QTextDocument document(u"INT. *DARK* HOUSE - NIGHT"_qs);
    FountainHighlighter::applyFullStyle(document, false, {0, 0}, 12);
    const QTextCharFormat format = formatAt(document, 6);
    EXPECT_TRUE(isBold(format));
    EXPECT_TRUE(format.fontItalic());
}

TEST(FountainHighlighterTest, EmptyTextKeepsOnlyTheReset)
{
    QTextDocument document;
    FountainHighlighter::applyFullStyle(document, false, {0, 0}, 12);
    EXPECT_EQ(document.toPlainText(), QString());
    EXPECT_EQ(document.begin().blockFormat().leftMargin(), 0);
}

qreal lineWidth(QTextDocument &document)
{
    document.documentLayout();   // lays the document out
    document.adjustSize();
    QTextLayout *layout = document.begin().layout();
    return layout->lineAt(0).naturalTextWidth();
}

TEST(MarkupGlyphHiderTest, HiddenMarkersTakeNoRoomUntilShownAgain)
{
    const QString text = u"**bold** x"_qs;
    QTextDocument document(text);
    FountainHighlighter::applyFullStyle(document, false, {10, 0}, 12);
    const qreal shown = lineWidth(document);

    MarkupGlyphHider hider;
    const auto runs = InlineMarkupRun::find(text);
    hider.updateHiddenRanges(InlineMarkup::hiddenMarkerRanges(runs, {10, 0}), &document);
    const qreal hidden = lineWidth(document);
    const qreal star = QFontMetricsF(EditorFonts::forSize(12).regular).horizontalAdvance(u'*');
    EXPECT_NEAR(shown - hidden, 4 * star, 0.5);
    EXPECT_EQ(document.toPlainText(), text) << "hiding never changes characters";

    hider.updateHiddenRanges({}, &document);
    EXPECT_NEAR(lineWidth(document), shown, 0.5);
}

TEST(MarkupGlyphHiderTest, RangesPastAShortenedTextAreSkippedOrCut)
{
    QTextDocument document(u"*a* *b*"_qs);
    MarkupGlyphHider hider;
    hider.updateHiddenRanges({{0, 1}, {2, 1}, {4, 1}, {6, 1}}, &document);
    document.setPlainText(u"*a* *"_qs);
    // The old ranges reach beyond the new end; the new range straddles it.
    hider.updateHiddenRanges({{4, 5}}, &document);
    EXPECT_EQ(hider.hiddenRanges(), (std::vector<TextRange>{{4, 5}}));
    EXPECT_TRUE(formatAt(document, 4).hasProperty(QTextFormat::FontLetterSpacing));

    MarkupGlyphHider detached;
    detached.updateHiddenRanges({{1, 1}}, nullptr);
    EXPECT_EQ(detached.hiddenRanges(), (std::vector<TextRange>{{1, 1}}));
}

} // namespace
} // namespace tolvex
