// Inline emphasis pairing and notes: what the words are once the markup is gone, and how the
// styled runs fall.
#include "core/fountain_inline_formatter.h"

#include "core/inline_literals.h"

#include "../support/inline_markup_cases.h"

#include <gtest/gtest.h>

#include <random>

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
    // Markers go only in pairs, so a row with a lone marker expects its input back unchanged. A
    // note goes together with its brackets but takes no blanks from beside it when words share the
    // line: "Go [[check this]] now" keeps both spaces. A note may run over a line that holds
    // blanks or words, but a truly empty line, two line breaks in a row, stops it and leaves the
    // brackets as text. In "*a [[b*]] c" the second star leaves with the note, so the first has no
    // partner and prints.
    const PlainCase cases[] = {
        {"mixed", t(u"He is **very** _sure_."), t(u"He is very sure.")},
        {"bold italic", t(u"***Stop!***"), t(u"Stop!")},
        {"strikethrough", t(u"~~old~~ new"), t(u"old new")},
        {"highlight", t(u"a +highlighted+ word"), t(u"a highlighted word")},
        {"lone star stays", t(u"5 * 3"), t(u"5 * 3")},
        {"lone underscore stays", t(u"snake_case"), t(u"snake_case")},
        {"underscores inside a word are characters", t(u"x_y_z"), t(u"x_y_z")},
        {"pair inside a pair", t(u"**bold _and_ more**"), t(u"bold and more")},
        {"title in underline and bold", t(u"_**BRICK & STEEL**_"), t(u"BRICK & STEEL")},
        {"three deep", t(u"+_**deep**_+ end"), t(u"deep end")},
        {"unpaired marker inside a pair stays", t(u"**5 * 3**"), t(u"5 * 3")},
        {"an unclosed triple is text", t(u"***word"), t(u"***word")},
        {"markers inside a word with no partner are text", t(u"a****b__c"), t(u"a****b__c")},
        {"a run of stars between blanks is text", t(u"a **** b"), t(u"a **** b")},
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
    // Starts with no look at all, so an empty list gives plain styles. with() hands back the
    // result instead of changing the object, so it has to be assigned on each turn.
    InlineStyles styles;
    for (const Style kind : kinds)
        styles = styles.with(kind);
    return styles;
}

using Runs = std::vector<InlineRun>;

/// A text and the runs it prints as.
struct RunsCase
{
    const char *name;
    QString input;
    Runs expected;
};

/// Each text prints as its runs, and its plain text is their words.
void expectRuns(std::initializer_list<RunsCase> cases)
{
    // The expected runs serve twice: compared as they are, then joined into the words plainText()
    // must return. That keeps the two functions in agreement without a second expected text in
    // each row. An empty list of runs therefore also demands an empty plain text.
    for (const RunsCase &c : cases) {
        EXPECT_EQ(FountainInlineFormatter::runs(c.input), c.expected) << c.name;
        QString words;
        for (const InlineRun &run : c.expected)
            words += run.text;
        EXPECT_EQ(FountainInlineFormatter::plainText(c.input), words) << c.name;
    }
}

TEST(FountainInlineFormatter, RunsCarryTheLooksOfEveryPairAroundThem)
{
    const InlineStyles plain;
    // An empty text yields no runs, not one run with an empty text.
    EXPECT_EQ(FountainInlineFormatter::runs(QString()), Runs{});
    EXPECT_EQ(FountainInlineFormatter::runs(t(u"plain")), (Runs{{plain, t(u"plain")}}));
    // A new run starts wherever the looks change, so the single blanks between pairs are plain
    // runs of their own. The note before "+now+" leaves no run behind, just the blank that stood
    // in front of it.
    EXPECT_EQ(FountainInlineFormatter::runs(t(u"He is **very** _sure_ [[x]]+now+.")),
              (Runs{{plain, t(u"He is ")},
                    {looks({Style::Bold}), t(u"very")},
                    {plain, t(u" ")},
                    {looks({Style::Underline}), t(u"sure")},
                    {plain, t(u" ")},
                    {looks({Style::Highlight}), t(u"now")},
                    {plain, t(u".")}}));
    // Three stars on both sides count as one bold italic pair and leave no star over in the text.
    EXPECT_EQ(FountainInlineFormatter::runs(t(u"***a*** *b* ~~c~~")),
              (Runs{{looks({Style::BoldItalic}), t(u"a")},
                    {plain, t(u" ")},
                    {looks({Style::Italic}), t(u"b")},
                    {plain, t(u" ")},
                    {looks({Style::Strikethrough}), t(u"c")}}));
}

