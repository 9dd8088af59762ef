// The screenplay editor driven with keys and clicks: Tab and Return rules, writes back to the
// document, caret reports, outside text, scroll requests and the page it is drawn on.
#include "app/write/fountain_text_editor.h"

#include "boneyard_looks.h"
#include "wait_for.h"

#include "app/kit/elided_label.h"
#include "app/write/find_bar.h"
#include "app/write/fountain_highlighter.h"
#include "app/write/in_place_line_layout.h"
#include "app/write/match_count.h"
#include "app/write/page_container_view.h"
#include "app/write/text_search.h"
#include "core/fountain_line_classifier.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtGui/private/qtextdocumentlayout_p.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace tolvex {
namespace {

TEST(FountainTextEditorRulesTest, TabCyclesANameThroughItsForms)
{
    struct Case
    {
        QString line;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {u"mary"_qs, u"MARY"_qs},
        {u"MARY"_qs, u"(mary)"_qs},
        {u"(mary)"_qs, u"(MARY)"_qs},
        {u"(MARY)"_qs, u"MARY"_qs},
        {u"  mary  "_qs, u"  MARY  "_qs},
        {u"  MARY "_qs, u"(mary)"_qs},
        {u""_qs, std::nullopt},
        {u" \t "_qs, std::nullopt},
        {u"1234"_qs, u"1234"_qs},
        {u"("_qs, u"("_qs},
        {u"straße"_qs, u"STRASSE"_qs},
        // An unclosed parenthetical keeps its last letter.
        {u"(MARY"_qs, u"MARY"_qs},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FountainTextEditor::tabRewrite(c.line), c.expected) << c.line.toStdString();
}

TEST(FountainTextEditorRulesTest, ReturnAddsABlankLineOnlyAfterAHeadingFollowedByText)
{
    struct Case
    {
        const char *name;
        QString text;
        TextRange selection;
        bool expected;
        /// The script's headings, when they are in capitals: what decides a heading word before prose.
        bool headingsInCapitals = false;
    };
    const QString script = u"INT. HOUSE - DAY\nShe waits."_qs;
    const std::vector<Case> cases{
        {"end of a heading before an action line", script, {16, 0}, true},
        {"heading as the last line", u"EXT. ROAD - NIGHT"_qs, {17, 0}, true},
        {"a selection", script, {10, 6}, false},
        {"middle of the heading", script, {8, 0}, false},
        {"after a non-heading line", script, {27, 0}, false},
        {"blank line already follows", u"INT. HOUSE - DAY\n\nShe waits."_qs, {16, 0}, false},
        {"the heading's line break ends the text", u"INT. HOUSE - DAY\n"_qs, {16, 0}, false},
        // Prefixes read in any case: Return keeps a lower-case heading one too.
        {"lower-case heading", u"int. house - day\nShe waits."_qs, {16, 0}, true},
        {"a word opening with a prefix's letters", u"Interior shots\nShe waits."_qs, {14, 0}, false},
        {"prose opening with a prefix's word", u"int the back, a cook sings.\nLoud."_qs, {27, 0}, false},
        {"a year after the abbreviation of established", u"Est. 1887\nThe sign."_qs, {9, 0}, false},
        // A heading word before prose is a heading as the script reads it: in a script in mixed
        // case, not in one that writes its headings in capitals.
        {"prose after a heading word, headings in mixed case", u"Int. affairs called twice.\nLoud."_qs, {26, 0}, true},
        {"prose after a heading word, headings in capitals", u"Int. affairs called twice.\nLoud."_qs, {26, 0}, false,
         true},
        {"a cost, headings in capitals", u"Est. cost: forty dollars a head.\nLoud."_qs, {32, 0}, false, true},
        {"a heading, headings in capitals", script, {16, 0}, true, true},
        // An indented heading is one on the page.
        {"an indented heading", u"  INT. HOUSE - DAY\nShe waits."_qs, {18, 0}, true},
        // Windows line ends are line ends like any other.
        {"end of a heading before an action line, Windows line ends", u"INT. HOUSE - DAY\r\nShe waits."_qs, {16, 0},
         true},
        {"blank line already follows, Windows line ends", u"INT. HOUSE - DAY\r\n\r\nShe waits."_qs, {16, 0}, false},
        {"the heading's line break ends the text, Windows line ends", u"INT. HOUSE - DAY\r\n"_qs, {16, 0}, false},
        {"end of a heading before an action line, old Mac line ends", u"INT. HOUSE - DAY\rShe waits."_qs, {16, 0}, true},
        {"blank line already follows, old Mac line ends", u"INT. HOUSE - DAY\r\rShe waits."_qs, {16, 0}, false},
        {"the heading's line break ends the text, old Mac line ends", u"INT. HOUSE - DAY\r"_qs, {16, 0}, false},
        {"a heading after an old Mac line end", u"She waits.\rINT. HOUSE - DAY\rShe waits."_qs, {27, 0}, true},
    };
    const HeadingCaseEvidence capitals = HeadingCaseEvidence::ofText(u"INT. HALL - DAY\n"_qs);
    for (const Case &c : cases)
        EXPECT_EQ(FountainTextEditor::returnAddsBlankLine(c.text, c.selection,
                                                          c.headingsInCapitals ? capitals : HeadingCaseEvidence()),
                  c.expected)
            << c.name;
}

class FountainTextEditorTest : public ::testing::Test
{
protected:
    void open(const QString &text)
    {
        editor = std::make_unique<FountainTextEditor>(text, 14, false);
        editor->resize(800, 600);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get(), 30000));
        edits = std::make_unique<QSignalSpy>(editor.get(), &FountainTextEditor::textEdited);
        carets = std::make_unique<QSignalSpy>(editor.get(), &FountainTextEditor::cursorChanged);
    }
    void placeCaret(int position)
    {
        QTextCursor cursor = editor->textView()->textCursor();
        cursor.setPosition(position);
        editor->textView()->setTextCursor(cursor);
    }
    [[nodiscard]] int caret() const { return editor->textView()->textCursor().position(); }
    void press(Qt::Key key) { QTest::keyClick(editor->textView(), key); }

    std::unique_ptr<FountainTextEditor> editor;
    std::unique_ptr<QSignalSpy> edits;
    std::unique_ptr<QSignalSpy> carets;
};

// Page Down and Page Up turn the page on screen: the text view is as tall as the script, and
// left to Qt a page was the whole of it, so Page Down went to the last line.
TEST_F(FountainTextEditorTest, PageDownAndUpTurnThePageOnScreenNotTheWholeScript)
{
    QString script;
    for (int line = 0; line < 400; ++line)
        script += u"Line %1 of the action.\n\n"_qs.arg(line);
    open(script);
    placeCaret(0);
    const QTextDocument *document = editor->textView()->document();
    const int lastBlock = document->blockCount() - 1;
    QScrollBar *bar = editor->scrollArea()->verticalScrollBar();
    // The text view grows to the script's height as the lines are laid out.
    WAIT_FOR_TRUE(editor->textView()->height() >= int(document->documentLayout()->documentSize().height())
                      && editor->textView()->height() > 2 * editor->scrollArea()->viewport()->height(),
                  60000);
    ASSERT_GT(bar->maximum(), 0) << "the script is longer than the page";

    press(Qt::Key_PageDown);
    const int afterOne = document->findBlock(caret()).blockNumber();
    EXPECT_GT(afterOne, 5) << "a page down";
    EXPECT_LT(afterOne, lastBlock / 2) << "not the end of the script";
    EXPECT_GT(bar->value(), 0) << "the page turned with the caret";

    press(Qt::Key_PageDown);
    EXPECT_GT(document->findBlock(caret()).blockNumber(), afterOne);

    press(Qt::Key_PageUp);
    press(Qt::Key_PageUp);
    EXPECT_LT(document->findBlock(caret()).blockNumber(), 3) << "back on the first page";

    QTest::keyClick(editor->textView(), Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_TRUE(editor->textView()->textCursor().hasSelection()) << "Shift selects the page";
    EXPECT_EQ(editor->textView()->textCursor().anchor(), 0);

    // Back at the script's start, the page shows from its top, its margin above the first line.
    QTest::keyClick(editor->textView(), Qt::Key_End, Qt::ControlModifier);
    ASSERT_GT(bar->value(), 0);
    QTest::keyClick(editor->textView(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0) << "Ctrl+Home";
}

// Page Up on the first page goes to the first line in the caret's column, and Page Down on the
// last page to the last line, as a page turned anywhere else keeps it: the page's margins above
// the first line and below the last answered the script's start and its end. A line too short
// for the column takes the caret at its end.
TEST_F(FountainTextEditorTest, PageUpOnTheFirstPageAndPageDownOnTheLastKeepTheCaretsColumn)
{
    QStringList lines;
    for (int line = 0; line < 400; ++line)
        lines << u"Line %1 of the action."_qs.arg(QString::number(line).rightJustified(3, u'0')) << QString();
    lines.removeLast();
    const QString numbered = lines.join(u'\n');
    // The same lines between a first and a last line shorter than the caret's column.
    const QString framed = QString(u"Short.\n\n"_qs).append(numbered).append(u"\n\nThe end."_qs);
    struct Case
    {
        const char *name;
        const QString &script;
        /// Counted from the script's end when negative: -1 is its last line.
        int fromBlock;
        Qt::Key key;
        int toBlock;
        int toColumn;
    };
    const int column = 9;
    const Case cases[] = {
        {"Page Up from the third line", numbered, 2, Qt::Key_PageUp, 0, column},
        {"Page Up from the first line", numbered, 0, Qt::Key_PageUp, 0, column},
        {"Page Down from the third line from the end", numbered, -3, Qt::Key_PageDown, -1, column},
        {"Page Down from the last line", numbered, -1, Qt::Key_PageDown, -1, column},
        {"Page Up onto a short first line", framed, 4, Qt::Key_PageUp, 0, 6},
        {"Page Down onto a short last line", framed, -3, Qt::Key_PageDown, -1, 8},
        {"Page Down from a line a few above a short last line", framed, -5, Qt::Key_PageDown, -1, 8},
    };
    const QString *opened = nullptr;
    for (const Case &c : cases) {
        if (opened != &c.script) {
            open(c.script);
            opened = &c.script;
        }
        const QTextDocument *document = editor->textView()->document();
        WAIT_FOR_TRUE(editor->textView()->height() >= int(document->documentLayout()->documentSize().height())
                          && editor->textView()->height() > 2 * editor->scrollArea()->viewport()->height(),
                      60000);
        const auto block = [&](int number) { return number < 0 ? document->blockCount() + number : number; };
        const QTextBlock from = document->findBlockByNumber(block(c.fromBlock));
        ASSERT_GT(from.length(), column) << c.name;
        placeCaret(from.position() + column);
        editor->scrollToRange({from.position() + column, 0});
        press(c.key);
        const QTextBlock to = document->findBlock(caret());
        EXPECT_EQ(to.blockNumber(), block(c.toBlock)) << c.name;
        EXPECT_EQ(caret() - to.position(), c.toColumn) << c.name;
    }
}

TEST_F(FountainTextEditorTest, TypingWritesTheWholeTextAndRestylesAfterThePause)
{
    open(u"INT. HOUSE - DAY\n"_qs);
    placeCaret(17);
    QTest::keyClicks(editor->textView(), u"Hi **you**"_qs);
    ASSERT_FALSE(edits->isEmpty());
    EXPECT_EQ(edits->last().at(0).toString(), u"INT. HOUSE - DAY\nHi **you**"_qs);
    EXPECT_EQ(edits->count(), 10) << "one write per keystroke";
    EXPECT_TRUE(editor->hasPendingRestyle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->hasPendingRestyle(); }, 2000));

    // The caret sits after the run, so its markers show; moving away hides them.
    EXPECT_TRUE(editor->hiddenMarkerRanges().empty());
    placeCaret(0);
    EXPECT_EQ(editor->hiddenMarkerRanges(), (std::vector<TextRange>{{20, 2}, {25, 2}}));
    QTextDocument *document = editor->textView()->document();
    EXPECT_GE(FountainBlockHighlighter::formatAt(*document, 23).fontWeight(), QFont::DemiBold);
    EXPECT_TRUE(FountainBlockHighlighter::isHidden(FountainBlockHighlighter::formatAt(*document, 20)));
    EXPECT_LT(FountainBlockHighlighter::formatAt(*document, 18).fontWeight(), QFont::DemiBold)
        << "the new line is not part of the heading";
}

