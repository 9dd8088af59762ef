// How a speech breaks across pages: "(MORE)", the continued cue, never before its aside.
#include "core/pagination/speech_break.h"

#include "core/pagination_engine.h"
#include "page_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using namespace tolvex::pagetest;

TEST(SpeechBreak, SpeechLongerThanAPageIsSplitAgainOnEveryPage)
{
    // 130 one-line sentences: more than two pages of dialogue under one cue, starting on an empty
    // page and, in the second script, below an action.
    QStringList sentences;
    for (int i = 0; i < 130; ++i)
        sentences << lineSentence(QChar(u'a' + i % 26));
    const FountainElement monologue = element(Type::dialogue, sentences.join(u' '));
    for (const auto &script : {std::vector<FountainElement>{cue(QStringLiteral("NAME")), monologue},
                               std::vector<FountainElement>{actionOfLines(20), cue(QStringLiteral("NAME")), monologue}}) {
        const auto pages = paginate(script);
        ASSERT_GE(pages.size(), 3u);
        QStringList spoken;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_LE(usedHeight(pages[p]), 648) << "page " << p;
            if (p + 1 < pages.size()) {
                EXPECT_EQ(pages[p].items.back().element.type, Type::more) << "page " << p;
            }
            if (p > 0) {
                EXPECT_EQ(pages[p].items.front().element.text, QStringLiteral("NAME (CONT'D)")) << "page " << p;
            }
            for (const PaginatedItem &item : pages[p].items) {
                if (item.element.type == Type::dialogue)
                    spoken << item.element.text;
            }
        }
        EXPECT_EQ(spoken.join(u' '), monologue.text);
    }
}

TEST(SpeechBreak, SpeechWhoseRoomRunsOutBetweenTwoPartsIsSplitBeforeTheNextPart)
{
    // A cue, 52 one-line sentences and "(beat)" fill the page exactly; "Bye." needs one line
    // more. No room is left for "(MORE)" under the sentences, so they end the page.
    QStringList sentences;
    for (int i = 1; i <= 52; ++i)
        sentences << QStringLiteral("Ben says sentence %1 now.").arg(i);
    const auto pages = paginate({cue(QStringLiteral("BEN")), element(Type::dialogue, sentences.join(u'\n')),
                                 element(Type::parenthetical, QStringLiteral("(beat)")),
                                 element(Type::dialogue, QStringLiteral("Bye."))});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(texts(pages[0]), (QStringList{QStringLiteral("BEN"), sentences.join(u'\n'), QStringLiteral("(MORE)")}));
    EXPECT_EQ(texts(pages[1]), (QStringList{QStringLiteral("BEN (CONT'D)"), QStringLiteral("(beat)"), QStringLiteral("Bye.")}));
    EXPECT_EQ(usedHeight(pages[0]), 648);
}

TEST(SpeechBreak, SplitsBeforeAParentheticalOnlyWhenMoreFitsAndNotRightAfterTheCue)
{
    const FountainElement longAside = element(Type::parenthetical, QStringLiteral("(slowly, then with growing anger, then not)"));
    const FountainElement line = element(Type::dialogue, QStringLiteral("Go."));
    const FountainElement unbroken = element(Type::dialogue, QString(QStringLiteral("word ")).repeated(20));
    struct Case
    {
        const char *name;
        std::vector<FountainElement> speech;
        bool split;
    };
    const Case cases[] = {
        // Room 60: spacing, cue and one line take 36, "(MORE)" 12 more; the aside does not fit.
        {"after a line of dialogue", {cue(QStringLiteral("NAME")), line, longAside, line}, true},
        {"directly after the cue", {cue(QStringLiteral("NAME")), longAside, line}, false},
        // Spacing, cue and three lines fill all 60 points: no room is left for "(MORE)", and the
        // three lines hold no sentence end to break after.
        {"when (MORE) would not fit", {cue(QStringLiteral("NAME")), unbroken, longAside, line}, false},
    };
    for (const Case &c : cases) {
        std::vector<FountainElement> script = {actionOfLines(49)};
        script.insert(script.end(), c.speech.begin(), c.speech.end());
        const auto pages = paginate(script);
        ASSERT_EQ(pages.size(), 2u) << c.name;
        EXPECT_EQ(pages[0].items.back().element.type == Type::more, c.split) << c.name;
        EXPECT_EQ(texts(pages[1]).front(), c.split ? QStringLiteral("NAME (CONT'D)") : QStringLiteral("NAME")) << c.name;
        if (c.split) {
            EXPECT_EQ(pages[1].items[1].element.type, Type::parenthetical) << c.name;
        }
        for (const PaginatedPage &page : pages)
            EXPECT_LE(usedHeight(page), PaginationEngine::bodyHeight) << c.name;
    }
}

