// What an element taller than a page does: starts where it stands and goes on, losing nothing.
#include "core/pagination/overlong_element.h"
#include "core/pagination/remainder_window.h"

#include "core/column_line_breaks.h"
#include "core/pagination_engine.h"
#include "core/printed_text.h"
#include "page_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using namespace tolvex::pagetest;

namespace {

/// The printed words of a text with whether each is bold, in order.
std::vector<std::pair<QString, bool>> wordsInTheirFace(const QString &text)
{
    std::vector<std::pair<QString, bool>> words;
    for (const InlineRun &run : FountainInlineFormatter::runs(text)) {
        for (const QString &word : run.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            words.emplace_back(word, run.styles.bold);
    }
    return words;
}

} // namespace

TEST(OverlongElement, WhatNoRuleCanPlaceOnOnePageGoesOnAtALineBoundaryAndLosesNothing)
{
    QStringList sentences;
    for (int i = 1; i <= 52; ++i)
        sentences << QStringLiteral("Ben says sentence %1 now.").arg(i);
    FountainElement secondCue = cue(QStringLiteral("BOB"), true);
    FountainElement longHeading = element(Type::sceneHeading, wordLines(QStringLiteral("int"), 60, u'\n'));
    struct Case
    {
        const char *name;
        std::vector<FountainElement> script;
        bool speech;   // continued with "(MORE)" and the cue again
        bool notes = false;
    };
    const Case cases[] = {
        {"an action longer than a page", {actionOfLines(70)}, false},
        {"an action longer than a page below other action", {actionOfLines(10), actionOfLines(130)}, false},
        {"a note longer than a page", {element(Type::note, wordLines(QStringLiteral("n"), 70, u'\n'))}, false, true},
        {"a heading longer than a page", {longHeading, actionOfLines(3)}, false},
        {"a speech without a sentence end", {cue(QStringLiteral("MARA")), element(Type::dialogue, wordLines(QStringLiteral("m"), 120))}, true},
        {"a speech without a sentence end below action",
         {actionOfLines(30), cue(QStringLiteral("MARA")), element(Type::dialogue, wordLines(QStringLiteral("m"), 200))}, true},
        {"a speech whose room runs out between two parts",
         {cue(QStringLiteral("BEN")), element(Type::dialogue, sentences.join(u'\n')),
          element(Type::parenthetical, QStringLiteral("(beat)")), element(Type::dialogue, QStringLiteral("Bye."))}, true},
        {"lyrics taller than a page", {cue(QStringLiteral("LOU")), element(Type::lyrics, wordLines(QStringLiteral("la"), 60, u'\n'))}, true},
        {"a cue taller than a page", {cue(wordLines(QStringLiteral("c"), 60, u'\n')), element(Type::dialogue, QStringLiteral("Hi."))}, false},
        {"a dual-dialogue block taller than a page",
         {cue(QStringLiteral("ANNA"), true), element(Type::dialogue, wordLines(QStringLiteral("a"), 80, u'\n')), secondCue,
          element(Type::dialogue, QStringLiteral("Short reply."))}, false},
    };
    for (const Case &c : cases) {
        const auto pages = paginate(c.script, c.notes);
        ASSERT_GE(pages.size(), 2u) << c.name;
        int continued = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_LE(usedHeight(pages[p]), PaginationEngine::bodyHeight) << c.name << ", page " << p;
            const bool more = pages[p].items.back().element.type == Type::more;
            continued += more ? 1 : 0;
            if (p + 1 < pages.size()) {
                const bool cueAgain = pages[p + 1].items.front().element.text.endsWith(QStringLiteral(" (CONT'D)"));
                EXPECT_EQ(more, cueAgain) << c.name << ", page " << p;
            }
        }
        EXPECT_EQ(continued > 0, c.speech) << c.name;
        // Sorted: the columns of a continued dual-dialogue block alternate across its pages.
        QStringList shown = wordsShown(pages);
        QStringList written = wordsOf(c.script);
        shown.sort();
        written.sort();
        EXPECT_EQ(shown.join(u' ').toStdString(), written.join(u' ').toStdString()) << c.name;
    }
}

TEST(OverlongElement, ContinuedTextKeepsItsElementAndHeadingsCountOnce)
{
    // Lines cut apart keep what identifies their element, so revision marks follow them; the rest
    // of a heading is not a scene of its own, and the scene number is printed once.
    FountainElement heading = element(Type::sceneHeading, actionOfLines(60).text);
    heading.sceneNumber = QStringLiteral("7");
    const FountainElement action = actionOfLines(70);
    const auto pages = paginate({heading, action, element(Type::sceneHeading, QStringLiteral("INT. NEXT"))});
    int headings = 0;
    int numbered = 0;
    int pieces = 0;
    for (const PaginatedPage &page : pages) {
        for (const PaginatedItem &item : page.items) {
            if (item.element.type == Type::sceneHeading) {
                EXPECT_EQ(item.sceneIndex, headings);
                ++headings;
            }
            numbered += item.element.sceneNumber ? 1 : 0;
            pieces += item.element.id == action.id ? 1 : 0;
        }
    }
    EXPECT_EQ(headings, 2);
    EXPECT_EQ(numbered, 1);
    EXPECT_EQ(pieces, 2);
}

