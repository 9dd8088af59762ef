// The cue a speech goes on under: marked "(CONT'D)" once.
#include "core/pagination/continued_cue.h"

#include "core/pagination_engine.h"
#include "page_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using namespace tolvex::pagetest;

TEST(ContinuedCue, ContinuedCueIsMarkedOnce)
{
    struct Case
    {
        QString cue;
        QString continued;
    };
    const Case cases[] = {
        {QStringLiteral("NAME"), QStringLiteral("NAME (CONT'D)")},
        {QStringLiteral("NAME (V.O.)"), QStringLiteral("NAME (V.O.) (CONT'D)")},
        {QStringLiteral("NAME (CONT'D)"), QStringLiteral("NAME (CONT'D)")},
        {QStringLiteral("NAME (cont'd)"), QStringLiteral("NAME (cont'd)")},
        {QStringLiteral("NAME (CONT)"), QStringLiteral("NAME (CONT)")},
        {QStringLiteral("NAME (Contd)"), QStringLiteral("NAME (Contd)")},
        {QStringLiteral("NAME (V.O.) (CONT.)"), QStringLiteral("NAME (V.O.) (CONT.)")},
        {QStringLiteral("NAME (CONTINUED)"), QStringLiteral("NAME (CONTINUED)")},
        {QStringLiteral("NAME (CONTRITE)"), QStringLiteral("NAME (CONTRITE) (CONT'D)")},
    };
    const QString speech = lineSentence(u'a') + u' ' + lineSentence(u'b') + u' ' + lineSentence(u'c')
        + u' ' + lineSentence(u'd');
    for (const Case &c : cases) {
        const auto pages = paginate({actionOfLines(49), cue(c.cue), element(Type::dialogue, speech)});
        ASSERT_EQ(pages.size(), 2u) << qPrintable(c.cue);
        EXPECT_EQ(pages[1].items.front().element.text, c.continued);
    }
}

TEST(ContinuedCue, MarksACueOnceHoweverTheWriterSpelledTheMark)
{
    const struct
    {
        const char *cue;
        const char *continued;
    } cases[] = {
        {"NAME", "NAME (CONT'D)"},
        {"NAME (O.S.)", "NAME (O.S.) (CONT'D)"},
        {"NAME (CONT\u2019D)", "NAME (CONT\u2019D)"},
        {"NAME (CONTD)  ", "NAME (CONTD)  "},
        {"NAME (cont.)", "NAME (cont.)"},
        {"NAME (CONTINUED)", "NAME (CONTINUED)"},
        // Not a mark of continuing.
        {"NAME (CONTRITE)", "NAME (CONTRITE) (CONT'D)"},
        {"CONT'D", "CONT'D (CONT'D)"},
        {"NAME (CONT'D) LATER", "NAME (CONT'D) LATER (CONT'D)"},
    };
    for (const auto &c : cases) {
        const FountainElement continued = pagination::continuationCue(cue(QString::fromUtf8(c.cue)));
        EXPECT_EQ(continued.type, Type::character) << c.cue;
        EXPECT_EQ(continued.text, QString::fromUtf8(c.continued)) << c.cue;
    }
}
