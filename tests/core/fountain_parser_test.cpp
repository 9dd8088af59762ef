// The parser: title block, body element rules, source ranges and hostile input.
#include "core/fountain_parser.h"

#include "core/fountain_inline_formatter.h"
#include "core/tts_mapper.h"
#include "real_script_shapes.h"
#include "test_printers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

/// One element as "kind:text", plus its extra fields, so whole parses compare as short lists.
QString describe(const FountainElement &element)
{
    QString out = rawValue(element.type) + u':' + element.text;
    if (element.sceneNumber)
        out += QStringLiteral(" #") + *element.sceneNumber;
    if (element.level)
        out += QStringLiteral(" L%1").arg(*element.level);
    if (element.dual)
        out += u" ^"_qs;
    return out;
}

QStringList describeBody(const QString &text)
{
    QStringList out;
    for (const auto &element : FountainParser::parse(text).elements)
        out.append(describe(element));
    return out;
}

struct BodyCase
{
    const char *name;
    QString text;
    QStringList expected;
};

} // namespace

TEST(FountainParser, ElementRules)
{
    const BodyCase cases[] = {
        {"heading with number, cue and joined dialogue",
         "INT. HOUSE - DAY #12A#\n\nJOHN\nHello.\nHow are you?",
         {"sceneHeading:INT. HOUSE - DAY #12A", "character:JOHN", "dialogue:Hello.\nHow are you?"}},
        {"scene number set off by spaces", "INT. CAR - DAY # 12 #  \n\nEXT. ROAD - NIGHT #  #",
         {"sceneHeading:INT. CAR - DAY #12", "sceneHeading:EXT. ROAD - NIGHT"}},
        {"forced heading", ".the beach", {"sceneHeading:THE BEACH"}},
        {"ellipsis is action", "...and then", {"action:...and then"}},
        {"spaced ellipsis is action", ". . . and then", {"action:. . . and then"}},
        {"lone full stop is action", "\n.\n", {"action:."}},
        {"full stop then space is action", ". the beach", {"action:. the beach"}},
        {"prefixes with their full stop in any case", "int. house\n\nExt garden\n\nI/e. car",
         {"sceneHeading:INT. HOUSE", "action:Ext garden", "sceneHeading:I/E. CAR"}},
        {"heading with action directly under it", "INT. HOUSE - DAY\nThe door opens.",
         {"sceneHeading:INT. HOUSE - DAY", "action:The door opens."}},
        {"cue without blank before is action", "INT. HOUSE - DAY\nJOHN\nHello.",
         {"sceneHeading:INT. HOUSE - DAY", "action:JOHN\nHello."}},
        {"blank after heading keeps it", "INT. HOUSE - DAY\n\nJOHN\nHello.",
         {"sceneHeading:INT. HOUSE - DAY", "character:JOHN", "dialogue:Hello."}},
        {"parentheticals split a speech", "\nJOHN\n(quietly)\nHello.\n(beat)\nBye.",
         {"character:JOHN", "parenthetical:(quietly)", "dialogue:Hello.", "parenthetical:(beat)",
          "dialogue:Bye."}},
        {"two spaces keep an empty speech line", "JOHN\nHello.\n  \nAgain.",
         {"character:JOHN", "dialogue:Hello.\n  \nAgain."}},
        {"dual pair", "\nANNA\nYes.\n\nBEN ^\nNo.",
         {"character:ANNA ^", "dialogue:Yes.", "character:BEN ^", "dialogue:No."}},
        // A caret pairs its speech with the one directly above and marks nothing else: the
        // cue further up, across other elements or an earlier pair, stays an ordinary speech.
        {"dual without earlier cue is an ordinary speech", "BEN ^\nNo.", {"character:BEN", "dialogue:No."}},
        {"dual pairs with the speech right above, not an earlier one",
         "\nMARGARET\nWhich letter?\n\nTOM\nYou know.\n\nMARGARET ^\nI burned it.",
         {"character:MARGARET", "dialogue:Which letter?", "character:TOM ^", "dialogue:You know.",
          "character:MARGARET ^", "dialogue:I burned it."}},
        {"dual across an action pairs nothing", "\nANNA\nYes.\n\nShe turns.\n\nBEN ^\nNo.",
         {"character:ANNA", "dialogue:Yes.", "action:She turns.", "character:BEN", "dialogue:No."}},
        // Notes to self and boneyards between the two speeches are no part of what is said or
        // done: the caret still means the speech above them. A page break parts the two.
        {"dual across a note line", "\nANNA\nYes.\n\n[[cut?]]\n\nBEN ^\nNo.",
         {"character:ANNA ^", "dialogue:Yes.", "note:cut?", "character:BEN ^", "dialogue:No."}},
        {"dual under a note right above the caret cue", "\nANNA\nYes.\n\n[[cut?]]\nBEN ^\nNo.",
         {"character:ANNA ^", "dialogue:Yes.", "note:cut?", "character:BEN ^", "dialogue:No."}},
        {"dual across a one-line boneyard", "\nANNA\nYes.\n\n/* Maybe not. */\n\nBEN ^\nNo.",
         {"character:ANNA ^", "dialogue:Yes.", "boneyard: Maybe not. ", "character:BEN ^", "dialogue:No."}},
        {"dual across a boneyard of several lines and a note",
         "\nANNA\nYes.\n\n/*\nCARL\nWait.\n*/\n\n[[keep?]]\n\nBEN ^\nNo.",
         {"character:ANNA ^", "dialogue:Yes.", "boneyard:\nCARL\nWait.\n", "note:keep?", "character:BEN ^",
          "dialogue:No."}},
        {"dual with a tab before the caret", "\nANNA\nYes.\n\nBEN\t^\nNo.",
         {"character:ANNA ^", "dialogue:Yes.", "character:BEN ^", "dialogue:No."}},
        {"dual on a speaker set off by colons, across a note",
         "\nREPORTER\nYes.\n\n[[cut?]]\n\nREPORTER: (V.O.): ^\nNo.",
         {"character:REPORTER ^", "dialogue:Yes.", "note:cut?", "character:REPORTER (V.O.) ^", "dialogue:No."}},
        {"dual across notes side by side", "\nANNA\nYes.\n\n[[cut?]] [[or keep]]\n\nBEN ^\nNo.",
         {"character:ANNA ^", "dialogue:Yes.", "note:cut?", "note:or keep", "character:BEN ^", "dialogue:No."}},
        {"dual under a speech holding a boneyard among its lines", "\nANNA\nYes.\n/* cut */\nMore.\n\nBEN ^\nNo.",
         {"character:ANNA ^", "dialogue:Yes.", "boneyard: cut ", "dialogue:More.", "character:BEN ^", "dialogue:No."}},
        {"dual across a page break pairs nothing", "\nANNA\nYes.\n\n===\n\nBEN ^\nNo.",
         {"character:ANNA", "dialogue:Yes.", "pageBreak:", "character:BEN", "dialogue:No."}},
        {"dual across a note finds a speech already paired",
         "\nANNA\nYes.\n\nBEN ^\nNo.\n\n[[and?]]\n\nCY ^\nMaybe.",
         {"character:ANNA ^", "dialogue:Yes.", "character:BEN ^", "dialogue:No.", "note:and?", "character:CY",
          "dialogue:Maybe."}},
        // Notes side by side on a line of their own are notes of that line, as one alone is.
        {"notes side by side", "[[ one ]]\t[[two]] ", {"note:one", "note:two"}},
        {"notes side by side over a cue", "Rain.\n\n[[one]] [[two]]\nJOHN\nHello.",
         {"action:Rain.", "note:one", "note:two", "character:JOHN", "dialogue:Hello."}},
        {"notes parted by a no-break space over a cue", "Rain.\n\n[[one]]\u00A0[[two]]\u202F[[three]]\nJOHN\nHello.",
         {"action:Rain.", "note:one", "note:two", "note:three", "character:JOHN", "dialogue:Hello."}},
        {"a no-break space after notes is text", "Rain.\n\n[[one]] [[two]]\u00A0\nJOHN\nHello.",
         {"action:Rain.", "action:[[one]] [[two]]\u00A0\nJOHN\nHello."}},
        {"notes with words between them", "[[one]] then [[two]]", {"action:[[one]] then [[two]]"}},
        // A speaker set off by a colon, speaking nowhere else, is decided by the words under it,
        // whatever the writer hid between them.
        {"a speaker set off by a colon over a note over a question", "Rain.\n\nREPORTER:\n[[check]]\nAre you there?",
         {"action:Rain.", "character:REPORTER", "dialogue:[[check]]\nAre you there?"}},
        {"a speaker set off by a dash over a boneyard and a note over a question",
         "Rain.\n\nPRIYA -\n/* cut */\n[[a]] [[b]]\nAre you there?",
         {"action:Rain.", "character:PRIYA", "boneyard: cut ", "dialogue:[[a]] [[b]]\nAre you there?"}},
        {"a card set off by a colon over a note over its action", "Rain.\n\nTHAT NIGHT:\n[[check]]\nThe house is dark.",
         {"action:Rain.", "action:THAT NIGHT:\n[[check]]\nThe house is dark."}},
        {"a speaker set off by a colon over a note and nothing more", "Rain.\n\nREPORTER:\n[[check]]\n\nAre you there?",
         {"action:Rain.", "action:REPORTER:\n[[check]]", "action:Are you there?"}},
        {"a note beside a boneyard's close", "/* cut */ [[why?]]", {"boneyard: cut ", "note:why?"}},
        {"a boneyard beside a note", "[[why?]]\t/* cut */", {"note:why?", "boneyard: cut "}},
        {"boneyards side by side", "/* one */ /* two */", {"boneyard: one ", "boneyard: two "}},
        {"a note between boneyards", "/* one */ [[why?]] /* two /* and */ three */",
         {"boneyard: one ", "note:why?", "boneyard: two /* and */ three "}},
        {"a note and a boneyard with words after them", "[[why?]] /* cut */ Go.", {"action:[[why?]]  Go."}},
        {"dual across a note and a boneyard on one line", "\nANNA\nYes.\n\n[[why?]] /* Maybe not. */\nBEN ^\nNo.",
         {"character:ANNA ^", "dialogue:Yes.", "note:why?", "boneyard: Maybe not. ", "character:BEN ^", "dialogue:No."}},
        {"dual across a boneyard and a note on one line", "\nANNA\nYes.\n\n/* Maybe not. */ [[why?]]\n\nBEN ^\nNo.",
         {"character:ANNA ^", "dialogue:Yes.", "boneyard: Maybe not. ", "note:why?", "character:BEN ^", "dialogue:No."}},
        {"notes side by side inside a paragraph", "Rain.\n[[one]] [[two]]", {"action:Rain.\n[[one]] [[two]]"}},
        {"a third caret in a row finds its speech taken",
         "\nANNA\n(low)\nYes.\n\nBEN ^\nNo.\n\nCY ^\nMaybe.",
         {"character:ANNA ^", "parenthetical:(low)", "dialogue:Yes.", "character:BEN ^", "dialogue:No.",
          "character:CY", "dialogue:Maybe."}},
        {"forced cue after action", "Door slams.\n@Ann-Marie\nHi there.",
         {"action:Door slams.", "character:Ann-Marie", "dialogue:Hi there."}},
        {"cue as last line is action", "Walks in.\n\nJOHN", {"action:Walks in.", "action:JOHN"}},
        {"cue before blank is action", "JOHN\n\nHello.", {"action:JOHN", "action:Hello."}},
        {"speech swallows look-alikes", "JOHN\nCUT TO:\n[[note]]\n~la\nINT. HOUSE",
         {"character:JOHN", "dialogue:CUT TO:\n[[note]]\n~la\nINT. HOUSE"}},
        {"transition before blank", "CUT TO:\n\nINT. HOUSE - DAY",
         {"transition:CUT TO:", "sceneHeading:INT. HOUSE - DAY"}},
        {"transition right above a heading", "CUT TO:\nINT. HOUSE - DAY",
         {"transition:CUT TO:", "sceneHeading:INT. HOUSE - DAY"}},
        {"transition-like line before action is action", "CUT TO:\nShe runs.", {"action:CUT TO:\nShe runs."}},
        {"lower-case known transition", "cut to:\n", {"transition:CUT TO:"}},
        // A note beside a transition is the writer's: the line prints, and goes out without
        // notes, as the transition alone.
        {"transition with a note beside it", "CUT TO: [[or DISSOLVE?]]\n\nINT. HOUSE - DAY",
         {"transition:CUT TO: [[or DISSOLVE?]]", "sceneHeading:INT. HOUSE - DAY"}},
        {"centered", "> THE END <", {"centered:THE END"}},
        {"forced transition", "> fade out", {"transition:FADE OUT"}},
        {"a note in a forced transition keeps its letters", ">smash cut [[Hard, or a dissolve?]]",
         {"transition:SMASH CUT [[Hard, or a dissolve?]]"}},
        {"lyrics with a stanza spacer", "~First line\n~Second line\n\n~Third line",
         {"lyrics:First line", "lyrics:Second line", "lyrics: ", "lyrics:Third line"}},
        {"boneyard block", "/*\nhidden one\nhidden two\n*/\nAfter.",
         {"boneyard:\nhidden one\nhidden two\n", "action:After."}},
        {"one-line boneyard", "/* aside */", {"boneyard: aside "}},
        // A boneyard closed before more text on its line ends there; the text stays.
        {"boneyard closed before text", "/*\nhidden\n*/ After.\n\nINT. HOUSE - DAY",
         {"boneyard:\nhidden\n", "action:After.", "sceneHeading:INT. HOUSE - DAY"}},
        {"boneyard opening a line and closed inside it", "/* cut */ She runs.\n\nINT. HOUSE - DAY",
         {"boneyard: cut ", "action:She runs.", "sceneHeading:INT. HOUSE - DAY"}},
        {"unclosed boneyard hides the rest", "Before.\n\n/*\nnever closed\n\nINT. HOUSE - DAY",
         {"action:Before."}},
        // A paragraph or speech cut short by a boneyard still loses the marks closed above the cut;
        // a mark nothing closes is text.
        {"boneyard opened after a closed one in a paragraph",
         "He /* x */ waits.\nThen /* cut\nhidden */ goes.",
         {"action:He  waits.\nThen ", "boneyard: cut\nhidden ", "action:goes."}},
        {"boneyard opened after a closed one in a speech", "ANNA\nYes /*no*/ sir.\nWell /* cut\nmore */\n\nAfter.",
         {"character:ANNA", "dialogue:Yes  sir.\nWell ", "boneyard: cut\nmore ", "action:After."}},
        {"unclosed mark in a speech", "BOB\nRatio 2/*3 holds.", {"character:BOB", "dialogue:Ratio 2/*3 holds."}},
        {"note line", "[[ remember ]]", {"note:remember"}},
        {"note inside action", "Some action\n[[ remember ]]", {"action:Some action\n[[ remember ]]"}},
        {"sections", "## Act Two\n\n##  Act Two\n\n#Act\n\n#1",
         {"section:Act Two L2", "section: Act Two L2", "section:Act L1", "action:#1"}},
        {"synopsis and page break", "= A short summary\n\n===",
         {"synopsis:A short summary", "pageBreak:"}},
        {"whitespace lines", "   \n  ", {"action:   "}},
        {"forced action", "!CUT TO THE CHASE\n\n   !Indented",
         {"action:CUT TO THE CHASE", "action:   Indented"}},
        {"action keeps indentation and stops at a heading", "  Line one\n    line two\nINT. CAR - NIGHT",
         {"action:  Line one\n    line two", "sceneHeading:INT. CAR - NIGHT"}},
        {"heading upper-cases with full mappings", "EXT. STRAßE - NIGHT", {"sceneHeading:EXT. STRASSE - NIGHT"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describeBody(c.text), c.expected) << c.name;
}

// Scripts typed with Japanese or Chinese input: fullwidth punctuation where Latin scripts use
// ASCII, and cues in scripts without capitals. Latin lines keep their own reading.
TEST(FountainParser, ReadsCjkPunctuationAndCaselessCues)
{
    const BodyCase cases[] = {
        {"ideographic full stop after the prefix", u"INT。 病院-日\n\nジョン（20）が入院。"_qs,
         {u"sceneHeading:INT。 病院-日"_qs, u"action:ジョン（20）が入院。"_qs}},
        {"fullwidth full stops in both prefixes", u"INT．/EXT． 車 - 夜"_qs, {u"sceneHeading:INT．/EXT． 車 - 夜"_qs}},
        {"fullwidth full stop on a short prefix", u"I/E． 駅 - 朝"_qs, {u"sceneHeading:I/E． 駅 - 朝"_qs}},
        {"ideographic full stop without a space", u"INT。病院"_qs, {u"sceneHeading:INT。病院"_qs}},
        {"katakana cue with a fullwidth parenthetical", u"\nジョン\n（失われた）\nこの場所は何ですか？"_qs,
         {u"character:ジョン"_qs, u"parenthetical:（失われた）"_qs, u"dialogue:この場所は何ですか？"_qs}},
        {"fullwidth parenthetical between dialogue", u"\n@约翰\n你好。\n（停顿）\n再见。\n\n约翰\n走吧。"_qs,
         {u"character:约翰"_qs, u"dialogue:你好。"_qs, u"parenthetical:（停顿）"_qs, u"dialogue:再见。"_qs,
          u"character:约翰"_qs, u"dialogue:走吧。"_qs}},
        {"fullwidth parenthetical wrapped over two lines", u"\nジョン\n（振り返って\nドアを見る）\nはい。"_qs,
         {u"character:ジョン"_qs, u"parenthetical:（振り返って\nドアを見る）"_qs, u"dialogue:はい。"_qs}},
        // A caseless name is a cue where the writer marked it so once: an "@", an extension, a
        // caret or a direction between the name and the speech. The action naming it is no mark.
        {"kanji name the action names", u"\n山田太郎が入ってくる。\n\n山田太郎\nここはどこですか？\n\n山田太郎\nはい。"_qs,
         {u"action:山田太郎が入ってくる。"_qs, u"action:山田太郎\nここはどこですか？"_qs, u"action:山田太郎\nはい。"_qs}},
        {"kanji name marked once", u"\n山田太郎が入ってくる。\n\n山田太郎\n（小声で）\nここは？\n\n山田太郎\nはい。"_qs,
         {u"action:山田太郎が入ってくる。"_qs, u"character:山田太郎"_qs, u"parenthetical:（小声で）"_qs, u"dialogue:ここは？"_qs,
          u"character:山田太郎"_qs, u"dialogue:はい。"_qs}},
        {"hiragana cue", u"\nさくら\nおはよう。\n\nさくら（声）\nまたね。"_qs,
         {u"character:さくら"_qs, u"dialogue:おはよう。"_qs, u"character:さくら（声）"_qs, u"dialogue:またね。"_qs}},
        {"name with a middle dot", u"\nジョン・スミス\n（小声で）\nはい。"_qs,
         {u"character:ジョン・スミス"_qs, u"parenthetical:（小声で）"_qs, u"dialogue:はい。"_qs}},
        {"a name heard once without a mark", u"\n山田太郎\nここはどこですか？"_qs, {u"action:山田太郎\nここはどこですか？"_qs}},
        {"caseless cue with a Latin extension", u"\nジョン (V.O.)\nもしもし。"_qs,
         {u"character:ジョン (V.O.)"_qs, u"dialogue:もしもし。"_qs}},
        {"caseless cue with a fullwidth extension", u"\nジョン（声）\nもしもし。"_qs,
         {u"character:ジョン（声）"_qs, u"dialogue:もしもし。"_qs}},
        {"chinese cue with a fullwidth extension", u"\n約翰（畫外音）\n你好。"_qs,
         {u"character:約翰（畫外音）"_qs, u"dialogue:你好。"_qs}},
        {"capitals with a fullwidth extension", u"\nJOHN（V.O.）\nHello."_qs,
         {u"character:JOHN（V.O.）"_qs, u"dialogue:Hello."_qs}},
        {"stacked fullwidth extensions on a dual cue", u"\nジョン（声）\nはい。\n\nメアリー（声）（続き） ^\nいいえ。"_qs,
         {u"character:ジョン（声） ^"_qs, u"dialogue:はい。"_qs, u"character:メアリー（声）（続き） ^"_qs, u"dialogue:いいえ。"_qs}},
        {"hangul name marked once by a caret", u"\n지은 (V.O.)\n어디 가?\n\n민수 ^\n왜?\n\n민수\n응."_qs,
         {u"character:지은 (V.O.) ^"_qs, u"dialogue:어디 가?"_qs, u"character:민수 ^"_qs, u"dialogue:왜?"_qs, u"character:민수"_qs,
          u"dialogue:응."_qs}},
        {"thai name the action names", u"\nสมชายเดินเข้ามา\n\nสมชาย\nสวัสดีครับ\n\nสมชาย\nลาก่อน"_qs,
         {u"action:สมชายเดินเข้ามา"_qs, u"action:สมชาย\nสวัสดีครับ"_qs, u"action:สมชาย\nลาก่อน"_qs}},
        {"names that speak once, each named in the action",
         u"李明走进房间。\n\n李明\n嗯。\n\n健二が振り向く。\n\n健二\n久しぶり。\n\nדני נכנס לחדר.\n\nדני\nמי שם?"_qs,
         {u"action:李明走进房间。"_qs, u"action:李明\n嗯。"_qs, u"action:健二が振り向く。"_qs, u"action:健二\n久しぶり。"_qs,
          u"action:דני נכנס לחדר."_qs, u"action:דני\nמי שם?"_qs}},
        {"a waitress among cues proven by their marks",
         u"\nשרה (V.O.)\nשלום.\n\nהמלצרת ניגשת לשולחן.\n\nהמלצרת\nעוד קפה?\n\nשרה\nכן."_qs,
         {u"character:שרה (V.O.)"_qs, u"dialogue:שלום."_qs, u"action:המלצרת ניגשת לשולחן."_qs, u"action:המלצרת\nעוד קפה?"_qs,
          u"character:שרה"_qs, u"dialogue:כן."_qs}},
        {"a name forced once is a cue everywhere", u"\n@京野\n置く場所ねえぞ。\n\n京野\nここ？"_qs,
         {u"character:京野"_qs, u"dialogue:置く場所ねえぞ。"_qs, u"character:京野"_qs, u"dialogue:ここ？"_qs}},
        {"arabic cue", u"\nمحمد (V.O.)\nمرحبا."_qs, {u"character:محمد (V.O.)"_qs, u"dialogue:مرحبا."_qs}},
        {"caseless dual pair", u"\nジョン（声）\nうん。\n\nジョン\nはい。\n\nメアリー ^\nいいえ。"_qs,
         {u"character:ジョン（声）"_qs, u"dialogue:うん。"_qs, u"character:ジョン ^"_qs, u"dialogue:はい。"_qs,
          u"character:メアリー ^"_qs, u"dialogue:いいえ。"_qs}},
        // What stays action.
        {"two-line action whose first line ends a sentence", u"\nジョンは窓の外を見る。\n雨が降っている。"_qs,
         {u"action:ジョンは窓の外を見る。\n雨が降っている。"_qs}},
        {"two-line action broken without a full stop", u"\nジョンは窓の外を見る\n雨が降っている。"_qs,
         {u"action:ジョンは窓の外を見る\n雨が降っている。"_qs}},
        {"two-line action broken at a comma", u"\n他走进房间，\n坐下。"_qs, {u"action:他走进房间，\n坐下。"_qs}},
        {"name joined to kana of a sentence", u"\nジョンの母\n泣いている。"_qs, {u"action:ジョンの母\n泣いている。"_qs}},
        {"a line longer than a name", u"\n约翰慢慢走进黑暗的房间然后坐在窗边的椅子上\n他哭了。"_qs,
         {u"action:约翰慢慢走进黑暗的房间然后坐在窗边的椅子上\n他哭了。"_qs}},
        {"a one-line action before a blank line", u"\nジョン\n\nこんにちは。"_qs,
         {u"action:ジョン"_qs, u"action:こんにちは。"_qs}},
        {"a caseless line right under action", u"雨。\nジョン\nこんにちは。"_qs,
         {u"action:雨。\nジョン\nこんにちは。"_qs}},
        {"fullwidth digits alone", u"\n１２３\n行け。"_qs, {u"action:１２３\n行け。"_qs}},
        {"a time cut opening with its number", u"\n3日後\nジョンが目を覚ます。"_qs,
         {u"action:3日後\nジョンが目を覚ます。"_qs}},
        {"name with a number after it", u"\n男2が立ち上がる。\n\n男2（声）\n誰だ？\n\n男2\n俺だ。"_qs,
         {u"action:男2が立ち上がる。"_qs, u"character:男2（声）"_qs, u"dialogue:誰だ？"_qs, u"character:男2"_qs, u"dialogue:俺だ。"_qs}},
        // A stage direction recurs as often as a name speaks, and the action holds it as often:
        // neither repetition nor a mention is evidence.
        {"recurring stage directions", u"\n闪回\n十年前的夏天。\n\n闪回\n十年前的夏天。\n\n电话铃响\n没有人接。\n\n电话铃响\n没有人接。"_qs,
         {u"action:闪回\n十年前的夏天。"_qs, u"action:闪回\n十年前的夏天。"_qs, u"action:电话铃响\n没有人接。"_qs,
          u"action:电话铃响\n没有人接。"_qs}},
        {"stage directions the action goes on with",
         u"\n闪回\n十年前的夏天。\n\n闪回\n十年前的夏天。\n\n闪回结束。\n\n电话铃响\n没有人接。\n\n电话铃响了很久，王芳没有动。"_qs,
         {u"action:闪回\n十年前的夏天。"_qs, u"action:闪回\n十年前的夏天。"_qs, u"action:闪回结束。"_qs, u"action:电话铃响\n没有人接。"_qs,
          u"action:电话铃响了很久，王芳没有动。"_qs}},
        {"silences the action goes on with", u"\n정적\n바람 소리.\n\n정적이 흐른다.\n\nשקט\nרוח.\n\nשקט מוחלט בחדר."_qs,
         {u"action:정적\n바람 소리."_qs, u"action:정적이 흐른다."_qs, u"action:שקט\nרוח."_qs, u"action:שקט מוחלט בחדר."_qs}},
        {"recurring silences", u"\n정적\n바람 소리.\n\n정적\n바람 소리.\n\nשקט\nרוח.\n\nשקט\nרוח.\n\n回想\n雨の日。\n\n回想\n雨の日。"_qs,
         {u"action:정적\n바람 소리."_qs, u"action:정적\n바람 소리."_qs, u"action:שקט\nרוח."_qs, u"action:שקט\nרוח."_qs,
          u"action:回想\n雨の日。"_qs, u"action:回想\n雨の日。"_qs}},
        {"a name that only speaks again", u"\n민수\n누구야?\n\n민수\n왜?"_qs,
         {u"action:민수\n누구야?"_qs, u"action:민수\n왜?"_qs}},
        {"fullwidth colon is no transition", u"フェードイン：\n\nINT。 病院-日"_qs,
         {u"action:フェードイン："_qs, u"sceneHeading:INT。 病院-日"_qs}},
        {"fullwidth parenthetical outside a speech", u"\n（失われた）\nはい。"_qs, {u"action:（失われた）\nはい。"_qs}},
        {"a sentence that ends in brackets", u"\nジョンは窓を見る（笑）\n雨。"_qs,
         {u"action:ジョンは窓を見る（笑）\n雨。"_qs}},
        {"lower-case Latin line before text", "\njohn\nHello.", {"action:john\nHello."}},
        {"lower-case Greek line before text", u"\nνίκος\nΓεια."_qs, {u"action:νίκος\nΓεια."_qs}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describeBody(c.text), c.expected) << c.name;
}

// Each shape as the page reads it; the classifier and the editor are held to the same table.
TEST(FountainParser, ReadsRealScriptShapesAsTheirWritersMeantThem)
{
    for (const auto &shape : script_shapes::realScriptShapes()) {
        QStringList got;
        for (const auto &element : FountainParser::parseBody(shape.body).elements)
            got.append(describe(element));
        EXPECT_EQ(got, shape.page) << shape.name;
    }
}

// A whole file: what its title page holds and what its body prints, nothing of either lost.
TEST(FountainParser, ReadsTitlePageShapesAsTheirWritersMeantThem)
{
    for (const auto &shape : script_shapes::titlePageShapes()) {
        const ParsedFountain parsed = FountainParser::parse(shape.text);
        const auto split = FountainParser::splitLines(shape.text);
        QStringList entries;
        if (FountainParser::hasTitlePage(split.lines)) {
            for (const auto &[key, value] : FountainParser::extractTitlePage(split.lines).entries)
                entries.append(key + u':' + value);
        }
        EXPECT_EQ(entries, shape.entries) << shape.name;
        QStringList got;
        for (const auto &element : parsed.elements)
            got.append(describe(element));
        EXPECT_EQ(got, shape.page) << shape.name;
    }
}

// What a cue feeds: the cast, the voices and the printed page see the name alone.
TEST(FountainParser, CueNamesLeaveOutExtensionsNotesAndHiddenSpaces)
{
    const QString script = u"WILL (V.O.) (CONT'D)\nHello.\n\nELIZABETH[[check the spelling]]\nYes.\n\n"
                           u"JOSÉ\u00A0\nHola.\n\nEDWARD (V.O.)(CONT'D)\nBye."_qs;
    const ParsedFountain parsed = FountainParser::parseBody(script);
    EXPECT_EQ(TTSMapper::characterNamesFromCues(parsed),
              (QSet<QString>{"WILL", "ELIZABETH", u"JOSÉ"_qs, "EDWARD"}));
    ASSERT_EQ(parsed.elements.size(), 8u);
    EXPECT_EQ(FountainInlineFormatter::plainText(parsed.elements[2].text), QStringLiteral("ELIZABETH"));
}

// A note kept whole by a two-space line prints nothing of itself, nor do its brackets.
TEST(FountainParser, ANoteAcrossATwoSpaceLinePrintsNothing)
{
    const auto elements = FountainParser::parseBody(u"He waits. [[private\n  \nstill private]] Then goes."_qs).elements;
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(FountainInlineFormatter::plainText(elements[0].text), QStringLiteral("He waits.  Then goes."));
    EXPECT_EQ(FountainInlineFormatter::notes(elements[0].text), (QStringList{"private\n  \nstill private"}));

    // The heading takes the lines its note runs on, and its range covers them.
    const QString heading = u"\nEXT. CHURCH - DAY #7#[[shorter?\nwho is here?]]\n\nThey wait."_qs;
    const auto church = FountainParser::parse(heading).elements;
    ASSERT_EQ(church.size(), 2u);
    EXPECT_EQ(church[0].type, FountainElementType::sceneHeading);
    EXPECT_EQ(FountainInlineFormatter::plainText(church[0].text), QStringLiteral("EXT. CHURCH - DAY #7#"));
    EXPECT_EQ(church[0].sourceRange, (SourceRange{1, heading.indexOf(u"]]") + 3}));
}

TEST(FountainParser, TitleBlock)
{
    struct Case
    {
        const char *name;
        QString text;
        std::vector<std::pair<QString, QString>> entries;
        QString firstBodyElement;   // empty: no elements
    };
    const Case cases[] = {
        {"three entries", "Title: Night Ferry\nCredit: Written by\nAuthor: Me\n\nINT. HOUSE - DAY",
         {{"Title", "Night Ferry"}, {"Credit", "Written by"}, {"Author", "Me"}}, "sceneHeading:INT. HOUSE - DAY"},
        {"leading blank lines", "\n\nTitle: X\n\nINT. HOUSE", {{"Title", "X"}}, "sceneHeading:INT. HOUSE"},
        {"indented continuation", "Title:\n    Night Ferry\n    Part Two\nAuthor: Me",
         {{"Title", "Night Ferry\nPart Two"}, {"Author", "Me"}}, ""},
        {"key without value before body", "Title:\n\nINT. HOUSE", {}, "action:Title:"},
        {"groups separated by blank lines", "Title: A\n\nAuthor: B\n\nINT. HOUSE",
         {{"Title", "A"}, {"Author", "B"}}, "sceneHeading:INT. HOUSE"},
        {"transition is no title page", "FADE IN:\n\nINT. HOUSE - DAY", {}, "transition:FADE IN:"},
        // Stage-play files indent the whole title page.
        {"indented first line", "  Title: A\n\nINT. HOUSE", {{"Title", "A"}}, "sceneHeading:INT. HOUSE"},
        {"page indented four spaces", "    Title: Nemesis\n    Author: Jo Ames\n\nINT. HOUSE",
         {{"Title", "Nemesis"}, {"Author", "Jo Ames"}}, "sceneHeading:INT. HOUSE"},
        {"page indented twelve spaces", "            Title: Nemesis\n            Author: Jo Ames\n\nINT. HOUSE",
         {{"Title", "Nemesis"}, {"Author", "Jo Ames"}}, "sceneHeading:INT. HOUSE"},
        {"page indented by tabs", "\tTitle: Nemesis\n\tAuthor: Jo Ames\n\nINT. HOUSE",
         {{"Title", "Nemesis"}, {"Author", "Jo Ames"}}, "sceneHeading:INT. HOUSE"},
        {"indented keys with a continuation", "    Title: Nemesis\n    Contact:\n        Agent: Jo\n    Draft date: 1/1",
         {{"Title", "Nemesis"}, {"Contact", "Agent: Jo"}, {"Draft date", "1/1"}}, ""},
        {"a deeper key-like line continues the value", "Contact:\n    Agent: Jo Smith\n    555\nAuthor: Me",
         {{"Contact", "Agent: Jo Smith\n555"}, {"Author", "Me"}}, ""},
        {"indented group after a blank line", "Title: A\n\n    Author: B\n\nINT. HOUSE",
         {{"Title", "A"}, {"Author", "B"}}, "sceneHeading:INT. HOUSE"},
        {"indented value after a blank line", "Title:\n\n    Night Ferry", {{"Title", ""}}, "action:    Night Ferry"},
        {"block ends at a body line", "Title: A\nINT. HOUSE - DAY", {{"Title", "A"}}, "sceneHeading:INT. HOUSE - DAY"},
        {"trailing spaces of a value", "Title: A  \n\nX", {{"Title", "A"}}, "action:X"},
        {"key runs to the first colon", "Title: T\nKey-1_x y:\tA: B\n\nX", {{"Title", "T"}, {"Key-1_x y", "A: B"}},
         "action:X"},
        {"value run onto an unindented line", "Credit: Written by\nin plain text\nAuthor: Some Writer\n\nINT. HOUSE",
         {{"Credit", "Written by\nin plain text"}, {"Author", "Some Writer"}}, "sceneHeading:INT. HOUSE"},
        {"unindented line under the last key runs its value on", "Title: A\nThe sea roars.\n\nINT. HOUSE",
         {{"Title", "A\nThe sea roars."}}, "sceneHeading:INT. HOUSE"},
        {"a named key in a later group carries the groups before it", "seed:\n\nTITLE: X\n\nINT. HOUSE",
         {{"seed", ""}, {"TITLE", "X"}}, "sceneHeading:INT. HOUSE"},
        {"custom keys ride along with a named one", "Format: Feature\nDraft date: 1/1\n\nX",
         {{"Format", "Feature"}, {"Draft date", "1/1"}}, "action:X"},
        {"a later group of custom keys is script", "Title: A\n\nSUPER: LOS ANGELES\n\nX", {{"Title", "A"}},
         "action:SUPER: LOS ANGELES"},
        // An opening line with a colon but no key the page names is script.
        {"key with a full stop and an apostrophe", "Mr. Brown's office: late at night.\n\nINT. HOUSE", {},
         "action:Mr. Brown's office: late at night."},
        {"indented custom key", "   Setting: a bare stage, night.\n\nINT. HOUSE", {},
         "action:   Setting: a bare stage, night."},
        {"fullwidth colons", u"Title：映画\nAuthor：匿名\n\nフェードイン："_qs,
         {{"Title", u"映画"_qs}, {"Author", u"匿名"_qs}}, u"action:フェードイン："_qs},
        {"japanese key with a fullwidth colon", u"タイトル：映画\nTitle：映画\n\nINT。 病院-日"_qs,
         {{u"タイトル"_qs, u"映画"_qs}, {"Title", u"映画"_qs}}, u"sceneHeading:INT。 病院-日"_qs},
        {"fullwidth colon without a named key", u"場所：東京の駅\n\nINT。 病院-日"_qs, {}, u"action:場所：東京の駅"_qs},
        {"fullwidth colon without a value before body", u"フェードイン：\n\nINT。 病院-日"_qs, {},
         u"action:フェードイン："_qs},
    };
    for (const auto &c : cases) {
        const auto parsed = FountainParser::parse(c.text);
        EXPECT_EQ(parsed.titlePage, TitlePageInfo::fromEntries(c.entries)) << c.name;
        const auto split = FountainParser::splitLines(c.text);
        if (FountainParser::hasTitlePage(split.lines))
            EXPECT_EQ(FountainParser::extractTitlePage(split.lines).entries, c.entries) << c.name;
        else
            EXPECT_TRUE(c.entries.empty()) << c.name;
        const QString first = parsed.elements.empty() ? QString() : describe(parsed.elements.front());
        EXPECT_EQ(first, c.firstBodyElement) << c.name;
    }
}

TEST(FountainParser, BodyParseNeverTakesLinesAsATitleBlock)
{
    // A body whose opening lines look like title-page entries: the document keeps its title page
    // apart, so these lines are script and must reach every output.
    const QString body = QStringLiteral("SOURCE: LAPD FILES, 1992\n\nFADE IN:\n\nINT. DINER - NIGHT\n\nRain.");
    ASSERT_FALSE(FountainParser::parse(body).titlePage.isEmpty()) << "the fixture must look like a title block";

    const ParsedFountain parsed = FountainParser::parseBody(body);
    EXPECT_TRUE(parsed.titlePage.isEmpty());
    QStringList described;
    for (const auto &element : parsed.elements)
        described.append(describe(element));
    EXPECT_EQ(described, (QStringList{"action:SOURCE: LAPD FILES, 1992", "transition:FADE IN:",
                                      "sceneHeading:INT. DINER - NIGHT", "action:Rain."}));
    ASSERT_TRUE(parsed.elements[2].sourceRange);
    EXPECT_EQ(parsed.elements[2].sourceRange->start, body.indexOf(u"INT."));
    EXPECT_TRUE(FountainParser::parseBody(QString()).elements.empty());
}

TEST(FountainParser, OneBlankLineIsConsumedWithTheBlock)
{
    const auto split = FountainParser::splitLines(u"Title: A\n\n\nINT. HOUSE"_qs);
    EXPECT_EQ(FountainParser::extractTitlePage(split.lines).consumedLines, 2);
}

TEST(FountainParser, SourceRangesAreOffsetsIntoTheWholeText)
{
    const QString text = u"Title: \U0001F6A2 Ferry\n\nINT. HOUSE - DAY\n\n[[ note ]]\n\nEXT. DECK"_qs;
    const auto elements = FountainParser::parse(text).elements;
    ASSERT_EQ(elements.size(), 3u);
    const qsizetype heading = text.indexOf(u"INT");
    EXPECT_EQ(elements[0].sourceRange, (SourceRange{heading, heading + 17}));
    const qsizetype note = text.indexOf(u"[[");
    EXPECT_EQ(elements[1].sourceRange, (SourceRange{note, note + 11}));
    EXPECT_EQ(elements[2].sourceRange, (SourceRange{text.indexOf(u"EXT"), text.size()}));

    // A heading with action right under it keeps its range and number; other kinds have none.
    const auto tight = FountainParser::parse(u"INT. HOUSE #4#\nThe door opens.\n\nJOHN\nHi."_qs).elements;
    ASSERT_EQ(tight.size(), 4u);
    EXPECT_EQ(tight[0].sourceRange, (SourceRange{0, 15}));
    EXPECT_EQ(tight[0].sceneNumber, QStringLiteral("4"));
    for (size_t k = 1; k < tight.size(); ++k)
        EXPECT_FALSE(tight[k].sourceRange) << k;

    // A heading right after the "*/" that closes a boneyard starts where its prefix does.
    const QString commented = u"/*\nOld.\n*/ INT. PARK - NIGHT\n\nWind."_qs;
    const auto park = FountainParser::parse(commented).elements;
    ASSERT_EQ(park.size(), 3u);
    EXPECT_EQ(park[1].sourceRange, (SourceRange{commented.indexOf(u"INT"), commented.indexOf(u"\n\nWind") + 1}));
}

TEST(FountainParser, ParsesAreEqualInShapeButNotInIdentity)
{
    const QString text = QStringLiteral("INT. HOUSE - DAY\n\nJOHN\nHello.");
    const auto first = FountainParser::parse(text).elements;
    const auto second = FountainParser::parse(text).elements;
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(describe(first[i]), describe(second[i]));
        EXPECT_NE(first[i], second[i]);
    }
    EXPECT_EQ(FountainParser::parse(QString()), ParsedFountain());
}

TEST(FountainParser, WindowsAndOldMacLineEndsParseLikeLineFeeds)
{
    const QString unix = QStringLiteral("Title: Night Ferry\nAuthor: Me\n\nINT. HOUSE - DAY\n\nJOHN\nHello.\n");
    for (const char *lineEnd : {"\r\n", "\r", "\u2028"}) {
        QString other = unix;
        other.replace(u'\n', QString::fromUtf8(lineEnd));
        const auto expected = FountainParser::parse(unix);
        const auto parsed = FountainParser::parse(other);
        EXPECT_EQ(parsed.titlePage, expected.titlePage) << lineEnd;
        QStringList got;
        QStringList want;
        for (const auto &e : parsed.elements)
            got.append(describe(e));
        for (const auto &e : expected.elements)
            want.append(describe(e));
        EXPECT_EQ(got, want) << lineEnd;
        EXPECT_EQ(FountainParser::normalizedTitlePage(other).titlePage, expected.titlePage);
    }

    // Ranges still point into the text as given, "\r\n" included.
    const QString crlf = QStringLiteral("INT. HOUSE\r\n\r\nEXT. YARD\r\n");
    const auto elements = FountainParser::parse(crlf).elements;
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].sourceRange, (SourceRange{0, 12}));
    EXPECT_EQ(elements[1].sourceRange, (SourceRange{14, 25}));
}

