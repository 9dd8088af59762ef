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
        {"the nearest of a run of brackets opens the note", t(u"a [[[[b]] c"), t(u"a [ c")},
        {"the first closing brackets end the note", t(u"x [[a]]b]] y"), t(u"x b]] y")},
        {"an empty line is no part of a note", t(u"x [[a\n\nb]] y"), t(u"x [[a\n\nb]] y")},
        // Two spaces hold an element together across a line, and a note in it.
        {"a line of blanks is part of a note", t(u"x [[a\n \t\nb]] y"), t(u"x  y")},
        {"a line with words is part of a note", t(u"x [[a\n z\nb]] y"), t(u"x  y")},
        {"unclosed after a note", t(u"[[a]] b [[c"), t(u" b [[c")},
        {"marker with combining mark is another character", t(u"*\u0301a*"), t(u"*\u0301a*")},
        {"empty", QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FountainInlineFormatter::plainText(c.input), c.expected) << c.name;
}

InlineStyles looks(std::initializer_list<Style> kinds)
{
    InlineStyles styles;
    for (const Style kind : kinds)
        styles = styles.with(kind);
    return styles;
}

TEST(FountainInlineFormatter, RunsCarryTheLooksOfEveryPairAroundThem)
{
    using Runs = std::vector<InlineRun>;
    const InlineStyles plain;
    EXPECT_EQ(FountainInlineFormatter::runs(QString()), Runs{});
    EXPECT_EQ(FountainInlineFormatter::runs(t(u"plain")), (Runs{{plain, t(u"plain")}}));
    EXPECT_EQ(FountainInlineFormatter::runs(t(u"He is **very** _sure_ [[x]]+now+.")),
              (Runs{{plain, t(u"He is ")},
                    {looks({Style::Bold}), t(u"very")},
                    {plain, t(u" ")},
                    {looks({Style::Underline}), t(u"sure")},
                    {plain, t(u" ")},
                    {looks({Style::Highlight}), t(u"now")},
                    {plain, t(u".")}}));
    EXPECT_EQ(FountainInlineFormatter::runs(t(u"***a*** *b* ~~c~~")),
              (Runs{{looks({Style::BoldItalic}), t(u"a")},
                    {plain, t(u" ")},
                    {looks({Style::Italic}), t(u"b")},
                    {plain, t(u" ")},
                    {looks({Style::Strikethrough}), t(u"c")}}));
}

