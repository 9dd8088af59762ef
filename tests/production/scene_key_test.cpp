// Scene keys, breakdown records and overrides: identity across edits and the stored JSON forms.
#include "production/breakdown_override_data.h"
#include "production/scene_breakdown.h"
#include "production/scene_key.h"

#include "json_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing::jsonObject;

namespace {

// Sets only the id, heading and number; the heading parts and lists stay default, as keys do not
// depend on them. The random id makes two calls with the same arguments unequal.
SceneBreakdown scene(const QString &heading, std::optional<QString> number = std::nullopt)
{
    SceneBreakdown breakdown;
    breakdown.id = QUuid::createUuid();
    breakdown.heading = heading;
    breakdown.sceneNumber = std::move(number);
    return breakdown;
}

QList<qint64> occurrences(const std::vector<SceneBreakdown> &scenes)
{
    QList<qint64> result;
    for (const SceneKey &key : SceneKey::keysForScenes(scenes))
        result.append(key.occurrence);
    return result;
}

} // namespace

// The occurrence counts earlier scenes with exactly the same heading and number, starting at 0.
// Kitchen, yard, kitchen, kitchen give 0, 0, 1, 2: the yard has its own count and does not disturb
// the kitchen's.
TEST(SceneKey, CountsOccurrencesPerHeadingAndNumber)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY");
    struct Case
    {
        const char *name;
        std::vector<SceneBreakdown> scenes;
        QList<qint64> expected;
    };
    const Case cases[] = {
        {"empty script", {}, {}},
        {"repeats around another scene",
         {scene(kitchen), scene(QStringLiteral("EXT. YARD - DAY")), scene(kitchen), scene(kitchen)},
         {0, 0, 1, 2}},
        {"numbered and unnumbered differ", {scene(kitchen, QStringLiteral("4")), scene(kitchen)}, {0, 0}},
        {"empty number is not an absent one", {scene(kitchen, QString()), scene(kitchen)}, {0, 0}},
        {"same number repeats", {scene(kitchen, QStringLiteral("4")), scene(kitchen, QStringLiteral("4"))}, {0, 1}},
        {"no case folding", {scene(kitchen), scene(QStringLiteral("int. kitchen - day"))}, {0, 0}},
        {"no trimming", {scene(kitchen), scene(kitchen + u' ')}, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(occurrences(c.scenes), c.expected) << c.name;
}

TEST(SceneKey, KeysSurviveRebuildWhileBreakdownsDoNot)
{
    const std::vector<SceneBreakdown> first{scene(QStringLiteral("INT. A")), scene(QStringLiteral("INT. A"))};
    const std::vector<SceneBreakdown> second{scene(QStringLiteral("INT. A")), scene(QStringLiteral("INT. A"))};
    // Shows that the fresh ids do make the two builds differ; without this the key comparison
    // below would prove nothing.
    EXPECT_NE(first, second);
    EXPECT_EQ(SceneKey::keysForScenes(first), SceneKey::keysForScenes(second));
    // The second of two equal headings has occurrence 1; that count is all that tells their keys
    // apart.
    EXPECT_EQ(SceneKey::keysForScenes(first)[1],
              (SceneKey{QStringLiteral("INT. A"), std::nullopt, 1}));
}

TEST(SceneKey, AbsentNumberDiffersFromEmptyInEqualityAndHash)
{
    const SceneKey absent{QStringLiteral("INT. A"), std::nullopt, 0};
    const SceneKey empty{QStringLiteral("INT. A"), QString(), 0};
    EXPECT_NE(absent, empty);
    // If the two keys compared equal, the second insert would replace the first and the map would
    // hold one entry.
    QHash<SceneKey, int> map{{absent, 1}, {empty, 2}};
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(SceneKey{QStringLiteral("INT. A"), std::nullopt, 0}), 1);
}