TEST(FountainParser, SplitsEveryLineBreakWhereverItFallsInTheText)
{
    // Long texts are scanned in blocks of units; a break, or the two halves of a "\r\n", may
    // fall on either side of a block's edge.
    for (const QString &lineEnd : {u"\n"_qs, u"\r\n"_qs, u"\r"_qs, u"\v"_qs, u"\f"_qs, u"\u0085"_qs, u"\u2028"_qs, u"\u2029"_qs}) {
        for (qsizetype before = 0; before < 200; ++before) {
            const QString text = QString(before, u'x') + lineEnd + u"yy"_qs + lineEnd + u"z"_qs;
            const auto split = FountainParser::splitLines(text);
            const qsizetype second = before + lineEnd.size();
            const qsizetype third = second + 2 + lineEnd.size();
            ASSERT_EQ(split.lines, (FountainLines{QStringView(text).first(before), QStringView(text).sliced(second, 2),
                                                  QStringView(text).sliced(third)}))
                << before << " units before " << qPrintable(lineEnd.toUtf8().toHex());
            ASSERT_EQ(split.offsets, (LineOffsets{0, second, third})) << before;
        }
    }
}

// Real scripts saved on Windows (several corpus files are) must read exactly like their Unix
// copies, a leading byte-order mark included.
TEST(FountainParser, CorpusScriptsParseAlikeWhateverTheirLineEnds)
{
    const QDir corpus(QStringLiteral(TOLVEX_CORPUS_DIR "/fountain"));
    const QStringList names = corpus.entryList({QStringLiteral("*.fountain")}, QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QString unix = QString::fromUtf8(file.readAll());
        unix.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QString windows = unix;
        windows.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        const auto expected = FountainParser::parse(unix);
        QStringList want;
        for (const auto &e : expected.elements)
            want.append(describe(e));
        const auto expectedSplit = FountainParser::normalizedTitlePage(unix);
        for (const QString &variant : {windows, QChar(0xFEFF) + windows, QChar(0xFEFF) + unix}) {
            const auto parsed = FountainParser::parse(variant);
            EXPECT_EQ(parsed.titlePage, expected.titlePage) << name.toStdString();
            QStringList got;
            for (const auto &e : parsed.elements)
                got.append(describe(e));
            EXPECT_EQ(got, want) << name.toStdString();
            auto split = FountainParser::normalizedTitlePage(variant);
            split.body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_EQ(split, expectedSplit) << name.toStdString();
        }
    }
}