TEST_F(FountainTextEditorTest, SelectingAllRevealsMarkersEvenWhenTheCaretStaysPut)
{
    open(u"**bold** tail"_qs);
    placeCaret(13);
    ASSERT_EQ(editor->hiddenMarkerRanges().size(), 2u);
    QTest::keyClick(editor->textView(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(editor->textView()->textCursor().hasSelection());
    EXPECT_TRUE(editor->hiddenMarkerRanges().empty());
}

TEST_F(FountainTextEditorTest, AnEscapesBackslashHidesAndTheCharacterItEscapesShowsPlain)
{
    // "\\*" at 7 and 11; the underscores of the file name stand at 20 and 25.
    open(u"I said \\*no\\*. snake_case_name"_qs);
    placeCaret(30);
    EXPECT_EQ(editor->hiddenMarkerRanges(), (std::vector<TextRange>{{7, 1}, {11, 1}}));
    QTextDocument *document = editor->textView()->document();
    const auto formatAt = [&](int index) { return FountainBlockHighlighter::formatAt(*document, index); };
    EXPECT_TRUE(FountainBlockHighlighter::isHidden(formatAt(7)));
    EXPECT_FALSE(FountainBlockHighlighter::isHidden(formatAt(8)));
    EXPECT_FALSE(formatAt(9).fontItalic());
    for (const int index : {20, 25}) {
        EXPECT_FALSE(FountainBlockHighlighter::isHidden(formatAt(index))) << index;
        EXPECT_FALSE(formatAt(index + 1).fontUnderline()) << index;
    }

    // The caret beside an escape shows its backslash.
    placeCaret(9);
    EXPECT_EQ(editor->hiddenMarkerRanges(), (std::vector<TextRange>{{11, 1}}));
    EXPECT_FALSE(FountainBlockHighlighter::isHidden(formatAt(7)));
}

TEST_F(FountainTextEditorTest, TabRewritesOnlyTheCaretsLineAndNeverInsertsATab)
{
    open(u"INT. HOUSE - DAY\n\nmary\nHello.\n\n42\n\n"_qs);
    placeCaret(20);
    press(Qt::Key_Tab);
    EXPECT_EQ(editor->text(), u"INT. HOUSE - DAY\n\nMARY\nHello.\n\n42\n\n"_qs);
    EXPECT_EQ(edits->count(), 1);
    EXPECT_EQ(caret(), 22);
    press(Qt::Key_Tab);
    EXPECT_EQ(editor->text(), u"INT. HOUSE - DAY\n\n(mary)\nHello.\n\n42\n\n"_qs);
    const std::vector<LineType> read = FountainLineClassifier::classifyBody(editor->text());
    for (QTextBlock line = editor->textView()->document()->begin(); line.isValid(); line = line.next())
        EXPECT_EQ(FountainBlockHighlighter::lineType(line), read.at(size_t(line.blockNumber())))
            << "a Tab restyles at once: " << line.text().toStdString();

    placeCaret(33);   // the line "42"
    press(Qt::Key_Tab);
    EXPECT_EQ(editor->text(), u"INT. HOUSE - DAY\n\n(mary)\nHello.\n\n42\n\n"_qs);
    EXPECT_EQ(caret(), 35) << "digits stay, the caret goes to the line's end";
    placeCaret(36);   // an empty line
    const int before = edits->count();
    press(Qt::Key_Tab);
    EXPECT_EQ(edits->count(), before);
    EXPECT_FALSE(editor->text().contains(u'\t'));
}

TEST_F(FountainTextEditorTest, ReturnAfterAHeadingLeavesABlankLine)
{
    open(u"INT. HOUSE - DAY\nShe waits."_qs);
    placeCaret(16);
    press(Qt::Key_Return);
    EXPECT_EQ(editor->text(), u"INT. HOUSE - DAY\n\n\nShe waits."_qs);
    EXPECT_EQ(caret(), 18);
    EXPECT_EQ(edits->last().at(0).toString(), editor->text());

    placeCaret(int(editor->text().size()));
    press(Qt::Key_Return);
    EXPECT_TRUE(editor->text().endsWith(u"waits.\n"_qs)) << "after an action line Return is a single break";
}

TEST_F(FountainTextEditorTest, ClicksAreReportedButTheEditorsOwnMovesAreNot)
{
    open(u"INT. HOUSE - DAY\n\nShe waits by the door."_qs);
    editor->setText(u"INT. HOUSE - DAY\n\nShe waits."_qs);
    placeCaret(3);
    EXPECT_TRUE(carets->isEmpty());

    QTextCursor target(editor->textView()->document());
    target.setPosition(20);
    const QPoint point = editor->textView()->cursorRect(target).center();
    QTest::mouseClick(editor->textView()->viewport(), Qt::LeftButton, {}, point);
    ASSERT_FALSE(carets->isEmpty());
    EXPECT_EQ(carets->last().at(0).value<qsizetype>(), caret());
    EXPECT_NEAR(caret(), 20, 1);

    press(Qt::Key_Right);
    EXPECT_EQ(carets->last().at(0).value<qsizetype>(), caret());
}

TEST_F(FountainTextEditorTest, TextFromOutsideKeepsOnlyTheCaretClampedToTheNewEnd)
{
    open(u"A long first version of the text."_qs);
    placeCaret(30);
    editor->setText(u"Short."_qs);
    EXPECT_EQ(editor->text(), u"Short."_qs);
    EXPECT_EQ(caret(), 6);
    EXPECT_TRUE(edits->isEmpty()) << "outside text is not written back";

    QTextCursor selection = editor->textView()->textCursor();
    selection.setPosition(1);
    selection.setPosition(4, QTextCursor::KeepAnchor);
    editor->textView()->setTextCursor(selection);
    editor->setText(u"Shorter."_qs);
    EXPECT_EQ(caret(), 1);
    EXPECT_FALSE(editor->textView()->textCursor().hasSelection());
}

TEST_F(FountainTextEditorTest, ScrollRequestsBringTheRangeNearTheTopAndClamp)
{
    QString script;
    for (int scene = 0; scene < 60; ++scene)
        script += u"INT. ROOM %1 - DAY\n\nAction line.\n\n"_qs.arg(scene);
    open(script);
    const int target = int(script.indexOf(u"INT. ROOM 30"));
    editor->scrollToRange({target, 10});
    EXPECT_EQ(caret(), target);
    QScrollBar *bar = editor->scrollArea()->verticalScrollBar();
    QTextCursor heading(editor->textView()->document());
    heading.setPosition(target);
    const int headingTop = editor->textView()->viewport()->mapTo(editor->pageContainer(),
                                                                 editor->textView()->cursorRect(heading).topLeft()).y();
    EXPECT_EQ(bar->value(), headingTop - 20);

    editor->scrollToRange({int(script.size()) + 500, 3});
    EXPECT_EQ(caret(), script.size());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(carets->isEmpty());
}

// Until the pause restyled it, the empty line after an indented or aligned line kept that line's
// paragraph look, and the view took a second quick Return there for "reset the paragraph" and
// put in nothing: the blank line was lost and the next cue joined the speech above it.
TEST_F(FountainTextEditorTest, EveryQuickReturnReachesTheTextAfterEachKindOfLine)
{
    const struct
    {
        const char *kind;
        QString text;
        int caret;   ///< the end of the line of that kind
    } cases[] = {
        {"dialogue", u"INT. HOUSE - DAY\n\nBOB\nHello there."_qs, 34},
        {"parenthetical", u"INT. HOUSE - DAY\n\nBOB\n(quietly)\nHello."_qs, 31},
        {"cue", u"INT. HOUSE - DAY\n\nBOB\nHello."_qs, 21},
        {"centred", u"INT. HOUSE - DAY\n\n> THE END <"_qs, 29},
        {"transition", u"INT. HOUSE - DAY\n\nShe goes.\n\nCUT TO:"_qs, 36},
        {"lyric", u"INT. HOUSE - DAY\n\n~Row, row, row"_qs, 32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        open(c.text);
        ASSERT_FALSE(editor->hasPendingRestyle());
        placeCaret(c.caret);
        // No wait between the keys: the restyle after the pause never comes in between.
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        QTest::keyClicks(editor->textView(), u"ANNA"_qs);
        press(Qt::Key_Enter);
        press(Qt::Key_Enter);
        QString expected = c.text;
        expected.insert(c.caret, u"\n\nANNA\n\n"_qs);
        EXPECT_EQ(editor->text(), expected);
        EXPECT_EQ(editor->textView()->toPlainText(), expected);
        EXPECT_EQ(caret(), c.caret + 8);
    }
}

// Shift+Return put a line separator inside one paragraph: the editor drew "FRED" and the words
// under it as one cue while the page printed a cue and its speech.
TEST_F(FountainTextEditorTest, ShiftReturnBreaksTheLineAsThePageDoes)
{
    open(u"INT. HOUSE - DAY\n\n"_qs);
    placeCaret(18);
    QTest::keyClicks(editor->textView(), u"FRED"_qs);
    QTest::keyClick(editor->textView(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor->textView(), u"Hello there."_qs);
    QTest::keyClick(editor->textView(), Qt::Key_Enter, Qt::ShiftModifier);
    QTest::keyClicks(editor->textView(), u"Bye."_qs);
    EXPECT_EQ(editor->text(), u"INT. HOUSE - DAY\n\nFRED\nHello there.\nBye."_qs);
    EXPECT_EQ(edits->last().at(0).toString(), editor->text());
    EXPECT_EQ(caret(), int(editor->text().size()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->hasPendingRestyle(); }, 2000));

    // Each line in its own paragraph, drawn as what the page prints there.
    QTextDocument *document = editor->textView()->document();
    ASSERT_EQ(document->blockCount(), 5);
    EXPECT_EQ(FountainBlockHighlighter::lineType(document->findBlockByNumber(2)), LineType::character);
    EXPECT_EQ(FountainBlockHighlighter::lineType(document->findBlockByNumber(3)), LineType::dialogue);
    EXPECT_EQ(FountainBlockHighlighter::lineType(document->findBlockByNumber(4)), LineType::dialogue);

    // Soft line breaks pasted from a word processor break the line the same way.
    auto *data = new QMimeData;
    data->setText(u"\n\nMAY\u2028Hi.\u2029Bye."_qs);
    QGuiApplication::clipboard()->setMimeData(data);
    editor->textView()->paste();
    EXPECT_EQ(editor->text(), u"INT. HOUSE - DAY\n\nFRED\nHello there.\nBye.\n\nMAY\nHi.\nBye."_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->hasPendingRestyle(); }, 2000));
    ASSERT_EQ(document->blockCount(), 9);
    EXPECT_EQ(FountainBlockHighlighter::lineType(document->findBlockByNumber(6)), LineType::character);
    EXPECT_EQ(FountainBlockHighlighter::lineType(document->findBlockByNumber(7)), LineType::dialogue);
}

// Taking a note's closing marker away left the lines below it open: every line down to the next
// "]]" in the script was painted (and restyled) as part of the note until the pause.
TEST_F(FountainTextEditorTest, ANoteOpenedByAnEditStopsAtTheBlankLine)
{
    open(u"INT. HOUSE - DAY\n\nShe [[check\nthis]] waits.\n\nBOB\nHi ]] there.\n"_qs);
    const QColor note = EditorPalette::forAppearance(false).noteHighlight;
    QTextDocument *document = editor->textView()->document();
    const auto painted = [&](const QString &piece) {
        return FountainBlockHighlighter::formatAt(*document, editor->text().indexOf(piece)).background().color() == note;
    };
    ASSERT_TRUE(painted(u"this"_qs));
    placeCaret(int(editor->text().indexOf(u"]] waits"_qs)) + 2);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    ASSERT_EQ(editor->text(), u"INT. HOUSE - DAY\n\nShe [[check\nthis waits.\n\nBOB\nHi ]] there.\n"_qs);
    EXPECT_FALSE(painted(u"BOB"_qs));
    EXPECT_FALSE(painted(u"Hi"_qs));
    editor->flushPendingRestyle();
    EXPECT_FALSE(painted(u"[[check"_qs)) << "the opener without its partner is text";
    EXPECT_FALSE(painted(u"this"_qs));
}

// A "/*" opening a line hides every line below it on the page, closed or not; the editor drew
// those lines as script until a "*/" came. Each way the mark comes and goes is drawn as the page
// reads it, at once and after the pause.
TEST_F(FountainTextEditorTest, AMarkOpeningALineDrawsWhatItHidesAsThePageReadsIt)
{
    const QString script = u"INT. HOUSE - DAY\n\nMary waits.\n\nBOB\nHello there.\n\nEXT. ROAD - NIGHT\n\nThey run.\n"_qs;
    open(script);
    const qsizetype cue = script.indexOf(u"BOB");
    const auto expectDrawnAsRead = [&](const char *step) {
        const QTextDocument &document = *editor->textView()->document();
        EXPECT_EQ(boneyard_looks::linesDrawnAgainstTheReading(document, editor->text(), false), std::vector<int>{})
            << step << " (as typed)";
        editor->flushPendingRestyle();
        EXPECT_EQ(boneyard_looks::linesDrawnAgainstTheReading(document, editor->text(), false), std::vector<int>{})
            << step << " (after the pause)";
    };

    placeCaret(int(cue));
    QTest::keyClicks(editor->textView(), u"/*"_qs);
    QTest::keyClick(editor->textView(), Qt::Key_Return);
    ASSERT_EQ(editor->text(), QString(script).insert(cue, u"/*\n"_qs));
    expectDrawnAsRead("typed");

    // Closed further down, the lines below the mark print again in their own looks.
    placeCaret(int(editor->text().indexOf(u"there.") + 6));
    QTest::keyClick(editor->textView(), Qt::Key_Return);
    QTest::keyClicks(editor->textView(), u"*/"_qs);
    expectDrawnAsRead("closed");
    QTest::keyClick(editor->textView(), Qt::Key_Backspace);
    QTest::keyClick(editor->textView(), Qt::Key_Backspace);
    QTest::keyClick(editor->textView(), Qt::Key_Backspace);
    expectDrawnAsRead("opened again");

    // Taken out, the mark gives back everything it hid; an undo hides it again.
    const QString marked = editor->text();
    placeCaret(int(cue) + 2);
    QTest::keyClick(editor->textView(), Qt::Key_Backspace);
    QTest::keyClick(editor->textView(), Qt::Key_Backspace);
    ASSERT_EQ(editor->text(), QString(script).insert(cue, u"\n"_qs));
    expectDrawnAsRead("taken out");
    editor->setText(marked, FountainTextEditor::TextSource::undoOrRedo);
    expectDrawnAsRead("undone");

    editor->setText(script, FountainTextEditor::TextSource::undoOrRedo);
    expectDrawnAsRead("undone again");
    auto *data = new QMimeData;
    data->setText(u"/*\n"_qs);
    QGuiApplication::clipboard()->setMimeData(data);
    placeCaret(int(cue));
    editor->textView()->paste();
    ASSERT_EQ(editor->text(), QString(script).insert(cue, u"/*\n"_qs));
    expectDrawnAsRead("pasted");

    // Opened with the mark in it.
    open(editor->text());
    expectDrawnAsRead("opened");
}

// The lines around a Tab or a key are read again at once, on their own: deep in a boneyard they
// read as the script they hide, and a name made a cue there took a cue's indent.
TEST_F(FountainTextEditorTest, LinesReadAgainDeepInABoneyardKeepItsLook)
{
    open(u"/*\n\nA.\n\nB.\n\nC.\n\nbob\nHello.\n\nEnd.\n"_qs);
    QTextDocument *document = editor->textView()->document();
    const QTextBlock cue = document->findBlockByNumber(8);
    placeCaret(cue.position() + 1);
    press(Qt::Key_Tab);
    ASSERT_EQ(cue.text(), u"BOB"_qs);
    const LineLook hidden = FountainHighlighter::lineLook(LineType::boneyard, 14);
    EXPECT_EQ(FountainBlockHighlighter::lineType(cue), LineType::boneyard);
    EXPECT_NEAR(cue.blockFormat().leftMargin(), hidden.leftIndent, 0.01);
    QTest::keyClicks(editor->textView(), u"BY"_qs);
    EXPECT_EQ(FountainBlockHighlighter::lineType(cue), LineType::boneyard);
    EXPECT_EQ(FountainBlockHighlighter::lineType(cue.next()), LineType::boneyard);
    EXPECT_NEAR(cue.blockFormat().leftMargin(), hidden.leftIndent, 0.01);
}

TEST_F(FountainTextEditorTest, ReadOnlyEditorTakesNoTabOrReturn)
{
    open(u"mary\nINT. HOUSE - DAY\nx"_qs);
    editor->setEditable(false);
    placeCaret(2);
    press(Qt::Key_Tab);
    placeCaret(21);
    press(Qt::Key_Return);
    EXPECT_EQ(editor->text(), u"mary\nINT. HOUSE - DAY\nx"_qs);
    EXPECT_TRUE(edits->isEmpty());
}

TEST_F(FountainTextEditorTest, FontSizeSetsThePageWidthAndTheContainerFollowsTheText)
{
    open(u"Short."_qs);
    EXPECT_EQ(editor->textView()->width(), 504);
    editor->setFontSize(21);
    EXPECT_EQ(editor->textView()->width(), 756);
    EXPECT_EQ(editor->containerWidth(), 756);

    editor->setFontSize(14);
    const int before = editor->pageContainer()->height();
    placeCaret(6);
    QTest::keyClicks(editor->textView(), QString(120, u'w'));
    EXPECT_GT(editor->pageContainer()->height(), before) << "a wrapped line makes the page taller";
    EXPECT_EQ(editor->pageContainer()->height(), editor->textView()->height());
    for (int i = 0; i < 120; ++i)
        press(Qt::Key_Backspace);
    EXPECT_EQ(editor->pageContainer()->height(), before);
}

// The view's document is laid out for its window's metrics rather than asking its viewport,
// deep in the window, for them again for every line: the lines must come out the same.
TEST_F(FountainTextEditorTest, TheTextIsLaidOutAsItsViewportWouldLayItOut)
{
    QString script = u"INT. HALL - NIGHT\n\n"_qs;
    for (int i = 0; i < 40; ++i)
        script += u"MARY\nA line long enough to wrap once or twice on the page, said slowly and with care.\n\n"_qs;
    open(script);
    QTextDocument *shown = editor->textView()->document();
    const QPaintDevice *device = shown->documentLayout()->paintDevice();
    ASSERT_NE(device, nullptr);
    const QWidget *viewport = editor->textView()->viewport();
    EXPECT_EQ(device->logicalDpiX(), viewport->logicalDpiX());
    EXPECT_EQ(device->logicalDpiY(), viewport->logicalDpiY());
    EXPECT_EQ(device->devicePixelRatio(), viewport->devicePixelRatio());

    std::unique_ptr<QTextDocument> alone(shown->clone());
    alone->documentLayout()->setPaintDevice(editor->textView()->viewport());
    alone->setPageSize(shown->pageSize());
    EXPECT_EQ(alone->size(), shown->size());
    EXPECT_EQ(alone->documentLayout()->blockBoundingRect(alone->lastBlock()),
              shown->documentLayout()->blockBoundingRect(shown->lastBlock()));
}

/// Measures as `widget` does, and counts how often a layout asks for its vertical resolution:
/// Qt's document layout asks once for every line it moves.
class CountedMetrics final : public QPaintDevice
{
public:
    explicit CountedMetrics(const QWidget *widget)
        : m_widget(widget)
    {
    }
    [[nodiscard]] QPaintEngine *paintEngine() const override { return nullptr; }
    mutable int resolutionAsked = 0;

protected:
    [[nodiscard]] int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_widget->width();
        case PdmHeight:
            return m_widget->height();
        case PdmWidthMM:
            return m_widget->widthMM();
        case PdmHeightMM:
            return m_widget->heightMM();
        case PdmNumColors:
            return m_widget->colorCount();
        case PdmDepth:
            return m_widget->depth();
        case PdmDpiX:
            return m_widget->logicalDpiX();
        case PdmDpiY:
            ++resolutionAsked;
            return m_widget->logicalDpiY();
        case PdmPhysicalDpiX:
            return m_widget->physicalDpiX();
        case PdmPhysicalDpiY:
            return m_widget->physicalDpiY();
        case PdmDevicePixelRatio:
            return int(m_widget->devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return int(m_widget->devicePixelRatio() * devicePixelRatioFScale());
        }
        return QPaintDevice::metric(metric);
    }

private:
    const QWidget *m_widget;
};