TEST(SpeechBreak, ASpeechGoesOnFromBeforeAnAsideWhenNoSentenceAfterItFits)
{
    // A speech of thirteen lines, an aside and thirteen more below a page of action: where not
    // one sentence after the aside fits, the page ends above the aside rather than short of the
    // whole speech, and a page never ends on an aside.
    QStringList sentences;
    for (int i = 0; i < 13; ++i)
        sentences << lineSentence(QChar(u'a' + i));
    const QString before = sentences.join(u' ');
    const QString oneLongSentence = QString(QStringLiteral("and on ")).repeated(63) + QStringLiteral("we go.");
    const QString noSentenceEnd = QString(QStringLiteral("and on ")).repeated(64);
    const QString c = lineSentence(u'c');
    const QString twoSentences = lineSentence(u'x') + u' ' + lineSentence(u'y');
    const QString go = QStringLiteral("Go.");
    const QString pause = QStringLiteral("(Pause)");
    const QString more = QStringLiteral("(MORE)");
    const QString name = QStringLiteral("NAME");
    ASSERT_EQ(PaginationEngine::measuredHeight(element(Type::dialogue, before)), 13 * 12);
    ASSERT_EQ(PaginationEngine::measuredHeight(element(Type::dialogue, oneLongSentence)), 13 * 12);
    const QString continued = QStringLiteral("NAME (CONT'D)");
    struct Case
    {
        const char *name;
        int actionLines;
        QStringList speech;   // the dialogue and asides under the cue, asides in parentheses
        QStringList firstPage;
        QStringList secondPage;
    };
    const Case cases[] = {
        {"one long sentence after the aside, three lines of room", 30, {before, pause, oneLongSentence},
         {name, before, more}, {continued, pause, oneLongSentence}},
        {"no sentence end after the aside", 30, {before, pause, noSentenceEnd},
         {name, before, more}, {continued, pause, noSentenceEnd}},
        {"the aside ends the room exactly", 38, {before, pause, twoSentences},
         {name, before, more}, {continued, pause, twoSentences}},
        {"two asides in a row go on together", 37, {before, pause, pause, twoSentences},
         {name, before, more}, {continued, pause, pause, twoSentences}},
        // Spacing, cue and three lines fill the last 60 points, leaving no room for "(MORE)"
        // above the aside: the three lines break between their sentences instead.
        {"the dialogue above the aside breaks between sentences", 49,
         {lineSentence(u'a') + u' ' + lineSentence(u'b') + u' ' + c, pause, go},
         {name, lineSentence(u'a') + u' ' + lineSentence(u'b'), more}, {continued, c, pause, go}},
        {"a sentence after the aside that fits stays", 30, {before, pause, lineSentence(u'x') + u' ' + oneLongSentence},
         {name, before, pause, lineSentence(u'x'), more}, {continued, oneLongSentence}},
        {"an aside right after the cue goes with it", 40, {pause, oneLongSentence}, {}, {name, pause, oneLongSentence}},
    };
    for (const Case &t : cases) {
        std::vector<FountainElement> script = {actionOfLines(t.actionLines), cue(name)};
        for (const QString &part : t.speech)
            script.push_back(element(part.startsWith(u'(') ? Type::parenthetical : Type::dialogue, part));
        const auto pages = paginate(script);
        ASSERT_EQ(pages.size(), 2u) << t.name;
        QStringList first = texts(pages[0]);
        first.removeFirst();   // the action
        EXPECT_EQ(first, t.firstPage) << t.name;
        EXPECT_EQ(texts(pages[1]), t.secondPage) << t.name;
        for (const PaginatedPage &page : pages) {
            EXPECT_LE(usedHeight(page), PaginationEngine::bodyHeight) << t.name;
            const auto &items = page.items;
            for (size_t k = 0; k + 1 < items.size(); ++k) {
                EXPECT_FALSE(items[k].element.type == Type::parenthetical && items[k + 1].element.type == Type::more)
                    << t.name << ": a page ends on an aside";
            }
        }
    }
}

TEST(SpeechBreak, ASpeechTallerThanAPageWithoutASentenceEndIsCutWhereThePageRunsOut)
{
    const std::vector<FountainElement> script = {
        element(Type::sceneHeading, QStringLiteral("INT. HALL - DAY")), actionOfLines(20),
        cue(QStringLiteral("MARA")), element(Type::dialogue, wordLines(QStringLiteral("m"), 70, u'\n'))};
    const auto pages = paginate(script);
    ASSERT_GE(pages.size(), 2u);
    // The first page holds the heading, the action and as much of the speech as fits above
    // "(MORE)": it is not left short with the speech moved whole to the next page.
    ASSERT_GE(pages[0].items.size(), 5u);
    EXPECT_EQ(pages[0].items[2].element.text, QStringLiteral("MARA"));
    EXPECT_EQ(pages[0].items.back().element.type, Type::more);
    EXPECT_GE(usedHeight(pages[0]), PaginationEngine::bodyHeight - 12);
    EXPECT_EQ(pages[1].items.front().element.text, QStringLiteral("MARA (CONT'D)"));
}