TEST(FountainInlineFormatter, NestedPairsPrintAsTheirLooksNeverAsText)
{
    using Runs = std::vector<InlineRun>;
    const struct
    {
        const char *name;
        QString input;
        Runs expected;
    } cases[] = {
        {"title in underline and bold", t(u"_**BRICK & STEEL**_"),
         {{looks({Style::Underline, Style::Bold}), t(u"BRICK & STEEL")}}},
        {"all three markers underlined", t(u"_***both underlined***_"),
         {{looks({Style::Underline, Style::Bold, Style::Italic}), t(u"both underlined")}}},
        {"a pair inside part of a pair", t(u"**bold _and_ more**"),
         {{looks({Style::Bold}), t(u"bold ")},
          {looks({Style::Bold, Style::Underline}), t(u"and")},
          {looks({Style::Bold}), t(u" more")}}},
        {"three deep", t(u"+_**deep**_+ end"),
         {{looks({Style::Highlight, Style::Underline, Style::Bold}), t(u"deep")}, {InlineStyles(), t(u" end")}}},
        {"an unpaired marker inside a pair stays", t(u"**5 * 3**"), {{looks({Style::Bold}), t(u"5 * 3")}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FountainInlineFormatter::runs(c.input), c.expected) << c.name;
        QString words;
        for (const InlineRun &run : c.expected)
            words += run.text;
        EXPECT_EQ(FountainInlineFormatter::plainText(c.input), words) << c.name;
    }
}

TEST(FountainInlineFormatter, SplitPiecesPrintTheirPartWithTheLooksItHadInTheWhole)
{
    const struct
    {
        const char *name;
        QString input;
        QString head;   // where the cut falls: the head's printed text
        InlineSplit expected;
    } cases[] = {
        {"plain", t(u"one two"), t(u"one "), {t(u"one "), t(u"two")}},
        {"inside a bold pair", t(u"a **bold words** b"), t(u"a bold "), {t(u"a **bold **"), t(u"**words** b")}},
        {"inside nested pairs", t(u"_**BRICK & STEEL**_"), t(u"BRICK "), {t(u"_**BRICK **_"), t(u"_**& STEEL**_")}},
        {"between two pairs", t(u"*one* _two_"), t(u"one"), {t(u"*one*"), t(u" _two_")}},
        {"right before a pair", t(u"one *two*"), t(u"one "), {t(u"one "), t(u"*two*")}},
        {"a note across the cut is left out", t(u"Go [[a note\nthat runs on]] now or never"), t(u"Go  now "),
         {t(u"Go  now "), t(u"or never")}},
        {"emphasis across lines", t(u"~~struck\nthrough~~ text"), t(u"struck\n"), {t(u"~~struck\n~~"), t(u"~~through~~ text")}},
    };
    for (const auto &c : cases) {
        const auto split = FountainInlineFormatter::split(c.input, c.head.size());
        ASSERT_TRUE(split) << c.name;
        EXPECT_EQ(*split, c.expected) << c.name;
        EXPECT_EQ(FountainInlineFormatter::plainText(split->head) + FountainInlineFormatter::plainText(split->tail),
                  FountainInlineFormatter::plainText(c.input)) << c.name;
    }
    // Nothing to cut at either end.
    EXPECT_FALSE(FountainInlineFormatter::split(t(u"**ab**"), 0));
    EXPECT_FALSE(FountainInlineFormatter::split(t(u"**ab**"), 2));
    // The "*" unpaired in the whole would pair with the "**" written again to close the bold.
    EXPECT_FALSE(FountainInlineFormatter::split(t(u"**a *b c**"), 3));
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
    // A text holds a note exactly where removing its notes changes it.
    for (const QString &text : {t(u"[[a]]"), t(u"[[]]"), t(u"[[unclosed"), t(u"a [[ b\n \nc]]"), t(u"a [[ b\n\n[[c]]"),
                                t(u"[[[x]]"), t(u"[ [a] ]"), t(u"plain"), QString()}) {
        EXPECT_EQ(FountainInlineFormatter::holdsNote(text), FountainInlineFormatter::removeNotes(text) != text)
            << qPrintable(text);
    }
}

TEST(FountainInlineFormatter, LongTextsKeepEveryCharacterThatIsNotAPairedMarker)
{
    const QString paired = t(u"a_b").repeated(100000);
    EXPECT_EQ(FountainInlineFormatter::plainText(paired), t(u"ab").repeated(100000));
    const QString unpaired = t(u"**").append(QString(200000, u'a')).append(t(u"_~~+"));
    EXPECT_EQ(FountainInlineFormatter::plainText(unpaired), QString(200000, u'a').append(t(u"_~~+")));
}

TEST(FountainInlineFormatter, ANoteOnLinesOfItsOwnLeavesNoBlankLineInWhatPrints)
{
    const PlainCase cases[] = {
        {"note between two lines", t(u"One\n[[a note\nover two lines]]\nTwo"), t(u"One\nTwo")},
        {"blanks around it", t(u"One\n  [[note]]\t\nTwo"), t(u"One\nTwo")},
        {"note on the last line", t(u"One\n[[note]]"), t(u"One")},
        {"note on the first line", t(u"[[note]]\nOne"), t(u"One")},
        {"words beside the note keep the line", t(u"One\nGo [[note]] now\nTwo"), t(u"One\nGo  now\nTwo")},
        {"note ending a line keeps it", t(u"One [[note\nspans]]\nTwo"), t(u"One \nTwo")},
        {"only a note", t(u"[[only a note]]"), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FountainInlineFormatter::plainText(c.input), c.expected) << c.name;
        QString printed;
        for (const InlineRun &run : FountainInlineFormatter::runs(c.input))
            printed += run.text;
        EXPECT_EQ(printed, c.expected) << c.name;
    }
    // Removing notes for an export changes nothing else.
    EXPECT_EQ(FountainInlineFormatter::removeNotes(t(u"One\n[[note]]\nTwo")), t(u"One\n\nTwo"));
}

TEST(FountainInlineFormatter, PlainLineJoinsATitlesLinesWithASpace)
{
    const struct { const char *name; const char *input; const char *expected; } cases[] = {
        {"one line", "**Night** Ferry", "Night Ferry"},
        {"two lines", "NIGHT\nFERRY", "NIGHT FERRY"},
        {"indented lines and blank ones", "  Night \n\n   Ferry\n", "Night Ferry"},
        {"a note on a line of its own", "Night\n[[working title]]\nFerry", "Night Ferry"},
        {"nothing but markup", "** **", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FountainInlineFormatter::plainLine(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.name;
}
