// A script written without capitals leaves out of its cast every name over speech its writer has
// not marked: which names those are, most frequent first, whether or not another name is marked.
#include "core/unmarked_speakers.h"

#include "core/fountain_parser.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Regression: with one name marked the others went unnamed, and so unmentioned, though they were
// on no paper.
TEST(UnmarkedSpeakers, NamesEveryUnmarkedSpeakerMostFrequentFirstWhoeverElseSpeaks)
{
    const struct
    {
        const char *name;
        const char16_t *script;
        QStringList unmarked;
        bool anyoneSpeaks;
    } cases[] = {
        {"Chinese, no name marked", u"INT. 客厅 - DAY\n\n王伟\n嗯。\n\n李明\n你好。\n\n李明\n走吧。\n", {QStringLiteral("李明"), QStringLiteral("王伟")}, false},
        {"Japanese, no name marked", u"INT. 部屋 - NIGHT\n\nジョン\nもしもし。\n", {QStringLiteral("ジョン")}, false},
        {"equals: the first one written first", u"INT. 客厅 - DAY\n\n王伟\n嗯。\n\n李明\n你好。\n", {QStringLiteral("王伟"), QStringLiteral("李明")}, false},
        {"one name marked with @, another not", u"INT. 客厅 - DAY\n\n@李明\n你好。\n\n王伟\n嗯。\n", {QStringLiteral("王伟")}, true},
        {"one name marked once, wherever it speaks; another not",
         u"INT. 部屋 - DAY\n\n健二\nおはよう。\n\n@美咲\nおはよう。\n\n健二\n行こう。\n\n美咲\nうん。\n", {QStringLiteral("健二")}, true},
        {"every name marked", u"INT. 部屋 - DAY\n\n@健二\nおはよう。\n\n@美咲\nおはよう。\n", {}, true},
        {"a name marked with an extension speaks", u"INT. 部屋 - NIGHT\n\nジョン（声）\nもしもし。\n", {}, true},
        {"a script in capitals has its speakers", u"INT. HALL - DAY\n\nANNA\nHello.\n", {}, true},
        {"action alone, one line a paragraph", u"INT. 客厅 - DAY\n\n李明走进来。\n\n他坐下。\n", {}, false},
        {"an English script without speech", u"INT. HALL - DAY\n\nAnna waits.\nNobody comes.\n", {}, false},
        {"no script", u"", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedFountain script = FountainParser::parse(QString::fromUtf16(c.script));
        EXPECT_EQ(UnmarkedSpeakers::namesOf(script).join(u',').toStdString(), c.unmarked.join(u',').toStdString());
        EXPECT_EQ(UnmarkedSpeakers::anyoneSpeaks(script), c.anyoneSpeaks);
    }
}

} // namespace
