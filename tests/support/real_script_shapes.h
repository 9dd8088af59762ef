// Script shapes met in writers' own files, each with what the page makes of it and the class
// the editor must draw each of its lines in. Shared by the parser, classifier and editor tests,
// so the three always judge the same texts.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tolvex::script_shapes {

// Pairs screenplay text as a writer types it with the reading it must get: the elements it turns
// into and one class for each typed line. One table holds bodies of scripts, the other whole files
// whose opening may be a title page, so its rows also list the entries read off that page before
// the elements of the rest. A test asks for a table by reference and walks it; rows share no state
// and need no order. Near-identical texts with opposite outcomes stand in the same table, so a
// reading rule loosened for one row is likely to break its neighbour.
struct ScriptShape
{
    // Tells rows apart and takes no part in the expectation. The row keeps only the pointer, which
    // is enough for string literals, since they live as long as the program; a pointer into a
    // temporary string would dangle. Rows are filled by position: name, body, page, classes. The
    // last two have the same type, so swapping them still compiles and shows only as a wrong
    // expectation: the page list carries a "kind:" before each text, the class list holds bare
    // words.
    const char *name;
    QString body;
    // Holds the text as read, not as typed. Headings come out in capitals, though a note inside
    // one keeps its case; the marks that force an element are dropped; a section gains its depth,
    // so "## Scène 2" gives "section:Scène 2 L2"; "#1#" ends as "#1". Lines of one paragraph or
    // speech stay joined by "\n", and an empty line gives no element. Only the first colon
    // separates kind from text, as "transition:CUT TO:" shows. A page break has nothing after its
    // colon. In the "$GUEST ^" row the caret appears on both cues, although only the second was
    // typed with it.
    QStringList page;      ///< the elements, each as "kind:text"
    QStringList classes;   ///< one line class per line of the body
};