TEST(OverlongElement, AnActionLongerThanAPageStartsWhereItStands)
{
    // No page could hold it whole, so moving it on would only leave its heading alone (or half a
    // page empty): it fills the page it starts on.
    for (const FountainElement &before : {element(Type::sceneHeading, QStringLiteral("INT. HALL - DAY")), actionOfLines(20)}) {
        const auto pages = paginate({before, actionOfLines(70)});
        ASSERT_EQ(pages.size(), 2u);
        ASSERT_EQ(pages[0].items.size(), 2u);
        EXPECT_EQ(pages[0].items[0].element.text, before.text);
        EXPECT_EQ(usedHeight(pages[0]), 648);
    }
}

TEST(OverlongElement, AParagraphOfManyPagesIsCutAtTheLinesOfTheWholeParagraph)
{
    // Each page is cut from a window at the start of what is left of the paragraph rather than
    // from all of it (a paragraph of megabytes made every page cost the whole paragraph): every
    // cut must still fall where the whole paragraph's lines start, whatever ends a window.
    QString text;
    const QStringList words = {QStringLiteral("well-known"), QStringLiteral("10-5"), QStringLiteral("a"),
                               QString(75, u'x'), QStringLiteral("\u6F22\u5B57\u6F22\u5B57"), QStringLiteral("e\u0301t\u00E9"),
                               QStringLiteral("word"), QStringLiteral("--"), QStringLiteral("wide\u3000gap")};
    for (int i = 0; text.size() < 30000; ++i)
        text += words[i % words.size()] + QString((i % 7 == 0) ? 3 : 1, u' ');
    const FountainElement action = element(Type::action, text);
    const int width = columnWidth(Type::action);
    std::vector<qsizetype> lineStarts;
    for (const LineSpan &span : ColumnLineBreaks::lines(text, width))
        lineStarts.push_back(span.start);

    QString joined;
    int pieces = 0;
    const std::vector<PaginatedPage> pages = paginate({action});
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const PaginatedItem &item : pages[p].items) {
            EXPECT_TRUE(std::binary_search(lineStarts.begin(), lineStarts.end(), joined.size()))
                << "piece " << pieces << " starts at " << joined.size();
            joined += item.element.text;
            ++pieces;
        }
        // Every page but the last is full: no line was lost to a window that ended too soon.
        EXPECT_LE(usedHeight(pages[p]), 648);
        if (p + 1 < pages.size()) {
            EXPECT_GT(usedHeight(pages[p]), 648 - 12) << "page " << p;
        }
    }
    EXPECT_EQ(joined, text);
    EXPECT_GT(pieces, 10);
}

TEST(OverlongElement, APlainParagraphOfManyPagesIsCutAsOneWithEmphasisIs)
{
    // A paragraph without inline markup has its pages cut straight from its lines, found once
    // (cutting what was left again and again cost the square of its length); one with emphasis
    // goes the general way. Up to the emphasis at its very end both must give the same pages,
    // after a heading, after text that half fills the first page, and for transitions too.
    QString text;
    for (int i = 0; text.size() < 40000; ++i)
        text += QStringLiteral("word%1 ").arg(i % 97) + ((i % 13 == 0) ? QStringLiteral("well-known ") : QString());
    struct Case
    {
        const char *name;
        std::vector<FountainElement> before;
        Type type;
    };
    const Case cases[] = {
        {"after a heading", {element(Type::sceneHeading, QStringLiteral("INT. HALL - DAY"))}, Type::action},
        {"half a page down", {actionOfLines(27)}, Type::action},
        {"a transition", {}, Type::transition},
    };
    for (const Case &c : cases) {
        std::vector<FountainElement> plain = c.before;
        plain.push_back(element(c.type, text));
        std::vector<FountainElement> emphasised = c.before;
        emphasised.push_back(element(c.type, text + QStringLiteral("*end*")));
        const auto plainPages = paginate(plain);
        const auto emphasisedPages = paginate(emphasised);
        ASSERT_EQ(plainPages.size(), emphasisedPages.size()) << c.name;
        ASSERT_GT(plainPages.size(), 10u) << c.name;
        for (size_t p = 0; p + 1 < plainPages.size(); ++p) {
            ASSERT_EQ(plainPages[p].items.size(), emphasisedPages[p].items.size()) << c.name << " page " << p;
            for (size_t i = 0; i < plainPages[p].items.size(); ++i) {
                EXPECT_EQ(plainPages[p].items[i].element.text, emphasisedPages[p].items[i].element.text)
                    << c.name << " page " << p;
                EXPECT_EQ(plainPages[p].items[i].element.type, emphasisedPages[p].items[i].element.type) << c.name;
            }
        }
    }
}

