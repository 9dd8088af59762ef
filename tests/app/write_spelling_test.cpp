// Continuous spell checking in the editor with a small fixed dictionary: misspelt words are
// underlined as they are typed, names the script uses and its headings and cues are left alone,
// and the right-click menu suggests, adds to the writer's word list and ignores.
#include "app/write/editor_spelling.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/spelling_service.h"
#include "spelling/personal_word_list.h"
#include "spelling/script_names.h"
#include "export_test_support.h"
#include "wait_for.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

const QString script = u"INT. ZORAVIAN KITCHN - NIGHT\n"
                       "\n"
                       "She waits in teh kitchen. She looks at Bexley and Bexley waits.\n"
                       "\n"
                       "QUILLAN\n"
                       "Quillan shuts the dorr.\n"
                       "\n"
                       "Zarek opens the wndow. Teh end.\n"_qs;

class EditorSpellingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        wordList = home.filePath(u"spelling/words.txt"_qs);
        const QString folder = QStringLiteral(TOLVEX_TEST_DATA_DIR "/spelling/");
        SpellingService::instance().useDictionary({u"tiny"_qs, folder + u"tiny.aff"_qs, folder + u"tiny.dic"_qs},
                                                  wordList);
        ASSERT_EQ(SpellingService::instance().dictionaryName(), u"tiny"_qs);
    }
    void open(const QString &text)
    {
        editor = std::make_unique<FountainTextEditor>(text, 14, false);
        editor->resize(800, 600);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get(), 30000));
        WAIT_FOR_TRUE(!editor->spelling()->isCollectingNames(), 5000);
        editor->spelling()->checkNow();
    }
    [[nodiscard]] QStringList underlinedWords() const
    {
        QStringList words;
        for (const TextRange &range : editor->spelling()->underlined())
            words << editor->text().mid(range.location, range.length);
        return words;
    }
    /// The right-click menu on the first letter of `word`. The text view is its parent, so it
    /// goes with the editor.
    [[nodiscard]] QMenu *menuOn(const QString &word) const
    {
        QTextCursor at(editor->textView()->document());
        at.setPosition(int(editor->text().indexOf(word)) + 1);
        return editor->spelling()->contextMenu(editor->textView()->cursorRect(at).center());
    }
    [[nodiscard]] static QAction *item(QMenu *menu, const QString &title)
    {
        for (QAction *action : menu->actions()) {
            // The text view's own items carry a mnemonic and their keys after a tab.
            if (action->text().remove(u'&').section(u'\t', 0, 0) == title)
                return action;
        }
        return nullptr;
    }

    QTemporaryDir home;
    QString wordList;
    std::unique_ptr<FountainTextEditor> editor;
};

TEST_F(EditorSpellingTest, UnderlinesMisspeltWordsButNotHeadingsCuesOrNames)
{
    open(script);
    // Not underlined: the heading's place (ZORAVIAN KITCHN), the cue (QUILLAN) and the cue's name
    // in a sentence (Quillan), and Bexley, which the script writes as a name.
    EXPECT_EQ(underlinedWords(), (QStringList{u"teh"_qs, u"dorr"_qs, u"Zarek"_qs, u"wndow"_qs, u"Teh"_qs}));
}

TEST_F(EditorSpellingTest, TheRightClickMenuCorrectsAddsAndIgnores)
{
    open(script);
    QSignalSpy replaced(editor.get(), &FountainTextEditor::textReplaced);

    QMenu *correct = menuOn(u"dorr"_qs);
    ASSERT_FALSE(correct->actions().isEmpty());
    QAction *first = correct->actions().first();
    EXPECT_EQ(first->text(), u"door"_qs) << "the best suggestion comes first";
    EXPECT_NE(item(correct, u"Add to Dictionary"_qs), nullptr);
    EXPECT_NE(item(correct, u"Ignore"_qs), nullptr);
    EXPECT_NE(item(correct, u"Select All"_qs), nullptr) << "the text view's own items stay";
    first->trigger();
    EXPECT_TRUE(editor->text().contains(u"Quillan shuts the door."_qs));
    ASSERT_EQ(replaced.count(), 1);
    EXPECT_EQ(replaced.last().at(1).toString(), u"Correct Spelling"_qs);

    QMenu *remember = menuOn(u"Zarek"_qs);
    item(remember, u"Add to Dictionary"_qs)->trigger();
    EXPECT_EQ(PersonalWordList::read(wordList), QStringList{u"Zarek"_qs}) << "kept in the writer's word list";

    QMenu *ignore = menuOn(u"wndow"_qs);
    item(ignore, u"Ignore"_qs)->trigger();
    editor->spelling()->checkNow();
    EXPECT_EQ(underlinedWords(), (QStringList{u"teh"_qs, u"Teh"_qs}));

    // A word spelt right has no spelling items.
    QMenu *plain = menuOn(u"kitchen"_qs);
    EXPECT_EQ(item(plain, u"Add to Dictionary"_qs), nullptr);

    // Another editor, opened later, knows the added word from the list but not the ignored one.
    editor = std::make_unique<FountainTextEditor>(u"Zarek opens the wndow.\n"_qs, 14, false);
    SpellingService::instance().useDictionary({u"tiny"_qs, QStringLiteral(TOLVEX_TEST_DATA_DIR "/spelling/tiny.aff"),
                                               QStringLiteral(TOLVEX_TEST_DATA_DIR "/spelling/tiny.dic")},
                                              wordList);
    editor->resize(800, 600);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get(), 30000));
    WAIT_FOR_TRUE(!editor->spelling()->isCollectingNames(), 5000);
    editor->spelling()->checkNow();
    EXPECT_EQ(underlinedWords(), QStringList{u"wndow"_qs});
}

