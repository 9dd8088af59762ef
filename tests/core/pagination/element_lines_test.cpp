// Measuring an element's lines: the monospaced rule, the case it is set in, its brackets, its notes.
#include "core/pagination/element_lines.h"
#include "core/pagination/page_lines.h"

#include "core/pagination_engine.h"
#include <QFontDatabase>
#include <QTextLayout>
#include "page_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using namespace tolvex::pagetest;

// Checks how many lines a text takes in a column, and from that how tall an element prints. The
// first tests give lineCount a bare text and a width. The later ones give measuredHeight an
// element, so that its kind's column, capitals, brackets, sung marks and notes come into the
// count, at 12 points a line. The tests share no state and can run in any order. Where cases sit
// in a table, the row's name is printed when it fails.
TEST(ElementLines, FollowsTheMonospacedRule)
{
    struct Case
    {
        const char *name;
        QString text;
        int width;
        int lines;
    };
    const QString x34(34, u'x');
    // The counts fit a cell of 7.2 points: 250 / 7.2 is 34.7, so 34 characters fit, and 430 / 7.2
    // is 59.7, so 59. The long word after "ab " is not begun on the first line, which gives "ab ",
    // 34, 34 and 2; begun there, its 73 cells would need only three lines. A break after the
    // hyphen leaves 27 and 20 cells. Between digits the 41 characters stay one word, cut as 34 and
    // 7 below "xxxxx ".
    const Case cases[] = {
        {"empty text", QString(), 430, 0},
        {"one character", QStringLiteral("A"), 430, 1},
        {"an empty line counts", QStringLiteral("A\n\nB"), 430, 3},
        {"a final break adds no line", QStringLiteral("A\n"), 430, 1},
        {"a lone break is one line", QStringLiteral("\n"), 430, 1},
        {"34 fit at 250", x34, 250, 1},
        {"35 do not fit at 250", x34 + u'x', 250, 2},
        {"19 fit at 137", QString(19, u'x'), 137, 1},
        {"20 do not fit at 137", QString(20, u'x'), 137, 2},
        {"59 fit at 430", QString(59, u'x'), 430, 1},
        {"60 do not fit at 430", QString(60, u'x'), 430, 2},
        {"49 fit in the lyrics column", QString(49, u'x'), 358, 1},
        {"50 do not fit in the lyrics column", QString(50, u'x'), 358, 2},
        {"29 fit in a dual column", QString(29, u'x'), 209, 1},
        {"30 do not fit in a dual column", QString(30, u'x'), 209, 2},
        {"words wrap whole", QString(30, u'a') + QStringLiteral(" bbbbbbbbbb"), 250, 2},
        {"trailing spaces hang", x34 + QStringLiteral("   "), 250, 1},
        {"a long word is broken between characters", QString(70, u'x'), 250, 3},
        {"a long word starts on a new line", QStringLiteral("ab ") + QString(70, u'x'), 250, 4},
        {"a line may break after a hyphen",
         QStringLiteral("xxxxx ") + QString(20, u'a') + u'-' + QString(20, u'b'), 250, 2},
        {"no break after a hyphen before a digit",
         QStringLiteral("xxxxx ") + QString(20, u'1') + u'-' + QString(20, u'2'), 250, 3},
        {"indentation counts", QString(4, u' ') + QString(31, u'x'), 250, 2},
        {"combining marks take no cell", QStringLiteral("e\u0301").repeated(34), 250, 1},
        {"wide characters take two cells", QString(18, QChar(0x65E5)), 250, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaginationEngine::lineCount(c.text, c.width), c.lines) << c.name;
}

TEST(ElementLines, EveryCharacterTakesTheCellsOfItsClassWhateverFontDrawsIt)
{
    // Scripts the body font lacks are drawn by whatever face a machine has, at that face's width;
    // the lines are counted on the grid all the same, so every machine counts the same pages.
    struct Case
    {
        const char *name;
        QString character;
        int perLine;   // at 250 points: 34 cells
    };
    // Neither the length of the string nor its bytes give these numbers. "e" with its accent is
    // two code units in one cell, and so is "x" with the zero-width space. The emoji is a
    // surrogate pair and takes two cells, as a kanji does with its single unit: 17 of them fill 34
    // cells.
    const Case cases[] = {
        {"Hebrew", QStringLiteral("\u05E9"), 34},
        {"Arabic", QStringLiteral("\u0634"), 34},
        {"Thai", QStringLiteral("\u0E01"), 34},
        {"Georgian", QStringLiteral("\u10D0"), 34},
        {"Armenian", QStringLiteral("\u0562"), 34},
        {"Cyrillic", QStringLiteral("\u0416"), 34},
        {"Greek", QStringLiteral("\u03A8"), 34},
        {"a symbol", QStringLiteral("\u2605"), 34},
        {"a kanji", QStringLiteral("\u6F22"), 17},
        {"a hangul syllable", QStringLiteral("\uD55C"), 17},
        {"a fullwidth letter", QStringLiteral("\uFF21"), 17},
        {"an emoji", QStringLiteral("\U0001F3AC"), 17},
        {"a letter with a combining accent", QStringLiteral("e\u0301"), 34},
        {"a letter followed by a zero-width space", QStringLiteral("x\u200B"), 34},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PaginationEngine::lineCount(c.character.repeated(c.perLine), 250), 1) << c.name;
        // One copy more must spill over. Without this check a character counted too narrow would
        // pass, and without the one before it a character counted too wide would: 18 kanji need 36
        // cells.
        EXPECT_EQ(PaginationEngine::lineCount(c.character.repeated(c.perLine + 1), 250), 2) << c.name;
    }
}

