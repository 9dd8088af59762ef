// Where a speech may be cut: only after a sentence.
#include "core/pagination/sentence_cut.h"

#include "core/pagination_engine.h"
#include "core/regex.h"
#include "page_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using namespace tolvex::pagetest;

// Both sides give a list of end offsets into the same text, so a missing end, an extra one and one
// shifted by a single space all fail the comparison.
TEST(SentenceCut, EndWhereTheSentencePatternEnds)
{
    // The split rule is defined by an ICU pattern; the engine scans instead, and must agree.
    static const Regex sentence(u"(.+?[.?!]+\\s*)", Regex::DotMatchesAll);
    const QStringList texts = {
        QString(),
        QStringLiteral("No marks at all"),
        QStringLiteral("One."),
        QStringLiteral("One. Two? Three! Four"),
        QStringLiteral(".Leading mark. ...ellipsis... ?!?"),
        QStringLiteral("?"),
        QStringLiteral("??"),
        QStringLiteral("a.b.c."),
        QStringLiteral("Wait!\n\nThen go.\r\nNow?\tYes.\fNo.\vMaybe."),
        QStringLiteral("Spaces.\u00A0\u2003\u2028\u2029\u3000next.\u0085after.\u200Bzero.\u180Eend.\u1680\u205Fdone."),
        QStringLiteral("\U0001F600. \U0001F600? x"),
        QStringLiteral("Tail without a mark after the last.   and more words here"),
    };
    for (const QString &text : texts) {
        std::vector<qsizetype> expected;
        for (const Regex::Match &match : sentence.allMatches(text))
            expected.push_back(match.end);
        std::vector<qsizetype> ends;
        qsizetype from = 0;
        // Each scan starts where the last sentence ended, as successive matches of the pattern do.
        // The loop relies on every end lying beyond `from`; text left over without a mark gives no
        // end and stops it.
        while (const auto end = PaginationEngine::sentenceEnd(text, from)) {
            ends.push_back(*end);
            from = *end;
        }
        EXPECT_EQ(ends, expected) << qPrintable(text);
    }
}

TEST(SentenceCut, SpeechThatFitsExactlyStays)
{
    // 50 rows take 600 points; the blank line, the cue and two lines of dialogue take the
    // remaining 48. One point less of room would force a break.
    const auto pages = paginate({actionOfLines(50), cue(QStringLiteral("NAME")),
                                 element(Type::dialogue, lineSentence(u'a') + u' ' + lineSentence(u'b'))});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(usedHeight(pages[0]), 648);
}

TEST(SentenceCut, SplitsDialogueBetweenSentencesWithMoreAndAContinuedCue)
{
    struct Case
    {
        const char *name;
        int roomLines;   // body lines left above the speech
        QString last;    // the dialogue's last sentence
        QStringList firstPage;
        QStringList secondPage;
    };
    const QString a = lineSentence(u'a');
    const QString b = lineSentence(u'b');
    const QString c = lineSentence(u'c');
    const QString d = lineSentence(u'd');
    const QString unfinished = QStringLiteral("and then nothing at all");
    // Four lines of dialogue under a cue need 72 points with spacing; 60 leave room for the cue,
    // two lines and "(MORE)".
    const Case cases[] = {
        {"room for two sentences", 5, d, {QStringLiteral("NAME"), a + u' ' + b, QStringLiteral("(MORE)")},
         {QStringLiteral("NAME (CONT'D)"), c + u' ' + d}},
        {"an unfinished last sentence goes on", 5, unfinished,
         {QStringLiteral("NAME"), a + u' ' + b, QStringLiteral("(MORE)")},
         {QStringLiteral("NAME (CONT'D)"), c + u' ' + unfinished}},
        // Room is always whole lines: 48 points is the most that is still below 60.
        {"under 60 points the speech moves whole", 4, d, {},
         {QStringLiteral("NAME"), a + u' ' + b + u' ' + c + u' ' + d}},
    };
    for (const Case &t : cases) {
        const QString speech = a + u' ' + b + u' ' + c + u' ' + t.last;
        // A page holds 54 lines of 12 points, so 5 lines of room means 49 rows of action and 60
        // points left.
        const auto pages = paginate({actionOfLines(54 - t.roomLines), cue(QStringLiteral("NAME")),
                                     element(Type::dialogue, speech)});
        ASSERT_EQ(pages.size(), 2u) << t.name;
        QStringList first = texts(pages[0]);
        // When the speech moves whole, nothing remains after this, which matches an empty
        // `firstPage`.
        first.removeFirst();   // the filler action
        EXPECT_EQ(first, t.firstPage) << t.name;
        EXPECT_EQ(texts(pages[1]), t.secondPage) << t.name;
        // The text comparison above cannot tell a real "(MORE)" item from a parenthetical with the
        // same words, so the types are checked too.
        if (!t.firstPage.isEmpty()) {
            EXPECT_EQ(pages[0].items.back().element.type, Type::more) << t.name;
            EXPECT_EQ(pages[1].items.front().element.type, Type::character) << t.name;
        }
    }
}

