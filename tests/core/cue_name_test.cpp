// The name a cue speaks for: what the cast, the counts and the sides key on.
#include "core/cue_name.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

TEST(CueName, KeepsTheSpeakerAndDropsWhatOnlyDressesTheCue)
{
    const struct
    {
        const char16_t *cue;
        const char16_t *name;
    } cases[] = {
        {u"ANNA (V.O.) (CONT'D)", u"ANNA"},
        {u"BOB ^", u"BOB"},
        {u"ジョン（声）", u"ジョン"},
        {u"BOB [[rename?]]", u"BOB"},
        // A nickname set off in quotes is the name itself, in either quote shape and with an
        // extension after it.
        {u"\"BARTHOLOMEW\"", u"BARTHOLOMEW"},
        {u"\u201CBARTHOLOMEW\u201D", u"BARTHOLOMEW"},
        {u"\"BARTHOLOMEW\" (V.O.)", u"BARTHOLOMEW"},
        {u"\" BART \"", u"BART"},
        {u"\"MAD DOG\" ^", u"MAD DOG"},
        // Quotes that set off only part of a name, or two parts, stay as written.
        {u"BARTHOLOMEW \"BART\" SIMPSON", u"BARTHOLOMEW \"BART\" SIMPSON"},
        {u"\"A\" AND \"B\"", u"\"A\" AND \"B\""},
        {u"\"BART", u"\"BART"},
        {u"\"\"", u"\"\""},
        {u"\" \"", u"\" \""},
        {u"(O.S.)", u""},
        // A cue printed with emphasis names the speaker without its markers; a marker that pairs
        // with nothing, or stands inside a word, is part of the name.
        {u"_ANNA_ (V.O.)", u"ANNA"},
        {u"**BOB** ^", u"BOB"},
        {u"MR_X", u"MR_X"},
        {u"AGENT *", u"AGENT *"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CueName::of(QString::fromUtf16(c.cue)).toStdString(), QString::fromUtf16(c.name).toStdString());
}

} // namespace