// Holds lineCount against Qt's own line breaking. The texts keep to plain ASCII, which the font
// draws itself at one fixed width, so that drawn widths and grid cells can agree.
TEST(ElementLines, AgreesWithTextLayoutInCourierPrimeOnOrdinaryText)
{
    // Qt draws with another family when the one asked for is absent, and its widths would move the
    // breaks, so the comparison would mean nothing.
    if (!QFontDatabase::hasFamily(QStringLiteral("Courier Prime")))
        GTEST_SKIP() << "Courier Prime is not installed";
    QFont font(QStringLiteral("Courier Prime"));
    font.setPixelSize(12);   // one pixel per point, as on the page
    const QStringList texts = {
        QStringLiteral("He looks up."),
        QStringLiteral("The door swings open and a cold wind sweeps the papers off the desk."),
        QStringLiteral("I told you already, I was never there. Not that night, not any night."),
        QStringLiteral("(quietly, to herself)"),
        QStringLiteral("A well-known face turns toward the window, half-lit by the neon sign."),
        QStringLiteral("Wait. Wait! Did you hear that? Something moved behind the old shed."),
        QStringLiteral("Twenty-three people crowd into a room built for eight, shoulder to shoulder."),
        QStringLiteral("MARY (V.O.)"),
        QStringLiteral("Supercalifragilisticexpialidociousness is a word that nobody uses."),
        QStringLiteral("We walk, and walk, and walk, until the road runs out beneath the hills."),
    };
    for (int width : {250, 137, 430, 358, 209}) {
        for (const QString &text : texts) {
            QTextLayout layout(text, font);
            QTextOption option;
            // The 38-letter word is wider than the columns of 250, 209 and 137 points. Wrapping at
            // word boundaries alone would let it run past the edge on one line, where lineCount
            // cuts it.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            int lines = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The width decides how much text the line takes, so it has to be set before the
                // length is read and before the next line is created.
                line.setLineWidth(width);
                if (line.textLength() > 0)
                    ++lines;
            }
            layout.endLayout();
            EXPECT_EQ(PaginationEngine::lineCount(text, width), lines) << width << " " << qPrintable(text);
        }
    }
}

TEST(ElementLines, IsTwelvePointsPerLineInTheKindsColumn)
{
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::action, QString())), 0);
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::action, QStringLiteral("A\n\nB"))), 36);
    // Compared with the same text without its break rather than with a number: the final break
    // ends the line and opens no new one.
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::action, QStringLiteral("A line\n"))),
              PaginationEngine::measuredHeight(element(Type::action, QStringLiteral("A line"))));
    const QString forty(40, u'x');
    // The same 40 characters show that the kind picks the column: they fit the 59 of an action,
    // split as 34 and 6 in dialogue, and as 19, 19 and 2 in a parenthetical.
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::action, forty)), 12);
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::dialogue, forty)), 24);
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::parenthetical, forty)), 36);
    // Lyrics are set 72 points in, so a line of them ends at the right margin after 49 characters.
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::lyrics, QString(50, u'x'))), 24);
}

