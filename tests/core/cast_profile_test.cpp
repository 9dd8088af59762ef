// Cast profiles: tolerant decoding with strict types, the encoded key set, labels and equality.
#include "core/cast_profile.h"

#include "core/json_coding.h"

#include "enum_round_trip.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSet>

using namespace tolvex;

namespace {

// Takes cast profiles from JSON text to CastProfile and back. Reading is lenient about which keys
// are there but strict about their values: a missing, null or unknown key is harmless, while one
// wrong value must raise DecodingError for the whole profile. decode() chains the parser and
// CastProfile::fromJson, and fullProfile() supplies the populated value that the encoding,
// equality and map tests share. The last test applies the same rules to a whole map of profiles by
// name.
CastProfile decode(const char *jsonText)
{
    return CastProfile::fromJson(json::parseObject(QByteArray(jsonText)));
}

QSet<QString> keysOf(const QJsonObject &object)
{
    // The list needs a name because both iterators must come from the same container; two calls to
    // keys() would give iterators into different lists. A set makes the comparison independent of
    // key order.
    const QStringList keys = object.keys();
    return QSet<QString>(keys.cbegin(), keys.cend());
}

CastProfile fullProfile()
{
    // All sixteen fields differ from their defaults. A new field needs a non-default value here
    // too, or the round trip would still pass if encoding dropped it.
    CastProfile p;
    p.aliasOf = QStringLiteral("ROBERT");
    p.tier = CastingTier::dayPlayer;
    p.ageMin = QStringLiteral("30s");
    p.ageMax = QStringLiteral("45");
    p.gender = GenderOption::nonBinary;
    p.ethnicity = QStringLiteral("Any");
    p.physical = QStringLiteral("Tall");
    p.characterDescription = QStringLiteral("Wry, tired");
    p.speaks = QStringLiteral("English, Welsh accent");
    p.castingNotes = QStringLiteral("Needs to ride a horse");
    p.unionStatus = QStringLiteral("nonUnion");
    p.performer = QStringLiteral("Dana Reyes");
    p.preferredVoice = Voice{QStringLiteral("kokoro"), QStringLiteral("bm_george")};
    p.payingRole = PayingRole::unpaid;
    p.isNonSpeaking = true;
    p.cohort = QStringLiteral("The Farm");
    return p;
}

} // namespace

TEST(CastProfile, DecodesEveryKeyAsOptional)
{
    CastProfile older;
    older.tier = CastingTier::lead;
    older.performer = QStringLiteral("Dana Reyes");

    CastProfile withVoice;
    withVoice.preferredVoice = Voice{QStringLiteral("apple"), QStringLiteral("com.apple.voice.Alex")};

    const struct
    {
        const char *name;
        const char *json;
        CastProfile expected;
    } cases[] = {
        {"empty object", "{}", CastProfile()},
        {"older file with two keys", R"({"tier": "lead", "performer": "Dana Reyes"})", older},
        {"nulls give defaults", R"({"preferredVoice": null, "isNonSpeaking": null, "tier": null, "aliasOf": null})",
         CastProfile()},
        {"empty gender text is unspecified", R"({"gender": ""})", CastProfile()},
        {"unknown keys are ignored", R"({"favouriteColour": 7, "extra": {"a": [1]}})", CastProfile()},
        {"voice ignores extra keys",
         R"({"preferredVoice": {"provider": "apple", "identifier": "com.apple.voice.Alex", "rate": 2}})", withVoice},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decode(c.json), c.expected) << c.name;

    // Ages are free text, so "fifties" is kept as written and nothing is parsed or compared as a
    // number.
    const CastProfile ages = decode(R"({"ageMin": "40", "ageMax": "fifties"})");
    EXPECT_EQ(ages.ageMin, QStringLiteral("40"));
    EXPECT_EQ(ages.ageMax, QStringLiteral("fifties"));
}

