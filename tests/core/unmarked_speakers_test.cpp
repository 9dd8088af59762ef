// A script written without capitals whose names are all unmarked has nobody in its cast: which
// name to show the writer as the example of marking one, and when to say nothing.
#include "core/unmarked_speakers.h"

#include "core/fountain_parser.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

TEST(UnmarkedSpeakers, NamesTheMostFrequentUnmarkedSpeakerOnlyWhileNobodySpeaks)
{
    const struct
    {
        const char *name;
        const char16_t *script;
        const char16_t *example;   ///< nullptr: nothing to say
    } cases[] = {
        {"Chinese, no name marked", u"INT. 客厅 - DAY\n\n王伟\n嗯。\n\n李明\n你好。\n\n李明\n走吧。\n", u"李明"},
        {"Japanese, no name marked", u"INT. 部屋 - NIGHT\n\nジョン\nもしもし。\n", u"ジョン"},
        {"equals: the first one written", u"INT. 客厅 - DAY\n\n王伟\n嗯。\n\n李明\n你好。\n", u"王伟"},
        {"a name marked with @ speaks", u"INT. 客厅 - DAY\n\n@李明\n你好。\n\n王伟\n嗯。\n", nullptr},
        {"a name marked with an extension speaks", u"INT. 部屋 - NIGHT\n\nジョン（声）\nもしもし。\n", nullptr},
        {"a script in capitals has its speakers", u"INT. HALL - DAY\n\nANNA\nHello.\n", nullptr},
        {"action alone, one line a paragraph", u"INT. 客厅 - DAY\n\n李明走进来。\n\n他坐下。\n", nullptr},
        {"an English script without speech", u"INT. HALL - DAY\n\nAnna waits.\nNobody comes.\n", nullptr},
        {"no script", u"", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> example =
            UnmarkedSpeakers::exampleName(FountainParser::parse(QString::fromUtf16(c.script)));
        if (!c.example) {
            EXPECT_EQ(example, std::nullopt) << c.name << ": " << example.value_or(QString()).toStdString();
            continue;
        }
        EXPECT_EQ(example, QString::fromUtf16(c.example)) << c.name;
    }
}

} // namespace