// Several rows can be met only by a reader that looks at the whole script before it judges a line.
// The name 민수 over a line of speech, twice, stays action, because a script without capitals gives
// no sign of a cue. Put a direction in brackets under the first one and both become characters,
// the second too, although nothing under it changed. A single "@" before a name does the same for
// its later uses, and so does a cue in capitals elsewhere in the script, as MIKE does for 王伟.
inline const std::vector<ScriptShape> &realScriptShapes()
{
    // Neighbouring rows show which sign wins. "CUT TO:" is a transition right above a heading but
    // action right above "The street.". "PHAM VAN THE" is a cue over "Sit down, please.", which
    // opens a sentence, while "SHE OPENS THE" over "DOOR SLOWLY." is action broken in mid-phrase.
    // A direction underneath makes a speaker of "SOLDIER A", yet "BACK TO SCENE" over "(later)"
    // stays action, because a shot outranks the direction. A boneyard closed within a line that
    // has words before it vanishes without an element and leaves both spaces around it: "He waits.
    // Then goes.".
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
        {"an extension in lower case", u"HANNAH (cont'd)\nWait."_qs, {"character:HANNAH (cont'd)", "dialogue:Wait."},
         {"character", "dialogue"}},
        {"a title-case name with an extension stays action", u"Hannah (laughing)\nWait."_qs,
         {"action:Hannah (laughing)\nWait."}, {"action", "action"}},
        {"transition stays", u"CUT TO:\n\nINT. HOUSE - DAY"_qs, {"transition:CUT TO:", "sceneHeading:INT. HOUSE - DAY"},
         {"transition", "blank", "scene"}},
        {"transition right above the next heading", u"CUT TO:\nINT. HOUSE - DAY\n\nQuiet."_qs,
         {"transition:CUT TO:", "sceneHeading:INT. HOUSE - DAY", "action:Quiet."}, {"transition", "scene", "blank", "action"}},
        {"transition-like line over action stays action", u"CUT TO:\nThe street.\n\nLATER TO:\n“Now.”"_qs,
         {"action:CUT TO:\nThe street.", u"action:LATER TO:\n“Now.”"_qs}, {"action", "action", "blank", "action", "action"}},

        // Parentheticals.
        {"parenthetical wrapped over two lines", u"JOHN\n(turning to the arm\nand away)\nHello."_qs,
         {"character:JOHN", "parenthetical:(turning to the arm\nand away)", "dialogue:Hello."},
         {"character", "parenthetical", "parenthetical", "dialogue"}},
        {"one-line parenthetical", u"JOHN\n(quietly)\nHello."_qs,
         {"character:JOHN", "parenthetical:(quietly)", "dialogue:Hello."}, {"character", "parenthetical", "dialogue"}},
        // A bracket that never closes opens no direction: the speech is spoken, as the other
        // readers read it.
        {"parenthetical never closed", u"JOHN\n(beat\nHello."_qs,
         {"character:JOHN", "dialogue:(beat\nHello."}, {"character", "dialogue", "dialogue"}},
        {"a direction never closed with the words on its line", u"CARL\n(impatient - at the desk Come on, quickly!\n\nHe waits."_qs,
         {"character:CARL", "dialogue:(impatient - at the desk Come on, quickly!", "action:He waits."},
         {"character", "dialogue", "blank", "action"}},
        {"a direction never closed under a closed one", u"CARL\n(softly)\n(then louder Come on!"_qs,
         {"character:CARL", "parenthetical:(softly)", "dialogue:(then louder Come on!"}, {"character", "parenthetical", "dialogue"}},
        // A boneyard inside a speech hides only itself: the speech goes on around it.
        {"a boneyard over two lines inside a speech", u"BOB\nHi /* x\ny */ there.\nHow are you?\n\nHe waits."_qs,
         {"character:BOB", "dialogue:Hi ", "boneyard: x\ny ", "dialogue:there.\nHow are you?", "action:He waits."},
         {"character", "dialogue", "dialogue", "dialogue", "blank", "action"}},
        {"a boneyard line between a cue and its speech", u"ALICE\n/* a cut line */\nHello.\n(beat)\nBye."_qs,
         {"character:ALICE", "boneyard: a cut line ", "dialogue:Hello.", "parenthetical:(beat)", "dialogue:Bye."},
         {"character", "boneyard", "dialogue", "parenthetical", "dialogue"}},
        {"a boneyard line with words after it inside a speech", u"ALICE\nHello.\n/* cut */ Bye."_qs,
         {"character:ALICE", "dialogue:Hello.", "boneyard: cut ", "dialogue:Bye."}, {"character", "dialogue", "dialogue"}},
        {"a boneyard block inside a speech", u"ALICE\nHello.\n/*\nOld line.\n*/\nBye.\n\nShe goes."_qs,
         {"character:ALICE", "dialogue:Hello.", "boneyard:\nOld line.\n", "dialogue:Bye.", "action:She goes."},
         {"character", "dialogue", "boneyard", "boneyard", "boneyard", "dialogue", "blank", "action"}},
        {"words after a parenthetical on its line", u"BOB\n(softly) Hello there.\nHow are you?"_qs,
         {"character:BOB", "parenthetical:(softly)", "dialogue:Hello there.\nHow are you?"},
         {"character", "dialogue", "dialogue"}},
        {"words after a wrapped parenthetical", u"BOB\n(turning to the door\nslowly) Hello."_qs,
         {"character:BOB", "parenthetical:(turning to the door\nslowly)", "dialogue:Hello."},
         {"character", "parenthetical", "dialogue"}},
        {"parenthetical with brackets inside and words after", u"BOB\n(to Ann (his wife)) Go.\n(beat)"_qs,
         {"character:BOB", "parenthetical:(to Ann (his wife))", "dialogue:Go.", "parenthetical:(beat)"},
         {"character", "dialogue", "parenthetical"}},
        {"fullwidth parenthetical with words after it", u"ジョン（声）\nもしもし。\n\nジョン\n（紙を出して）はい。どうぞ。"_qs,
         {u"character:ジョン（声）"_qs, u"dialogue:もしもし。"_qs, u"character:ジョン"_qs, u"parenthetical:（紙を出して）"_qs,
          u"dialogue:はい。どうぞ。"_qs},
         {"character", "dialogue", "blank", "character", "dialogue"}},
        {"a bracket in an action line is no parenthetical", u"He waits (a long time) there.\nThen goes."_qs,
         {"action:He waits (a long time) there.\nThen goes."}, {"action", "action"}},

        // Scene headings.
        {"heading whose note runs onto the next line", u"EXT. CHURCH - DAY[[shorter?\nwho is here?]]\n\nThey wait."_qs,
         {"sceneHeading:EXT. CHURCH - DAY[[shorter?\nwho is here?]]", "action:They wait."},
         {"scene", "scene", "blank", "action"}},
        {"heading with a note on its line", u"Ext. church - day\n\n.ext. church - day [[Shorter?]]\n\nThey wait."_qs,
         {"sceneHeading:EXT. CHURCH - DAY", "sceneHeading:EXT. CHURCH - DAY [[Shorter?]]", "action:They wait."},
         {"scene", "blank", "scene", "blank", "action"}},
        {"lower-case prefix with a scene number", u"int. hall - night #1#\n\nShe waits."_qs,
         {"sceneHeading:INT. HALL - NIGHT #1", "action:She waits."}, {"scene", "blank", "action"}},
        {"prefix and time set off by full stops", u"INT.CABIN.DAY\n\nSnow."_qs,
         {"sceneHeading:INT.CABIN.DAY", "action:Snow."}, {"scene", "blank", "action"}},
        {"full-stop heading over action", u"INT.GARBAGE CHUTE.DAY\nWater rises."_qs,
         {"sceneHeading:INT.GARBAGE CHUTE.DAY", "action:Water rises."}, {"scene", "action"}},
        {"heading with action directly under it", u"INT. DOCTOR'S OFFICE - DAY\nCLOSE ON his ear."_qs,
         {"sceneHeading:INT. DOCTOR'S OFFICE - DAY", "action:CLOSE ON his ear."}, {"scene", "action"}},
        {"heading in lower case over action reads as action", u"INT - This is not\nbecause of this line."_qs,
         {"action:INT - This is not\nbecause of this line."}, {"action", "action"}},
        {"heading-like line inside a paragraph stays in it", u"She reads the sign:\nINT. ONLY\nThen leaves."_qs,
         {"action:She reads the sign:\nINT. ONLY\nThen leaves."}, {"action", "action", "action"}},
        {"dash after the prefix", u"EXT - BOSTON STREET CORNER - DAY\n\nRain."_qs,
         {"sceneHeading:EXT - BOSTON STREET CORNER - DAY", "action:Rain."}, {"scene", "blank", "action"}},
        {"heading right after a boneyard closes", u"/*\nOld scene.\n*/INT. PARK - NIGHT\n\nWind."_qs,
         {"boneyard:\nOld scene.\n", "sceneHeading:INT. PARK - NIGHT", "action:Wind."},
         {"boneyard", "boneyard", "scene", "blank", "action"}},
        {"section without a space after its mark", u"#Acte 1\n\n## Scène 2"_qs,
         {"section:Acte 1 L1", u"section:Scène 2 L2"_qs}, {"section", "blank", "section"}},
        // Ordinary lines the heading and section rules must leave alone.
        {"words that open with a prefix's letters", u"INTERCUT WITH:\n\nEsther waits.\nInterior of the car.\nExtra! Extra!"_qs,
         {"action:INTERCUT WITH:", "action:Esther waits.\nInterior of the car.\nExtra! Extra!"},
         {"action", "blank", "action", "action", "action"}},
        {"capitals with accents after a prefix's letters", u"ESTÁ LLOVIENDO.\n\nEXTÉRIEUR, LA NUIT TOMBE.\n\nINT..."_qs,
         {u"action:ESTÁ LLOVIENDO."_qs, u"action:EXTÉRIEUR, LA NUIT TOMBE."_qs, "action:INT..."},
         {"action", "blank", "action", "blank", "action"}},
        {"hash marks before digits or lower case stay text", u"#5 bus pulls up.\n\n#hashtag trending"_qs,
         {"action:#5 bus pulls up.", "action:#hashtag trending"}, {"action", "blank", "action"}},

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
        {"hangul name that only speaks twice stays action", u"민수\n어디 가?\n\n민수\n왜?"_qs,
         {u"action:민수\n어디 가?"_qs, u"action:민수\n왜?"_qs}, {"action", "action", "blank", "action", "action"}},
        {"chinese name that stands in the action stays action", u"李明\n你好。\n\n李明走了。\n\n李明\n再见。"_qs,
         {u"action:李明\n你好。"_qs, u"action:李明走了。"_qs, u"action:李明\n再见。"_qs},
         {"action", "action", "blank", "action", "blank", "action", "action"}},
        {"chinese name forced once with @", u"李明走了。\n\n@李明\n你好。\n\n李明\n再见。"_qs,
         {u"action:李明走了。"_qs, u"character:李明"_qs, u"dialogue:你好。"_qs, u"character:李明"_qs, u"dialogue:再见。"_qs},
         {"action", "blank", "character", "dialogue", "blank", "character", "dialogue"}},
        {"hangul name proven by a parenthetical elsewhere", u"민수\n(작게)\n누구야?\n\n민수\n왜?"_qs,
         {u"character:민수"_qs, u"parenthetical:(작게)"_qs, u"dialogue:누구야?"_qs, u"character:민수"_qs, u"dialogue:왜?"_qs},
         {"character", "parenthetical", "dialogue", "blank", "character", "dialogue"}},
        {"one-time speaker named in the action stays action", u"李明走进房间。\n\n李明\n嗯。"_qs,
         {u"action:李明走进房间。"_qs, u"action:李明\n嗯。"_qs}, {"action", "blank", "action", "action"}},
        {"recurring stage direction stays action", u"闪回\n十年前的夏天。\n\n闪回\n十年前的夏天。"_qs,
         {u"action:闪回\n十年前的夏天。"_qs, u"action:闪回\n十年前的夏天。"_qs}, {"action", "action", "blank", "action", "action"}},
        {"stage directions the action also holds stay action",
         u"闪回\n十年前的夏天。\n\n闪回结束。\n\n电话铃响\n没有人接。\n\n电话铃响了很久，王芳没有动。\n\n정적\n바람 소리.\n\n정적이 흐른다.\n\n"
         u"שקט\nרוח.\n\nשקט מוחלט בחדר."_qs,
         {u"action:闪回\n十年前的夏天。"_qs, u"action:闪回结束。"_qs, u"action:电话铃响\n没有人接。"_qs, u"action:电话铃响了很久，王芳没有动。"_qs,
          u"action:정적\n바람 소리."_qs, u"action:정적이 흐른다."_qs, u"action:שקט\nרוח."_qs, u"action:שקט מוחלט בחדר."_qs},
         {"action", "action", "blank", "action", "blank", "action", "action", "blank", "action", "blank", "action", "action", "blank",
          "action", "blank", "action", "action", "blank", "action"}},
        // One-off short lines of action in scripts without capitals: no name stands over speech.
        {"one-off chinese action", u"李明走进房间\n他看了看四周。"_qs, {u"action:李明走进房间\n他看了看四周。"_qs},
         {"action", "action"}},
        {"one-off korean action", u"그가 문을 연다\n방은 어둡다."_qs, {u"action:그가 문을 연다\n방은 어둡다."_qs},
         {"action", "action"}},
        {"one-off hebrew action", u"היא נכנסת לחדר\nומסתכלת סביב."_qs, {u"action:היא נכנסת לחדר\nומסתכלת סביב."_qs},
         {"action", "action"}},
        {"one-off arabic action", u"يدخل الغرفة\nينظر حوله."_qs, {u"action:يدخل الغرفة\nينظر حوله."_qs},
         {"action", "action"}},
        {"one-off thai action", u"เขาเดินเข้ามา\nห้องมืดสนิท"_qs, {u"action:เขาเดินเข้ามา\nห้องมืดสนิท"_qs}, {"action", "action"}},
        {"one-off japanese action", u"静寂\n窓を叩く音。\n\n東京タワー\n夜の街が光る。"_qs,
         {u"action:静寂\n窓を叩く音。"_qs, u"action:東京タワー\n夜の街が光る。"_qs}, {"action", "action", "blank", "action", "action"}},
        {"a line of action ending in a bracket is no parenthetical", u"静寂\n（遠くで犬が吠える）"_qs,
         {u"action:静寂\n（遠くで犬が吠える）"_qs}, {"action", "action"}},
        {"two-line action broken without a full stop", u"ジョンは窓の外を見る\n雨が降っている。"_qs,
         {u"action:ジョンは窓の外を見る\n雨が降っている。"_qs}, {"action", "action"}},
        {"lower-case Latin line stays action", u"john\nHello."_qs, {"action:john\nHello."}, {"action", "action"}},
        // In a script whose cues are in capitals, a caseless name over speech is a speaker's.
        {"a caseless name in a script with cues in capitals", u"MIKE\nWhere are you?\n\n王伟\n在这里。\n\n王伟\nHurry!"_qs,
         {"character:MIKE", "dialogue:Where are you?", u"character:王伟"_qs, u"dialogue:在这里。"_qs, u"character:王伟"_qs,
          "dialogue:Hurry!"},
         {"character", "dialogue", "blank", "character", "dialogue", "blank", "character", "dialogue"}},

        // Hidden text, wherever it opens, and the hashtags a section must leave to the script.
        {"a boneyard line right under action", u"He waits.\n/* a cut line */\nHe leaves."_qs,
         {"action:He waits.", "boneyard: a cut line ", "action:He leaves."}, {"action", "boneyard", "action"}},
        {"a boneyard right under a speech", u"ANNA\nWell.\n/*ISAAK\nTold me about it.*/\n\nHe leaves."_qs,
         {"character:ANNA", "dialogue:Well.", "boneyard:ISAAK\nTold me about it.", "action:He leaves."},
         {"character", "dialogue", "boneyard", "boneyard", "blank", "action"}},
        {"a boneyard inside a line", u"He waits. /* a cut line */ Then goes.\n\nANNA\nYes /*no*/ sir."_qs,
         {"action:He waits.  Then goes.", "character:ANNA", "dialogue:Yes  sir."},
         {"action", "blank", "character", "dialogue"}},
        {"a boneyard opening inside a line and closing lines below",
         u"He waits. /* cut\nINT. HOUSE - DAY\nmore */ He leaves.\n\nANNA\nYes. /* no\nsir */\n\nEnd."_qs,
         {"action:He waits. ", "boneyard: cut\nINT. HOUSE - DAY\nmore ", "action:He leaves.", "character:ANNA",
          "dialogue:Yes. ", "boneyard: no\nsir ", "action:End."},
         {"action", "boneyard", "action", "blank", "character", "dialogue", "boneyard", "blank", "action"}},
        {"a closing mark without its opening", u"He waits.\n*/\nHe leaves."_qs,
         {"action:He waits.", "boneyard:", "action:He leaves."}, {"action", "boneyard", "action"}},
        {"slashes and stars in action stay", u"Path: a/b *and* 2*3/4.\nHe */ waits /*."_qs,
         {"action:Path: a/b *and* 2*3/4.\nHe */ waits /*."}, {"action", "action"}},
        {"hashtags opening lines of action", u"#TeamEdward shirts fill the hall.\n\n#MeToo is sprayed on the wall.\n\n"
                                              u"#Blessed and #TBT everywhere.\n\n#ThrowbackThursday photos cover the fridge."_qs,
         {"action:#TeamEdward shirts fill the hall.", "action:#MeToo is sprayed on the wall.",
          "action:#Blessed and #TBT everywhere.", "action:#ThrowbackThursday photos cover the fridge."},
         {"action", "blank", "action", "blank", "action", "blank", "action"}},
        // Headings typed without their space: two marks are never a hashtag, nor a word alone.
        {"sections and synopses typed without a space",
         u"##How to Begin\n\n###Notes\n\n#Prologue\n\n##{{chapter}}. Endings\n\n=She finds the letter.\n\nRain."_qs,
         {"section:How to Begin L2", "section:Notes L3", "section:Prologue L1", "section:{{chapter}}. Endings L2",
          "synopsis:She finds the letter.", "action:Rain."},
         {"section", "blank", "section", "blank", "section", "blank", "section", "blank", "synopsis", "blank", "action"}},
        {"section of a numbered part with its title", u"#ACT II: The Storm\n\nRain."_qs,
         {"section:ACT II: The Storm L1", "action:Rain."}, {"section", "blank", "action"}},
        // A hashtag or formula the action quotes stays in its paragraph; a mark set off by its
        // space keeps Fountain's reading, and a "#" line standing alone is a section unless it
        // reads as a sentence.
        {"hashtags and formulas the action quotes, and sections standing alone",
         u"The tweet reads:\n#JusticeForJenny\n\nThe board shows:\n=SUM(A1:A9)\n=)\n\nShe smiles.\n# ACT TWO\n\n"
         u"#ThrowbackThursday stickers cover the van.\n\n#Book One\n\n#Act Three Finale\n\n#Prologue"_qs,
         {"action:The tweet reads:\n#JusticeForJenny", "action:The board shows:\n=SUM(A1:A9)\n=)", "action:She smiles.",
          "section:ACT TWO L1", "action:#ThrowbackThursday stickers cover the van.", "section:Book One L1",
          "section:Act Three Finale L1", "section:Prologue L1"},
         {"action", "action", "blank", "action", "action", "action", "blank", "action", "section", "blank", "action", "blank",
          "section", "blank", "section", "blank", "section"}},
        // Centred text and a page break print no marks, inside a paragraph too.
        {"centred text and a page break inside a paragraph", u"He walks.\n>(MORE)<\nShe runs.\n===\nMore."_qs,
         {"action:He walks.", "centered:(MORE)", "action:She runs.", "pageBreak:", "action:More."},
         {"action", "centered", "action", "pagebreak", "action"}},
        // Headings by their shape: a prefix with its full stop, a time of day or a scene number
        // makes one in any case; prose and code that open with a prefix's letters stay action.
        {"lower-case heading with its full stop over action",
         u"CUT TO:\nint. teenager's room, computer screen\nThe door is in the same place."_qs,
         {"transition:CUT TO:", "sceneHeading:INT. TEENAGER'S ROOM, COMPUTER SCREEN", "action:The door is in the same place."},
         {"transition", "scene", "action"}},
        {"lower-case heading with a time of day", u"int house - night\n\nQuiet."_qs,
         {"sceneHeading:INT HOUSE - NIGHT", "action:Quiet."}, {"scene", "blank", "action"}},
        {"prose opening with a heading prefix stays action",
         u"Est. 1887, the diner sign flickers.\n\nThe sign reads:\nEst. 1887\n\nint the back, a cook sings.\n\n"
         u"On the screen, code scrolls:\n\nint count = 0;"_qs,
         {"action:Est. 1887, the diner sign flickers.", "action:The sign reads:\nEst. 1887", "action:int the back, a cook sings.",
          "action:On the screen, code scrolls:", "action:int count = 0;"},
         {"action", "blank", "action", "action", "blank", "action", "blank", "action", "blank", "action"}},
        {"a prefix's word inside a paragraph stays in it", u"The cook hums.\nint the back, a cook sings.\nLoud."_qs,
         {"action:The cook hums.\nint the back, a cook sings.\nLoud."}, {"action", "action", "action"}},
        // Shots and action hard-wrapped in capitals are no cues; names stay names.
        {"shot in capitals over action", u"INSERT - SEAT BELT AND SMOKING SIGNS\ngoing off.\n\nRUMACK'S POV\nThe cabin tilts."_qs,
         {"action:INSERT - SEAT BELT AND SMOKING SIGNS\ngoing off.", "action:RUMACK'S POV\nThe cabin tilts."},
         {"action", "action", "blank", "action", "action"}},
        {"back to a character", u"BACK TO STRIKER\nHe sweats."_qs, {"action:BACK TO STRIKER\nHe sweats."}, {"action", "action"}},
        {"action hard-wrapped in capitals", u"WE WATCH THE\nHUNCHBACK GO ABOUT HIS DAY:\n\nNIGHT, AT THE\nKITCHEN TRAILER"_qs,
         {"action:WE WATCH THE\nHUNCHBACK GO ABOUT HIS DAY:", "action:NIGHT, AT THE\nKITCHEN TRAILER"},
         {"action", "action", "blank", "action", "action"}},
        {"names that look like shots stay cues", u"MRS. O'HARA (V.O.)\nHello.\n\nDR. NO\nNo.\n\nJEAN-LUC\nOui."_qs,
         {"character:MRS. O'HARA (V.O.)", "dialogue:Hello.", "character:DR. NO", "dialogue:No.", "character:JEAN-LUC", "dialogue:Oui."},
         {"character", "dialogue", "blank", "character", "dialogue", "blank", "character", "dialogue"}},
        {"lettered extras and names ending in a short word stay cues",
         u"GUARD A\nHalt!\n\nGUARD B\nWho goes there?\n\nNURSE A (O.S.)\nWait!\n\nTRAN VAN AN\nXin chào.\n\n"
         u"VOICE FROM BEHIND\nOver here.\n\nMAN ACROSS\nHey."_qs,
         {"character:GUARD A", "dialogue:Halt!", "character:GUARD B", "dialogue:Who goes there?", "character:NURSE A (O.S.)",
          "dialogue:Wait!", "character:TRAN VAN AN", u"dialogue:Xin chào."_qs, "character:VOICE FROM BEHIND", "dialogue:Over here.",
          "character:MAN ACROSS", "dialogue:Hey."},
         {"character", "dialogue", "blank", "character", "dialogue", "blank", "character", "dialogue", "blank", "character",
          "dialogue", "blank", "character", "dialogue", "blank", "character", "dialogue"}},
        // The writer's own mark of a speaker outweighs how the name's words look.
        {"a direction under a name makes a speaker", u"SOLDIER A\n(shouting)\nDown!\n\nPHAM VAN THE\n(beat)\nSky."_qs,
         {"character:SOLDIER A", "parenthetical:(shouting)", "dialogue:Down!", "character:PHAM VAN THE", "parenthetical:(beat)",
          "dialogue:Sky."},
         {"character", "parenthetical", "dialogue", "blank", "character", "parenthetical", "dialogue"}},
        {"shots of the camera's \"we\", a broken heading and a point of view stay action",
         u"WE INTERCUT\nbetween them.\n\nAND WE FOLLOW\nher down the hall.\n\nDINING ROOM -\nThe table is set.\n\n"
         u"MARY'S POV - THE SCREENS\nThey flicker."_qs,
         {"action:WE INTERCUT\nbetween them.", "action:AND WE FOLLOW\nher down the hall.", "action:DINING ROOM -\nThe table is set.",
          "action:MARY'S POV - THE SCREENS\nThey flicker."},
         {"action", "action", "blank", "action", "action", "blank", "action", "action", "blank", "action", "action"}},
        {"placeholders for names stay cues", u"$HOST\nWelcome back.\n\n$GUEST ^\nThanks."_qs,
         {"character:$HOST ^", "dialogue:Welcome back.", "character:$GUEST ^", "dialogue:Thanks."},
         {"character", "dialogue", "blank", "character", "dialogue"}},
        {"a quoted sign over action stays action", u"\"OPEN 24 HOURS\"\nThe neon buzzes."_qs,
         {"action:\"OPEN 24 HOURS\"\nThe neon buzzes."}, {"action", "action"}},
        // Action broken after a word no name ends in stays action whatever follows; a name ending
        // in the article is one over a line that opens a sentence of its own.
        {"action broken after a word no name ends in",
         u"THE TRUCK ROLLS INTO\nA DITCH BY THE ROAD.\n\nHE LOOKS AT\nthe clock.\n\nSHE REACHES FOR\nTHE PHONE.\n\n"
         u"THE GIRL FROM\nIpanema sings.\n\nSHE OPENS THE\nDOOR SLOWLY."_qs,
         {"action:THE TRUCK ROLLS INTO\nA DITCH BY THE ROAD.", "action:HE LOOKS AT\nthe clock.", "action:SHE REACHES FOR\nTHE PHONE.",
          "action:THE GIRL FROM\nIpanema sings.", "action:SHE OPENS THE\nDOOR SLOWLY."},
         {"action", "action", "blank", "action", "action", "blank", "action", "action", "blank", "action", "action", "blank",
          "action", "action"}},
        {"names ending in the article, a letter or a short word over their speech",
         u"PHAM VAN THE\nSit down, please.\n\nSOLDIER A\nHALT!\n\nGIRL IN RED\nOver here.\n\nNGUYEN VAN AN\nHello."_qs,
         {"character:PHAM VAN THE", "dialogue:Sit down, please.", "character:SOLDIER A", "dialogue:HALT!", "character:GIRL IN RED",
          "dialogue:Over here.", "character:NGUYEN VAN AN", "dialogue:Hello."},
         {"character", "dialogue", "blank", "character", "dialogue", "blank", "character", "dialogue", "blank", "character",
          "dialogue"}},
        // A shot outranks a direction under it; the common shots before a dash are shots.
        {"shots over a direction or action stay action",
         u"INSERT - THE LETTER\n(handwritten, shaky)\nDear John.\n\nBACK TO SCENE\n(later)\n\nMARY'S POV - THE STREET\n"
         u"(through the rain)\n\nCLOSE UP - THE RING\nIt sparkles.\n\nWIDE SHOT - THE VALLEY\nMist.\n\nECU - HIS HAND\nIt shakes.\n\n"
         u"ANNA - OLDER\nHello again."_qs,
         {"action:INSERT - THE LETTER\n(handwritten, shaky)\nDear John.", "action:BACK TO SCENE\n(later)",
          "action:MARY'S POV - THE STREET\n(through the rain)", "action:CLOSE UP - THE RING\nIt sparkles.",
          "action:WIDE SHOT - THE VALLEY\nMist.", "action:ECU - HIS HAND\nIt shakes.", "character:ANNA - OLDER",
          "dialogue:Hello again."},
         {"action", "action", "action", "blank", "action", "action", "blank", "action", "action", "blank", "action", "action",
          "blank", "action", "action", "blank", "action", "action", "blank", "character", "dialogue"}},
        // A speaker set off by a colon or a dash; cards and shots with a colon keep their reading.
        {"a speaker named with a colon",
         u"HOST:\nWelcome back, everyone.\n\nHOST\nTonight, a surprise.\n\nSUPER:\nParis, 1920.\n\nCLOSE ON:\nthe clock.\n\n"
         u"LATER:\nThe room is empty.\n\nINSERT:\nA letter."_qs,
         {"character:HOST", "dialogue:Welcome back, everyone.", "character:HOST", "dialogue:Tonight, a surprise.",
          "action:SUPER:\nParis, 1920.", "action:CLOSE ON:\nthe clock.", "action:LATER:\nThe room is empty.",
          "action:INSERT:\nA letter."},
         {"character", "dialogue", "blank", "character", "dialogue", "blank", "action", "action", "blank", "action", "action",
          "blank", "action", "action", "blank", "action", "action"}},
        {"a single name set off by a dash", u"ELAINE -\nI'm here.\n\nDINING ROOM -\nThe table is set."_qs,
         {"character:ELAINE", "dialogue:I'm here.", "action:DINING ROOM -\nThe table is set."},
         {"character", "dialogue", "blank", "action", "action"}},
        // A speech line opening with a bracket splits only after a direction with words after it.
        {"phone number opening a speech line", u"BOB\n(555) 123-4567. Call me."_qs,
         {"character:BOB", "dialogue:(555) 123-4567. Call me."}, {"character", "dialogue"}},
        {"list marks opening a speech line", u"BOB\nYou get two things:\n(a) the house, (b) the car."_qs,
         {"character:BOB", "dialogue:You get two things:\n(a) the house, (b) the car."}, {"character", "dialogue", "dialogue"}},
        {"a direction typed with one bracket too many", u"LENA\n((whispering)\nNot now.\n\nOMAR\n((beat)\nFine."_qs,
         {"character:LENA", "parenthetical:((whispering)", "dialogue:Not now.", "character:OMAR", "parenthetical:((beat)",
          "dialogue:Fine."},
         {"character", "parenthetical", "dialogue", "blank", "character", "parenthetical", "dialogue"}},
        {"a direction with only a full stop after it", u"BOB\n(laughs).\nFine."_qs,
         {"character:BOB", "parenthetical:(laughs).", "dialogue:Fine."}, {"character", "parenthetical", "dialogue"}},
        {"two directions in a row", u"BOB\n(whispering) (to himself)\nNo."_qs,
         {"character:BOB", "parenthetical:(whispering) (to himself)", "dialogue:No."}, {"character", "parenthetical", "dialogue"}},
        // Transitions that end a scene into black.
        {"cut and fade to black", u"She turns off the light.\n\nCUT TO BLACK.\n\nFADE TO BLACK."_qs,
         {"action:She turns off the light.", "transition:CUT TO BLACK.", "transition:FADE TO BLACK."},
         {"action", "blank", "transition", "blank", "transition"}},
    };
    // The vector is a static local, built when the function is first called and kept until the
    // program ends, so the reference and the addresses of its rows stay valid after the return.
    // Being built on demand, it can also be used while other static objects are being set up, as
    // happens when test parameters are gathered before main. As the function is inline, the
    // sources that include it share one table. The const keeps one test from altering rows that
    // another will read.
    return shapes;
}

