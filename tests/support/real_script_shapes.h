// Script shapes met in writers' own files, each with what the page makes of it and the class
// the editor must draw each of its lines in. Shared by the parser, classifier and editor tests,
// so the three always judge the same texts.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tolvex::script_shapes {

struct ScriptShape
{
    const char *name;
    QString body;
    QStringList page;      ///< the elements, each as "kind:text"
    QStringList classes;   ///< one line class per line of the body
};

inline const std::vector<ScriptShape> &realScriptShapes()
{
    static const std::vector<ScriptShape> shapes{
        // Cues.
        {"two extensions", u"WILL (V.O.) (CONT'D)\nHello."_qs,
         {"character:WILL (V.O.) (CONT'D)", "dialogue:Hello."}, {"character", "dialogue"}},
        {"two extensions without a space", u"EDWARD (V.O.)(CONT'D)\nHello."_qs,
         {"character:EDWARD (V.O.)(CONT'D)", "dialogue:Hello."}, {"character", "dialogue"}},
        {"accented capital", u"JOSÉ\nHola."_qs, {u"character:JOSÉ"_qs, "dialogue:Hola."}, {"character", "dialogue"}},
        {"accented capital with extension", u"ZOË (O.S.)\nHi."_qs, {u"character:ZOË (O.S.)"_qs, "dialogue:Hi."},
         {"character", "dialogue"}},
        {"accent on the first letter", u"FÉLIX\nSalut."_qs, {u"character:FÉLIX"_qs, "dialogue:Salut."},
         {"character", "dialogue"}},
        {"umlaut", u"MÜLLER\nJa."_qs, {u"character:MÜLLER"_qs, "dialogue:Ja."}, {"character", "dialogue"}},
        {"stacked accents", u"NGUYỄN\nVâng."_qs, {u"character:NGUYỄN"_qs, u"dialogue:Vâng."_qs},
         {"character", "dialogue"}},
        {"cyrillic", u"МАША\nДа."_qs, {u"character:МАША"_qs, u"dialogue:Да."_qs}, {"character", "dialogue"}},
        {"decomposed accent", u"JOSE\u0301\nHola."_qs, {u"character:JOSE\u0301"_qs, "dialogue:Hola."},
         {"character", "dialogue"}},
        {"name in quotes", u"\"BARTHOLOMEW\"\nAye."_qs, {"character:\"BARTHOLOMEW\"", "dialogue:Aye."},
         {"character", "dialogue"}},
        {"no-break space after the name", u"JOSÉ\u00A0\nHola."_qs, {u"character:JOSÉ"_qs, "dialogue:Hola."},
         {"character", "dialogue"}},
        {"note after the name", u"ELIZABETH[[check the spelling]]\nYes."_qs,
         {"character:ELIZABETH[[check the spelling]]", "dialogue:Yes."}, {"character", "dialogue"}},
        {"one extension", u"DR. NO (V.O.)\nHi."_qs, {"character:DR. NO (V.O.)", "dialogue:Hi."},
         {"character", "dialogue"}},
        {"mixed case stays action", u"McCLANE\nYippee."_qs, {"action:McCLANE\nYippee."}, {"action", "action"}},
        {"title case stays action", u"Bob\nHi."_qs, {"action:Bob\nHi."}, {"action", "action"}},
        {"accented title case stays action", u"José\nHola."_qs, {u"action:José\nHola."_qs}, {"action", "action"}},
        {"digits alone stay action", u"123\nGo."_qs, {"action:123\nGo."}, {"action", "action"}},
        {"an extension alone stays action", u"(V.O.)\nHi."_qs, {"action:(V.O.)\nHi."}, {"action", "action"}},
        {"transition stays", u"CUT TO:\n\nINT. HOUSE - DAY"_qs, {"transition:CUT TO:", "sceneHeading:INT. HOUSE - DAY"},
         {"transition", "blank", "scene"}},

        // Parentheticals.
        {"parenthetical wrapped over two lines", u"JOHN\n(turning to the arm\nand away)\nHello."_qs,
         {"character:JOHN", "parenthetical:(turning to the arm\nand away)", "dialogue:Hello."},
         {"character", "parenthetical", "parenthetical", "dialogue"}},
        {"one-line parenthetical", u"JOHN\n(quietly)\nHello."_qs,
         {"character:JOHN", "parenthetical:(quietly)", "dialogue:Hello."}, {"character", "parenthetical", "dialogue"}},
        {"parenthetical never closed", u"JOHN\n(beat\nHello."_qs,
         {"character:JOHN", "parenthetical:(beat", "dialogue:Hello."}, {"character", "parenthetical", "dialogue"}},

        // Scene headings.
        {"heading whose note runs onto the next line", u"EXT. CHURCH - DAY[[shorter?\nwho is here?]]\n\nThey wait."_qs,
         {"sceneHeading:EXT. CHURCH - DAY[[shorter?\nwho is here?]]", "action:They wait."},
         {"scene", "scene", "blank", "action"}},
        {"heading with a note on its line", u"Ext. church - day\n\n.ext. church - day [[Shorter?]]\n\nThey wait."_qs,
         {"action:Ext. church - day", "sceneHeading:EXT. CHURCH - DAY [[Shorter?]]", "action:They wait."},
         {"action", "blank", "scene", "blank", "action"}},

        // Notes and the two-space line.
        {"note held together by a two-space line", u"He waits. [[private\n  \nstill private]] Then goes."_qs,
         {"action:He waits. [[private\n  \nstill private]] Then goes."}, {"action", "action", "action"}},
        {"an empty line ends a note", u"He waits. [[one\n\ntwo]] Then goes."_qs,
         {"action:He waits. [[one", "action:two]] Then goes."}, {"action", "blank", "action"}},
        {"speech past a two-space line", u"JOHN\nHello.\n  \nAgain."_qs,
         {"character:JOHN", "dialogue:Hello.\n  \nAgain."}, {"character", "dialogue", "dialogue", "dialogue"}},
        {"note in a speech across a two-space line", u"JOHN\nHe [[private\n  \nstill]] goes."_qs,
         {"character:JOHN", "dialogue:He [[private\n  \nstill]] goes."},
         {"character", "dialogue", "dialogue", "dialogue"}},

        // Japanese and Chinese input: fullwidth punctuation, and cues in scripts without capitals.
        {"heading with an ideographic full stop", u"INT。 病院-日\n\nジョン（20）が入院。"_qs,
         {u"sceneHeading:INT。 病院-日"_qs, u"action:ジョン（20）が入院。"_qs}, {"scene", "blank", "action"}},
        {"katakana cue with a fullwidth parenthetical", u"ジョン\n（失われた）\nこの場所は何ですか？"_qs,
         {u"character:ジョン"_qs, u"parenthetical:（失われた）"_qs, u"dialogue:この場所は何ですか？"_qs},
         {"character", "parenthetical", "dialogue"}},
        {"fullwidth parenthetical wrapped over two lines", u"约翰\n（转身\n看着门）\n你好。"_qs,
         {u"character:约翰"_qs, u"parenthetical:（转身\n看着门）"_qs, u"dialogue:你好。"_qs},
         {"character", "parenthetical", "parenthetical", "dialogue"}},
        {"cue with a fullwidth extension", u"ジョン（声）\nもしもし。"_qs,
         {u"character:ジョン（声）"_qs, u"dialogue:もしもし。"_qs}, {"character", "dialogue"}},
        {"chinese cue with fullwidth extensions", u"約翰（畫外音）（續）\n你好。"_qs,
         {u"character:約翰（畫外音）（續）"_qs, u"dialogue:你好。"_qs}, {"character", "dialogue"}},
        {"hangul cue", u"민수\n어디 가?"_qs, {u"character:민수"_qs, u"dialogue:어디 가?"_qs}, {"character", "dialogue"}},
        {"two-line action broken without a full stop", u"ジョンは窓の外を見る\n雨が降っている。"_qs,
         {u"action:ジョンは窓の外を見る\n雨が降っている。"_qs}, {"action", "action"}},
        {"lower-case Latin line stays action", u"john\nHello."_qs, {"action:john\nHello."}, {"action", "action"}},
    };
    return shapes;
}

} // namespace tolvex::script_shapes