TEST(FountainInlineFormatter, NestedPairsPrintAsTheirLooksNeverAsText)
{
    // Looks add up from the outside in, and text is cut where the set changes: "**bold _and_
    // more**" gives "bold " in bold, "and" in bold and underline, then " more" in bold again.
    // Where one pair directly wraps another, as in "_**BRICK & STEEL**_", there is no text between
    // the markers, so a single run comes out and no empty ones beside it.
    expectRuns({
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
    });
}

// A marker is emphasis only where it can open or close a pair; elsewhere it is the writer's
// character. The same lines are held against the editor and the printed pages.
TEST(FountainInlineFormatter, AMarkerPairsOnlyWhereItCanOpenOrClose)
{
    // Both shared tables go through the same two checks as expectRuns(), with printedText()
    // joining the words of the expected runs. The loop over a braced list needs both functions to
    // return the same type.
    for (const auto &cases : {inline_cases::inlineMarkupCases(), inline_cases::notesOverLinesCases()}) {
        for (const inline_cases::InlineMarkupCase &c : cases) {
            EXPECT_EQ(FountainInlineFormatter::runs(c.typed), c.runs) << c.name;
            EXPECT_EQ(FountainInlineFormatter::plainText(c.typed), inline_cases::printedText(c.runs)) << c.name;
        }
    }
    const InlineStyles plain;
    // In "*a _b* c_" the second star pairs with the first, which turns the underscore between them
    // into text; the last underscore then has no opener left and prints too. In "***a** b*" the
    // opening run is shared: two of its stars pair with "**", the remaining one with the final
    // star, so "a" is bold italic and " b" italic. The closing stars after "[[louder?]]" still
    // close, since the note stands before them and not the blank that prints there. A pair around
    // nothing but a note gives no run at all.
    expectRuns({
        // A closer pairs with the nearest opener; what stood between them is text.
        {"the nearer opener wins", t(u"*a _b* c_"), {{looks({Style::Italic}), t(u"a _b")}, {plain, t(u" c_")}}},
        {"a closer after a blank is no closer", t(u"*a * b*"), {{looks({Style::Italic}), t(u"a * b")}}},
        {"stars between letters are characters", t(u"un*frigging*believable"), {{plain, t(u"un*frigging*believable")}}},
        {"stars close at a word's edge beside punctuation", t(u"*really*?! and **so**."),
         {{looks({Style::Italic}), t(u"really")}, {plain, t(u"?! and ")}, {looks({Style::Bold}), t(u"so")}, {plain, t(u".")}}},
        {"bold and italic from one run", t(u"***a** b*"), {{looks({Style::Bold, Style::Italic}), t(u"a")}, {looks({Style::Italic}), t(u" b")}}},
        {"a quoted underline", t(u"\"_Casablanca_\""),
         {{plain, t(u"\"")}, {looks({Style::Underline}), t(u"Casablanca")}, {plain, t(u"\"")}}},
        {"a single tilde pair is text", t(u"~5~ and ~~~x~~~"), {{plain, t(u"~5~ and ~~~x~~~")}}},
        // An apostrophe or a dash joins words of prose, where an underline may end or start.
        {"an underlined name with its possessive", t(u"_Steel_'s face"),
         {{looks({Style::Underline}), t(u"Steel")}, {plain, t(u"'s face")}}},
        {"an underline after an elision", t(u"l'_amour_ fou"),
         {{plain, t(u"l'")}, {looks({Style::Underline}), t(u"amour")}, {plain, t(u" fou")}}},
        {"an underline between dashes", t(u"He stops--_no_--turns."),
         {{plain, t(u"He stops--")}, {looks({Style::Underline}), t(u"no")}, {plain, t(u"--turns.")}}},
        {"pairs never run over lines", t(u"_one\ntwo_"), {{plain, t(u"_one\ntwo_")}}},
        // A note taken out of a line still stands between the markers around it.
        {"a note at the end of a bold run", t(u"**Stop it [[louder?]]** she says."),
         {{looks({Style::Bold}), t(u"Stop it ")}, {plain, t(u" she says.")}}},
        {"a bold note prints nothing", t(u"**[[draft]]**"), {}},
        {"a marker inside a note pairs with nothing outside it", t(u"a *b [[c*]] d"), {{plain, t(u"a *b  d")}}},
    });
}