TEST(FountainParser, ByteOrderMarkIsNotPartOfTheFirstLine)
{
    const QString text = u"\uFEFFTitle: Night Ferry\n\nINT. HOUSE"_qs;
    const auto parsed = FountainParser::parse(text);
    EXPECT_EQ(parsed.titlePage.title, QStringLiteral("Night Ferry"));
    const auto heading = FountainParser::parse(u"\uFEFFINT. HOUSE"_qs).elements;
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(describe(heading[0]), QStringLiteral("sceneHeading:INT. HOUSE"));
    EXPECT_EQ(heading[0].sourceRange, (SourceRange{1, 11}));
    EXPECT_EQ(FountainParser::normalizedTitlePage(u"\uFEFFINT. HOUSE"_qs).body, QStringLiteral("INT. HOUSE"));
}

TEST(FountainParser, NormalizedTitlePageKeepsEveryLineNotTakenAsAnEntry)
{
    struct Case
    {
        const char *name;
        QString text;
        QString title;
        QString body;
    };
    const Case cases[] = {
        {"empty", "", "", ""},
        {"no block keeps the first line's indentation", "\n\n  INT. HOUSE - DAY\n", "", "  INT. HOUSE - DAY\n"},
        {"indented page and body", "    Title: Nemesis\n    Author: Jo\n\n    He waits.\n", "Nemesis",
         "    He waits.\n"},
        {"blank lines of spaces before the body", "Title: A\n\n   \n\t\n  The sea.", "A", "  The sea."},
        {"block and body", "Title: A\n\nAuthor: B\n\nINT. HOUSE", "A", "INT. HOUSE"},
        {"body directly under the block", "Title: A\nINT. HOUSE - DAY\n\nJOHN\nHi.", "A",
         "INT. HOUSE - DAY\n\nJOHN\nHi."},
        {"continuation then an unindented line", "Title:\n    Night Ferry\nThe sea.", "Night Ferry\nThe sea.", ""},
        {"extra blank lines", "Title: A\n\n\n\nINT. HOUSE", "A", "INT. HOUSE"},
        {"only a block", "Title: A\n", "A", ""},
        {"windows line ends", "Title: A\r\n\r\n\r\nINT. HOUSE\r\n", "A", "INT. HOUSE\r\n"},
        // Opening lines with a colon but no key the page names stay in the script.
        {"key with a full stop and an apostrophe", "Mr. Brown's office: late at night.\n\nHe waits.", "",
         "Mr. Brown's office: late at night.\n\nHe waits."},
        {"indented key", "   Setting: a bare stage, night.\n\nHe waits.", "", "   Setting: a bare stage, night.\n\nHe waits."},
        {"fullwidth colon", u"場所：東京の駅\n\n雨。"_qs, "", u"場所：東京の駅\n\n雨。"_qs},
        {"value run onto an unindented line", "Title: A\nCredit: Written by\nin plain text\nAuthor: B\n\nHe waits.", "A",
         "He waits."},
    };
    for (const auto &c : cases) {
        const auto split = FountainParser::normalizedTitlePage(c.text);
        EXPECT_EQ(split.titlePage.title, c.title) << c.name;
        EXPECT_EQ(split.body, c.body) << c.name;
    }
}