TEST(SceneKey, ReadsDefaultsAndWritesThemBack)
{
    // Only the heading is needed to read a key. Writing is not symmetric: the default occurrence 0
    // is written out, an absent number is left out.
    const SceneKey bare = SceneKey::fromJson(jsonObject("{'heading': 'INT. A'}"));
    EXPECT_EQ(bare, (SceneKey{QStringLiteral("INT. A"), std::nullopt, 0}));
    EXPECT_EQ(bare.toJson(), jsonObject("{'heading': 'INT. A', 'occurrence': 0}"));

    // A null number reads as absent, and an absent number is not written, so the null does not
    // come back.
    const SceneKey nullNumber = SceneKey::fromJson(jsonObject("{'heading': 'X', 'sceneNumber': null, 'occurrence': 2}"));
    EXPECT_FALSE(nullNumber.sceneNumber.has_value());
    EXPECT_FALSE(nullNumber.toJson().contains(QStringLiteral("sceneNumber")));

    // An empty number is a value of its own and must survive the round trip, or the key would turn
    // into that of an unnumbered scene.
    const SceneKey numbered{QStringLiteral("X"), QStringLiteral(""), 3};
    EXPECT_EQ(SceneKey::fromJson(numbered.toJson()), numbered);
}

TEST(SceneKey, RejectsMalformedObjects)
{
    // The heading is required and must be a string, a numeric scene number is not converted to
    // one, and a fractional occurrence is refused instead of rounded.
    const char *bad[] = {
        "{'sceneNumber': '1'}",
        "{'heading': 4}",
        "{'heading': 'X', 'sceneNumber': 1}",
        "{'heading': 'X', 'occurrence': 'one'}",
        "{'heading': 'X', 'occurrence': 1.5}",
    };
    for (const char *text : bad)
        EXPECT_THROW((void)SceneKey::fromJson(jsonObject(text)), DecodingError) << text;
    EXPECT_THROW((void)SceneKey::fromJson(QJsonValue(QStringLiteral("INT. A"))), DecodingError);
}

TEST(SceneBreakdown, CountsEveryEntryWithoutDeduplicating)
{
    // Two cast names and two cups make 4; the repeated cup counts twice and the empty weapons list
    // adds nothing.
    SceneBreakdown breakdown = scene(QStringLiteral("INT. A"));
    breakdown.cast = {QStringLiteral("ANNA"), QStringLiteral("BEN")};
    breakdown.elements = {{QStringLiteral("props"), {QStringLiteral("cup"), QStringLiteral("cup")}},
                          {QStringLiteral("weapons"), {}}};
    EXPECT_EQ(breakdown.elementCount(), 4);
}

TEST(SceneBreakdown, RoundTripsThroughJson)
{
    SceneBreakdown breakdown = scene(QStringLiteral("INT. A - DAY"), QStringLiteral("12A"));
    breakdown.intExt = QStringLiteral("INT.");
    breakdown.timeOfDay = QStringLiteral("DAY");
    breakdown.location = QStringLiteral("A");
    breakdown.cast = {QStringLiteral("ANNA")};
    breakdown.elements = {{QStringLiteral("props"), {QStringLiteral("cup")}}, {QStringLiteral("extras"), {}}};
    EXPECT_EQ(SceneBreakdown::fromJson(breakdown.toJson()), breakdown);

    // The id is read whatever its letter case, so a lower-cased id still gives an equal breakdown.
    QJsonObject lowerCaseId = breakdown.toJson();
    lowerCaseId.insert(QStringLiteral("id"), lowerCaseId.value(QStringLiteral("id")).toString().toLower());
    EXPECT_EQ(SceneBreakdown::fromJson(lowerCaseId), breakdown);

    // Each of these fields is required when reading. The scene number is not in the list, being
    // optional in the struct.
    for (const char *key : {"id", "heading", "intExt", "timeOfDay", "location", "cast", "elements"}) {
        QJsonObject missing = breakdown.toJson();
        missing.remove(QString::fromLatin1(key));
        EXPECT_THROW((void)SceneBreakdown::fromJson(missing), DecodingError) << key;
    }
    QJsonObject badElements = breakdown.toJson();
    badElements.insert(QStringLiteral("elements"), jsonObject("{'props': 'cup'}"));
    EXPECT_THROW((void)SceneBreakdown::fromJson(badElements), DecodingError);
}