TEST(FountainInlineFormatter, ABackslashPrintsTheMarkerAfterItAsItIs)
{
    const InlineStyles plain;
    // Each backslash is doubled in these literals, so "\\*" is the two characters backslash and
    // star. Backslashes count only right before a marker, and there they are read two by two: two
    // print as one and leave the marker working, three print one and make the marker text.
    // Elsewhere each one prints, even two in a row as in the path row. A star with a combining
    // mark is no marker, so the backslash before it prints as well.
    expectRuns({
        {"escaped stars", t(u"I said \\*no\\*."), {{plain, t(u"I said *no*.")}}},
        {"escaped underscores", t(u"Two \\_lines\\_"), {{plain, t(u"Two _lines_")}}},
        {"as the long script writes them", t(u"What the f\\*ck! Escape\\_escape\\*escape."),
         {{plain, t(u"What the f*ck! Escape_escape*escape.")}}},
        {"escaped double stars", t(u"\\*\\*not bold\\*\\*"), {{plain, t(u"**not bold**")}}},
        {"escaped tilde and plus", t(u"\\~~a~~ 1\\+1 +b+"),
         {{plain, t(u"~~a~~ 1+1 ")}, {looks({Style::Highlight}), t(u"b")}}},
        {"escaped bracket opens no note", t(u"[\\[not a note]]"), {{plain, t(u"[[not a note]]")}}},
        {"an escaped star never closes a pair", t(u"*a\\*b* c"), {{looks({Style::Italic}), t(u"a*b")}, {plain, t(u" c")}}},
        {"an escape inside a pair", t(u"**2\\*3**"), {{looks({Style::Bold}), t(u"2*3")}}},
        {"two backslashes print one and leave the marker", t(u"\\\\*word*"),
         {{plain, t(u"\\")}, {looks({Style::Italic}), t(u"word")}}},
        {"three print one and escape the marker", t(u"\\\\\\*word*"), {{plain, t(u"\\*word*")}}},
        // Negatives: a backslash before anything else is a character.
        {"a path", t(u"C:\\new\\\\server"), {{plain, t(u"C:\\new\\\\server")}}},
        {"a backslash at the end", t(u"back\\"), {{plain, t(u"back\\")}}},
        {"a backslash before a space", t(u"*a\\ b*"), {{looks({Style::Italic}), t(u"a\\ b")}}},
        {"a backslash before a combining mark", t(u"\\*\u0301a*"), {{plain, t(u"\\*\u0301a*")}}},
    });
}

TEST(FountainInlineFormatter, AnUnderscoreInsideAWordIsACharacter)
{
    const InlineStyles plain;
    const InlineStyles underlined = looks({Style::Underline});
    // An underscore with a letter or digit on both sides neither opens nor closes, in whatever
    // script, and a combining mark counts with the letter it sits on. So in "a _b_c d_ e" the
    // underscore in "b_c" is passed over and the one after "d" closes the pair. Brackets and stars
    // are not part of a word, so an underscore beside them still pairs.
    expectRuns({
        {"a file name", t(u"snake_case_name.txt"), {{plain, t(u"snake_case_name.txt")}}},
        {"an address", t(u"http://en.wikipedia.org/wiki/Canticle_of_the_Sun"),
         {{plain, t(u"http://en.wikipedia.org/wiki/Canticle_of_the_Sun")}}},
        {"between digits", t(u"R2_D2 and 10_000"), {{plain, t(u"R2_D2 and 10_000")}}},
        {"between letters of other scripts", t(u"\u540D_\u524D \u00E9_\u00E8"), {{plain, t(u"\u540D_\u524D \u00E9_\u00E8")}}},
        {"after a combining mark", t(u"e\u0301_x"), {{plain, t(u"e\u0301_x")}}},
        // Negatives: markers at a word's edge still pair.
        {"a word", t(u"_word_"), {{underlined, t(u"word")}}},
        {"two words", t(u"a _two words_ b"), {{plain, t(u"a ")}, {underlined, t(u"two words")}, {plain, t(u" b")}}},
        {"inside bold", t(u"**_bold underline_**"), {{looks({Style::Bold, Style::Underline}), t(u"bold underline")}}},
        {"around a word that holds one", t(u"_snake_case_"), {{underlined, t(u"snake_case")}}},
        {"the closer skips the one inside a word", t(u"a _b_c d_ e"),
         {{plain, t(u"a ")}, {underlined, t(u"b_c d")}, {plain, t(u" e")}}},
        {"after punctuation", t(u"(_aside_)"), {{plain, t(u"(")}, {underlined, t(u"aside")}, {plain, t(u")")}}},
        {"a lone one at a word's start", t(u"_start here"), {{plain, t(u"_start here")}}},
        {"a lone one at a word's end", t(u"end_ here"), {{plain, t(u"end_ here")}}},
    });
}