TEST_F(EditorSpellingTest, AWordIsUnderlinedOnceTheWriterHasTypedPastIt)
{
    open(u"She waits.\n"_qs);
    ASSERT_TRUE(underlinedWords().isEmpty());
    QTextCursor end = editor->textView()->textCursor();
    end.setPosition(10);
    editor->textView()->setTextCursor(end);
    editor->textView()->setFocus();
    QTest::keyClicks(editor->textView(), u" Slowlly"_qs);
    editor->spelling()->checkNow();
    EXPECT_TRUE(underlinedWords().isEmpty()) << "the word at the caret is still being typed";
    QTest::keyClicks(editor->textView(), u" she"_qs);
    WAIT_FOR_EQ(underlinedWords(), QStringList{u"Slowlly"_qs}, 3000);

    // A word left by moving the caret away is underlined without another keystroke.
    QTest::keyClicks(editor->textView(), u" wiats"_qs);
    editor->spelling()->checkNow();
    ASSERT_EQ(underlinedWords(), QStringList{u"Slowlly"_qs});
    QTest::keyClick(editor->textView(), Qt::Key_Home);
    WAIT_FOR_EQ(underlinedWords(), (QStringList{u"Slowlly"_qs, u"wiats"_qs}), 3000);
}

// The text the names were collected from was kept sharing the editor's script: the next
// keystroke copied the whole script first, a tenth of a second at the longest scripts.
TEST_F(EditorSpellingTest, TheNamesCollectedKeepNoShareOfTheScript)
{
    open(u"She waits.\n"_qs);
    QTextCursor end = editor->textView()->textCursor();
    end.setPosition(10);
    editor->textView()->setTextCursor(end);
    editor->textView()->setFocus();
    const auto typeLines = [&](const QStringList &lines) {
        for (const QString &line : lines) {
            QTest::keyClick(editor->textView(), Qt::Key_Return);
            QTest::keyClicks(editor->textView(), line);
        }
    };
    typeLines({QString(), u"MORVEN"_qs, u"Hello."_qs});
    WAIT_FOR_TRUE(editor->spelling()->names().contains(ScriptNames::key(u"Morven")), 5000);
    WAIT_FOR_TRUE(editor->text().isDetached(), 3000);

    // An edit after that still brings its names in.
    typeLines({QString(), u"TASHI"_qs, u"Yes."_qs});
    WAIT_FOR_TRUE(editor->spelling()->names().contains(ScriptNames::key(u"Tashi")), 5000);
    WAIT_FOR_TRUE(editor->text().isDetached(), 3000);
}

// Text from outside (Undo, a command, a draft restored) comes with its lines' types current: its
// words were underlined only after the wait that lets typing settle.
TEST_F(EditorSpellingTest, TextFromOutsideIsCheckedWithoutTheTypingWait)
{
    open(u"She waits.\n"_qs);
    ASSERT_TRUE(underlinedWords().isEmpty());
    editor->setText(u"She wiats.\n"_qs, FountainTextEditor::TextSource::undoOrRedo);
    for (int turn = 0; turn < 5 && underlinedWords().isEmpty(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(underlinedWords(), QStringList{u"wiats"_qs});
}

TEST_F(EditorSpellingTest, OnlyTheLinesInViewAreCheckedAndScrollingChecksTheRest)
{
    QString longScript;
    for (int line = 0; line < 3000; ++line)
        longScript += u"She waits in teh house.\n\n"_qs;
    open(longScript);
    // The whole script laid out, so that the page has its full height to scroll over.
    (void)editor->textView()->document()->size();
    QCoreApplication::processEvents();
    editor->spelling()->checkNow();
    const std::vector<TextRange> top = editor->spelling()->underlined();
    ASSERT_FALSE(top.empty());
    EXPECT_LT(top.size(), 200u) << "a screenful, not the script";
    EXPECT_LT(top.back().end(), longScript.size() / 10);

    QScrollBar *scroll = editor->scrollArea()->verticalScrollBar();
    WAIT_FOR_TRUE(scroll->maximum() > 0, 5000);
    scroll->setValue(scroll->maximum() / 2);
    QSignalSpy checked(editor->spelling(), &EditorSpelling::checked);
    ASSERT_TRUE(checked.wait(3000)) << "a scroll checks the lines it brings into view";
    const std::vector<TextRange> middle = editor->spelling()->underlined();
    ASSERT_FALSE(middle.empty());
    EXPECT_GT(middle.front().location, longScript.size() / 4);
    EXPECT_LT(middle.back().end(), longScript.size() * 3 / 4);
}

using SpellingWindowTest = testing::SampleWindowTest;

// With no dictionary installed, spelling was off without a word: the window says so, once, and
// where to get one.
TEST_F(SpellingWindowTest, NoDictionaryIsToldOnceWithWhereToGetOne)
{
    SpellingService &service = SpellingService::instance();
    service.useNoDictionary();
    QApplication::processEvents();
    ASSERT_EQ(prompts.errors, QStringList{SpellingService::missingDictionaryMessage()});
    EXPECT_TRUE(prompts.errors[0].contains(u"hunspell-en-us"_qs));
    EXPECT_FALSE(service.isReady());

    service.useNoDictionary();
    QApplication::processEvents();
    EXPECT_EQ(prompts.errors.size(), 1) << "told once, not at every load";

    const QString folder = QStringLiteral(TOLVEX_TEST_DATA_DIR "/spelling/");
    service.useDictionary({u"tiny"_qs, folder + u"tiny.aff"_qs, folder + u"tiny.dic"_qs}, path(u"words.txt"_qs));
    EXPECT_TRUE(service.isReady());
}

} // namespace
} // namespace tolvex