/// A script of `scenes` short scenes whose action lines wrap on the page.
QString wrappingScript(int scenes)
{
    QString script;
    for (int scene = 0; scene < scenes; ++scene)
        script += u"INT. ROOM %1 - DAY\n\nAnna waits by the window for the rain to stop, and it does not stop.\n\nANNA\nStill here.\n\n"_qs.arg(scene);
    return script;
}

/// Where each line stands on the page and how many rows it takes, and the page's height.
std::vector<QPointF> lineStands(const QTextDocument &document)
{
    std::vector<QPointF> stands;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        stands.emplace_back(block.layout()->position().y(), block.layout()->lineCount());
    stands.emplace_back(document.size().height(), 0);
    return stands;
}

/// What a click finds down the page, every few rows: the layout finds where to start looking by
/// marks it keeps of where its lines stand.
std::vector<int> clicksDownThePage(const QTextDocument &document)
{
    std::vector<int> found;
    const QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (qreal y = 0; y < document.size().height(); y += 53)
        found.push_back(layout->hitTest(QPointF(60, y), Qt::FuzzyHit));
    return found;
}

/// Lays the whole page out again from nothing and expects every line, the page's height and
/// every click to stand where the editor left them; `told` opens each complaint.
void expectStandingAsAWholeLayoutPutsThem(QTextDocument &document, const std::string &told = {})
{
    const std::vector<QPointF> shown = lineStands(document);
    const std::vector<int> clicked = clicksDownThePage(document);
    document.markContentsDirty(0, document.characterCount());
    EXPECT_TRUE(clicked == clicksDownThePage(document)) << told << "a click finds another place";
    const std::vector<QPointF> whole = lineStands(document);
    ASSERT_EQ(shown.size(), whole.size()) << told;
    const auto [away, expected] = std::mismatch(shown.begin(), shown.end(), whole.begin());
    EXPECT_TRUE(away == shown.end()) << told << "line " << (away - shown.begin()) << " of " << shown.size()
                                     << " stands at " << away->x() << " in " << away->y() << " rows, not at "
                                     << expected->x() << " in " << expected->y();
}

