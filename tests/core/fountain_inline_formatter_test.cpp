// Inline emphasis pairing and notes: what the words are once the markup is gone, and how the
// styled runs fall.
#include "core/fountain_inline_formatter.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

using Style = InlineStyle;

QString t(const char16_t *text)
{
    return QString::fromUtf16(text);
}

struct PlainCase
{
    const char *name;
    QString input;
    QString expected;
};

} // namespace

TEST(FountainInlineFormatter, PlainTextDropsPairedMarkersAndNotes)
{
    const PlainCase cases[] = {
        {"mixed", t(u"He is **very** _sure_."), t(u"He is very sure.")},
        {"bold italic", t(u"***Stop!***"), t(u"Stop!")},
        {"strikethrough", t(u"~~old~~ new"), t(u"old new")},
        {"highlight", t(u"a +highlighted+ word"), t(u"a highlighted word")},
        {"lone star stays", t(u"5 * 3"), t(u"5 * 3")},
        {"lone underscore stays", t(u"snake_case"), t(u"snake_case")},
        {"underscores pair left to right", t(u"x_y_z"), t(u"xyz")},
        {"pair inside a pair", t(u"**bold _and_ more**"), t(u"bold and more")},
        {"title in underline and bold", t(u"_**BRICK & STEEL**_"), t(u"BRICK & STEEL")},
        {"three deep", t(u"+_**deep**_+ end"), t(u"deep end")},
        {"unpaired marker inside a pair stays", t(u"**5 * 3**"), t(u"5 * 3")},
        {"unclosed triple falls through", t(u"***word"), t(u"*word")},
        {"empty pairs vanish", t(u"a****b__c"), t(u"abc")},
        {"single tilde stays", t(u"~5 minutes"), t(u"~5 minutes")},
        {"note first", t(u"Go [[check this]] now"), t(u"Go  now")},
        {"note across lines", t(u"A[[line one\nline two]]B"), t(u"AB")},
        {"markers inside a note never pair outside it", t(u"*a [[b*]] c"), t(u"*a  c")},
        {"stray opening brackets are text", t(u"a [[ b [[note]] c"), t(u"a [[ b  c")},
        {"marker with combining mark is another character", t(u"*\u0301a*"), t(u"*\u0301a*")},
        {"empty", QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FountainInlineFormatter::plainText(c.input), c.expected) << c.name;
}

TEST(FountainInlineFormatter, RunsCarryOneStyleEach)
{
    using Runs = std::vector<InlineRun>;
    EXPECT_EQ(FountainInlineFormatter::runs(QString()), Runs{});
    EXPECT_EQ(FountainInlineFormatter::runs(t(u"plain")), (Runs{{Style::Plain, t(u"plain")}}));
    EXPECT_EQ(FountainInlineFormatter::runs(t(u"He is **very** _sure_ [[x]]+now+.")),
              (Runs{{Style::Plain, t(u"He is ")},
                    {Style::Bold, t(u"very")},
                    {Style::Plain, t(u" ")},
                    {Style::Underline, t(u"sure")},
                    {Style::Plain, t(u" ")},
                    {Style::Highlight, t(u"now")},
                    {Style::Plain, t(u".")}}));
    EXPECT_EQ(FountainInlineFormatter::runs(t(u"***a*** *b* ~~c~~")),
              (Runs{{Style::BoldItalic, t(u"a")},
                    {Style::Plain, t(u" ")},
                    {Style::Italic, t(u"b")},
                    {Style::Plain, t(u" ")},
                    {Style::Strikethrough, t(u"c")}}));
    EXPECT_EQ(FountainInlineFormatter::runs(t(u"**bold _and_ more**")),
              (Runs{{Style::Bold, t(u"bold _and_ more")}}));
}

TEST(FountainInlineFormatter, NotesAreListedTrimmedAndRemovedAlone)
{
    EXPECT_EQ(FountainInlineFormatter::notes(t(u"[[ a ]] and [[]]")), (QStringList{t(u"a"), QString()}));
    EXPECT_EQ(FountainInlineFormatter::notes(t(u"[[\tline one\nline two \n]]")),
              QStringList{t(u"line one\nline two \n")});
    EXPECT_TRUE(FountainInlineFormatter::notes(t(u"no notes *here*")).isEmpty());
    EXPECT_EQ(FountainInlineFormatter::removeNotes(t(u"Go [[check]] *now*")), t(u"Go  *now*"));
    EXPECT_EQ(FountainInlineFormatter::removeNotes(t(u"[[unclosed")), t(u"[[unclosed"));
    // Only the "[[" nearest the "]]" opens the note; an earlier unmatched one stays text.
    EXPECT_EQ(FountainInlineFormatter::notes(t(u"x [[ stray\n\ny [[real]] z")), QStringList{t(u"real")});
    EXPECT_EQ(FountainInlineFormatter::removeNotes(t(u"[[[note]] ok")), t(u" ok"));
}

TEST(FountainInlineFormatter, LongTextsKeepEveryCharacterThatIsNotAPairedMarker)
{
    const QString paired = t(u"a_b").repeated(100000);
    EXPECT_EQ(FountainInlineFormatter::plainText(paired), t(u"ab").repeated(100000));
    const QString unpaired = t(u"**").append(QString(200000, u'a')).append(t(u"_~~+"));
    EXPECT_EQ(FountainInlineFormatter::plainText(unpaired), QString(200000, u'a').append(t(u"_~~+")));
}