TEST(FountainInlineFormatter, EscapedTextPrintsAsItStood)
{
    const struct
    {
        const char *name;
        QString text;
        QString escaped;
    } cases[] = {
        {"markup characters", t(u"2*3*4 = 24, a+b"), t(u"2\\*3\\*4 = 24, a\\+b")},
        {"no note", t(u"[[not a note]]"), t(u"[\\[not a note]]")},
        {"no boneyard", t(u"/* this */"), t(u"/\\* this \\*/")},
        {"underscores inside words stay", t(u"220px-Ernest_Rutherford_cropped.jpg"), t(u"220px-Ernest_Rutherford_cropped.jpg")},
        {"underscores at a word's edge", t(u"_a_ b_"), t(u"\\_a\\_ b\\_")},
        {"tildes only side by side", t(u"~5 ~~x"), t(u"~5 \\~\\~x")},
        {"backslashes before a marker character", t(u"a\\*b \\\\ c\\"), t(u"a\\\\\\*b \\\\ c\\")},
        {"plain text", t(u"Nothing to do."), t(u"Nothing to do.")},
    };
    for (const auto &c : cases) {
        // The two checks belong together: the first fixes the exact spelling, the second shows
        // that reading it gives the text back. The first alone would accept an expected spelling
        // that does not print as the original.
        EXPECT_EQ(InlineLiterals::escaped(c.text), c.escaped) << c.name;
        EXPECT_EQ(FountainInlineFormatter::plainText(c.escaped), c.text) << c.name;
    }

    // Whatever the characters, the escaped text prints them all, with no look and no note.
    std::mt19937 random(20261213);
    // Few characters, nearly all of them special, make short texts full of neighbouring markers,
    // brackets, backslashes and line breaks. The generator has a fixed seed, so a failing text
    // turns up again on the next run.
    const QString alphabet = t(u"ab1 *_~+[]\\\n\u00E9");
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Lengths run from 0 to 11, so the empty text is among them.
        const int length = int(random() % 12);
        for (int i = 0; i < length; ++i)
            text += alphabet[qsizetype(random() % alphabet.size())];
        const QString escaped = InlineLiterals::escaped(text);
        // ASSERT ends the test at the first mismatch instead of reporting thousands, and the
        // message shows the escaped text, from which the case can be rebuilt.
        ASSERT_EQ(FountainInlineFormatter::plainText(escaped), text) << qPrintable(escaped);
        // Comparing words says nothing about looks, so each run is checked for being plain as
        // well.
        for (const InlineRun &run : FountainInlineFormatter::runs(escaped))
            ASSERT_TRUE(run.styles.isPlain()) << qPrintable(escaped);
    }
}