/// Waits until the whole script is laid out and the page has its height.
void waitForWholeLayout(FountainTextEditor &editor)
{
    QTextDocument *document = editor.textView()->document();
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->lastBlock().previous().layout()->lineCount() > 0; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor.textView()->height() == int(std::ceil(document->size().height())); }, 20000));
}

/// Thirty lines of a scene, as a writer copies a screenful to paste it elsewhere.
QString screenful()
{
    return wrappingScript(6);
}

// A key moves the lines below it by as much as its line grew, without Qt's layout going over
// each of them: that walk, at every key, held the longest scripts for tens of milliseconds. Keys
// that keep their line's height move none of them; Return, a join, a line grown and a paste move
// them all. On the last line there is nothing below to move, and nothing is walked over either.
TEST_F(FountainTextEditorTest, AKeyLeavesTheLinesBelowItToBeMovedWithoutAWalkOverThem)
{
    struct Case
    {
        const char *name;
        int line;   ///< -1: the last line
        int column;   ///< -1: the end of the line
        std::function<void(QWidget *)> keys;
        QString lineAfter;   ///< how the line starts after the keys
    };
    const auto paste = [](QWidget *view) {
        const QTextDocument *document = static_cast<QTextEdit *>(view)->document();
        const int lines = document->blockCount();
        QGuiApplication::clipboard()->setText(screenful());
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(document->blockCount(), lines + screenful().count(u'\n'));
    };
    const auto grow = [](QWidget *view) {
        QTest::keyClicks(view, u" and the rain goes on and on until the street is a river, and on and on"_qs);
    };
    const Case cases[] = {
        {"letters on a line that keeps its height", 2, 5, [](QWidget *view) { QTest::keyClicks(view, u"xyz"_qs); },
         u"Anna xyz"_qs},
        {"Return at the end of a line", 2, -1, [](QWidget *view) { QTest::keyClick(view, Qt::Key_Return); }, u""_qs},
        {"Return in the middle of a line", 2, 5, [](QWidget *view) { QTest::keyClick(view, Qt::Key_Return); },
         u"waits by"_qs},
        {"Backspace joining a line to the one above", 4, 0,
         [](QWidget *view) { QTest::keyClick(view, Qt::Key_Backspace); }, u"ANNA"_qs},
        {"Delete joining the next line", 4, -1, [](QWidget *view) { QTest::keyClick(view, Qt::Key_Delete); },
         u"ANNAStill"_qs},
        {"letters growing a line by a row", 2, -1, grow, u"Anna waits"_qs},
        {"a screenful pasted", 2, -1, paste, u""_qs},
        {"letters on the last line", -1, 0, [](QWidget *view) { QTest::keyClicks(view, u"xyz"_qs); }, u"xyz"_qs},
        {"letters growing the last line by a row", -1, 0, grow, u" and the rain"_qs},
        {"Return on the last line", -1, 0, [](QWidget *view) { QTest::keyClick(view, Qt::Key_Return); }, u""_qs},
        {"Backspace joining the last line to the one above", -1, 0,
         [](QWidget *view) { QTest::keyClick(view, Qt::Key_Backspace); }, u""_qs},
        {"a screenful pasted on the last line", -1, 0, paste, u""_qs},
    };
    // How often the layout asks for its resolution while the keys act, laid out here or, held,
    // by Qt's walk; the line the caret ends on checked either way.
    const auto resolutionAsked = [this](const Case &c, bool walked) {
        open(wrappingScript(700));
        waitForWholeLayout(*editor);
        QTextDocument *document = editor->textView()->document();
        const int lineNumber = c.line < 0 ? document->blockCount() + c.line : c.line;
        const QTextBlock line = document->findBlockByNumber(lineNumber);
        placeCaret(line.position() + (c.column < 0 ? line.length() - 1 : c.column));
        EXPECT_TRUE(c.line < 0 || document->blockCount() - lineNumber > 4000);

        auto *layout = static_cast<InPlaceLineLayout *>(document->documentLayout());
        QPaintDevice *measured = layout->paintDevice();
        CountedMetrics counted(editor->textView()->viewport());
        layout->setPaintDevice(&counted);
        layout->holdInPlaceEdits(walked);
        c.keys(editor->textView());
        layout->holdInPlaceEdits(false);
        layout->setPaintDevice(measured);

        EXPECT_TRUE(editor->textView()->textCursor().block().text().startsWith(c.lineAfter))
            << editor->textView()->textCursor().block().text().toStdString();
        return counted.resolutionAsked;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int walked = resolutionAsked(c, true);
        const int laidOutHere = resolutionAsked(c, false);
        // Qt's walk asks for every line it goes over: from the mark it keeps above the edit, a
        // few dozen lines up, down to the foot of the page. Both ask for the lines a paste brings.
        EXPECT_LT(laidOutHere * 2, walked) << "the lines around the edited one were walked over";
    }
}