/// A whole file that may open with a title page: the entries read off it (each as "key:value"),
/// the body's elements, and the class the editor draws each line of the file in.
struct TitlePageShape
{
    // Labels the row, by pointer to a literal as in ScriptShape. Five values follow one another by
    // position, and the last three are all lists of strings, so the compiler cannot tell them
    // apart. A row whose file has no title page must still write {} in the third place: leave it
    // out and the elements would be taken for entries, the classes for elements, and the class
    // list would be left empty without any error.
    const char *name;
    // Starts at the first line of the file, because position decides the reading: the same "SUPER:
    // Paris, 1920" that could pass for a key is action here both at the top and under "FADE IN:".
    // Indentation decides too. The four blanks before "*Work in progress.*" keep it in the value
    // of Contact, whereas "The sea roars." set flush under "Title: A" already belongs to the
    // script. A flush line is still taken into the page when its key was left empty, as under
    // "Contact:", or when a further group of keys follows, as after "Authors:".
    QString text;
    // The key stands as typed, so "Titre : LA PORTE" gives "Titre :LA PORTE", with the blank
    // before the colon kept and the one after it dropped. A fullwidth colon is written as a plain
    // one. Further lines of a value are joined by "\n" without their indentation, and when nothing
    // follows the colon the value begins with the next line, with no break in front. An empty line
    // between two groups leaves no trace, even where the second group is added to the value above
    // it. An empty list is itself an expectation: this file has no title page.
    QStringList entries;
    // Lists what is left for the script once the title page is taken off, in the same form as in
    // ScriptShape. When entries is empty this covers the file from its first line, so text that
    // merely looks like keys must turn up here as action. The two lists need not account for the
    // whole text: an opening "[[Draft two.]]" above a title page appears in neither and shows only
    // as the class "note", while the same note above plain script is the element "note:Draft
    // two.".
    QStringList page;
    // Runs over the whole file, title page included, with one class for each line of text. Lines
    // that continue a value are "title" like the line of their key, a lone "!" among them, and the
    // empty lines between groups are "blank". In the row with "Based on the novel" the text has
    // nine breaks and so ten classes: title, blank, title, title, blank, title, blank, title,
    // blank, scene. The five title lines there make only three entries, so the lengths of the
    // lists say nothing about each other.
    QStringList classes;
};