// A speech, an action or a dual-dialogue column of a hundred pages is cut a few pages' window at a
// time, so that a long one costs its length and not its square: every word still prints once, in
// order, in its face, with bold pairs cut where windows end, notes and stray markers left as they
// print in the whole.
TEST(OverlongElement, AnElementOfAHundredPagesPrintsEveryWordInItsFace)
{
    QStringList rows;
    for (int i = 1; i <= 5400; ++i) {
        QString row = QStringLiteral("Row %1 goes on.").arg(i);
        if (i % 900 >= 10 && i % 900 <= 700)
            row = QStringLiteral("**") + row + QStringLiteral("**");   // bold lines for some thirty pages
        if (i % 333 == 0)
            row.append(QStringLiteral(" [[a note]]"));
        if (i == 2500)
            row.append(QStringLiteral(" a stray * here"));
        rows << row;
        if (i % 250 == 0)
            rows << QStringLiteral("  ");   // a line of spaces keeps the element whole
    }
    const QString text = rows.join(u'\n');
    ASSERT_GT(text.size(), 64 * 1024);
    enum class Shape { speech, action, dualColumn };
    for (const Shape shape : {Shape::speech, Shape::action, Shape::dualColumn}) {
        SCOPED_TRACE(int(shape));
        const Type type = shape == Shape::action ? Type::action : Type::dialogue;
        std::vector<FountainElement> script;
        if (shape == Shape::dualColumn)
            script = {cue(QStringLiteral("ODA"), true), element(Type::dialogue, QStringLiteral("Go on.")),
                      cue(QStringLiteral("MARA"), true)};
        else if (shape == Shape::speech)
            script.push_back(cue(QStringLiteral("MARA")));
        script.push_back(element(type, text));
        const auto pages = paginate(script);
        ASSERT_GE(pages.size(), 100u);
        // The pieces of the long text, in order: in the dual block, its right column's.
        std::vector<QString> pieces;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_LE(usedHeight(pages[p]), PaginationEngine::bodyHeight) << "page " << p;
            for (const PaginatedItem &item : pages[p].items) {
                if (shape != Shape::dualColumn && item.element.type == type)
                    pieces.push_back(item.element.text);
                if (shape == Shape::dualColumn && item.element.type == Type::dualDialogue && item.element.right) {
                    for (const FountainElement &part : *item.element.right) {
                        if (part.type == Type::dialogue)
                            pieces.push_back(part.text);
                    }
                }
            }
        }
        QString printed;
        std::vector<std::pair<QString, bool>> faces;
        for (const QString &piece : pieces) {
            printed += FountainInlineFormatter::plainText(piece) + u'\n';
            const auto words = wordsInTheirFace(piece);
            faces.insert(faces.end(), words.begin(), words.end());
        }
        EXPECT_EQ(printed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
                  FountainInlineFormatter::plainText(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
        EXPECT_TRUE(faces == wordsInTheirFace(text));
    }
}

TEST(OverlongElement, OnlyALongTextThatPrintsAsWrittenIsReadInWindows)
{
    QString longText;
    for (int i = 0; longText.size() <= pagination::windowedLength; ++i)
        longText += QStringLiteral("Row %1 goes _on_ and on.\n").arg(i);
    const struct
    {
        const char *name;
        FountainElement element;
        bool windowed;
    } cases[] = {
        {"a long action", element(Type::action, longText), true},
        {"a long dialogue", element(Type::dialogue, longText), true},
        // Read as they are.
        {"a short action", element(Type::action, longText.left(4000)), false},
        {"a long heading, whose rest goes on as action", element(Type::sceneHeading, longText), false},
        {"a long note, printed bracketed", element(Type::note, longText), false},
        {"a long transition, set in capitals", element(Type::transition, longText), false},
    };
    for (const auto &c : cases) {
        FountainElement rest = c.element;
        const std::optional<pagination::Remainder> window = pagination::openWindow(rest);
        ASSERT_EQ(window.has_value(), c.windowed) << c.name;
        if (!window) {
            EXPECT_EQ(rest, c.element) << c.name;
            continue;
        }
        // The window prints more than a page, and the whole is still all there.
        EXPECT_LT(rest.text.size(), c.element.text.size()) << c.name;
        EXPECT_GT(PaginationEngine::measuredHeight(rest), PaginationEngine::bodyHeight) << c.name;
        EXPECT_EQ(pagination::wholeRest(rest.text, *window), c.element.text) << c.name;
    }
}
