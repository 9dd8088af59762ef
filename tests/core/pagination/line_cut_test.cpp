// Where an element may be cut at a line: each part prints as it does in the whole.
#include "core/pagination/line_cut.h"

#include "core/pagination_engine.h"
#include "core/printed_text.h"
#include "page_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using namespace tolvex::pagetest;

TEST(LineCut, TheRestOfACutHeadingPrintsInTheHeadingsBoldCapitals)
{
    // A heading taller than a page goes on over the next: every piece of it prints as the heading
    // does, in bold capitals, emphasis of its own included; only its first piece is a heading.
    QStringList rows;
    for (int i = 1; i <= 60; ++i)
        rows << QStringLiteral("int. corridor %1 - night").arg(i);
    QStringList longRow;
    for (int i = 1; i <= 330; ++i)
        longRow << QStringLiteral("corridor %1").arg(i);
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"plain", rows.join(u'\n')},
        {"underlined across the cut", QStringLiteral("int. _") + longRow.join(u' ') + QStringLiteral("_ - night")},
        {"underscores left open at the ends of lines", QStringLiteral("_") + rows.join(u'\n') + QStringLiteral("_")},
        {"italic in the rest", rows.join(u'\n') + QStringLiteral(" *late*")},
        {"bold in the rest", rows.join(u'\n') + QStringLiteral(" **late**")},
    };
    for (const auto &c : cases) {
        const auto pages = paginate({element(Type::sceneHeading, c.text)});
        ASSERT_EQ(pages.size(), 2u) << c.name;
        QString printed;
        for (const PaginatedPage &page : pages) {
            ASSERT_EQ(page.items.size(), 1u) << c.name;
            const FountainElement &piece = page.items.front().element;
            const PrintedText text = PrintedText::of(piece.type, piece.text);
            // A line's end shows no face.
            for (const PrintedRun &run : text.runs) {
                if (!text.text.mid(run.start, run.length).trimmed().isEmpty()) {
                    EXPECT_TRUE(run.bold) << c.name << ": " << qPrintable(text.text.mid(run.start, run.length));
                }
            }
            printed += text.text;
        }
        EXPECT_EQ(printed, PrintedText::of(Type::sceneHeading, c.text).text) << c.name;
        EXPECT_EQ(pages[1].items.front().element.type, Type::action) << c.name;
        // An underline open at the cut goes on in the rest, and only there.
        const QString head = pages[0].items.front().element.text;
        const QString rest = pages[1].items.front().element.text;
        if (c.text.contains(QStringLiteral("int. _"))) {
            for (const QString &piece : {head, rest}) {
                for (const InlineRun &run : FountainInlineFormatter::runs(piece))
                    EXPECT_EQ(run.styles.underline, run.text.contains(QStringLiteral("CORRIDOR"))) << qPrintable(run.text);
            }
        }
    }
}

TEST(LineCut, AnElementCutAcrossPagesCarriesItsEmphasisAndNeverANote)
{
    // A 90-line action with the page running out inside a line of bold words (a pair never runs
    // over a line's end, so only a line wrapped over the cut holds one open there), or inside a
    // note from line 50 to line 56.
    QStringList rows;
    for (int i = 1; i <= 90; ++i)
        rows << QStringLiteral("Row %1 of the action.").arg(i);
    QStringList boldRows = rows.mid(0, 40);
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << QStringLiteral("Word %1 of the long line.").arg(i);
    boldRows << QStringLiteral("**") + words.join(u' ') + QStringLiteral("**");
    boldRows << rows.mid(40, 10);
    QStringList noteRows = rows;
    noteRows[49].append(QStringLiteral(" [[a note that"));
    noteRows[55].append(QStringLiteral(" ends here]]"));
    const struct
    {
        const char *name;
        QString text;
        bool boldAtTheCut;
    } cases[] = {
        {"bold over the cut", boldRows.join(u'\n'), true},
        {"a note over the cut", noteRows.join(u'\n'), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FountainElement action = element(Type::action, c.text);
        const auto pages = paginate({action});
        ASSERT_EQ(pages.size(), 2u);
        const FountainElement &head = pages[0].items.back().element;
        const FountainElement &tail = pages[1].items.front().element;
        EXPECT_EQ(head.id, action.id);
        const QString printed = FountainInlineFormatter::plainText(head.text) + FountainInlineFormatter::plainText(tail.text);
        EXPECT_EQ(printed, FountainInlineFormatter::plainText(action.text));
        EXPECT_FALSE(printed.contains(QStringLiteral("[[")) || printed.contains(QStringLiteral("]]")) || printed.contains(u'*'));
        if (!c.boldAtTheCut)
            continue;
        const auto headRuns = FountainInlineFormatter::runs(head.text);
        const auto tailRuns = FountainInlineFormatter::runs(tail.text);
        // The blanks at the cut carry no look a reader sees; the words on either side stay bold.
        const auto holdsWord = [](const InlineRun &run) { return !run.text.trimmed().isEmpty(); };
        const auto lastWords = std::find_if(headRuns.rbegin(), headRuns.rend(), holdsWord);
        const auto firstWords = std::find_if(tailRuns.begin(), tailRuns.end(), holdsWord);
        ASSERT_NE(lastWords, headRuns.rend());
        ASSERT_NE(firstWords, tailRuns.end());
        EXPECT_TRUE(lastWords->styles.bold) << qPrintable(lastWords->text);
        EXPECT_TRUE(firstWords->styles.bold) << qPrintable(firstWords->text);
        // What follows the bold line on its own lines stays in its face.
        EXPECT_FALSE(tailRuns.back().styles.bold) << qPrintable(tailRuns.back().text);
    }
}

TEST(LineCut, CutsAfterTheLastLineThatFitsAndLeavesTheRestWhole)
{
    FountainElement action = actionOfLines(5);
    action.sceneNumber = QStringLiteral("4");
    struct Case
    {
        const char *name;
        FountainElement element;
        int room;
        int headHeight;   // 0: no cut
    };
    const Case cases[] = {
        {"two lines of room", action, 24, 24},
        {"room short of a line keeps whole lines", action, 35, 24},
        {"room for all but the last line", action, 100, 48},
        // No cut.
        {"room short of one line", action, 11, 0},
        {"no room", action, 0, 0},
        {"a single line has no second", element(Type::action, QStringLiteral("One line.")), 100, 0},
    };
    for (const Case &c : cases) {
        const std::optional<pagination::LineCut> cut = pagination::cutAtLine(c.element, c.room);
        ASSERT_EQ(cut.has_value(), c.headHeight > 0) << c.name;
        if (!cut)
            continue;
        EXPECT_EQ(PaginationEngine::measuredHeight(cut->head), c.headHeight) << c.name;
        EXPECT_EQ(PaginationEngine::measuredHeight(cut->head) + PaginationEngine::measuredHeight(cut->tail),
                  PaginationEngine::measuredHeight(c.element))
            << c.name;
        EXPECT_EQ(cut->head.text + cut->tail.text, c.element.text) << c.name;
        EXPECT_EQ(cut->printedOffset, cut->head.text.size()) << c.name;
        EXPECT_EQ(cut->head.id, c.element.id) << c.name;
        EXPECT_EQ(cut->tail.id, c.element.id) << c.name;
        EXPECT_EQ(cut->head.sceneNumber, c.element.sceneNumber) << c.name;
        EXPECT_FALSE(cut->tail.sceneNumber) << c.name;
    }
}
