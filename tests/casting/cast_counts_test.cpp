// Counting cues, roles after alias resolution and the roster with silent characters.
#include "casting/cast_counts.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

CastProfile aliasOf(const QString &name)
{
    CastProfile profile;
    profile.aliasOf = name;
    return profile;
}

CastProfile nonSpeaking()
{
    CastProfile profile;
    profile.isNonSpeaking = true;
    return profile;
}

} // namespace

TEST(CastCountsBuilder, CountsCuesRolesAndRoster)
{
    struct Case
    {
        const char *name;
        QStringList cues;
        CastProfiles profiles;
        CastCounts expected;
    };
    // The expected counts are distinct cues, roles once aliases are resolved, and the roster. BOB,
    // BOB, ROBERT is 2 cues but 1 role, as ROBERT resolves to BOB; the silent CROWD raises just
    // the roster, to 2. EXTRA 2 is an alias of EXTRA, yet both are added, so a roster of 1 becomes
    // 3.
    const Case cases[] = {
        {"nothing", {}, {}, {0, 0, 0}},
        {"repeated cue and an alias", {"BOB", "BOB", "ROBERT"}, {{"BOB", {}}, {"ROBERT", aliasOf("BOB")}}, {2, 1, 1}},
        {"silent profile never cued joins the roster",
         {"BOB", "ROBERT"}, {{"BOB", {}}, {"ROBERT", aliasOf("BOB")}, {"CROWD", nonSpeaking()}}, {2, 1, 2}},
        {"silent profile that is also a cue adds nothing", {"BOB"}, {{"BOB", nonSpeaking()}}, {1, 1, 1}},
        {"silent profiles are not alias-resolved",
         {"BOB"}, {{"EXTRA", nonSpeaking()}, {"EXTRA 2", [] { auto p = nonSpeaking(); p.aliasOf = "EXTRA"; return p; }()}},
         {1, 1, 3}},
        {"cue names compare exactly", {"Bob", "BOB"}, {}, {2, 2, 2}},
    };
    // The resolver is built from the same profiles as the count, so both see the same alias links.
    for (const Case &c : cases)
        EXPECT_EQ(CastCountsBuilder::build(c.cues, c.profiles, CastAliasResolver(c.profiles)), c.expected) << c.name;
}