TEST(SentenceCut, DialogueWithoutSentenceEndsMovesWhole)
{
    // Seven words fill a line of 34 characters, so 30 words take five lines: 60 points, and 24
    // more for the blank line and the cue.
    const QString words = QString(QStringLiteral("word ")).repeated(30);
    // 60 points of room, a speech of 84: no sentence to stop after.
    const auto pages = paginate({actionOfLines(49), cue(QStringLiteral("NAME")), element(Type::dialogue, words)});
    ASSERT_EQ(pages.size(), 2u);
    // Only the action stays: a cue is not left behind without its dialogue.
    EXPECT_EQ(pages[0].items.size(), 1u);
    EXPECT_EQ(texts(pages[1]).front(), QStringLiteral("NAME"));
}

TEST(SentenceCut, KeepsTheSentencesThatFitAndNoPartOfOne)
{
    // Each sentence fills one 250-point line.
    const QString a = lineSentence(u'a');
    const QString b = lineSentence(u'b');
    const QString c = lineSentence(u'c');
    const QString three = a + u' ' + b + u' ' + c;
    struct Case
    {
        const char *name;
        QString dialogue;
        // In points, for the dialogue alone: no cue, spacing or "(MORE)" is counted here. Only
        // whole lines help, so 35 points hold two lines, just as 24 do.
        int room;
        std::optional<QString> head;   // trimmed; nothing: no cut
        QString tail;
    };
    // Text that fits whole still yields a cut, with an empty tail, if it ends in a sentence.
    // Without any sentence end there is no cut, however large the room.
    const Case cases[] = {
        {"two lines of room keep two sentences", three, 24, a + u' ' + b, c},
        {"room short of a line keeps what fits", three, 35, a + u' ' + b, c},
        {"one line keeps one", three, 12, a, b + u' ' + c},
        {"room for all keeps the whole", three, 36, three, QString()},
        {"an unfinished sentence is never cut", a + QStringLiteral(" and then nothing"), 12, a, QStringLiteral("and then nothing")},
        // No cut.
        {"room short of one line", three, 11, std::nullopt, {}},
        {"a sentence longer than the room", QString(QStringLiteral("word ")).repeated(20) + u'.', 24, std::nullopt, {}},
        {"no sentence end", QStringLiteral("and then nothing at all"), 120, std::nullopt, {}},
    };
    // Inside this loop `c` is the case, not the sentence of that name above.
    for (const Case &c : cases) {
        const std::optional<pagination::SentenceCut> cut = pagination::sentencesThatFit(c.dialogue, c.room);
        ASSERT_EQ(cut.has_value(), c.head.has_value()) << c.name;
        if (!cut)
            continue;
        // Trimming leaves open which part keeps the white space at the cut.
        EXPECT_EQ(cut->split.head.trimmed(), *c.head) << c.name;
        EXPECT_EQ(cut->split.tail.trimmed(), c.tail) << c.name;
    }

    // Emphasis open over the cut goes on in both parts.
    const auto cut = pagination::sentencesThatFit(u'*' + a + u' ' + b + u'*', 12);
    ASSERT_TRUE(cut);
    for (const QString &part : {cut->split.head, cut->split.tail}) {
        for (const InlineRun &run : FountainInlineFormatter::runs(part)) {
            // Runs of white space alone may carry any style, since nothing of it shows in print.
            if (!run.text.trimmed().isEmpty()) {
                EXPECT_TRUE(run.styles.italic) << qPrintable(run.text);
            }
        }
    }
    // Markers added to close and reopen the emphasis must not change the words, so the plain text
    // of each part is exactly one sentence.
    EXPECT_EQ(FountainInlineFormatter::plainText(cut->split.head).trimmed(), a);
    EXPECT_EQ(FountainInlineFormatter::plainText(cut->split.tail).trimmed(), b);
}