// The rows draw the line between a title page and a script that opens with colons. What counts is
// whether the words before the colon are a known key, in any of the languages shown, not whether
// the line has the form of one. "Titel:" and "タイトル：" open a page; "Film:" and "Written by:" do
// not, and neither does "場所：" with the same fullwidth colon. Widening the known keys therefore
// puts "SUPER:", "Setting:" and "ALICE:" at risk: were they taken for keys, the first lines of the
// script would disappear from its elements.
inline const std::vector<TitlePageShape> &titlePageShapes()
{
    // A group of plain lines is judged by what comes after it. "Based on the novel" stands between
    // "Authors:" and "Draft date:", so it joins the value above and gives "Authors:Written
    // by\nJane Doe\nBased on the novel". "The sea roars." after "Title: A" has no known key below
    // it, only a heading, so the page has ended and the line is action. The same holds for "SUPER:
    // LOS ANGELES" set apart under a title: its word is not a known key, so it does not prolong
    // the page. A reader must thus look past the empty line before it closes the page.
    static const std::vector<TitlePageShape> shapes{
        {"a lone \"!\" and an indented note under the last key",
         u"Title: DIRTY DANCING\nContact: github.com/kk\n!\n    *Work in progress.*\n\n\n## Prologue"_qs,
         {"Title:DIRTY DANCING", "Contact:github.com/kk\n!\n*Work in progress.*"}, {"section:Prologue L2"},
         {"title", "title", "title", "title", "blank", "blank", "section"}},
        {"a lone \"!\" between two keys", u"Author: Eleanor\n!\nContact: kk\n\nHello."_qs,
         {"Author:Eleanor\n!", "Contact:kk"}, {"action:Hello."}, {"title", "title", "title", "blank", "action"}},
        {"a value run on under its key between groups",
         u"Title: MY FILM\n\nAuthors: Written by\nJane Doe\n\nDraft date: May 1\n\nINT. HOUSE - DAY"_qs,
         {"Title:MY FILM", "Authors:Written by\nJane Doe", "Draft date:May 1"}, {"sceneHeading:INT. HOUSE - DAY"},
         {"title", "blank", "title", "title", "blank", "title", "blank", "scene"}},
        // A page under the writer's note, a plain group between its groups (as CHARADE's title
        // page, scripttool-sample-07, sets its source), an address unindented under its key.
        {"a title page under an opening note", u"[[Draft two.]]\n\nTitle: THE DOOR\nAuthor: Jane Doe\n\nINT. HALL - DAY"_qs,
         {"Title:THE DOOR", "Author:Jane Doe"}, {"sceneHeading:INT. HALL - DAY"},
         {"note", "blank", "title", "title", "blank", "scene"}},
        {"a group of plain lines between the page's groups",
         u"Title: THE DOOR\n\nAuthors: Written by\nJane Doe\n\nBased on the novel\n\nDraft date: May 1\n\nINT. HALL - DAY"_qs,
         {"Title:THE DOOR", "Authors:Written by\nJane Doe\nBased on the novel", "Draft date:May 1"},
         {"sceneHeading:INT. HALL - DAY"},
         {"title", "blank", "title", "title", "blank", "title", "blank", "title", "blank", "scene"}},
        {"a contact unindented under its key", u"Title: THE DOOR\nContact:\njane@example.org\nwww.example.org\n\nINT. HALL"_qs,
         {"Title:THE DOOR", "Contact:jane@example.org\nwww.example.org"}, {"sceneHeading:INT. HALL"},
         {"title", "title", "title", "title", "blank", "scene"}},
        {"a plain group after the page's last group", u"Title: A\n\nThe sea roars.\n\nINT. HOUSE"_qs, {"Title:A"},
         {"action:The sea roars.", "sceneHeading:INT. HOUSE"}, {"title", "blank", "action", "blank", "scene"}},
        {"a key of the writer's own left empty over a line", u"Setting:\na bare stage.\n\nINT. HOUSE"_qs, {},
         {"action:Setting:\na bare stage.", "sceneHeading:INT. HOUSE"}, {"action", "action", "blank", "scene"}},
        {"a note over the script", u"[[Draft two.]]\n\nThe sea roars."_qs, {}, {"note:Draft two.", "action:The sea roars."},
         {"note", "blank", "action"}},
        // Keys in the writer's language, from the list of the keys the page names.
        {"keys in German", u"Titel: DIE TÜR\nAutor: Max Mustermann\n\nINT. FLUR - NACHT"_qs,
         {u"Titel:DIE TÜR"_qs, "Autor:Max Mustermann"}, {"sceneHeading:INT. FLUR - NACHT"},
         {"title", "title", "blank", "scene"}},
        {"keys in Spanish", u"Título: LA PUERTA\nAutor: Juan Pérez\n\nEXT. CALLE - DÍA"_qs,
         {u"Título:LA PUERTA"_qs, u"Autor:Juan Pérez"_qs}, {u"sceneHeading:EXT. CALLE - DÍA"_qs},
         {"title", "title", "blank", "scene"}},
        {"keys in Japanese", u"タイトル：扉\n作者：山田太郎\n\nINT。 病院-日"_qs,
         {u"タイトル:扉"_qs, u"作者:山田太郎"_qs}, {u"sceneHeading:INT。 病院-日"_qs}, {"title", "title", "blank", "scene"}},
        {"keys in French", u"Titre : LA PORTE\nAuteur : Jean Dupont\n\nINT. COULOIR - NUIT"_qs,
         {"Titre :LA PORTE", "Auteur :Jean Dupont"}, {"sceneHeading:INT. COULOIR - NUIT"}, {"title", "title", "blank", "scene"}},
        // Keys in words the page does not name open the script ("SUPER:", "Setting:", "ALICE:").
        {"keys in the writer's own words", u"Film: THE DOOR\nWritten by: Jane Roe\n\nINT. HALL - DAY"_qs, {},
         {"action:Film: THE DOOR\nWritten by: Jane Roe", "sceneHeading:INT. HALL - DAY"}, {"action", "action", "blank", "scene"}},
        {"two directions", u"SUPER: Paris, 1920\nCAPTION: Two days later\n\nINT. CAFE - DAY"_qs, {},
         {"action:SUPER: Paris, 1920\nCAPTION: Two days later", "sceneHeading:INT. CAFE - DAY"},
         {"action", "action", "blank", "scene"}},
        {"directions under a transition", u"FADE IN:\n\nSUPER: Paris, 1920\nTITLE CARD: Two days later"_qs, {},
         {"transition:FADE IN:", "action:SUPER: Paris, 1920\nTITLE CARD: Two days later"},
         {"transition", "blank", "action", "action"}},
        {"a play's speeches", u"ALICE: Where are we?\nBOB: Nowhere."_qs, {},
         {"action:ALICE: Where are we?\nBOB: Nowhere."}, {"action", "action"}},
        // Ordinary lines the title-page rules must leave to the script.
        {"an unindented line under the last key", u"Title: A\nThe sea roars.\n\nINT. HOUSE"_qs, {"Title:A"},
         {"action:The sea roars.", "sceneHeading:INT. HOUSE"}, {"title", "action", "blank", "scene"}},
        {"an opening line with a colon over action", u"Mr. Brown's office: late at night.\nHe sits alone.\n\nINT. HOUSE"_qs,
         {}, {"action:Mr. Brown's office: late at night.\nHe sits alone.", "sceneHeading:INT. HOUSE"},
         {"action", "action", "blank", "scene"}},
        {"an opening line with a fullwidth colon", u"場所：東京の駅\n\nINT。 病院-日"_qs, {},
         {u"action:場所：東京の駅"_qs, u"sceneHeading:INT。 病院-日"_qs}, {"action", "blank", "scene"}},
        {"directions that repeat their word", u"SUPER: PARIS, 1942\nSUPER: TWO YEARS LATER\n\nINT. CAFE - DAY"_qs, {},
         {"action:SUPER: PARIS, 1942\nSUPER: TWO YEARS LATER", "sceneHeading:INT. CAFE - DAY"},
         {"action", "action", "blank", "scene"}},
        {"a group of one custom key after the page", u"Title: A\n\nSUPER: LOS ANGELES\n\nRain."_qs, {"Title:A"},
         {"action:SUPER: LOS ANGELES", "action:Rain."}, {"title", "blank", "action", "blank", "action"}},
    };
    // Hands out the one shared table, with the same lifetime as that of realScriptShapes(). Rows
    // with and without a title page are mixed, so a loop over them has to compare entries in each
    // row, the empty lists included: skipping those would let a reader that takes ordinary opening
    // lines for keys pass unnoticed. A new row needs as many classes as its text has lines, and an
    // entries list even when that list is empty.
    return shapes;
}

} // namespace tolvex::script_shapes
