// Which caseless names a script shows to be characters', and that the evidence of parts adds up
// to the evidence of the whole.
#include "core/line_shapes/caseless_cue_evidence.h"

#include "core/fountain_parser.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

CaselessCueEvidence evidenceOf(const QString &script)
{
    const FountainLineSplit split = FountainParser::splitLines(script);
    return CaselessCueEvidence::of(split.lines, 0, split.lines.size());
}

} // namespace

// Both other Fountain readers take every caseless line over text for a cue, so every two-line
// paragraph of action becomes a speech: kazuya-undercontrol-ja (a stage play that marks each
// speaker with "@") loses its action to invented characters ("捨村と京野、大きな保存容器を…"),
// while aw-test-jp and aw-test-sc mark theirs with a direction under the name.
TEST(CaselessCueEvidence, BacksNamesShownToBeCharacters)
{
    struct Case
    {
        const char *name;
        QString script;
        QSet<QString> confirmed;
    };
    const Case cases[] = {
        {"an extension", u"李明（声）\n嗯。"_qs, {u"李明"_qs}},
        {"a Latin extension", u"שרה (V.O.)\nשלום."_qs, {u"שרה"_qs}},
        {"a caret", u"李明 ^\n嗯。"_qs, {u"李明"_qs}},
        {"a parenthetical with speech after it", u"민수\n(작게)\n누구야?"_qs, {u"민수"_qs}},
        {"a parenthetical with speech on its line", u"ジョン\n（紙を出して）はい。"_qs, {u"ジョン"_qs}},
        {"forced with @ anywhere", u"雨。\n@京野\n置く場所ねえぞ。"_qs, {u"京野"_qs}},
        {"an extension under a note", u"雨。\n\n[[メモ]]\n李明（声）\n嗯。"_qs, {u"李明"_qs}},
        {"an extension under a boneyard", u"雨。\n\n/* 旧 */\n李明（声）\n嗯。"_qs, {u"李明"_qs}},
        {"named only in speech", u"王芳（声）\n李明，你来了。\n\n李明\n嗯。"_qs, {u"王芳"_qs}},
        // No mark: a recurring stage direction the action also holds looks just like a speaker
        // the action names, and neither is evidence.
        {"speaking twice", u"闪回\n十年前的夏天。\n\n闪回\n十年前的夏天。"_qs, {}},
        {"a direction that recurs and ends in the action",
         u"闪回\n十年前的夏天。\n\n闪回\n十年前的夏天。\n\n闪回结束。"_qs, {}},
        {"a sound the action goes on with", u"电话铃响\n没有人接。\n\n电话铃响了很久，王芳没有动。"_qs, {}},
        {"a korean silence", u"정적\n바람 소리.\n\n정적이 흐른다."_qs, {}},
        {"a hebrew silence", u"שקט\nרוח.\n\nשקט מוחלט בחדר."_qs, {}},
        {"standing in the action", u"דני נכנס לחדר.\n\nדני\nמי שם?"_qs, {}},
        {"in a list of characters", u"捨村はじめ 保存容器会社の社員\n\n捨村\nもういいよ。"_qs, {}},
        {"named only in a heading", u"INT. 李明的家 - 夜\n\n李明\n嗯。"_qs, {}},
        {"a direction inside the speech, not under the name", u"约翰\n你好。\n（停顿）\n再见。"_qs, {}},
        {"a direction with nothing spoken after it", u"静寂\n（遠くで犬が吠える）"_qs, {}},
        {"a line of the name alone", u"李明\n\n李明\n嗯。"_qs, {}},
        {"an extension under a note inside a paragraph", u"雨。\n[[メモ]]\n李明（声）\n嗯。"_qs, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(evidenceOf(c.script).confirmedNames(), c.confirmed) << c.name;
}

// The marks-only rule is for scripts written without capitals. Where the cues are in capitals and
// the action in letters with case, a caseless name over speech is a speaker's as the other readers
// have it; a script whose action is caseless keeps the rule, whatever names in capitals it holds.
TEST(CaselessCueEvidence, ReadsCaselessNamesFreelyOnlyInAScriptWrittenInCapitals)
{
    struct Case
    {
        const char *name;
        QString script;
        bool freely;
    };
    const Case cases[] = {
        {"an English script with a Chinese name", u"MIKE\nWhere are you?\n\n王伟\n在这里。\n\n王伟\nHurry!"_qs, true},
        {"a forced name in capitals", u"Rain.\n\n@MIKE\nHi.\n\n王伟\n你好。"_qs, true},
        {"a script wholly without capitals", u"闪回\n十年前的夏天。\n\n闪回\n十年前的夏天。\n\n李明走进房间。"_qs, false},
        {"a Chinese script with one English name", u"INT. 公寓 - 夜\n\n李明走进房间。\n\n闪回结束。\n\nJOHN\nHello.\n\n闪回\n十年前的夏天。"_qs,
         false},
        {"shots and wrapped action are no cues in capitals", u"INSERT - THE LETTER\nDear John.\n\n王伟\n你好。"_qs, false},
        {"no caseless name at all", u"MIKE\nHi.\n\nHe leaves."_qs, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(evidenceOf(c.script).readsCaselessNamesFreely(), c.freely) << c.name;
    // A script in Latin letters alone never has its cues counted.
    EXPECT_FALSE(evidenceOf(u"MIKE\nHi.\n\nBOB\nHey."_qs).countsCapitalCues());
}

// In a script written in capitals, a caseless name that speaks twice or is marked once is a
// speaker's wherever it stands; one that stands once is where the line under it reads as speech,
// and a sign or a caption translated in the action ("禁止吸烟" over "The sign is ignored.") is not.
TEST(CaselessCueEvidence, ANameStandingOnceInAScriptInCapitalsSpeaksOnlyOverSpeech)
{
    struct Case
    {
        const char *name;
        QString script;
        const char *below;
        bool confirmed;
    };
    const QString capitals = u"MIKE\nWhere are you?\n\nANNA\nHere.\n\n"_qs;
    const Case cases[] = {
        {"a sign over action", capitals + u"禁止吸烟\nThe sign is ignored."_qs, "The sign is ignored.", false},
        {"a sign over a sentence", capitals + u"禁止吸烟\nSmoke drifts."_qs, "Smoke drifts.", false},
        {"once over speech", capitals + u"陈静\nI'm here."_qs, "I'm here.", true},
        {"once over Chinese speech", capitals + u"陈静\n你好。"_qs, "你好。", true},
        {"speaking twice", capitals + u"陈静\nSit.\n\n陈静\nStay."_qs, "Stay.", true},
        {"marked once", capitals + u"陈静（画外音）\nSit.\n\n陈静\nStay."_qs, "Stay.", true},
        // A script without capitals keeps the marks-only rule, whatever stands under a name.
        {"unmarked in a Chinese script", u"陈静\n你好！\n\n李明走进房间。"_qs, "你好！", false},
    };
    for (const auto &c : cases) {
        const QString name = c.script.contains(u"禁止吸烟"_qs) ? u"禁止吸烟"_qs : u"陈静"_qs;
        EXPECT_EQ(evidenceOf(c.script).confirms(name, QString::fromUtf8(c.below)), c.confirmed) << c.name;
    }
}

// The editor keeps the evidence of a long script up to date scene by scene.
TEST(CaselessCueEvidence, PartsAddUpToTheWhole)
{
    const QString first = u"李明\n嗯。\n\n闪回\n十年前的夏天。\n"_qs;
    const QString second = u"\n李明（画外音）\n你好。\n\n闪回\n十年前的夏天。\n"_qs;
    CaselessCueEvidence parts = evidenceOf(first);
    EXPECT_TRUE(parts.confirmedNames().isEmpty());
    const CaselessCueEvidence secondPart = evidenceOf(second);
    parts.add(secondPart);
    EXPECT_EQ(parts.confirmedNames(), evidenceOf(first + second).confirmedNames());
    EXPECT_EQ(parts.confirmedNames(), QSet<QString>{u"李明"_qs});
    parts.remove(secondPart);
    EXPECT_TRUE(parts.confirmedNames().isEmpty());

    // The count of cues in capitals adds up too, where the parts keep it.
    const auto counted = [](const QString &script) {
        const FountainLineSplit split = FountainParser::splitLines(script);
        return CaselessCueEvidence::of(split.lines, 0, split.lines.size(), CaselessCueEvidence::CapitalCues::always);
    };
    const QString english = u"MIKE\nHi.\n\nAnna waits.\n"_qs;
    const QString chinese = u"\n王伟\n你好。\n\n李明走进房间。\n"_qs;
    CaselessCueEvidence mixed = counted(english);
    mixed.add(counted(chinese));
    EXPECT_FALSE(mixed.readsCaselessNamesFreely());
    EXPECT_EQ(mixed.readsCaselessNamesFreely(), evidenceOf(english + chinese).readsCaselessNamesFreely());
    mixed.add(counted(u"\nBOB\nHey.\n"_qs));
    EXPECT_TRUE(mixed.readsCaselessNamesFreely());
    EXPECT_TRUE(evidenceOf(english + chinese + u"\nBOB\nHey.\n"_qs).readsCaselessNamesFreely());
    mixed.remove(counted(english));
    EXPECT_FALSE(mixed.readsCaselessNamesFreely());
}

// The parse looks for caseless names only in the blocks of 64 units where the line split met a
// unit of such a script, and finds what the search of the whole text finds: names at a block's
// edges, a line that runs over two blocks, and a long text split on several cores.
TEST(CaselessCueEvidence, LooksOnlyWhereTheLineSplitMetCaselessUnits)
{
    const auto evidenceByBlocks = [](const QString &script) {
        const FountainLineSplit split = FountainParser::splitLines(script);
        return CaselessCueEvidence::of(split.lines, 0, split.lines.size(), QStringView(script).utf16(),
                                       split.caselessBlocks, FountainLineSplit::kCaselessBlockUnits);
    };
    const QString first = u"李明（声）\n嗯。\n"_qs;
    const QString second = u"\n@王芳\n好。\n"_qs;
    for (const qsizetype padding : {0, 1, 55, 58, 62, 63, 64, 65, 127, 128, 200, 1000}) {
        SCOPED_TRACE(padding);
        const QString script = QString(padding, u'a') + u"\n\n"_qs + first + QString(padding, u'b') + u"\n"_qs + second;
        const CaselessCueEvidence evidence = evidenceByBlocks(script);
        EXPECT_EQ(evidence.confirmedNames(), evidenceOf(script).confirmedNames());
        EXPECT_EQ(evidence.confirmedNames(), (QSet<QString>{u"李明"_qs, u"王芳"_qs}));
    }
    // Names far apart in a text long enough to be split on several cores, the unmarked one
    // backed by its mark at the end.
    QString script;
    for (int scene = 0; scene < 900; ++scene) {
        script += u"INT. HOUSE - DAY\n\nShe waits by the door, the phone in her hand.\n\n"_qs;
        if (scene % 300 == 150)
            script += u"京野\n来た。\n\n"_qs;
    }
    script += u"@京野\n帰る。\n"_qs;
    EXPECT_EQ(evidenceByBlocks(script).confirmedNames(), QSet<QString>{u"京野"_qs});
    EXPECT_TRUE(FountainParser::splitLines(QString(300, u'é') + u"\nBOB\nHi.\n"_qs).caselessBlocks.empty());
}