TEST(CastProfile, WrongTypeOrUnknownEnumerationFailsTheWholeProfile)
{
    // Ten megabytes of text where a short tier is expected; the check at the end of this test
    // measures how much of it reaches the error message.
    const QByteArray huge = QByteArray(10 * 1024 * 1024, 'x');
    const QByteArray hugeTier = "{\"tier\": \"" + huge + "\"}";

    // Each entry has a single bad value, so the throw shows that it isn't quietly replaced by a
    // default. Enumerations are read by raw value, not by label: "lead" is accepted and "Lead" is
    // not. The parser runs inside the same check, so a DecodingError from either stage counts.
    const struct
    {
        const char *name;
        QByteArray json;
    } cases[] = {
        {"lower-case gender", R"({"gender": "female"})"},
        {"tier label instead of raw value", R"({"tier": "Lead"})"},
        {"paying role label", R"({"payingRole": "Paid"})"},
        {"voice without identifier", R"({"preferredVoice": {"provider": "kokoro"}})"},
        {"voice with a numeric identifier", R"({"preferredVoice": {"provider": "kokoro", "identifier": 3}})"},
        {"voice that is not an object", R"({"preferredVoice": "kokoro|bm_george"})"},
        {"age as a number", R"({"ageMin": 40})"},
        {"flag as a string", R"({"isNonSpeaking": "true"})"},
        {"tier as a number", R"({"tier": 1e400})"},
        {"text as an array", R"({"performer": ["Dana"]})"},
        {"ten megabyte tier", hugeTier},
    };
    for (const auto &c : cases) {
        EXPECT_THROW((void)CastProfile::fromJson(json::parseObject(c.json)), DecodingError) << c.name;
    }
    // The top-level value must itself be an object; an empty array isn't taken for an empty
    // profile.
    EXPECT_THROW((void)CastProfile::fromJson(QJsonArray()), DecodingError);

    // The table above already demands the throw for these bytes, so only the length of the message
    // is examined here. Quoting the whole tier would make it more than ten million characters
    // long.
    try {
        (void)CastProfile::fromJson(json::parseObject(hugeTier));
    } catch (const DecodingError &error) {
        EXPECT_LT(error.message().size(), 400) << "the message quotes only the start of the text";
    }
}

TEST(CastProfile, EncodesFourteenKeysWhenEmptyAndSixteenWithVoiceAndPay)
{
    // Default values are still written out; only preferredVoice and payingRole are left out when
    // absent, which makes the difference between 14 and 16 keys.
    const QJsonObject empty = CastProfile().toJson();
    EXPECT_EQ(keysOf(empty),
              (QSet<QString>{"aliasOf", "tier", "ageMin", "ageMax", "gender", "ethnicity", "physical",
                             "characterDescription", "speaks", "castingNotes", "unionStatus", "performer",
                             "isNonSpeaking", "cohort"}));
    EXPECT_EQ(empty.value("tier"), QJsonValue("unassigned"));
    // The unspecified gender is stored as empty text, not left out, and empty text reads back as
    // unspecified.
    EXPECT_EQ(empty.value("gender"), QJsonValue(""));
    EXPECT_EQ(empty.value("isNonSpeaking"), QJsonValue(false));
    EXPECT_EQ(empty.value("aliasOf"), QJsonValue(""));
    EXPECT_EQ(CastProfile::fromJson(empty), CastProfile());

    const CastProfile full = fullProfile();
    const QJsonObject encoded = full.toJson();
    EXPECT_EQ(encoded.size(), 16);
    EXPECT_EQ(encoded.value("preferredVoice"),
              QJsonValue(QJsonObject{{"provider", "kokoro"}, {"identifier", "bm_george"}}));
    EXPECT_EQ(encoded.value("payingRole"), QJsonValue("unpaid"));
    // Raw values don't share one style: the tier is stored as "dayPlayer" while its label is "Day
    // Player", but the gender is stored exactly as its label, "Non-binary".
    EXPECT_EQ(encoded.value("tier"), QJsonValue("dayPlayer"));
    EXPECT_EQ(encoded.value("gender"), QJsonValue("Non-binary"));
    // Through the package's bytes, not only the in-memory object.
    EXPECT_EQ(CastProfile::fromJson(json::parseObject(json::encode(encoded))), full);
}