TEST(FountainInlineFormatter, SplitPiecesPrintTheirPartWithTheLooksItHadInTheWhole)
{
    const struct
    {
        const char *name;
        QString input;
        QString head;   // where the cut falls: the head's printed text
        // Both pieces are markup, not printed text: each has to stand alone, so a pair open at the
        // cut is closed in the head and opened anew in the tail.
        InlineSplit expected;
    } cases[] = {
        {"plain", t(u"one two"), t(u"one "), {t(u"one "), t(u"two")}},
        // Markers lean on words, so those written again at a cut stay inside its blanks.
        {"inside a bold pair", t(u"a **bold words** b"), t(u"a bold "), {t(u"a **bold** "), t(u"**words** b")}},
        {"inside nested pairs", t(u"_**BRICK & STEEL**_"), t(u"BRICK "), {t(u"_**BRICK**_ "), t(u"_**& STEEL**_")}},
        {"blanks at the start of the tail", t(u"**one  two**"), t(u"one "), {t(u"**one** "), t(u" **two**")}},
        {"between two pairs", t(u"*one* _two_"), t(u"one"), {t(u"*one*"), t(u" _two_")}},
        {"right before a pair", t(u"one *two*"), t(u"one "), {t(u"one "), t(u"*two*")}},
        {"a note across the cut is left out", t(u"Go [[a note\nthat runs on]] now or never"), t(u"Go  now "),
         {t(u"Go  now "), t(u"or never")}},
        {"inside a pair on a later line", t(u"A line.\n~~struck through~~ text"), t(u"A line.\nstruck "),
         {t(u"A line.\n~~struck~~ "), t(u"~~through~~ text")}},
        // A marker left open at a line's end stays text in both pieces: no pair is made at the cut.
        {"at the line after a star left open", t(u"She *walks\nslowly* home."), t(u"She *walks\n"),
         {t(u"She *walks\n"), t(u"slowly* home.")}},
        {"inside the line after a star left open", t(u"She *walks\nslowly* home."), t(u"She *walks\nslowly* "),
         {t(u"She *walks\nslowly* "), t(u"home.")}},
        {"an escaped marker keeps its escape", t(u"*one*\\*two"), t(u"one"), {t(u"*one*"), t(u"\\*two")}},
        {"an escaped marker inside a pair", t(u"**a \\*b**"), t(u"a "), {t(u"**a** "), t(u"**\\*b**")}},
    };
    for (const auto &c : cases) {
        // The position counts printed characters, not those of the input. For "a **bold words** b"
        // the head "a bold " gives 7, although the cut lies nine characters into the markup. Only
        // the length of this field is used, which spares counting by hand, so a mistyped letter in
        // it would go unnoticed while a missing one moves the cut.
        const auto split = FountainInlineFormatter::split(c.input, c.head.size());
        // The result is an optional and is dereferenced next, so a refused split has to end the
        // test here.
        ASSERT_TRUE(split) << c.name;
        EXPECT_EQ(*split, c.expected) << c.name << ": " << qPrintable(split->head) << " | " << qPrintable(split->tail);
        // Printed one after the other, the pieces must give what the whole prints, with nothing
        // lost or doubled at the cut. This compares with the input itself and so also guards
        // against a mistake in the expected pieces.
        EXPECT_EQ(FountainInlineFormatter::plainText(split->head) + FountainInlineFormatter::plainText(split->tail),
                  FountainInlineFormatter::plainText(c.input)) << c.name;
    }
    // Nothing to cut at either end.
    EXPECT_FALSE(FountainInlineFormatter::split(t(u"**ab**"), 0));
    // "**ab**" prints two characters, so 2 is the end of the text and not the place after the
    // opening stars. A cut at either end would leave one piece empty, and no split is returned.
    EXPECT_FALSE(FountainInlineFormatter::split(t(u"**ab**"), 2));
    // The "*" unpaired in the whole would pair with the "**" written again to close the bold.
    EXPECT_FALSE(FountainInlineFormatter::split(t(u"**a *b c**"), 3));
}