TEST(FountainParser, LineTests)
{
    for (const char *cue : {"BOB", "DR. NO (V.O.)", "BOB (cont'd)", "BOB ^", "  BOB", "ÉMILE", "O’BRIEN",
                            "WILL (V.O.) (CONT'D) ^", "“RED”", "ANNA [[twin?]] (V.O.)", "ジョン", "山田太郎",
                            "看護師A", "ジャン＝ポール", "민수", "ジョン（声）", "約翰（畫外音）", "JOHN（V.O.）",
                            "ジョン（声）（続き） ^", "ジョン (V.O.)（続き）", "JEKYLL/HYDE", "JOHN + MARY",
                            "ANNA – OLDER", "ANNA — OLDER (V.O.)"})
        EXPECT_TRUE(FountainParser::isCharacterCue(QString::fromUtf8(cue))) << cue;
    for (const char *notCue : {"Bob", "123", "CUT TO:", "INT. HOUSE", "BOB!", ".BOB", "", "McCLANE", "Émile",
                               "STRAßE", "(V.O.)", "[[NOTE]]", "BOB [[stray", "-- ...", "ジョン（20）が入院。",
                               "フェードイン：", "フェードアウト。", "そして、", "ジョンは窓を見る", "（失われた）",
                               "１２３", "john", "ジョンa", "ジョンは窓を見る（笑）", "（声）",
                               "John（V.O.）", "Jekyll/Hyde", "BOB?", "///", "+ +"})
        EXPECT_FALSE(FountainParser::isCharacterCue(QString::fromUtf8(notCue))) << notCue;

    EXPECT_EQ(FountainParser::cueParts(u"DR. NO (V.O.) ^"), (CueParts{"DR. NO", "(V.O.)"}));
    EXPECT_EQ(FountainParser::cueParts(u" BOB ^"), (CueParts{" BOB ^", ""}));
    EXPECT_EQ(FountainParser::cueParts(u"WILL (V.O.) (CONT'D)"), (CueParts{"WILL", "(V.O.) (CONT'D)"}));
    EXPECT_EQ(FountainParser::cueParts(u"EDWARD (V.O.)(CONT'D)"), (CueParts{"EDWARD", "(V.O.)(CONT'D)"}));
    EXPECT_EQ(FountainParser::cueParts(u"ELIZABETH[[check the spelling]]"), (CueParts{"ELIZABETH", ""}));
    EXPECT_EQ(FountainParser::cueParts(u"ZOË (O.S.) "), (CueParts{u"ZOË"_qs, "(O.S.)"}));
    EXPECT_EQ(FountainParser::cueParts(u"ジョン（声）"), (CueParts{u"ジョン"_qs, u"（声）"_qs}));
    EXPECT_EQ(FountainParser::cueParts(u"約翰 （畫外音）（續） ^"), (CueParts{u"約翰"_qs, u"（畫外音）（續）"_qs}));

    for (const char *transition : {"CUT TO:", "  fade out.  ", "> whatever", "LATER TO:", "Time cut:"})
        EXPECT_TRUE(FountainParser::isTransition(QString::fromUtf8(transition))) << transition;
    for (const char *notTransition : {"", "> centered <", "Cut to:x", "Back to: the car"})
        EXPECT_FALSE(FountainParser::isTransition(QString::fromUtf8(notTransition))) << notTransition;

    EXPECT_TRUE(FountainParser::isSceneHeading(u"INT/EXT. CAR"));
    EXPECT_TRUE(FountainParser::isSceneHeading(u"I/E CAR"));
    EXPECT_FALSE(FountainParser::isSceneHeading(u" INT. CAR"));
    EXPECT_FALSE(FountainParser::isSceneHeading(u"INTERIOR"));
    EXPECT_TRUE(FountainParser::isSceneHeadingLine(u"  .garden"));
    EXPECT_TRUE(FountainParser::isCharacterLine(u"@bob", std::nullopt, false));
    EXPECT_FALSE(FountainParser::isCharacterLine(u"BOB", std::nullopt, true));
    EXPECT_TRUE(FountainParser::isParentheticalLine(u" \t(beat"));
    EXPECT_TRUE(FountainParser::isParentheticalLine(u"（間）"));
    EXPECT_TRUE(FountainParser::isSceneHeading(u"EST。 城"));
    // Keys are words in any script, so a writer's own field names read back as keys.
    for (const char *key : {"Draft date: 1/1", "Title:", "a-b_c 9:x", "Ünder: x", "Réalisateur: Zoé", "Режиссёр: Иван",
                            "Dir. of Photography: x", "O'Brien: x", "O’Neil: x", "Title：映画", "タイトル：映画"})
        EXPECT_TRUE(FountainParser::isTitleKeyLine(QString::fromUtf8(key))) << key;
    // Indented keys belong to the title block's own reading, not to a line on its own.
    for (const char *notKey : {"1st: x", " Title: x", "Key!: x", "Title", "INT. HOUSE: KITCHEN - DAY", "INT。 病院：台所"})
        EXPECT_FALSE(FountainParser::isTitleKeyLine(QString::fromUtf8(notKey))) << notKey;
    EXPECT_EQ(FountainParser::knownTransitions().size(), 12);
    EXPECT_TRUE(FountainParser::knownTransitions().contains(u"CUT TO BLACK."_qs));
    EXPECT_EQ(FountainParser::sceneHeadingPrefixes().size(), 6);
}

