// Finding and replacing in the script: the search rules (letter case, whole words), the find
// bar's Replace and Replace All on the editor, and the Edit menu's find items in a window, where
// Replace All is one undo step.
#include "app/document/document.h"
#include "app/menus/action_registry.h"
#include "app/menus/focused_state.h"
#include "app/window/document_window.h"
#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/text_search.h"
#include "app/write/write_view.h"
#include "document/tolvex_document.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

QStringList found(const QString &text, const QString &query, FindOptions options)
{
    QStringList matches;
    for (const TextRange &range : TextSearch::matches(text, query, options))
        matches << u"%1:%2"_qs.arg(range.location).arg(text.mid(range.location, range.length));
    return matches;
}

TEST(TextSearchTest, MatchesFollowLetterCaseAndWholeWords)
{
    const QString text = u"Ann met ANNA and Ann's anne. Joanna, ann."_qs;
    struct Case
    {
        const char *name;
        QString query;
        FindOptions options;
        QStringList matches;
    };
    const std::vector<Case> cases{
        {"any case, anywhere", u"ann"_qs, {}, {u"0:Ann"_qs, u"8:ANN"_qs, u"17:Ann"_qs, u"23:ann"_qs, u"31:ann"_qs, u"37:ann"_qs}},
        {"letter case kept", u"Ann"_qs, {true, false}, {u"0:Ann"_qs, u"17:Ann"_qs}},
        {"whole words", u"ann"_qs, {false, true}, {u"0:Ann"_qs, u"17:Ann"_qs, u"37:ann"_qs}},
        {"both", u"ann"_qs, {true, true}, {u"37:ann"_qs}},
        {"a phrase with spaces and punctuation", u"ann."_qs, {false, true}, {u"37:ann."_qs}},
        {"an empty query finds nothing", QString(), {}, {}},
        {"no match", u"bob"_qs, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(text, c.query, c.options), c.matches) << c.name;

    // Next and previous wrap around; the position counts only the matches the options allow.
    const FindOptions whole{false, true};
    EXPECT_EQ(TextSearch::next(text, u"ann"_qs, whole, 18), (TextRange{37, 3}));
    EXPECT_EQ(TextSearch::next(text, u"ann"_qs, whole, 38), (TextRange{0, 3}));
    EXPECT_EQ(TextSearch::previous(text, u"ann"_qs, whole, 17), (TextRange{0, 3}));
    EXPECT_EQ(TextSearch::previous(text, u"ann"_qs, whole, 0), (TextRange{37, 3}));
    EXPECT_EQ(TextSearch::position(text, u"ann"_qs, whole, 17), std::make_pair(3, 2));
    EXPECT_FALSE(TextSearch::isMatch(text, u"ann"_qs, whole, {8, 3})) << "ANN is part of ANNA";
    EXPECT_TRUE(TextSearch::isMatch(text, u"ann"_qs, {}, {8, 3}));
}

class FindBarReplaceTest : public ::testing::Test
{
protected:
    void open(const QString &text)
    {
        editor = std::make_unique<FountainTextEditor>(text, 14, false);
        editor->resize(800, 600);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        typing = std::make_unique<QSignalSpy>(editor.get(), &FountainTextEditor::textEdited);
        replaced = std::make_unique<QSignalSpy>(editor.get(), &FountainTextEditor::textReplaced);
        placeCaret(0);
        editor->textView()->setFocus();
    }
    void placeCaret(int position)
    {
        QTextCursor cursor = editor->textView()->textCursor();
        cursor.setPosition(position);
        editor->textView()->setTextCursor(cursor);
    }
    [[nodiscard]] TextRange selection() const
    {
        const QTextCursor cursor = editor->textView()->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }
    void ask(const QString &query, const QString &replacement)
    {
        FindBar *bar = editor->findBar();
        bar->field()->setText(query);
        bar->replaceField()->setText(replacement);
    }

    std::unique_ptr<FountainTextEditor> editor;
    std::unique_ptr<QSignalSpy> typing;
    std::unique_ptr<QSignalSpy> replaced;
};

TEST_F(FindBarReplaceTest, ReplaceTakesTheSelectedMatchAndMovesToTheNext)
{
    open(u"ANN\nAnn waits. Anna waits for ann.\n"_qs);
    QTest::keyClick(editor->textView(), Qt::Key_H, Qt::ControlModifier);
    FindBar *bar = editor->findBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(bar->replaceField()->isVisible());
    EXPECT_TRUE(bar->replaceField()->hasFocus()) << "Ctrl+H is for replacing";
    ask(u"ann"_qs, u"Bea"_qs);
    bar->wholeWordsBox()->setChecked(true);
    bar->matchCaseBox()->setChecked(true);

    // Nothing selected is a match yet: the first press selects the next match, the second
    // replaces it and selects the one after.
    placeCaret(5);
    bar->replaceButton()->click();
    EXPECT_EQ(selection(), (TextRange{30, 3})) << "only the lower-case whole word is a match";
    EXPECT_TRUE(replaced->isEmpty());
    bar->replaceButton()->click();
    EXPECT_EQ(editor->text(), u"ANN\nAnn waits. Anna waits for Bea.\n"_qs);
    ASSERT_EQ(replaced->count(), 1);
    EXPECT_EQ(replaced->last().at(0).toString(), editor->text());
    EXPECT_EQ(replaced->last().at(1).toString(), u"Replace"_qs);
    EXPECT_TRUE(typing->isEmpty()) << "a replacement is no typing";
    EXPECT_EQ(bar->status()->text(), u"Not found"_qs);

    // Return in the replace field replaces too.
    bar->matchCaseBox()->setChecked(false);
    placeCaret(0);
    editor->findNext();
    ASSERT_EQ(selection(), (TextRange{0, 3}));
    QTest::keyClick(bar->replaceField(), Qt::Key_Return);
    EXPECT_EQ(editor->text(), u"Bea\nAnn waits. Anna waits for Bea.\n"_qs);
    EXPECT_EQ(selection(), (TextRange{4, 3})) << "the next match is selected";
    EXPECT_EQ(bar->status()->text(), u"1 of 1"_qs);
}

TEST_F(FindBarReplaceTest, ReplaceAllIsOneEditThatKeepsTheCaretOnItsWords)
{
    open(u"MARY\nMary looks at mary. Maryland waits.\n\nMARY\nYes, Mary.\n"_qs);
    editor->openReplaceBar();
    FindBar *bar = editor->findBar();
    ask(u"mary"_qs, u"Joanna"_qs);
    bar->wholeWordsBox()->setChecked(true);
    placeCaret(int(editor->text().indexOf(u"waits")));
    bar->replaceAllButton()->click();

    EXPECT_EQ(editor->text(), u"Joanna\nJoanna looks at Joanna. Maryland waits.\n\nJoanna\nYes, Joanna.\n"_qs);
    ASSERT_EQ(replaced->count(), 1) << "one edit for every match";
    EXPECT_EQ(replaced->last().at(1).toString(), u"Replace All"_qs);
    EXPECT_TRUE(typing->isEmpty());
    EXPECT_EQ(bar->status()->text(), u"Replaced 5"_qs);
    EXPECT_EQ(editor->textView()->toPlainText(), editor->text()) << "the page shows what the script holds";
    EXPECT_EQ(editor->textView()->textCursor().position(), editor->text().indexOf(u"waits"));
    EXPECT_FALSE(editor->hasPendingRestyle());
    const QTextBlock formerCue = editor->textView()->document()->findBlockByNumber(3);
    ASSERT_EQ(formerCue.text(), u"Joanna"_qs);
    EXPECT_EQ(FountainBlockHighlighter::lineType(formerCue), LineType::action) << "a cue no more, at once";

    bar->field()->setText(u"nobody"_qs);
    bar->replaceAllButton()->click();
    EXPECT_EQ(replaced->count(), 1);
    EXPECT_EQ(bar->status()->text(), u"Not found"_qs);
}

TEST_F(FindBarReplaceTest, AReadOnlyScriptIsSearchedButNeverReplaced)
{
    open(u"Mary waits.\n"_qs);
    editor->setEditable(false);
    QTest::keyClick(editor->textView(), Qt::Key_H, Qt::ControlModifier);
    FindBar *bar = editor->findBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->replaceField()->isVisible());
    EXPECT_TRUE(bar->field()->hasFocus());
    ask(u"Mary"_qs, u"Ann"_qs);
    EXPECT_EQ(editor->replaceAll(), 0);
    editor->findNext();
    editor->replaceCurrent();
    EXPECT_EQ(editor->text(), u"Mary waits.\n"_qs);
    EXPECT_TRUE(replaced->isEmpty());
}

