// Location consolidation data: defaults, strict decoding and the stable JSON form.
#include "production/consolidation_data.h"

#include "json_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing::jsonObject;

namespace {

// The smallest object the decoder takes: both maps and both groups arrays have to be there, as the
// first three cases of RejectsMalformedFilesWhole show by leaving one out.
const char *const kEmpty = "{'blocks': {'groups': []}, 'locations': {'groups': []}}";

// Replaces one whole map of the empty value, so the other map stays valid and a decoding error can
// come only from the group given. mapKey must be "blocks" or "locations": insert adds a key it
// does not find, and both real maps would then stay empty.
QJsonObject withGroup(const char *mapKey, const char *group)
{
    QJsonObject data = jsonObject(kEmpty);
    data.insert(QString::fromLatin1(mapKey),
                QJsonObject{{QStringLiteral("groups"), QJsonArray{jsonObject(group)}}});
    return data;
}

} // namespace

TEST(ConsolidationData, EmptyValueRoundTrips)
{
    EXPECT_EQ(ConsolidationData{}.toJson(), jsonObject(kEmpty));
    EXPECT_EQ(ConsolidationData::fromJson(jsonObject(kEmpty)), ConsolidationData{});
}

TEST(ConsolidationData, ReadsOptionalMetadataAsAbsent)
{
    // A null tier reads the same as a missing one, and an unknown key in meta, here future, does
    // not make the file fail.
    const ConsolidationData data = ConsolidationData::fromJson(withGroup(
        "locations", "{'id': 'e621e1f8-c36c-495a-93fc-0c247a3e6e5f', 'displayName': 'Farm', "
                     "'memberKeys': ['BARN', 'FARMHOUSE'], 'origin': 'confirmed', "
                     "'meta': {'cluster': 'North', 'tier': null, 'future': 1}}"));
    ASSERT_EQ(data.locations.groups.size(), 1);
    const LocationGroup &group = data.locations.groups[0];
    EXPECT_EQ(group.meta, (LocationMeta{QStringLiteral("North"), std::nullopt}));
    EXPECT_EQ(group.origin, GroupOrigin::confirmed);
    // An absent tier is left out on writing, not written as null, and the unknown key does not
    // survive the round trip.
    EXPECT_EQ(group.toJson().value(QStringLiteral("meta")).toObject(), jsonObject("{'cluster': 'North'}"));
    // Ids are written in upper case whatever case they were read in. QUuid's own text is lower
    // case and in braces by default, so toJson has to produce this form itself.
    EXPECT_EQ(group.toJson().value(QStringLiteral("id")).toString(), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
}

TEST(ConsolidationData, RoundTripsOrderDuplicatesAndMetadata)
{
    ConsolidationData data;
    const QUuid shared = QUuid::createUuid();
    // Both groups share an id and the key HALL, so a decoder that indexed groups by id or removed
    // repeated keys would fail the comparison below.
    data.locations.groups = {
        LocationGroup{shared, QStringLiteral("House"), {QStringLiteral("KITCHEN"), QStringLiteral("HALL")},
                      GroupOrigin::suggested, LocationMeta{}},
        LocationGroup{shared, QStringLiteral("Annex"), {QStringLiteral("HALL")}, GroupOrigin::confirmed,
                      LocationMeta{std::nullopt, LocationTier::minor}},
    };
    data.blocks.groups = {BlockGroup{QUuid::createUuid(), QStringLiteral("Block 1"), {}, GroupOrigin::confirmed,
                                     BlockMeta{QStringLiteral("prep")}}};
    // Encoding and parsing again, not just passing the QJsonObject on, also covers what the
    // written text does to the value.
    EXPECT_EQ(ConsolidationData::fromJson(json::parseObject(json::encode(data.toJson()))), data);
}

TEST(ConsolidationData, RejectsMalformedFilesWhole)
{
    const char *const group = "{'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'displayName': 'A', "
                              "'memberKeys': [], 'origin': 'suggested', 'meta': {}}";
    // Proves that the group template itself decodes. Without this, a slip in the template could
    // make the cases below throw for the wrong reason.
    ASSERT_NO_THROW((void)ConsolidationData::fromJson(withGroup("locations", group)));

    // Each case breaks a valid file in one place. Note that meta must be present even when it is
    // empty, although the values inside it are optional.
    const struct
    {
        const char *name;
        QJsonObject json;
    } cases[] = {
        {"no blocks", jsonObject("{'locations': {'groups': []}}")},
        {"no locations", jsonObject("{'blocks': {'groups': []}}")},
        {"no groups", jsonObject("{'blocks': {}, 'locations': {'groups': []}}")},
        {"capital origin", withGroup("locations", "{'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'displayName': 'A', "
                                                  "'memberKeys': [], 'origin': 'Confirmed', 'meta': {}}")},
        {"capital tier", withGroup("locations", "{'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'displayName': 'A', "
                                                "'memberKeys': [], 'origin': 'suggested', 'meta': {'tier': 'Primary'}}")},
        {"no meta", withGroup("locations", "{'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'displayName': 'A', "
                                           "'memberKeys': [], 'origin': 'suggested'}")},
        {"bad id", withGroup("blocks", "{'id': 'E621E1F8', 'displayName': 'A', "
                                       "'memberKeys': [], 'origin': 'suggested', 'meta': {}}")},
        {"member not text", withGroup("blocks", "{'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'displayName': 'A', "
                                                "'memberKeys': [1], 'origin': 'suggested', 'meta': {}}")},
        {"phase not text", withGroup("blocks", "{'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'displayName': 'A', "
                                               "'memberKeys': [], 'origin': 'suggested', 'meta': {'phase': 2}}")},
    };
    for (const auto &c : cases)
        EXPECT_THROW((void)ConsolidationData::fromJson(c.json), DecodingError) << c.name;
}

TEST(ConsolidationData, TierAndOriginTexts)
{
    QStringList names;
    for (LocationTier tier : allLocationTiers())
        names.append(displayName(tier));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Primary"), QStringLiteral("Secondary"), QStringLiteral("Minor")}));
    // Raw texts are lower case and matched exactly, so the display name "Secondary" cannot be read
    // back as a tier. An unknown or empty text gives no value, not a default.
    EXPECT_EQ(locationTierFromRaw(QStringLiteral("secondary")), LocationTier::secondary);
    EXPECT_FALSE(locationTierFromRaw(QStringLiteral("Secondary")).has_value());
    EXPECT_FALSE(groupOriginFromRaw(QStringLiteral("")).has_value());
}