TEST(BreakdownOverride, ReplacesOnlyWhatItNames)
{
    SceneBreakdown built = scene(QStringLiteral("INT. A"));
    built.cast = {QStringLiteral("ANNA")};
    built.elements = {{QStringLiteral("props"), {QStringLiteral("cup")}},
                      {QStringLiteral("wardrobe"), {QStringLiteral("hat")}}};

    // A list that is present but empty is an override too: it clears props and leaves wardrobe and
    // cast alone.
    const BreakdownOverrideData emptyProps =
        BreakdownOverrideData::fromJson(jsonObject("{'elements': {'props': []}}"));
    SceneBreakdown expected = built;
    expected.elements[QStringLiteral("props")] = {};
    EXPECT_EQ(emptyProps.appliedTo(built), expected);

    const BreakdownOverrideData emptyCast = BreakdownOverrideData::fromJson(jsonObject("{'cast': []}"));
    expected = built;
    expected.cast = {};
    EXPECT_EQ(emptyCast.appliedTo(built), expected);

    const BreakdownOverrideData added =
        BreakdownOverrideData::fromJson(jsonObject("{'elements': {'locks': ['padlock']}}"));
    EXPECT_EQ(added.appliedTo(built).elements.value(QStringLiteral("locks")), QStringList{QStringLiteral("padlock")});
    EXPECT_EQ(added.appliedTo(built).elements.value(QStringLiteral("props")), QStringList{QStringLiteral("cup")});

    EXPECT_EQ(BreakdownOverrideData{}.appliedTo(built), built);
}

TEST(BreakdownOverride, KeepsAbsentApartFromEmptyInJson)
{
    // An absent list means keep what the script gives, an empty one means the scene has none. The
    // JSON keeps them apart by leaving the absent key out.
    const BreakdownOverrideData none;
    const BreakdownOverrideData emptyCast{QStringList{}, std::nullopt};
    EXPECT_NE(none, emptyCast);
    EXPECT_EQ(none.toJson(), QJsonObject());
    EXPECT_EQ(emptyCast.toJson(), jsonObject("{'cast': []}"));
    EXPECT_EQ(BreakdownOverrideData::fromJson(emptyCast.toJson()), emptyCast);
    // A null cast reads as absent and an unknown key is ignored, while the wrong types below throw
    // at every level, down to a single item.
    EXPECT_EQ(BreakdownOverrideData::fromJson(jsonObject("{'cast': null, 'other': 1}")), none);

    const char *bad[] = {"{'cast': 'ANNA'}", "{'cast': [1]}", "{'elements': []}", "{'elements': {'props': [true]}}"};
    for (const char *text : bad)
        EXPECT_THROW((void)BreakdownOverrideData::fromJson(jsonObject(text)), DecodingError) << text;
}

// What a reattach gave a scene is added to its lists as the script has them, after them and
// once, and is read back from the package as it was written.
TEST(BreakdownOverride, AddedNamesAndItemsFollowTheScriptsListsAndRoundTrip)
{
    SceneBreakdown built = scene(QStringLiteral("INT. A"));
    built.cast = {QStringLiteral("ANNA"), QStringLiteral("CARL")};
    built.elements = {{QStringLiteral("props"), {QStringLiteral("cup")}}};
    // ANNA and cup are already in the built lists and are not repeated, so the cast gains only DOG
    // and props only knife. Locks has no built list and starts with the added item.
    const BreakdownOverrideData added = BreakdownOverrideData::fromJson(
        jsonObject("{'addedCast': ['DOG', 'ANNA'], 'addedElements': {'props': ['knife', 'cup'], 'locks': ['padlock']}}"));
    const SceneBreakdown applied = added.appliedTo(built);
    EXPECT_EQ(applied.cast, (QStringList{"ANNA", "CARL", "DOG"}));
    EXPECT_EQ(applied.elements.value(QStringLiteral("props")), (QStringList{"cup", "knife"}));
    EXPECT_EQ(applied.elements.value(QStringLiteral("locks")), QStringList{QStringLiteral("padlock")});
    EXPECT_EQ(BreakdownOverrideData::fromJson(added.toJson()), added);

    // The writer's own list is the whole cast; an added name still joins it once.
    BreakdownOverrideData pinned = added;
    // The set cast replaces ANNA and CARL first, and the added names follow. ANNA is back at the
    // end only because she is among the added names; CARL is gone.
    pinned.cast = QStringList{QStringLiteral("BOB")};
    EXPECT_EQ(pinned.appliedTo(built).cast, (QStringList{"BOB", "DOG", "ANNA"}));
    EXPECT_THROW((void)BreakdownOverrideData::fromJson(jsonObject("{'addedCast': 'DOG'}")), DecodingError);
}