// Wherever keys fall and whatever they do to their lines, every line stands where Qt's layout of
// the whole script puts it: keys laid out on their own line leave the lines below as they were,
// and the keys that move lines (a line grown, a line made or joined) move each to its place.
TEST_F(FountainTextEditorTest, LinesStandWhereAWholeLayoutPutsThemAfterKeysOfEveryKind)
{
    struct Key
    {
        int line;   ///< below 0: counted from the last line (-1)
        int column;   ///< -1: the end of the line
        /// "\n" for Return, "\b" for Backspace, "\x7f" for Delete, "\x16" and text to paste it,
        /// "\x1a" for Undo of the key before
        QString typed;
        int selectedLines = 0;   ///< lines selected down from the caret before the key
    };
    struct Case
    {
        const char *name;
        std::vector<Key> keys;
    };
    const QString grown = u" and the rain goes on and on until the street is a river"_qs;
    const QString pasted = u"\x16"_qs + screenful();
    // Hundreds of lines, over several of the marks Qt's layout keeps of where its lines stand.
    const QString pastedLong = u"\x16"_qs + wrappingScript(100);
    const std::vector<Case> cases{
        {"letters in a line high up", {{2, 5, u"xyz"_qs}}},
        {"a line grown by a row", {{2, -1, grown}}},
        {"letters high up, then Return far below", {{2, 5, u"abc"_qs}, {3999, -1, u"\n"_qs}}},
        {"letters, then Return on their line", {{9, 5, u"abc"_qs}, {9, -1, u"\n"_qs}}},
        {"letters far below, then Backspace joining lines high up",
         {{3901, 5, u"abc"_qs}, {14, 0, u"\b"_qs}}},
        {"letters on two lines, then the lower grown by a row", {{20, 5, u"abc"_qs}, {2998, 5, u"de"_qs},
                                                                {2998, -1, grown}}},
        {"letters at the foot, then Backspace taking out a letter above them",
         {{-1, 0, u"ef"_qs}, {30, 3, u"\b"_qs}}},
        {"Return at the end of a line high up", {{6, -1, u"\n"_qs}}},
        {"Return in the middle of a wrapped line", {{44, 30, u"\n"_qs}}},
        {"Return at the start of a line", {{51, 0, u"\n"_qs}}},
        {"Return twice, then letters on the new line", {{70, -1, u"\n"_qs}, {71, 0, u"\n"_qs}, {72, 0, u"abc"_qs}}},
        {"Backspace joining a line to the one above", {{90, 0, u"\b"_qs}}},
        {"Backspace joining a blank line", {{95, 0, u"\b"_qs}}},
        {"Delete joining the next line", {{120, -1, u"\x7f"_qs}}},
        {"Delete joining a wrapped line to a short one", {{150, -1, u"\x7f"_qs}}},
        {"letters growing a line by a row, then Backspace taking the row back", {{160, -1, grown}, {160, -1, u"\b"_qs}}},
        {"Return on the last line but one", {{-2, -1, u"\n"_qs}}},
        {"Return, then a join far below, then letters between",
         {{200, -1, u"\n"_qs}, {3500, 0, u"\b"_qs}, {1800, 4, u"xy"_qs}}},
        {"a screenful pasted at the end of a line", {{300, -1, pasted}}},
        {"a screenful pasted in the middle of a wrapped line", {{400, 30, pasted}}},
        {"forty lines taken out with Backspace, then put back by Undo",
         {{500, 0, u"\b"_qs, 40}, {500, 0, u"\x1a"_qs}}},
        {"hundreds of lines pasted, then letters among them far down", {{600, -1, pastedLong}, {1100, 3, u"xy"_qs}}},
        {"Return at the end of the last line", {{-1, -1, u"\n"_qs}}},
        {"the last line grown by rows", {{-1, -1, grown + grown + grown}}},
        {"the last line grown by rows, then its rows taken out one by one",
         {{-1, -1, grown + grown}, {-1, -1, QString(2 * grown.size(), u'\b')}}},
        {"Backspace joining the last line to the one above", {{-1, 0, u"\b"_qs}}},
        {"Delete joining the last line to the one above it", {{-2, -1, u"\x7f"_qs}}},
        {"a screenful pasted on the last line, then taken back by Undo", {{-1, -1, pasted}, {-1, -1, u"\x1a"_qs}}},
        {"hundreds of lines pasted on the last line", {{-1, -1, pastedLong}}},
        {"the last ten lines taken out with Backspace", {{-10, 0, u"\b"_qs, 9}}},
    };
    open(wrappingScript(700));
    ASSERT_NO_FATAL_FAILURE(waitForWholeLayout(*editor));
    QTextDocument *document = editor->textView()->document();
    for (const Case &c : cases) {
        QString beforeKey;
        for (const Key &key : c.keys) {
            const QTextBlock line = document->findBlockByNumber(key.line < 0 ? document->blockCount() + key.line : key.line);
            placeCaret(line.position() + (key.column < 0 ? line.length() - 1 : std::min(key.column, line.length() - 1)));
            if (key.selectedLines > 0) {
                QTextCursor selection = editor->textView()->textCursor();
                selection.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, key.selectedLines);
                editor->textView()->setTextCursor(selection);
            }
            const QString before = editor->text();
            if (key.typed == u"\n") {
                press(Qt::Key_Return);
            } else if (key.typed == u"\x7f") {
                press(Qt::Key_Delete);
            } else if (key.typed == u"\x1a") {
                editor->setText(beforeKey, FountainTextEditor::TextSource::undoOrRedo);
            } else if (key.typed.startsWith(u'\x16')) {
                QGuiApplication::clipboard()->setText(key.typed.mid(1));
                QTest::keyClick(editor->textView(), Qt::Key_V, Qt::ControlModifier);
            } else if (key.typed.size() > 0 && key.typed.count(u'\b') == key.typed.size()) {
                for (qsizetype i = 0; i < key.typed.size(); ++i)
                    press(Qt::Key_Backspace);
            } else {
                QTest::keyClicks(editor->textView(), key.typed);
            }
            ASSERT_NE(editor->text(), before) << c.name << ": a key changed nothing";
            beforeKey = before;
        }
        expectStandingAsAWholeLayoutPutsThem(*document, std::string(c.name) + ": ");
    }
}

