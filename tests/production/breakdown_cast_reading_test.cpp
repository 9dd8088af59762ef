// The cast a breakdown lists for scripts as writers type them: only the characters, never a
// stage direction or a shot that looks like a cue.
#include "production/breakdown_engine.h"

#include "core/fountain_parser.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

std::vector<QStringList> castsOf(const QString &script)
{
    std::vector<QStringList> casts;
    for (const SceneBreakdown &scene : BreakdownEngine::build(FountainParser::parse(script)))
        casts.push_back(scene.cast);
    return casts;
}

} // namespace

// A stage direction, recurring or held by the action, and a shot over action are no characters; a
// caseless name counts once its writer marks it as a speaker's, in any scene, and a lettered extra
// counts as its partner does.
TEST(BreakdownCastReading, ListsOnlyTheCharacters)
{
    const QString script = u"INT. 公寓 - 夜\n\n电话铃响\n没有人接。\n\n电话铃响了很久，王芳没有动。\n\n李明走进房间。\n\n李明\n嗯。\n\n"
                           u"闪回\n十年前的夏天。\n\n闪回结束。\n\n"
                           u"INT. 咖啡馆 - 日\n\n闪回\n十年前的夏天。\n\nהמלצרת ניגשת לשולחן.\n\nהמלצרת\nעוד קפה?\n\n王芳（声）\n你好。\n\n"
                           u"@李明\n再见。\n\n"
                           u"INT. COCKPIT - NIGHT\n\nINSERT - SEAT BELT AND SMOKING SIGNS\ngoing off.\n\nRUMACK'S POV\nThe cabin.\n\n"
                           u"WE INTERCUT\nwith the tower.\n\n\"NO SMOKING\"\nThe sign blinks.\n\n"
                           u"STRIKER\nSurely you can't be serious.\n\nGUARD A\nHalt!\n\nGUARD B\nWho goes there?\n"_qs;
    const std::vector<QStringList> expected{
        {u"李明"_qs}, {u"李明"_qs, u"王芳"_qs}, {u"GUARD A"_qs, u"GUARD B"_qs, u"STRIKER"_qs}};
    EXPECT_EQ(castsOf(script), expected);
}

// Hard-wrapped action, shots over a direction and cards with a colon join no cast; a name typed
// with a colon or a dash, a name ending in "THE", a speaker under a doubled bracket and a
// caseless name in a script written in capitals join it, each under its own name.
TEST(BreakdownCastReading, CastsSpeakersHoweverTheirNamesAreSetOff)
{
    const QString script = u"INT. STUDIO - NIGHT\n\nTHE TRUCK ROLLS INTO\nA DITCH BY THE ROAD.\n\nHE LOOKS AT\nthe clock.\n\n"
                           u"SHE REACHES FOR\nTHE PHONE.\n\nINSERT - THE LETTER\n(handwritten, shaky)\nDear John.\n\n"
                           u"BACK TO SCENE\n(later)\n\nSUPER:\nParis, 1920.\n\nHOST:\nWelcome back, everyone.\n\n"
                           u"HOST\nTonight, a surprise.\n\nPHAM VAN THE\nSit down, please.\n\nLENA\n((whispering)\nNot now.\n\n"
                           u"ELAINE -\nI'm here.\n\n王伟\n在这里。\n\n王伟\nHurry!\n"_qs;
    const std::vector<QStringList> expected{{u"ELAINE"_qs, u"HOST"_qs, u"LENA"_qs, u"PHAM VAN THE"_qs, u"王伟"_qs}};
    EXPECT_EQ(castsOf(script), expected);
}

TEST(BreakdownCastReading, CorpusScriptsWithoutCapitalsCastTheirCharacters)
{
    const struct
    {
        const char *file;
        QStringList cast;
    } scripts[] = {
        {"fountain/aw-test-jp.fountain", {u"ジョン"_qs}},
        {"fountain/aw-test-sc.fountain", {u"约翰"_qs}},
    };
    for (const auto &[file, cast] : scripts) {
        QFile source(QStringLiteral(TOLVEX_CORPUS_DIR "/") + QString::fromUtf8(file));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file;
        const std::vector<QStringList> casts = castsOf(QString::fromUtf8(source.readAll()));
        ASSERT_EQ(casts.size(), 1u) << file;
        EXPECT_EQ(casts.front(), cast) << file;
    }
}