// A speech's line the writer opens with "~" is sung: it prints as a lyric does, in italics
// without its mark, with the looks of the pairs inside it besides. Elsewhere the mark is text.
TEST(FountainInlineFormatter, ASungLineOfASpeechPrintsAsALyric)
{
    const InlineStyles plain;
    const InlineStyles italic = looks({Style::Italic});
    // The mark and the blanks after it are not printed, and the line break after a sung line stays
    // plain, so two sung lines give three runs. Looks inside the line are added to italic; "*la*"
    // adds nothing new and joins the blank before it in one run " la". A note on a line of its own
    // takes its line break along, leaving one break between the sung lines. A mark alone
    // disappears too, but its line stays, now empty.
    const struct
    {
        const char *name;
        QString input;
        Runs expected;
    } cases[] = {
        {"a sung line alone", t(u"~Happy birthday to you"), {{italic, t(u"Happy birthday to you")}}},
        {"blanks after the mark", t(u"~ \tHappy birthday"), {{italic, t(u"Happy birthday")}}},
        {"between spoken lines", t(u"Well.\n~La la la\nThere."),
         {{plain, t(u"Well.\n")}, {italic, t(u"La la la")}, {plain, t(u"\nThere.")}}},
        {"two sung lines", t(u"~One\n~Two"), {{italic, t(u"One")}, {plain, t(u"\n")}, {italic, t(u"Two")}}},
        {"pairs inside a sung line", t(u"~La **LA** _la_ *la*"),
         {{italic, t(u"La ")}, {looks({Style::Bold, Style::Italic}), t(u"LA")}, {italic, t(u" ")},
          {looks({Style::Italic, Style::Underline}), t(u"la")}, {italic, t(u" la")}}},
        {"a note on a sung line", t(u"~La [[key?]] la"), {{italic, t(u"La  la")}}},
        {"a note's line between sung lines", t(u"~One\n[[key?]]\n~Two"), {{italic, t(u"One")}, {plain, t(u"\n")}, {italic, t(u"Two")}}},
        {"a mark alone", t(u"Well.\n~\nThere."), {{plain, t(u"Well.\n\nThere.")}}},
        // Not sung: a struck-through pair, a mark inside the line, an escaped mark.
        {"a struck-through pair", t(u"~~old~~ new"), {{looks({Style::Strikethrough}), t(u"old")}, {plain, t(u" new")}}},
        {"a mark inside the line", t(u"About ~10 of them"), {{plain, t(u"About ~10 of them")}}},
        {"an escaped mark", t(u"\\~La la"), {{plain, t(u"~La la")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same LineMarks value has to go to runs() and plainText(). Without it the mark at the
        // line's start counts as text and would appear in the words.
        EXPECT_EQ(FountainInlineFormatter::runs(c.input, LineMarks::sung), c.expected);
        QString words;
        for (const InlineRun &run : c.expected)
            words += run.text;
        EXPECT_EQ(FountainInlineFormatter::plainText(c.input, LineMarks::sung), words);
    }
    // Read as written, the mark is a character like any other.
    EXPECT_EQ(FountainInlineFormatter::runs(t(u"~La la")), (Runs{{plain, t(u"~La la")}}));

    // A cut at a sung line's start keeps its mark in the tail; one inside it has no faithful pair
    // of texts, the tail's words being no sung line of their own.
    const auto split = FountainInlineFormatter::split(t(u"Well.\n~La *la* la"), 6, LineMarks::sung);
    ASSERT_TRUE(split);
    // "Well." and its line break make 6 printed characters, so the cut falls right before the sung
    // line and the tail can open with the mark.
    EXPECT_EQ(*split, (InlineSplit{t(u"Well.\n"), t(u"~La *la* la")}));
    // The text prints as "Well.", a break and "La la la"; 9 is three characters into the sung
    // line, after "La ".
    EXPECT_FALSE(FountainInlineFormatter::split(t(u"Well.\n~La *la* la"), 9, LineMarks::sung));

    // An action's line is sung with words after its mark; a mark alone there is text.
    const struct
    {
        const char *name;
        QString input;
        Runs expected;
    } inAction[] = {
        {"song lines under who sings", t(u"(all sing:)\n~Join hands\n~and hearts"),
         {{plain, t(u"(all sing:)\n")}, {italic, t(u"Join hands")}, {plain, t(u"\n")}, {italic, t(u"and hearts")}}},
        {"a mark alone under a quote", t(u"\"A quote.\"\n~"), {{plain, t(u"\"A quote.\"\n~")}}},
        {"a mark and blanks", t(u"A quote.\n~ \t\nMore."), {{plain, t(u"A quote.\n~ \t\nMore.")}}},
        {"a mark alone before a Windows line end", t(u"A quote.\r\n~\r\nMore."), {{plain, t(u"A quote.\r\n~\r\nMore.")}}},
    };
    for (const auto &c : inAction) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FountainInlineFormatter::runs(c.input, LineMarks::sungWithWords), c.expected);
    }
}

TEST(FountainInlineFormatter, NotesAreListedTrimmedAndRemovedAlone)
{
    // An empty note is listed as an empty string and not skipped, so the list has one entry for
    // each note in the text.
    EXPECT_EQ(FountainInlineFormatter::notes(t(u"[[ a ]] and [[]]")), (QStringList{t(u"a"), QString()}));
    // Trimming takes spaces and tabs but no line breaks. The leading tab goes, while the break at
    // the end stays and with it the space before it, which is no longer at the edge.
    EXPECT_EQ(FountainInlineFormatter::notes(t(u"[[\tline one\nline two \n]]")),
              QStringList{t(u"line one\nline two \n")});
    EXPECT_TRUE(FountainInlineFormatter::notes(t(u"no notes *here*")).isEmpty());
    // The backslash makes the first bracket a character, and the single one left cannot open a
    // note. In the next check two brackets follow the escaped one, so a note does open.
    EXPECT_TRUE(FountainInlineFormatter::notes(t(u"He types \\[[not a note]] here.")).isEmpty());
    EXPECT_EQ(FountainInlineFormatter::notes(t(u"\\[[[a note]] after a bracket")), QStringList{t(u"a note")});
    // Unlike plainText(), this leaves the emphasis markers in place, since its result is still
    // markup. The blanks on both sides of the note remain.
    EXPECT_EQ(FountainInlineFormatter::removeNotes(t(u"Go [[check]] *now*")), t(u"Go  *now*"));
    EXPECT_EQ(FountainInlineFormatter::removeNotes(t(u"[[unclosed")), t(u"[[unclosed"));
    // Only the "[[" nearest the "]]" opens the note; an earlier unmatched one stays text.
    EXPECT_EQ(FountainInlineFormatter::notes(t(u"x [[ stray\n\ny [[real]] z")), QStringList{t(u"real")});
    EXPECT_EQ(FountainInlineFormatter::removeNotes(t(u"[[[note]] ok")), t(u" ok"));
    // A text holds a note exactly where removing its notes changes it.
    for (const QString &text : {t(u"[[a]]"), t(u"[[]]"), t(u"[[unclosed"), t(u"a [[ b\n \nc]]"), t(u"a [[ b\n\n[[c]]"),
                                t(u"[[[x]]"), t(u"[ [a] ]"), t(u"plain"), QString()}) {
        // Comparing with removeNotes() instead of fixed answers ties the two functions together: a
        // change to what counts as a note has to reach both. An empty "[[]]" counts, because its
        // brackets are removed. The texts also set a line holding a blank, which a note may cross,
        // against an empty one, which it may not.
        EXPECT_EQ(FountainInlineFormatter::holdsNote(text), FountainInlineFormatter::removeNotes(text) != text)
            << qPrintable(text);
    }
}

TEST(FountainInlineFormatter, LongTextsKeepEveryCharacterThatIsNotAPairedMarker)
{
    // These texts are hundreds of thousands of characters long. No time is measured, but work that
    // grows with the square of the length would show as a test that hardly ends.
    const QString paired = t(u"a _b_ ").repeated(100000);
    EXPECT_EQ(FountainInlineFormatter::plainText(paired), t(u"a b ").repeated(100000));
    const QString escaped = t(u"a\\*b").repeated(100000);
    EXPECT_EQ(FountainInlineFormatter::plainText(escaped), t(u"a*b").repeated(100000));
    // The opening stars have no closer in 200000 letters, and the markers at the end have no
    // opener, so the whole text must come back as it is.
    const QString unpaired = t(u"**").append(QString(200000, u'a')).append(t(u"_~~+"));
    EXPECT_EQ(FountainInlineFormatter::plainText(unpaired), unpaired);
    // Closers that find no opener of their kind among many openers of another.
    const QString mixed = t(u"*a ").repeated(100000).append(t(u"b_ ").repeated(100000));
    // Each of the 100000 closers has 100000 star openers before it. Walking back over them every
    // time would take ten thousand million steps, so the search for a partner has to know early
    // that there is no underscore to find.
    EXPECT_EQ(FountainInlineFormatter::plainText(mixed), mixed);
}

TEST(FountainInlineFormatter, ANoteOnLinesOfItsOwnLeavesNoBlankLineInWhatPrints)
{
    // A line that holds nothing but notes and blanks goes away with one line break: the one after
    // it, or the one before it when it is the last line, so "One\n[[note]]" prints "One". Any word
    // on the line keeps it, including one before a note that runs on to the next line. No-break
    // spaces count as blanks between two notes but not after the last one, where they keep the
    // line and print.
    const PlainCase cases[] = {
        {"note between two lines", t(u"One\n[[a note\nover two lines]]\nTwo"), t(u"One\nTwo")},
        {"blanks around it", t(u"One\n  [[note]]\t\nTwo"), t(u"One\nTwo")},
        {"note on the last line", t(u"One\n[[note]]"), t(u"One")},
        {"note on the first line", t(u"[[note]]\nOne"), t(u"One")},
        {"words beside the note keep the line", t(u"One\nGo [[note]] now\nTwo"), t(u"One\nGo  now\nTwo")},
        {"note ending a line keeps it", t(u"One [[note\nspans]]\nTwo"), t(u"One \nTwo")},
        {"only a note", t(u"[[only a note]]"), QString()},
        // Notes side by side with only blanks between them fill their line as one note does.
        {"two notes on a line", t(u"One\n[[a]] [[b]]\nTwo"), t(u"One\nTwo")},
        {"notes parted by a tab", t(u"One\n [[a]]\t[[b]][[c]] \nTwo"), t(u"One\nTwo")},
        {"two notes on the last line", t(u"One\n[[a]] [[b]]"), t(u"One")},
        {"notes parted by no-break spaces", t(u"One\n[[a]]\u00A0[[b]]\u202F\u2007[[c]]\nTwo"), t(u"One\nTwo")},
        {"a no-break space after two notes keeps the line", t(u"One\n[[a]] [[b]]\u00A0\nTwo"), t(u"One\n \u00A0\nTwo")},
        {"a note over lines and one after it", t(u"One\n[[a\nb]] [[c]]\nTwo"), t(u"One\nTwo")},
        {"a word between two notes keeps the line", t(u"One\n[[a]] so [[b]]\nTwo"), t(u"One\n so \nTwo")},
        {"words after two notes keep the line", t(u"One\n[[a]] [[b]] now\nTwo"), t(u"One\n  now\nTwo")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FountainInlineFormatter::plainText(c.input), c.expected) << c.name;
        QString printed;
        // runs() has to drop the same lines as plainText(), so its texts are joined and held
        // against the same expected words.
        for (const InlineRun &run : FountainInlineFormatter::runs(c.input))
            printed += run.text;
        EXPECT_EQ(printed, c.expected) << c.name;
    }
    // Removing notes for an export changes nothing else.
    EXPECT_EQ(FountainInlineFormatter::removeNotes(t(u"One\n[[note]]\nTwo")), t(u"One\n\nTwo"));
}

TEST(FountainInlineFormatter, PlainLineJoinsATitlesLinesWithASpace)
{
    // Each line is trimmed, empty ones are left out, and the rest are joined with one space, so
    // the blank line and the indents in "  Night \n\n   Ferry\n" add nothing. Notes and paired
    // markers go as in plainText(), and a line filled by a note leaves no second space. The stars
    // in "** **" stand beside a blank, can neither open nor close, and therefore stay.
    const struct { const char *name; const char *input; const char *expected; } cases[] = {
        {"one line", "**Night** Ferry", "Night Ferry"},
        {"two lines", "NIGHT\nFERRY", "NIGHT FERRY"},
        {"indented lines and blank ones", "  Night \n\n   Ferry\n", "Night Ferry"},
        {"a note on a line of its own", "Night\n[[working title]]\nFerry", "Night Ferry"},
        {"markup around words", "**Night** _Ferry_", "Night Ferry"},
        {"stars around a blank are text", "** **", "** **"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FountainInlineFormatter::plainLine(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.name;
}