// A long script is laid out a step a turn once its window shows. Keys typed meanwhile lay out
// their own lines and leave the lines that wait to their turns: told of an edit, Qt's walk went
// on over every line still waiting, holding the window for the whole script. Once every line is
// laid out, each stands where a layout of the whole script puts it.
TEST_F(FountainTextEditorTest, KeysTypedWhileALongScriptIsStillBeingLaidOutLeaveTheRestToItsTurns)
{
    struct Key
    {
        int line;
        int column;   ///< -1: the end of the line
        QString typed;   ///< "\n" for Return, "\b" for Backspace
    };
    struct Case
    {
        const char *name;
        std::vector<Key> keys;
    };
    const std::vector<Case> cases{
        {"letters on the first page", {{2, 5, u"xyz"_qs}}},
        {"Return, then letters on the new line", {{2, -1, u"\n"_qs}, {3, 0, u"abc"_qs}}},
        {"Backspace joining a line to the one above", {{4, 0, u"\b"_qs}}},
        {"a screenful pasted", {{6, -1, u"\x16"_qs + screenful()}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(wrappingScript(6000));
        QTextDocument *document = editor->textView()->document();
        const auto *layout = qobject_cast<QTextDocumentLayout *>(document->documentLayout());
        ASSERT_NE(layout, nullptr);
        ASSERT_LT(layout->layoutStatus(), 100) << "the script was laid out before a key could come";
        for (const Key &key : c.keys) {
            const QTextBlock line = document->findBlockByNumber(key.line);
            placeCaret(line.position() + (key.column < 0 ? line.length() - 1 : key.column));
            if (key.typed == u"\n") {
                press(Qt::Key_Return);
            } else if (key.typed == u"\b") {
                press(Qt::Key_Backspace);
            } else if (key.typed.startsWith(u'\x16')) {
                QGuiApplication::clipboard()->setText(key.typed.mid(1));
                QTest::keyClick(editor->textView(), Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(editor->textView(), key.typed);
            }
        }
        EXPECT_LT(layout->layoutStatus(), 100) << "the lines waiting for their turns were gone over at once";

        ASSERT_NO_FATAL_FAILURE(waitForWholeLayout(*editor));
        ASSERT_TRUE(QTest::qWaitFor([&] { return layout->layoutStatus() == 100; }, 20000));
        expectStandingAsAWholeLayoutPutsThem(*document);
    }
}

/// Whether the caret's row is drawn within the part of the page the editor shows.
bool caretInSight(const FountainTextEditor &editor)
{
    const QRect caret = editor.textView()->cursorRect();
    const QPoint centre = editor.textView()->viewport()->mapTo(editor.scrollArea()->viewport(), caret.center());
    return editor.scrollArea()->viewport()->rect().contains(centre);
}

// A place far down a long script just opened (its end, a match found there, a scene the
// navigator goes to) is laid out with the lines around it and shown where the scroll bar puts
// it, and the lines above it are left to the turns that follow: Qt laid out every line above it
// before it could tell where the caret stood, holding the window for half a second and more on
// the longest scripts, and a scene gone to was shown only once they were, the keys typed
// meanwhile landing out of sight. A scene just below the lines laid out is shown without the
// rest of the script laid out first. Keys typed there land where the caret shows, and once
// every line is laid out each stands where a layout of the whole script puts it, the page as
// tall as the script and the caret still in sight.
TEST_F(FountainTextEditorTest, APlaceFarDownALongScriptJustOpenedIsLaidOutBeforeTheLinesAboveIt)
{
    enum class Where {
        atTheEnd,      ///< the script ends in the words
        nearTheEnd,    ///< they stand within its last lines
        whereItWent,   ///< they start where the caret was sent
    };
    struct Case
    {
        const char *name;
        std::function<void(FountainTextEditor &)> go;   ///< takes the caret far down
        std::function<void(FountainTextEditor &)> keys;
        QString words;   ///< words the script holds after the keys
        Where where = Where::atTheEnd;
    };
    qsizetype wentTo = -1;
    // As the navigator asks for a scene: its heading scrolled to the top, the caret at its start.
    const auto goToScene = [&](FountainTextEditor &e, qsizetype heading) {
        wentTo = heading;
        e.scrollToRange({heading, 0});
    };
    const auto typed = [](const QString &letters) {
        return [letters](FountainTextEditor &e) { QTest::keyClicks(e.textView(), letters); };
    };
    const auto ctrlEnd = [](FountainTextEditor &e) { QTest::keyClick(e.textView(), Qt::Key_End, Qt::ControlModifier); };
    const QString lastScene = u"INT. ROOM 5999 - DAY"_qs;
    const Case cases[] = {
        {"Ctrl+End, then letters", ctrlEnd, typed(u"xyz"_qs), u"Still here.\n\nxyz"_qs},
        {"Ctrl+End, then Return and letters", ctrlEnd,
         [](FountainTextEditor &e) {
             QTest::keyClick(e.textView(), Qt::Key_Backspace);
             QTest::keyClick(e.textView(), Qt::Key_Return);
             QTest::keyClicks(e.textView(), u"xyz"_qs);
         },
         u"Still here.\n\nxyz"_qs},
        {"Ctrl+End, then Backspace joining the last lines", ctrlEnd,
         [](FountainTextEditor &e) {
             QTest::keyClick(e.textView(), Qt::Key_Backspace);
             QTest::keyClick(e.textView(), Qt::Key_Backspace);
         },
         u"ANNA\nStill here."_qs},
        {"the last scene's heading found, then replaced",
         [&](FountainTextEditor &e) {
             e.openReplaceBar();
             e.findBar()->field()->setText(lastScene);
             e.findBar()->replaceField()->setText(u"EXT. YARD - NIGHT"_qs);
             e.findNext();
         },
         [](FountainTextEditor &e) { e.replaceCurrent(); },
         u"EXT. YARD - NIGHT\n\nAnna waits"_qs, Where::nearTheEnd},
        {"Ctrl+End, then Ctrl+Home and letters", ctrlEnd,
         [&](FountainTextEditor &e) {
             wentTo = 0;
             QTest::keyClick(e.textView(), Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClicks(e.textView(), u"xyz"_qs);
         },
         u"xyzINT. ROOM 0 - DAY"_qs, Where::whereItWent},
        {"the last scene gone to, then letters",
         [&](FountainTextEditor &e) { goToScene(e, e.text().lastIndexOf(lastScene)); }, typed(u"xyz"_qs),
         u"xyz"_qs + lastScene, Where::nearTheEnd},
        {"a scene just below the lines laid out gone to, then letters",
         [&](FountainTextEditor &e) {
             QTextBlock waiting = e.textView()->document()->begin();
             while (waiting.isValid() && waiting.layout()->lineCount() > 0)
                 waiting = waiting.next();
             ASSERT_TRUE(waiting.isValid());
             goToScene(e, e.text().indexOf(u"INT. ROOM"_qs, waiting.position() + 2000));
         },
         typed(u"xyz"_qs), u"xyzINT. ROOM "_qs, Where::whereItWent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(wrappingScript(6000));
        QTextDocument *document = editor->textView()->document();
        const auto *layout = qobject_cast<QTextDocumentLayout *>(document->documentLayout());
        ASSERT_NE(layout, nullptr);
        ASSERT_LT(layout->layoutStatus(), 100) << "the script was laid out before the writer could go down it";
        editor->textView()->setFocus();
        c.go(*editor);
        QCoreApplication::processEvents();
        int waiting = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            waiting += block.layout()->lineCount() == 0 ? 1 : 0;
        EXPECT_GT(waiting, document->blockCount() / 2) << "the lines above the place were laid out at once";
        EXPECT_TRUE(caretInSight(*editor)) << "the caret's line is not shown";
        c.keys(*editor);
        const QString &text = editor->text();
        switch (c.where) {
        case Where::atTheEnd:
            EXPECT_TRUE(text.endsWith(c.words)) << text.right(120).toStdString();
            break;
        case Where::nearTheEnd:
            EXPECT_GT(text.lastIndexOf(c.words), text.size() - 400) << text.right(120).toStdString();
            break;
        case Where::whereItWent:
            EXPECT_EQ(text.mid(wentTo, c.words.size()), c.words);
            break;
        }
        EXPECT_EQ(document->toRawText().replace(QChar::ParagraphSeparator, u'\n'), text)
            << "the page shows another text than the script";
        EXPECT_TRUE(caretInSight(*editor)) << "the caret's line is not shown after the keys";

        ASSERT_NO_FATAL_FAILURE(waitForWholeLayout(*editor));
        EXPECT_TRUE(caretInSight(*editor)) << "the caret's line went out of sight as the lines above were laid out";
        expectStandingAsAWholeLayoutPutsThem(*document);
    }
}

/// How far down the editor's view the caret's row is drawn.
int caretOnScreen(const FountainTextEditor &editor)
{
    const QRect caret = editor.textView()->cursorRect();
    return editor.textView()->viewport()->mapTo(editor.scrollArea()->viewport(), caret.topLeft()).y();
}

/// The first line of `document` still waiting for its first layout; an invalid line when none waits.
QTextBlock firstWaitingLine(const QTextDocument &document)
{
    QTextBlock block = document.begin();
    while (block.isValid() && block.layout()->lineCount() > 0)
        block = block.next();
    return block;
}

// Once the caret went far down a long script just opened, each turn lays out the next stretch
// of the lines above it and moves the lines laid out ahead by as much as the stretch took,
// without a walk of Qt's layout over every line below the stretch: on a script of a hundred
// thousand lines that walk took some thirty milliseconds a turn however short the stretch, and
// the turns came one after another for seconds. Qt's walk asks for the page's resolution at
// every row it moves, and the script here ends in thousands of one-letter lines, laid out ahead
// around the caret at its end.
TEST_F(FountainTextEditorTest, ATurnOfTheLayoutAfterAFarPlaceLeavesTheLinesBelowItsStretchAlone)
{
    open(wrappingScript(6000) + u"a\n"_qs.repeated(8000));
    QTextDocument *document = editor->textView()->document();
    editor->textView()->setFocus();
    QTest::keyClick(editor->textView(), Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const QTextBlock waiting = firstWaitingLine(*document);
    ASSERT_TRUE(waiting.isValid()) << "every line was laid out at once";
    int rowsAhead = 0;
    for (QTextBlock block = waiting; block.isValid(); block = block.next())
        rowsAhead += block.layout()->lineCount();
    ASSERT_GT(rowsAhead, 4000) << "the lines around the caret were not laid out";
    const qreal aheadTop = document->documentLayout()->blockBoundingRect(document->lastBlock()).top();

    auto *layout = static_cast<InPlaceLineLayout *>(document->documentLayout());
    QPaintDevice *measured = layout->paintDevice();
    CountedMetrics counted(editor->textView()->viewport());
    layout->setPaintDevice(&counted);
    const int waitingFrom = waiting.blockNumber();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstWaitingLine(*document).blockNumber() > waitingFrom; }, 20000));
    layout->setPaintDevice(measured);
    EXPECT_LT(counted.resolutionAsked, rowsAhead) << "the lines laid out ahead were walked over";
    EXPECT_GT(document->documentLayout()->blockBoundingRect(document->lastBlock()).top(), aheadTop)
        << "the lines laid out ahead were not moved down by the lines laid out above them";

    ASSERT_NO_FATAL_FAILURE(waitForWholeLayout(*editor));
    EXPECT_TRUE(caretInSight(*editor)) << "the caret's line went out of sight as the lines above were laid out";
    expectStandingAsAWholeLayoutPutsThem(*document);
}

// Zoomed in or out in the first seconds after a long script opens, while its lines are still
// laid out a stretch a turn around a far place, the page is laid out anew at the new size: the
// caret's line stays in sight, takes the keys typed there, and is still in sight once every line
// is laid out.
TEST_F(FountainTextEditorTest, AZoomWhileALongScriptIsStillBeingLaidOutKeepsTheCaretsLineInSight)
{
    struct Case
    {
        const char *name;
        std::function<void(FountainTextEditor &)> go;
        double fontSize;
    };
    const auto ctrlEnd = [](FountainTextEditor &e) { QTest::keyClick(e.textView(), Qt::Key_End, Qt::ControlModifier); };
    const auto sceneGoneTo = [](int scene) {
        return [scene](FountainTextEditor &e) {
            e.scrollToRange({e.text().indexOf(u"INT. ROOM %1 - DAY"_qs.arg(scene)), 0});
        };
    };
    const Case cases[] = {
        {"Ctrl+End, then zoomed in", ctrlEnd, 17.5},
        {"Ctrl+End, then zoomed out", ctrlEnd, 8.4},
        {"a scene in the middle gone to, then zoomed in", sceneGoneTo(3000), 21},
        {"a scene near the end gone to, then zoomed out", sceneGoneTo(5400), 10.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(wrappingScript(6000));
        QTextDocument *document = editor->textView()->document();
        editor->textView()->setFocus();
        c.go(*editor);
        QCoreApplication::processEvents();
        ASSERT_TRUE(caretInSight(*editor)) << "the caret's line is not shown before the zoom";
        const qsizetype place = caret();
        const int caretSeenAt = caretOnScreen(*editor);
        editor->setFontSize(c.fontSize);
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return caretInSight(*editor); }, 5000))
            << "the caret's line is not shown after the zoom";
        EXPECT_TRUE(firstWaitingLine(*document).isValid()) << "every line was laid out at the new size at once";

        ASSERT_NO_FATAL_FAILURE(waitForWholeLayout(*editor));
        EXPECT_TRUE(caretInSight(*editor)) << "the caret's line went out of sight as the lines were laid out";
        EXPECT_NEAR(caretOnScreen(*editor), caretSeenAt, editor->textView()->cursorRect().height())
            << "the caret's line moved on screen";
        QTest::keyClicks(editor->textView(), u"xyz"_qs);
        EXPECT_EQ(editor->text().mid(place, 3), u"xyz"_qs) << "the keys did not land at the caret";
        expectStandingAsAWholeLayoutPutsThem(*document);
    }
}

// The writer goes about a long script in its first seconds, while its lines are still being laid
// out: keys typed after each walk land where the caret is shown, the page shows the script, the
// caret stays in sight, and once every line is laid out each stands where a layout of the whole
// script puts it, the caret still in sight.
TEST_F(FountainTextEditorTest, WalksAboutALongScriptJustOpenedLeaveTheKeysWhereTheCaretIsShown)
{
    struct Case
    {
        const char *name;
        std::function<void(FountainTextEditor &)> walk;
        /// Whether the walk itself brings the caret into sight: a window made smaller may leave
        /// it below its foot, and the first key brings it back.
        bool showsTheCaret = true;
        /// Whether lines still wait for their layout after the walk: a key held down long gives
        /// the layout time to finish.
        bool leavesLinesWaiting = true;
    };
    const auto ctrlEnd = [](FountainTextEditor &e) { QTest::keyClick(e.textView(), Qt::Key_End, Qt::ControlModifier); };
    const Case cases[] = {
        {"Page Down", [](FountainTextEditor &e) { QTest::keyClick(e.textView(), Qt::Key_PageDown); }},
        {"Page Down held from the top",
         [](FountainTextEditor &e) {
             // As a key held down repeats: the window turns to its events between two.
             for (int page = 0; page < 40; ++page) {
                 QTest::keyClick(e.textView(), Qt::Key_PageDown);
                 QCoreApplication::processEvents();
             }
         },
         true, false},
        {"the bar's thumb dragged far down, then a click on the page",
         [](FountainTextEditor &e) {
             QScrollBar *bar = e.scrollArea()->verticalScrollBar();
             bar->setSliderDown(true);
             bar->setSliderPosition(bar->maximum() * 9 / 10);
             bar->setSliderDown(false);
             QCoreApplication::processEvents();
             const QPoint middle = e.textView()->viewport()->mapFrom(e.scrollArea()->viewport(),
                                                                     e.scrollArea()->viewport()->rect().center());
             QTest::mouseClick(e.textView()->viewport(), Qt::LeftButton, {}, middle);
         }},
        {"Ctrl+End, then the window made smaller",
         [&](FountainTextEditor &e) {
             ctrlEnd(e);
             QCoreApplication::processEvents();
             e.resize(620, 380);
         },
         false},
        {"Ctrl+End, then another tab and back",
         [&](FountainTextEditor &e) {
             ctrlEnd(e);
             QCoreApplication::processEvents();
             e.hide();
             QCoreApplication::processEvents();
             e.show();
             e.textView()->setFocus();
         }},
        {"Ctrl+End, a key, and its Undo",
         [&](FountainTextEditor &e) {
             ctrlEnd(e);
             const QString before = e.text();
             QTest::keyClicks(e.textView(), u"q"_qs);
             QCoreApplication::processEvents();
             e.setText(before, FountainTextEditor::TextSource::undoOrRedo);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(wrappingScript(6000));
        QTextDocument *document = editor->textView()->document();
        editor->textView()->setFocus();
        c.walk(*editor);
        QCoreApplication::processEvents();
        if (c.leavesLinesWaiting)
            EXPECT_TRUE(firstWaitingLine(*document).isValid()) << "every line was laid out at once";
        if (c.showsTheCaret)
            EXPECT_TRUE(caretInSight(*editor)) << "the caret's line is not shown after the walk";
        const qsizetype place = caret();
        QTest::keyClicks(editor->textView(), u"xyz"_qs);
        EXPECT_EQ(editor->text().mid(place, 3), u"xyz"_qs) << "the keys did not land at the caret";
        EXPECT_EQ(document->toRawText().replace(QChar::ParagraphSeparator, u'\n'), editor->text())
            << "the page shows another text than the script";
        EXPECT_TRUE(caretInSight(*editor)) << "the caret's line is not shown after the keys";

        ASSERT_NO_FATAL_FAILURE(waitForWholeLayout(*editor));
        EXPECT_TRUE(caretInSight(*editor)) << "the caret's line went out of sight as the lines were laid out";
        expectStandingAsAWholeLayoutPutsThem(*document);
    }
}

/// Whether the script's last line is laid out and drawn within the editor's view.
bool lastLineInSight(const FountainTextEditor &editor)
{
    const QTextDocument *document = editor.textView()->document();
    const QTextBlock last = document->lastBlock();
    if (last.layout()->lineCount() == 0)
        return false;
    const QRectF line = document->documentLayout()->blockBoundingRect(last);
    const QPoint top(10, int(line.top()) - editor.textView()->verticalScrollBar()->value());
    return editor.scrollArea()->viewport()->rect().contains(
        editor.textView()->viewport()->mapTo(editor.scrollArea()->viewport(), top));
}

// The scroll bar's thumb dragged to its foot in the first seconds after a long script opens
// shows the script's end, and stays there while the rest is laid out: the page was only as tall
// as the lines laid out so far, so the thumb took the writer to the foot of those, then slid up
// the bar as the page grew under it.
TEST_F(FountainTextEditorTest, TheBarsThumbDraggedToItsFootRightAfterAnOpenShowsTheScriptsEnd)
{
    open(wrappingScript(6000));
    QTextDocument *document = editor->textView()->document();
    ASSERT_TRUE(firstWaitingLine(*document).isValid()) << "every line was laid out at once";
    QScrollBar *bar = editor->scrollArea()->verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(lastLineInSight(*editor)) << "the script's end is not shown";
    EXPECT_EQ(bar->value(), bar->maximum());

    ASSERT_NO_FATAL_FAILURE(waitForWholeLayout(*editor));
    EXPECT_TRUE(lastLineInSight(*editor)) << "the script's end went out of sight as the rest was laid out";
    // The lines laid out ahead are let go of at a place rounded to the point.
    EXPECT_GE(bar->value(), bar->maximum() - 1) << "the thumb slid up from the foot of the bar";
    expectStandingAsAWholeLayoutPutsThem(*document);
}

// Each line is laid out in the direction its letters give it, as a text editor that reads every
// line for it lays it out, however the letters came in: opened, typed, put back by Undo or by
// Replace All, from a script beyond the first plane.
TEST_F(FountainTextEditorTest, EachLineTakesTheDirectionItsLettersGiveIt)
{
    const QString latin = u"INT. HOUSE - DAY\n\nRain on the roof.\n"_qs;
    const QString hebrew = u"\u05e9\u05dc\u05d5\u05dd"_qs;
    const QString arabic = u"\u0645\u0631\u062d\u0628\u0627"_qs;
    const QString adlam = QString::fromUcs4(U"\U0001E900\U0001E922");
    struct Case
    {
        const char *name;
        QString opened;
        std::function<void(FountainTextEditor &)> change;
        bool rightToLeft;   ///< a line of the result is written right to left
    };
    const Case cases[] = {
        {"a script written left to right", latin, [](FountainTextEditor &) {}, false},
        {"a script opened with a line of Hebrew", latin + hebrew + u"\n"_qs, [](FountainTextEditor &) {}, true},
        {"Arabic typed at the end",
         latin,
         [&](FountainTextEditor &e) {
             e.textView()->moveCursor(QTextCursor::End);
             for (const QChar letter : arabic)
                 QTest::sendKeyEvent(QTest::Click, e.textView(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
         },
         true},
        {"Hebrew put back by Undo",
         latin,
         [&](FountainTextEditor &e) { e.setText(latin + hebrew, FountainTextEditor::TextSource::undoOrRedo); },
         true},
        {"Hebrew brought in by Replace All",
         latin,
         [&](FountainTextEditor &e) {
             e.openReplaceBar();
             e.findBar()->field()->setText(u"Rain"_qs);
             e.findBar()->replaceField()->setText(hebrew);
             EXPECT_EQ(e.replaceAll(), 1);
         },
         true},
        {"a letter beyond the first plane", latin, [&](FountainTextEditor &e) { e.setText(adlam + u"\n"_qs + latin); },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.opened);
        c.change(*editor);
        QTextDocument *shown = editor->textView()->document();
        QTextDocument reference;
        reference.setPlainText(shown->toPlainText());
        ASSERT_EQ(reference.blockCount(), shown->blockCount());
        bool rightToLeft = false;
        for (QTextBlock block = shown->begin(), expected = reference.begin(); block.isValid();
             block = block.next(), expected = expected.next()) {
            EXPECT_EQ(block.textDirection(), expected.textDirection()) << block.text().toStdString();
            rightToLeft = rightToLeft || expected.textDirection() == Qt::RightToLeft;
        }
        EXPECT_EQ(rightToLeft, c.rightToLeft);
    }
}

// Letters that join or combine are shaped through the font however they came in (opened, typed,
// put back by Undo, brought in by Replace All): a line of Arabic is as wide as the font's shaping
// makes it, as a page set in the editor's face lays it out, not a row of letters standing apart.
TEST_F(FountainTextEditorTest, LettersThatJoinAreShapedHoweverTheyCameIn)
{
    const QString latin = u"INT. HOUSE - DAY\n\nRain on the roof.\n"_qs;
    const QString arabic = u"\u0645\u0631\u062d\u0628\u0627 \u0628\u0643\u0645"_qs;
    struct Case
    {
        const char *name;
        QString opened;
        std::function<void(FountainTextEditor &)> change;
    };
    const Case cases[] = {
        {"a script opened with a line of Arabic", latin + u"\n"_qs + arabic + u"\n"_qs, [](FountainTextEditor &) {}},
        {"Arabic typed at the end",
         latin,
         [&](FountainTextEditor &e) {
             e.textView()->moveCursor(QTextCursor::End);
             QTest::keyClick(e.textView(), Qt::Key_Return);
             for (const QChar letter : arabic)
                 QTest::sendKeyEvent(QTest::Click, e.textView(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
         }},
        {"Arabic put back by Undo",
         latin,
         [&](FountainTextEditor &e) {
             e.setText(latin + u"\n"_qs + arabic, FountainTextEditor::TextSource::undoOrRedo);
         }},
        {"Arabic brought in by Replace All",
         latin,
         [&](FountainTextEditor &e) {
             e.openReplaceBar();
             e.findBar()->field()->setText(u"Rain on the roof."_qs);
             e.findBar()->replaceField()->setText(arabic);
             EXPECT_EQ(e.replaceAll(), 1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.opened);
        c.change(*editor);
        QTextDocument *shown = editor->textView()->document();
        shown->size();   // every line laid out
        QTextDocument reference;
        reference.setDefaultFont(EditorFonts::forSize(editor->fontSize()).regular);
        reference.setPlainText(shown->toPlainText());
        ASSERT_EQ(reference.blockCount(), shown->blockCount());
        int joined = 0;
        for (QTextBlock block = shown->begin(), expected = reference.begin(); block.isValid();
             block = block.next(), expected = expected.next()) {
            if (!block.text().contains(arabic))
                continue;
            ++joined;
            reference.documentLayout()->blockBoundingRect(expected);
            ASSERT_GT(block.layout()->lineCount(), 0);
            ASSERT_GT(expected.layout()->lineCount(), 0);
            EXPECT_DOUBLE_EQ(block.layout()->lineAt(0).naturalTextWidth(), expected.layout()->lineAt(0).naturalTextWidth());
        }
        EXPECT_EQ(joined, 1) << "the line of Arabic is there";
    }
}

// Showing a long script laid all of it out before the first page could paint: the page's
// height was asked of the whole text at once.
TEST_F(FountainTextEditorTest, ALongScriptShowsItsFirstPageBeforeTheRestIsLaidOut)
{
    QString script;
    for (int scene = 0; scene < 400; ++scene)
        script += u"INT. ROOM %1 - DAY\n\nAnna waits by the window for the rain to stop.\n\nANNA\nStill here.\n\n"_qs.arg(scene);
    editor = std::make_unique<FountainTextEditor>(script, 14, false);
    editor->resize(800, 600);
    editor->show();
    QTextDocument *document = editor->textView()->document();
    EXPECT_GT(document->firstBlock().layout()->lineCount(), 0) << "the first page is laid out";
    EXPECT_EQ(document->lastBlock().previous().layout()->lineCount(), 0) << "the end of the script is not, yet";

    // The rest follows on the event loop, and the page grows to the whole text's height.
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->lastBlock().previous().layout()->lineCount() > 0; }, 5000));
    const int whole = int(std::ceil(document->size().height()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->textView()->height() == whole; }, 5000));
    EXPECT_EQ(editor->pageContainer()->height(), whole);
    EXPECT_EQ(editor->text(), script);
}

/// What the page and the view stood at when the page was first painted.
struct FirstPaint final : QObject
{
    explicit FirstPaint(FountainTextEditor &editor)
        : m_editor(editor)
    {
        editor.textView()->viewport()->installEventFilter(this);
        // Qt tells the height of the lines it has laid out a turn after it lays them out, and a
        // paint may come between the two: the page follows what has been told.
        connect(editor.textView()->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                this, [this](const QSizeF &size) {
                    if (!painted)
                        told = size.height();
                });
    }
    bool painted = false;
    int page = 0;
    int container = 0;
    int sight = 0;
    /// The height of the text laid out so far, as the layout last told it before the paint.
    qreal told = 0;
    /// The height of the text laid out so far as the paint begins, told or not.
    qreal laidOut = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || painted)
            return false;
        painted = true;
        page = m_editor.textView()->height();
        container = m_editor.pageContainer()->height();
        sight = m_editor.scrollArea()->viewport()->height();
        laidOut = static_cast<QTextDocumentLayout *>(m_editor.textView()->document()->documentLayout())
                      ->dynamicDocumentSize()
                      .height();
        return false;
    }

private:
    FountainTextEditor &m_editor;
};

// A long script is laid out a stretch at a time after it shows, and the page took the height of
// the first stretch: in a view taller than that stretch the first paint left the foot of the
// view bare, and the page stood shorter than the lines laid out for it.
TEST_F(FountainTextEditorTest, ALongScriptsPageFillsTheViewFromTheFirstPaint)
{
    struct Case
    {
        const char *name;
        int height;
    };
    const Case cases[] = {
        {"a laptop's view", 600},
        // Taller than the stretches Qt lays out before the first paint (some six thousand points).
        {"a view taller than the stretch laid out first", 8000},
    };
    const QString script = wrappingScript(3000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editor = std::make_unique<FountainTextEditor>(script, 14, false);
        FirstPaint first(*editor);
        editor->resize(800, c.height);
        editor->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.painted; }, 30000));
        EXPECT_GE(first.page, first.sight) << "the page reaches the foot of the view";
        EXPECT_GE(first.container, first.sight);
        EXPECT_GE(first.page, int(std::ceil(first.told))) << "the page holds every line laid out";
        EXPECT_LT(first.laidOut, 100 * first.sight) << "the script was not laid out whole before it showed";
    }
}