TEST(CastProfile, EnumerationsHaveTheirStoredTextsLabelsAndOrder)
{
    const struct
    {
        CastingTier tier;
        const char *raw;
        const char *label;
    } tiers[] = {
        {CastingTier::lead, "lead", "Lead"},          {CastingTier::supporting, "supporting", "Supporting"},
        {CastingTier::recurring, "recurring", "Recurring"}, {CastingTier::guest, "guest", "Guest Star"},
        {CastingTier::dayPlayer, "dayPlayer", "Day Player"}, {CastingTier::featured, "featured", "Featured"},
        {CastingTier::background, "background", "Background"}, {CastingTier::voice, "voice", "Voice Only"},
        {CastingTier::unassigned, "unassigned", "Unassigned"},
    };
    // The table's order is the expected order of allCastingTiers(). The sizes must match before
    // the loop, which indexes both lists with the same i.
    ASSERT_EQ(allCastingTiers().size(), std::size(tiers));
    for (size_t i = 0; i < std::size(tiers); ++i) {
        EXPECT_EQ(allCastingTiers()[i], tiers[i].tier);
        EXPECT_EQ(rawValue(tiers[i].tier), QString::fromLatin1(tiers[i].raw));
        EXPECT_EQ(displayName(tiers[i].tier), QString::fromLatin1(tiers[i].label));
        EXPECT_EQ(castingTierFromRaw(QString::fromLatin1(tiers[i].raw)), tiers[i].tier);
    }
    testsupport::expectRawValuesRoundTrip(allCastingTiers(), [](const QString &raw) { return castingTierFromRaw(raw); },
                                          {"Lead", " lead"});

    ASSERT_EQ(allGenderOptions().size(), 7u);
    EXPECT_EQ(allGenderOptions().front(), GenderOption::unspecified);
    // Label and stored text differ here: the picker-style text is for display, while the raw value
    // stays empty.
    EXPECT_EQ(displayName(GenderOption::unspecified), QStringLiteral("-- Select --"));
    EXPECT_EQ(rawValue(GenderOption::asWritten), QStringLiteral("As written"));
    EXPECT_EQ(displayName(GenderOption::nonBinary), QStringLiteral("Non-binary"));
    EXPECT_EQ(genderOptionFromRaw(""), GenderOption::unspecified);
    testsupport::expectRawValuesRoundTrip(allGenderOptions(), [](const QString &raw) { return genderOptionFromRaw(raw); },
                                          {"male"});

    EXPECT_EQ(allPayingRoles(), (std::vector<PayingRole>{PayingRole::paid, PayingRole::unpaid}));
    EXPECT_EQ(displayName(PayingRole::unpaid), QStringLiteral("Unpaid"));
}

TEST(CastProfile, EqualityComparesEveryFieldUnderCanonicalEquivalence)
{
    const CastProfile base = fullProfile();
    CastProfile other = base;
    EXPECT_EQ(base, other);

    other.isNonSpeaking = false;
    EXPECT_NE(base, other) << "differs only in the non-speaking flag";

    // Starting again from base before each change leaves a single field different, so each
    // inequality is down to that field alone.
    other = base;
    other.preferredVoice.reset();
    EXPECT_NE(base, other) << "present against absent voice";

    other = base;
    other.payingRole = PayingRole::paid;
    EXPECT_NE(base, other);

    other = base;
    other.cohort = QStringLiteral("the farm");
    EXPECT_NE(base, other) << "text equality is case-sensitive";

    CastProfile composed;
    // The same visible name in two spellings: U+00E9 is one code unit, e followed by U+0301 is
    // two. A plain QString comparison calls them different, so profile equality has to compare by
    // canonical equivalence.
    composed.performer = QStringLiteral("Jos\u00E9");
    CastProfile decomposed;
    decomposed.performer = QStringLiteral("Jose\u0301");
    EXPECT_EQ(composed, decomposed);

    const Voice a{QStringLiteral("kokoro"), QStringLiteral("caf\u00E9")};
    const Voice b{QStringLiteral("kokoro"), QStringLiteral("cafe\u0301")};
    EXPECT_EQ(a, b);
    // Equal values must have equal hashes, or a hashed container could miss a voice that is
    // spelled the other way. The hash therefore has to ignore the spelling just as equality does.
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(CastProfiles, MapRoundTripsAndOneBadProfileFailsTheFile)
{
    CastProfiles profiles;
    profiles.insert(QStringLiteral("AVA"), fullProfile());
    profiles.insert(QStringLiteral("BEN"), CastProfile());
    // Goes through encoded bytes so that the names used as keys survive the text form as well.
    const QByteArray bytes = json::encode(castProfilesToJson(profiles));
    EXPECT_EQ(castProfilesFromJson(json::parseObject(bytes)), profiles);
    EXPECT_EQ(castProfilesFromJson(QJsonObject()), CastProfiles());

    // AVA's empty profile is valid by itself; BEN's label in place of a raw value still fails the
    // whole map, so no partial result is returned.
    EXPECT_THROW((void)castProfilesFromJson(json::parseObject(R"({"AVA": {}, "BEN": {"tier": "Lead"}})")),
                 DecodingError);
    EXPECT_THROW((void)castProfilesFromJson(json::parseObject(R"({"AVA": "lead"})")), DecodingError);
    EXPECT_THROW((void)castProfilesFromJson(QJsonArray()), DecodingError);
}