TEST(FountainParser, SurvivesHostileInput)
{
    QString surrogates = QStringLiteral("INT. HOUSE ");
    surrogates += QChar(0xD800);
    surrogates += QStringLiteral("\n\nJOHN");
    surrogates += QChar(0xDC00);
    surrogates += QStringLiteral("\n");
    surrogates += QChar(0xDBFF);
    const QString nuls = QString::fromUtf16(u"Title: A\0B\n\nJOHN\n\0\0\0\n", 20);
    const QString longLine = QString(1 << 20, u'A') + QStringLiteral(":\n\n") + QString(1 << 20, u'x');
    const QString emptyLines(100000, u'\n');
    const QString boneyards = QStringLiteral("/*\n").repeated(20000);
    const QString dualCues = QStringLiteral("\nBOB ^\nHi.\n").repeated(20000);
    // A speech goes on past each boneyard it holds, however many: a pasted log of cuts.
    const QString boneyardsInASpeech = QStringLiteral("\nJOHN\nHi.\n") + QStringLiteral("/* cut */\nGo on.\n").repeated(100000);
    for (const QString &text : {surrogates, nuls, longLine, emptyLines, boneyards, dualCues, boneyardsInASpeech}) {
        const auto parsed = FountainParser::parse(text);
        const auto split = FountainParser::normalizedTitlePage(text);
        EXPECT_LE(split.body.size(), text.size());
    }
    EXPECT_TRUE(FountainParser::parse(emptyLines).elements.empty());
    EXPECT_EQ(FountainParser::parse(dualCues).elements.size(), 40000u);
    const auto speech = FountainParser::parse(boneyardsInASpeech).elements;
    ASSERT_EQ(speech.size(), 200002u);
    EXPECT_EQ(speech.back().type, FountainElementType::dialogue);
}