// Only a long script's first pages are styled before it first paints; once the window has
// settled, every line looks as it would had the whole script been styled before showing.
TEST_F(FountainTextEditorTest, ALongScriptIsStyledThroughoutOnceShown)
{
    QString script;
    for (int scene = 0; scene < 300; ++scene) {
        script += u"INT. ROOM %1 - DAY\n\nAnna waits by the **window** for the _rain_ to stop. [[Cut?]]\n\n"
                  u"ANNA\n(softly)\nStill *here*.\n\n/* An old\nline */\n\nCUT TO:\n\n"_qs.arg(scene);
    }
    editor = std::make_unique<FountainTextEditor>(script, 14, false);
    EXPECT_TRUE(editor->hasUnstyledLines()) << "the end waits until the first page has painted";
    editor->resize(800, 600);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get(), 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->hasUnstyledLines(); }, 5000));

    // The same script styled whole at once, as a document that never showed.
    QString text = script;
    QTextDocument whole(script);
    FountainBlockHighlighter reference(&whole, &text, false, 14);
    reference.restyle();

    QTextDocument *shown = editor->textView()->document();
    ASSERT_EQ(shown->blockCount(), whole.blockCount());
    int differing = 0;
    for (QTextBlock line = shown->begin(), expected = whole.begin(); line.isValid();
         line = line.next(), expected = expected.next()) {
        const bool same = line.layout()->formats() == expected.layout()->formats()
                          && line.blockFormat().leftMargin() == expected.blockFormat().leftMargin()
                          && line.blockFormat().alignment() == expected.blockFormat().alignment()
                          && line.userState() == expected.userState()
                          && FountainBlockHighlighter::lineType(line) == FountainBlockHighlighter::lineType(expected);
        if (!same && ++differing <= 3)
            ADD_FAILURE() << "line " << line.blockNumber() << " \"" << line.text().toStdString() << "\" is styled differently";
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(editor->text(), script);

    // And laid out to its end: the page holds the whole text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->lastBlock().previous().layout()->lineCount() > 0; }, 5000));
    const int height = int(std::ceil(shown->size().height()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->textView()->height() == height; }, 5000));
    EXPECT_GT(shown->documentLayout()->blockBoundingRect(shown->lastBlock()).bottom(), height - 100);

    // A scroll before the first paint (to a remembered place) styles the lines it brings in
    // sight before they show: by the calls it posts, which come before any paint. The page may
    // take the scroll back meanwhile (it is not yet as tall as the script): the lines looked at
    // are those it shows.
    FountainTextEditor scrolled(script, 14, false);
    scrolled.resize(800, 600);
    scrolled.show();
    QScrollBar *bar = scrolled.scrollArea()->verticalScrollBar();
    bar->setRange(0, 100000);
    bar->setValue(50000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_GT(bar->value(), 0);
    QTextDocument *scrolledShown = scrolled.textView()->document();
    const int sightTop = bar->value() - scrolled.textView()->viewport()->mapTo(scrolled.pageContainer(), QPoint()).y();
    const QTextBlock inSight =
        scrolledShown->findBlock(scrolledShown->documentLayout()->hitTest(QPointF(0, sightTop), Qt::FuzzyHit));
    for (QTextBlock line = inSight, expected = whole.findBlockByNumber(inSight.blockNumber());
         line.isValid() && line.blockNumber() < inSight.blockNumber() + 40; line = line.next(), expected = expected.next())
        EXPECT_EQ(line.layout()->formats(), expected.layout()->formats()) << "line " << line.blockNumber();
}