TEST(BreakdownOverride, AppliesByKeyIncludingOccurrence)
{
    std::vector<SceneBreakdown> built{scene(QStringLiteral("INT. A")), scene(QStringLiteral("INT. B")),
                                      scene(QStringLiteral("INT. A"))};
    for (SceneBreakdown &breakdown : built)
        breakdown.cast = {QStringLiteral("ANNA")};
    const QList<SceneKey> keys = SceneKey::keysForScenes(built);
    BreakdownOverrides overrides;
    // Occurrence 1 picks the second INT. A, which is the third scene; the first one has to stay as
    // built.
    overrides.insert(SceneKey{QStringLiteral("INT. A"), std::nullopt, 1},
                     BreakdownOverrideData{QStringList{QStringLiteral("ZED")}, std::nullopt});
    // No scene has this key, as when a scene was cut. The override is passed over and neither
    // throws nor adds a scene.
    overrides.insert(SceneKey{QStringLiteral("INT. GONE"), std::nullopt, 0},
                     BreakdownOverrideData{QStringList{}, std::nullopt});

    const std::vector<SceneBreakdown> applied = applyBreakdownOverrides(built, keys, overrides);
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_EQ(applied[0], built[0]);
    EXPECT_EQ(applied[1], built[1]);
    EXPECT_EQ(applied[2].cast, QStringList{QStringLiteral("ZED")});
}

TEST(BreakdownOverride, StoredEntriesAreOrderedByKeyWhateverTheMapOrder)
{
    const QList<SceneKey> keys{
        SceneKey{QStringLiteral("INT. B"), std::nullopt, 0}, SceneKey{QStringLiteral("INT. A"), QStringLiteral("2"), 0},
        SceneKey{QStringLiteral("INT. A"), std::nullopt, 1}, SceneKey{QStringLiteral("INT. A"), std::nullopt, 0},
        SceneKey{QStringLiteral("INT. A"), QString(), 0}};
    BreakdownOverrides forward, backward;
    // Both maps end up with the same data for each key, the cast holding the key's own index, but
    // are filled from opposite ends. Any trace of insertion order would show in the JSON.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const BreakdownOverrideData data{QStringList{QString::number(i)}, std::nullopt};
        forward.insert(keys[i], data);
        backward.insert(keys[keys.size() - 1 - i], BreakdownOverrideData{QStringList{QString::number(keys.size() - 1 - i)}, std::nullopt});
    }
    const QJsonArray entries = overrideEntriesToJson(forward);
    EXPECT_EQ(json::encode(entries), json::encode(overrideEntriesToJson(backward)));
    QList<SceneKey> written;
    for (const QJsonValue &entry : entries)
        written.append(SceneKey::fromJson(entry.toObject().value(QStringLiteral("scene"))));
    // The order is by heading, then number with an absent one ranked as empty, then occurrence.
    // That puts both keys of occurrence 0 before occurrence 1, and number 2 last within INT. A;
    // between absent and empty with equal occurrence, absent comes first.
    EXPECT_EQ(written, (QList<SceneKey>{keys[3], keys[4], keys[2], keys[1], keys[0]}));
    EXPECT_EQ(overrideEntriesFromJson(entries), forward);

    // When a key is stored twice the later entry wins whole: the empty overrides replace the
    // stored cast instead of merging with it.
    QJsonArray repeated = entries;
    repeated.append(QJsonObject{{QStringLiteral("scene"), keys[0].toJson()},
                                {QStringLiteral("overrides"), QJsonObject()}});
    EXPECT_EQ(overrideEntriesFromJson(repeated).value(keys[0]), BreakdownOverrideData{});
    // An entry without its overrides object is refused; an empty object, as above, is accepted.
    EXPECT_THROW((void)overrideEntriesFromJson(QJsonArray{QJsonObject{{QStringLiteral("scene"), keys[0].toJson()}}}),
                 DecodingError);
    EXPECT_THROW((void)overrideEntriesFromJson(QJsonObject()), DecodingError);
}
