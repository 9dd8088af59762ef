// Lines at the edge of a reading's shape, typed into a script key by key and taken out again the
// same way, as the editor reports the keys: after every key the edit-by-edit parse must read the
// script as a fresh parse of the whole text does, title page and body alike.
#include "core/fountain_parser.h"
#include "core/fountain_reparser.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex {
namespace {

std::vector<FountainElement> withoutIds(std::vector<FountainElement> elements)
{
    for (FountainElement &element : elements)
        element.id = QUuid();
    return elements;
}

/// A script with a title page, speakers who speak plainly ("REPORTER", "PRIYA"), headings in
/// capitals, and scenes an edit elsewhere leaves alone.
const QString kScript = u"Title: Night Ferry\nAuthor: Jo Smith\n\nINT. DECK - NIGHT\n\nREPORTER\nWhere were you?\n\n"
                        u"PRIYA\nNowhere.\n\nINT. CABIN - NIGHT\n\nRain on the glass.\n\nINT. BRIDGE - NIGHT\n\n"
                        u"The captain waits.\n\nInt. Affairs called twice.\n\n/* gone\nstill gone */ Int. affairs called twice.\n\n/* gone */ Est. Cost: forty a head.\n\nINT. HOLD - NIGHT\n\nCLANG --\nThe door slams.\n\nINT. DOCK - DAY\n\n"
                        u"Gulls.\n"_qs;

struct Case
{
    const char *what;
    const char16_t *before;   ///< typed where this first stands, after its opening line break if any
    QString typed;
};

/// The whole parse of `text` as the reparser gives it, ids aside.
void expectWholeReading(FountainReparser &told, FountainReparser &body, const QString &text,
                        const FountainReparser::Edit &edit, const char *step)
{
    const ParsedFountain &mine = told.parse(text, edit);
    const ParsedFountain whole = FountainParser::parse(text);
    EXPECT_EQ(mine.titlePage, whole.titlePage) << step;
    EXPECT_EQ(withoutIds(mine.elements), withoutIds(whole.elements)) << step;
    EXPECT_EQ(withoutIds(body.parse(text, edit).elements), withoutIds(FountainParser::parseBody(text).elements))
        << "body, " << step;
}

TEST(NeighbourLinesReparse, TypedAndTakenOutKeyByKeyReadAsTheWholeText)
{
    const Case cases[] = {
        // Under the title page's entries, without the blank line.
        {"a transition under the author", u"\n\nINT. DECK", u"FADE IN:\n"_qs},
        {"a transition in lower case under the author", u"\n\nINT. DECK", u"Fade in:\n"_qs},
        {"a page break under the author", u"\n\nINT. DECK", u"===\n"_qs},
        {"a section under the author", u"\n\nINT. DECK", u"# ACT ONE\n"_qs},
        {"a synopsis under the author", u"\n\nINT. DECK", u"= A ferry crosses at night.\n"_qs},
        {"a line of the author's value", u"\n\nINT. DECK", u"and Ana Lind\n"_qs},
        {"notes side by side over the title page", u"Title: Night Ferry", u"[[draft]] [[two]]\n\n"_qs},
        {"a boneyard and a note over the title page", u"Title: Night Ferry", u"/* old */ [[draft]]\n\n"_qs},
        {"a key left plural in brackets", u"\n\nINT. DECK", u"Author(s): Ana Lind\n"_qs},
        {"a speaker set off by colons under the author", u"\n\nINT. DECK", u"\nREPORTER: (V.O.):\nThe storm made landfall.\n"_qs},
        {"a sung line under a speaker", u"\n\nINT. CABIN", u"\nREPORTER\n~La la la\n"_qs},
        // A speaker set off by dashes or a colon, where the script's speakers decide.
        {"a doubled dash after a speaker", u"Rain on the glass.", u"PRIYA --\nOver here.\n\n"_qs},
        {"a dash glued to a speaker", u"Rain on the glass.", u"PRIYA-\nOver here.\n\n"_qs},
        {"a dash glued to a sound", u"Rain on the glass.", u"BANG-\nThe lights go out.\n\n"_qs},
        {"a fullwidth colon after a speaker", u"Rain on the glass.", u"REPORTER\uFF1A\nThe storm made landfall.\n\n"_qs},
        {"a colon spaced off a speaker", u"Rain on the glass.", u"REPORTER :\nWell?\n\n"_qs},
        {"a no-break space after a speaker's colon", u"Rain on the glass.", u"REPORTER:\u00A0\nThe storm made landfall.\n\n"_qs},
        {"a doubled dash with line ends of CR LF", u"Rain on the glass.", u"PRIYA --\r\nOver here.\r\n\r\n"_qs},
        // A name typed elsewhere that decides the line in the hold.
        {"the sound speaking plainly elsewhere", u"Rain on the glass.", u"CLANG\nWho's there?\n\n"_qs},
        {"the sound forced as a speaker elsewhere", u"Rain on the glass.", u"@Clang\nWho's there?\n\n"_qs},
        {"the sound set off by a glued dash elsewhere", u"Rain on the glass.", u"CLANG-\nWho's there?\n\n"_qs},
        // A heading word before a sentence, and a heading in mixed case elsewhere that makes the
        // one on the bridge a heading.
        {"a sentence a name opens after a heading word", u"Rain on the glass.", u"Ext. Maguire barks an order!\n\n"_qs},
        {"a heading in lower case after its word", u"Rain on the glass.", u"Int. affairs called twice.\n\n"_qs},
        {"a heading in mixed case elsewhere", u"Rain on the glass.", u"Int. galley - night\n\n"_qs},
        // A direction opened with a bracket typed twice, something after its close.
        {"a doubled bracket with a full stop after", u"Rain on the glass.", u"PRIYA\n((whispering).\nHere.\n\n"_qs},
        {"a doubled bracket with words after", u"Rain on the glass.", u"PRIYA\n((whispering) Here.\nNow.\n\n"_qs},
        // Next to the writer's hidden lines and at the end of the text.
        {"a speaker under a boneyard", u"Rain on the glass.", u"/* cut */\nPRIYA --\nOver here.\n\n"_qs},
        {"a speaker under a note", u"Rain on the glass.", u"[[check]]\nPRIYA-\nOver here.\n\n"_qs},
        {"a plain speaker under a note", u"Rain on the glass.", u"[[check]]\nJOHN\nHello.\n\n"_qs},
        {"a caseless speaker under a note", u"Rain on the glass.", u"[[check]]\n王伟（声）\n你好。\n\n"_qs},
        {"a caseless speaker under a boneyard", u"Rain on the glass.", u"/* cut */\n王伟\n你好。\n\n"_qs},
        {"a note over a speaker", u"PRIYA\nNowhere.", u"[[check]]\n"_qs},
        {"a boneyard over a speaker", u"PRIYA\nNowhere.", u"/* cut */\n"_qs},
        {"a boneyard of two lines over a speaker", u"PRIYA\nNowhere.", u"/* cut\nthis */\n"_qs},
        {"a speaker under a boneyard of two lines", u"Rain on the glass.", u"/* cut\nthis */\nPRIYA --\nOver here.\n\n"_qs},
        {"a speaker under a note of two lines", u"Rain on the glass.", u"[[check\nthis]]\nPRIYA\nOver here.\n\n"_qs},
        {"a caseless speaker under a note of two lines", u"Rain on the glass.", u"[[check\nthis]]\n王伟（声）\n你好。\n\n"_qs},
        {"a caseless speaker under a boneyard of two lines", u"Rain on the glass.", u"/* cut\nthis */\n王伟\n你好。\n\n"_qs},
        {"a speaker under a note held together by a line of spaces", u"Rain on the glass.", u"[[check\n  \nthis]]\nPRIYA\nOver here.\n\n"_qs},
        {"a note of two lines over a speaker", u"PRIYA\nNowhere.", u"[[check\nthis]]\n"_qs},
        {"a speaker under a note of two lines after a page break", u"Rain on the glass.", u"===\n[[check\nthis]]\nPRIYA -\nOver here.\n\n"_qs},
        // The colon or dash that sets a speaker off before the extension or the caret.
        {"a colon before an extension", u"Rain on the glass.", u"REPORTER: (V.O.)\nThe storm made landfall.\n\n"_qs},
        {"a colon before a caret", u"PRIYA\nNowhere.", u"REPORTER: ^\nThe storm made landfall.\n\n"_qs},
        {"a colon before and after an extension", u"Rain on the glass.", u"REPORTER: (V.O.):\nThe storm made landfall.\n\n"_qs},
        {"a colon before and after an extension over the end of the text", nullptr, u"\nREPORTER: (V.O.):\nThe storm made landfall."_qs},
        {"a dash before an extension", u"Rain on the glass.", u"PRIYA - (V.O.)\nOver here.\n\n"_qs},
        {"a note between a speaker set off by a colon and its question", u"Rain on the glass.", u"REPORTER:\n[[check]]\nAre you there?\n\n"_qs},
        {"a note beside a speaker set off by a dash", u"Rain on the glass.", u"PRIYA - [[check]]\nOver here.\n\n"_qs},
        {"a sound with an extension after a colon", u"Rain on the glass.", u"CLANG: (O.S.)\nThe gate swings shut.\n\n"_qs},
        // A caret speech with the writer's hidden lines between it and the speech it pairs with.
        {"a caret speech under a note after a speech", u"\n\nINT. CABIN", u"\n[[cut?]]\n\nREPORTER ^\nNo.\n"_qs},
        {"a caret speech right under a note", u"\n\nINT. CABIN", u"\n[[cut?]]\nREPORTER ^\nNo.\n"_qs},
        {"a caret speech under notes side by side", u"\n\nINT. CABIN", u"\n[[cut?]] [[keep?]]\n\nREPORTER ^\nNo.\n"_qs},
        {"a speaker right under notes side by side", u"Rain on the glass.", u"[[check]] [[this]]\nJOHN\nHello.\n\n"_qs},
        {"notes side by side over a speaker", u"PRIYA\nNowhere.", u"[[check]]\t[[this]]\n"_qs},
        {"notes parted by a no-break space over a speaker", u"PRIYA\nNowhere.", u"[[check]]\u00A0[[this]]\n"_qs},
        {"a speaker right under notes parted by a no-break space", u"Rain on the glass.", u"[[check]]\u00A0[[this]]\nJOHN\nHello.\n\n"_qs},
        {"a speaker right under a boneyard and a note", u"Rain on the glass.", u"/* cut */ [[why?]]\nJOHN\nHello.\n\n"_qs},
        {"a caret speech under a boneyard that hides a scene", u"\n\nINT. CABIN", u"\n/* old\n\nINT. GONE - DAY\n\nstill old */\n\nREPORTER ^\nNo.\n"_qs},
        {"a caret speech under a page break and a note", u"\n\nINT. CABIN", u"\n===\n[[cut?]]\nREPORTER ^\nNo.\n"_qs},
        {"a speaker right under a note and a boneyard", u"Rain on the glass.", u"[[why?]] /* cut */\nJOHN\nHello.\n\n"_qs},
        {"a caret speech under boneyards side by side", u"\n\nINT. CABIN", u"\n/* a */ /* b */\nREPORTER ^\nNo.\n"_qs},
        {"a caret after a tab", u"\n\nINT. CABIN", u"\nREPORTER\t^\nNo.\n"_qs},
        {"a caret after a speaker's second colon under a note", u"\n\nINT. CABIN", u"\n[[cut?]]\nREPORTER: (V.O.): ^\nNo.\n"_qs},
        {"a caret speech under a boneyard of two lines", u"\n\nINT. CABIN", u"\n/* cut\nthis */\n\nREPORTER ^\nNo.\n"_qs},
        {"a speaker over the end of the text", nullptr, u"\nPRIYA --\nOver here."_qs},
    };
    // Each line in the script as written, and in one whose lines all end in CR LF.
    for (const bool crlf : {false, true}) {
        const auto ends = [crlf](QString text) { return crlf ? text.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\n', u"\r\n"_qs) : text; };
        const QString script = ends(kScript);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (crlf ? ", CR LF" : ""));
            const QString before = c.before ? ends(QString::fromUtf16(c.before)) : QString();
            const qsizetype at = c.before ? script.indexOf(before) + (before.startsWith(u'\r') ? 2 : before.startsWith(u'\n') ? 1 : 0)
                                          : script.size();
            ASSERT_GE(at, 0);
            const QString typed = ends(c.typed);
            FountainReparser told;
            FountainReparser body(FountainReparser::Reading::body);
            (void)told.parse(script);
            (void)body.parse(script);
            QString text = script;
            for (qsizetype i = 0; i < typed.size(); ++i) {
                text.insert(at + i, typed[i]);
                expectWholeReading(told, body, text, {at + i, 0, 1}, "typing");
            }
            for (qsizetype i = typed.size(); i-- > 0;) {
                text.remove(at + i, 1);
                expectWholeReading(told, body, text, {at + i, 1, 0}, "taking out");
            }
            ASSERT_EQ(text, script);
        }
    }
}

} // namespace
} // namespace tolvex