TEST_F(FountainTextEditorTest, FindBarShowsEachMatchInTurnAndWrapsAround)
{
    QString script;
    for (int scene = 0; scene < 80; ++scene)
        script += u"INT. ROOM %1 - DAY\n\nAction line.\n\n"_qs.arg(scene);
    const QString marked = u"The DOOR opens.\n\n"_qs;
    script.insert(0, marked);
    script += u"A door shuts. Another Door.\n"_qs;
    open(script);
    placeCaret(0);
    editor->textView()->setFocus();
    FindBar *bar = editor->findBar();
    ASSERT_TRUE(bar->isHidden());

    QTest::keyClick(editor->textView(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->field()->hasFocus());
    QTest::keyClicks(bar->field(), u"door"_qs);
    const auto selection = [&] {
        const QTextCursor cursor = editor->textView()->textCursor();
        return TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    };
    const qsizetype second = script.indexOf(u"door shuts");
    const qsizetype third = script.indexOf(u"Door.");
    EXPECT_EQ(selection(), (TextRange{4, 4})) << "letter case is ignored";
    EXPECT_EQ(bar->status()->fullText(), u"1 of 3"_qs);

    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_EQ(selection(), (TextRange{second, 4}));
    EXPECT_EQ(bar->status()->fullText(), u"2 of 3"_qs);
    const QScrollBar *scroll = editor->scrollArea()->verticalScrollBar();
    EXPECT_GT(scroll->value(), 0) << "a match far down is scrolled into view";
    QTest::keyClick(bar->field(), Qt::Key_Return);
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_EQ(selection(), (TextRange{4, 4})) << "next wraps to the start";
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (TextRange{third, 4})) << "previous wraps to the end";
    EXPECT_TRUE(edits->isEmpty()) << "finding never edits";

    bar->field()->selectAll();
    QTest::keyClicks(bar->field(), u"window"_qs);
    EXPECT_EQ(bar->status()->fullText(), u"Not found"_qs);
    EXPECT_EQ(selection(), (TextRange{third, 4})) << "no match leaves the selection";
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(FountainTextEditorTest, FindBarCountsALongScriptOnceTheTermIsTyped)
{
    // Longer than the editor counts at once: the count lands on a later turn of the event loop.
    const QString scene = u"INT. ROOM - DAY\n\nThe door opens. A doorman waits by the DOOR.\n\n"_qs;
    QString script;
    while (script.size() <= MatchCount::mostCountedHere)
        script += scene;
    const int scenes = int(script.size() / scene.size());
    open(script);
    placeCaret(int(script.size() / 2));
    FindBar *bar = editor->findBar();
    QTest::keyClick(editor->textView(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->field()->hasFocus());

    struct Case
    {
        const char *name;
        QString typed;
        bool wholeWords;
        int count;
    };
    const std::vector<Case> cases{
        {"every door, the doorman's too", u"door"_qs, false, 3 * scenes},
        {"a letter more counts again", u"s"_qs, false, 0},
        {"a letter taken back", u"\b"_qs, false, 3 * scenes},
        {"whole words leave the doorman out", QString(), true, 2 * scenes},
    };
    for (const Case &c : cases) {
        bar->wholeWordsBox()->setChecked(c.wholeWords);
        for (const QChar key : c.typed) {
            if (key == u'\b')
                QTest::keyClick(bar->field(), Qt::Key_Backspace);
            else
                QTest::keyClicks(bar->field(), QString(key));
        }
        const auto [count, current] = TextSearch::position(script, bar->query(), bar->options(),
                                                           editor->textView()->textCursor().selectionStart());
        ASSERT_EQ(count, c.count) << c.name;
        QTRY_COMPARE(bar->status()->fullText(), count == 0 ? u"Not found"_qs : u"%1 of %2"_qs.arg(current).arg(count));
        EXPECT_EQ(editor->text(), script) << c.name << ": finding never edits";
    }
}

TEST(PageContainerViewTest, CentresThePageAndPinsANarrowAreaToTheLeft)
{
    struct Case
    {
        int container;
        int page;
        int x;
    };
    for (const Case &c : std::vector<Case>{{1000, 504, 248}, {504, 504, 0}, {300, 504, 0}, {505, 504, 0}})
        EXPECT_EQ(PageContainerView::centredX(c.container, c.page), c.x) << c.container << " " << c.page;

    PageContainerView container;
    auto *page = new QTextEdit;
    page->setFixedSize(400, 300);
    container.setPageView(page);
    container.show();
    container.resize(600, 300);
    EXPECT_EQ(page->x(), 100);
    container.resize(1000, 300);
    EXPECT_EQ(page->x(), 300) << "widening moves the page to the new centre at once";
}

} // namespace
} // namespace tolvex