TEST_F(FindBarReplaceTest, TheFindKeysWorkInAnEditorOutsideAWindow)
{
    open(u"One door. Two doors. A DOOR.\n"_qs);
    QTextCursor cursor = editor->textView()->textCursor();
    cursor.setPosition(4);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    editor->textView()->setTextCursor(cursor);
    QTest::keyClick(editor->textView(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(editor->findBar()->query(), u"door"_qs) << "Use Selection for Find";
    QTest::keyClick(editor->textView(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(selection(), (TextRange{14, 4}));
    QTest::keyClick(editor->textView(), Qt::Key_F3);
    EXPECT_EQ(selection(), (TextRange{23, 4}));
    QTest::keyClick(editor->textView(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(selection(), (TextRange{14, 4}));
    QTest::keyClick(editor->textView(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (TextRange{4, 4}));
}

struct FindWindow
{
    Document document;
    DocumentWindow *window;

    explicit FindWindow(const QString &text)
        : document(TolvexDocument::fromText(text))
        , window(new DocumentWindow(&document, nullptr))
    {
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(900, 600);
        window->show();
        window->activateWindow();
    }
    ~FindWindow() { delete window; }
    [[nodiscard]] FountainTextEditor *editor() const { return window->writeView()->editor(); }
};

QAction *editMenuItem(QMenuBar *bar, const QString &title)
{
    for (QAction *menu : bar->actions()) {
        if (menu->text().remove(u'&') != u"Edit")
            continue;
        for (QAction *item : menu->menu()->actions()) {
            if (!item->menu())
                continue;
            for (QAction *inner : item->menu()->actions()) {
                if (inner->text() == title)
                    return inner;
            }
        }
    }
    return nullptr;
}

TEST(FindMenuTest, TheEditMenusFindItemsDriveTheKeyWindowsFindBar)
{
    FindWindow fixture(u"INT. HALL - DAY\n\nMary waits. Then mary sings.\n"_qs);
    ASSERT_TRUE(QTest::qWaitForWindowActive(fixture.window));
    QMenuBar *bar = fixture.window->menuBar();
    struct Item
    {
        QString title;
        QStringList keys;
    };
    const std::vector<Item> items{
        {u"Find..."_qs, {u"Ctrl+F"_qs}},
        {u"Find and Replace..."_qs, {u"Ctrl+H"_qs}},
        {u"Find Next"_qs, {u"Ctrl+G"_qs, u"F3"_qs}},
        {u"Find Previous"_qs, {u"Ctrl+Shift+G"_qs, u"Shift+F3"_qs}},
        {u"Use Selection for Find"_qs, {u"Ctrl+E"_qs}},
    };
    for (const Item &item : items) {
        QAction *action = editMenuItem(bar, item.title);
        ASSERT_NE(action, nullptr) << item.title.toStdString();
        QStringList keys;
        for (const QKeySequence &sequence : action->shortcuts())
            keys << sequence.toString();
        EXPECT_EQ(keys, item.keys) << item.title.toStdString();
        EXPECT_TRUE(action->isEnabled()) << item.title.toStdString();
    }

    // The keys reach the menu, not a shortcut of the editor's own: one owner each.
    FindBar *findBar = fixture.editor()->findBar();
    QTest::keyClick(fixture.window->editor(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(findBar->isVisible());
    QTest::keyClicks(findBar->field(), u"mary"_qs);
    EXPECT_EQ(findBar->status()->text(), u"1 of 2"_qs);
    editMenuItem(bar, u"Find Next"_qs)->trigger();
    EXPECT_EQ(fixture.window->editor()->textCursor().selectedText(), u"mary"_qs);
    editMenuItem(bar, u"Find Previous"_qs)->trigger();
    EXPECT_EQ(fixture.window->editor()->textCursor().selectedText(), u"Mary"_qs);

    // Replace All from the bar is one step in the document's history, apart from the typing
    // before it.
    fixture.window->editor()->setFocus();
    QTextCursor end = fixture.window->editor()->textCursor();
    end.movePosition(QTextCursor::End);
    fixture.window->editor()->setTextCursor(end);
    QTest::keyClicks(fixture.window->editor(), u"Mary"_qs);
    const QString typed = fixture.document.value().text;
    ASSERT_EQ(typed, u"INT. HALL - DAY\n\nMary waits. Then mary sings.\nMary"_qs);
    const int steps = fixture.document.undoStack()->count();
    editMenuItem(bar, u"Find and Replace..."_qs)->trigger();
    EXPECT_TRUE(findBar->replaceField()->hasFocus());
    findBar->replaceField()->setText(u"Ann"_qs);
    findBar->replaceAllButton()->click();
    EXPECT_EQ(fixture.document.value().text, u"INT. HALL - DAY\n\nAnn waits. Then Ann sings.\nAnn"_qs);
    EXPECT_EQ(fixture.document.undoStack()->count(), steps + 1);
    EXPECT_EQ(fixture.document.undoStack()->undoText(), u"Replace All"_qs);
    fixture.document.undoStack()->undo();
    EXPECT_EQ(fixture.document.value().text, typed);
    EXPECT_EQ(fixture.editor()->text(), typed);
    fixture.document.undoStack()->redo();
    EXPECT_EQ(fixture.editor()->text(), u"INT. HALL - DAY\n\nAnn waits. Then Ann sings.\nAnn"_qs);
}

TEST(FindMenuTest, ReplacingIsOfferedOnlyOnAnEditableScriptOnTheWriteTab)
{
    FindWindow fixture(u"Mary waits.\n"_qs);
    ASSERT_TRUE(QTest::qWaitForWindowActive(fixture.window));
    QMenuBar *bar = fixture.window->menuBar();
    const auto enabled = [&](const QString &title) { return editMenuItem(bar, title)->isEnabled(); };
    ActionRegistry::instance().refresh();
    EXPECT_TRUE(enabled(u"Find and Replace..."_qs));

    FocusedValues values = FocusedState::instance().values();
    values.activeDocument = ActiveDocumentInfo{true};
    FocusedState::instance().publish(fixture.window, values);
    EXPECT_TRUE(enabled(u"Find..."_qs)) << "a linked script is searched";
    EXPECT_FALSE(enabled(u"Find and Replace..."_qs));
    values.activeDocument = ActiveDocumentInfo{false};
    values.activeTab = AppTab::preview;
    FocusedState::instance().publish(fixture.window, values);
    EXPECT_FALSE(enabled(u"Find..."_qs)) << "the find bar is the Write tab's";
    EXPECT_FALSE(enabled(u"Find Next"_qs));
}

} // namespace
} // namespace tolvex