TEST(ElementLines, CountsTheLinesOfTheTextInTheCaseItIsSetIn)
{
    // 59 characters fill one 430-point line as written; in capitals every "ß" becomes "SS".
    const QString heading = QStringLiteral("EXT. GROßE STRAßE AM FLUß BEIM SCHLOß DER FAMILIE GRÜßEN ZU");
    // The heading must fill the line exactly. Its five "ß" then make 64 characters in capitals,
    // past the 59 that fit, while the action row with the same text stays on one line.
    ASSERT_EQ(heading.size(), 59);
    const QString cue = QStringLiteral("MEIßNER");   // 7 as written, 8 in capitals
    struct Case
    {
        const char *name;
        FountainElement element;
        int height;
    };
    // Four cues and "ABC" are 31 characters as written, within the 34 of dialogue, but 35 in
    // capitals.
    const Case cases[] = {
        {"a heading is set in capitals", element(Type::sceneHeading, heading), 24},
        {"a transition is set in capitals", element(Type::transition, heading), 24},
        {"action keeps its case", element(Type::action, heading), 12},
        {"a cue is set in capitals", element(Type::character, cue.repeated(4) + QStringLiteral("ABC")), 24},
        {"dialogue keeps its case", element(Type::dialogue, cue.repeated(4) + QStringLiteral("ABC")), 12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaginationEngine::measuredHeight(c.element), c.height) << c.name;

    // In a dual-dialogue column (29 characters) the cue is set in capitals too.
    FountainElement block(Type::dualDialogue, QString());
    // As written this is 29 characters and just fits the column; in capitals it is 33 and takes
    // two lines.
    block.left = std::vector<FountainElement>{element(Type::character, cue.repeated(4) + u'A')};
    block.right = std::vector<FountainElement>{element(Type::character, QStringLiteral("BOB"))};
    // The columns stand side by side, so the block is as tall as the taller one: 24 for the left
    // against 12 for "BOB", not their sum of 36.
    EXPECT_EQ(PaginationEngine::dualDialogueHeight(block), 24);
}

TEST(ElementLines, NoteIsMeasuredWithTheBracketsItIsPrintedIn)
{
    // 57 characters fit one 430-point line alone, but not with "[[ " and " ]]" around them.
    const FountainElement note = element(Type::note, QString(57, u'n'));
    EXPECT_GT(PaginationEngine::measuredHeight(note), 12);
    // The brackets and their blanks add six characters: 50 become 56 and still fit in 59, while
    // the 57 above become 63.
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::note, QString(50, u'n'))), 12);
}

TEST(ElementLines, ASungLineIsMeasuredWithoutItsMark)
{
    // A line that fills the speech's column once its mark is gone takes one line, as it prints;
    // with the mark escaped it prints, and counts.
    const int columns = pagination::charactersPerLine(columnWidth(Type::dialogue));
    const QString sung = u'~' + QString(columns, u'a');
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::dialogue, sung)), 12);
    // The mark is dropped at the start of a later line too, not just at the start of the text. If
    // it counted, the sung line would wrap and the height would be 36.
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::dialogue, QStringLiteral("Well.\n") + sung)), 24);
    // The backslash does not print but the "~" after it does, so the line is one character too
    // long for the column and wraps.
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::dialogue, u'\\' + sung)), 24);
    // The same in an action's column, under the line that says who sings.
    const int actionColumns = pagination::charactersPerLine(columnWidth(Type::action));
    const QString sungInAction = u'~' + QString(actionColumns, u'a');
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::action, QStringLiteral("(all sing:)\n") + sungInAction)), 24);
    // One line for "(all sing:)" and two for the escaped line, which is again one character over.
    EXPECT_EQ(PaginationEngine::measuredHeight(element(Type::action, QStringLiteral("(all sing:)\n\\") + sungInAction)), 36);
}

TEST(ElementLines, NotesTakeNoLineOnThePage)
{
    const struct
    {
        const char *name;
        QString text;
        int height;
    } cases[] = {
        {"a note on lines of its own", QStringLiteral("One\n[[a note\nover two lines]]\nTwo"), 24},
        {"two notes on a line of their own", QStringLiteral("One\n[[a]] [[b]]\nTwo"), 24},
        {"a note inside a line", QStringLiteral("Go [[check this]] now"), 12},
        {"a note that makes a line too long to fit", QStringLiteral("Short words here [[") + QString(60, u'n') + QStringLiteral("]]"), 12},
        {"emphasis markers that would push a word over", QStringLiteral("and I question whether the path _up_"), 12},
    };
    for (const auto &c : cases) {
        // The column is chosen by the row's name, so a row renamed without "emphasis" is measured
        // as action. There even the 36 characters with markers fit in 59, and the row would no
        // longer prove anything.
        const Type type = QByteArray(c.name).contains("emphasis") ? Type::dialogue : Type::action;
        EXPECT_EQ(PaginationEngine::measuredHeight(element(type, c.text)), c.height) << c.name;
    }
}
