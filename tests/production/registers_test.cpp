// The background, music cue and production flag registers: candidates, coverage and side files.
#include "production/background_data.h"
#include "production/music_cue_data.h"
#include "production/production_flag_data.h"

#include "json_fixture.h"

#include "enum_round_trip.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using tolvex::testing::jsonObject;

namespace {

// Joins the parts of a candidate's id. The id tests below spell the id out with it, so changing
// the separator or the order of the parts shows up there.
const QChar kSeparator(0x0001);

// Sets only the signal and the scenes, the two things that decide in the tests below whether a
// bucket covers a candidate.
BackgroundBucket bucketCovering(const char *signal, QStringList scenes)
{
    BackgroundBucket bucket;
    bucket.signal = QString::fromUtf8(signal);
    bucket.sceneRefs = std::move(scenes);
    return bucket;
}

template <typename Value>
void expectEachMissingKeyFails(const Value &value, const QStringList &requiredKeys)
{
    // Starts again from the complete JSON each time, so exactly one key is missing and a failure
    // can be traced to it. Keys that may be absent must be left out of the list.
    for (const QString &key : requiredKeys) {
        QJsonObject broken = value.toJson();
        broken.remove(key);
        EXPECT_THROW((void)Value::fromJson(broken), DecodingError) << key.toStdString();
    }
}

} // namespace

TEST(BackgroundRegister, OptionalCountAndUnionStayOptional)
{
    BackgroundBucket bucket;
    bucket.name = QStringLiteral("Diners");
    EXPECT_FALSE(bucket.toJson().contains(QStringLiteral("count")));
    EXPECT_FALSE(bucket.toJson().contains(QStringLiteral("union")));
    EXPECT_EQ(BackgroundBucket::fromJson(bucket.toJson()), bucket);

    // Zero is a real head count and must not be confused with a count that was never entered, so
    // it has to survive writing and reading.
    bucket.count = 0;
    bucket.unionStatus = UnionStatus::nonUnion;
    const BackgroundData data{{bucket}};
    // Goes through encoded text and back, so the check covers what a file would hold and not only
    // the object in memory.
    const BackgroundData read = BackgroundData::fromJson(json::parseObject(json::encode(data.toJson())));
    EXPECT_EQ(read, data);
    EXPECT_EQ(read.buckets[0].count, 0);
    // The JSON key is "union", a reserved word in C++, which is why the member has a different
    // name.
    EXPECT_EQ(bucket.toJson().value(QStringLiteral("union")).toString(), QStringLiteral("nonUnion"));
    EXPECT_EQ(label(UnionStatus::nonUnion), QStringLiteral("Non-union"));
    // An empty register still writes its key; a file without it is rejected, as the next test
    // shows.
    EXPECT_EQ(BackgroundData::empty().toJson(), jsonObject("{'buckets': []}"));
}

TEST(BackgroundRegister, RejectsMalformedBuckets)
{
    BackgroundBucket bucket;
    // The keys count and union are not listed because a bucket without them is valid.
    expectEachMissingKeyFails(bucket, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("era"),
                                       QStringLiteral("wardrobe"), QStringLiteral("specialSkills"),
                                       QStringLiteral("shootDays"), QStringLiteral("rate"),
                                       QStringLiteral("sceneRefs"), QStringLiteral("sourcePhrase"),
                                       QStringLiteral("signal")});
    // An unknown union value and a number among the scene references both fail the bucket. Nothing
    // is converted or skipped, unlike an unreadable head count, which is only dropped.
    const struct
    {
        const char *key;
        QJsonValue value;
    } wrong[] = {{"union", QStringLiteral("Union")}, {"sceneRefs", QJsonArray{12}}};
    for (const auto &c : wrong) {
        QJsonObject broken = bucket.toJson();
        broken.insert(QString::fromLatin1(c.key), c.value);
        EXPECT_THROW((void)BackgroundBucket::fromJson(broken), DecodingError) << c.key;
    }
    // An explicit null reads the same as a missing key, so the result equals the bucket with both
    // values unset.
    QJsonObject nulls = bucket.toJson();
    nulls.insert(QStringLiteral("count"), QJsonValue::Null);
    nulls.insert(QStringLiteral("union"), QJsonValue::Null);
    EXPECT_EQ(BackgroundBucket::fromJson(nulls), bucket);
    EXPECT_THROW((void)BackgroundData::fromJson(jsonObject("{}")), DecodingError);
}

TEST(BackgroundRegister, AHeadCountTheFileCannotHoldBackCostsOnlyThatCount)
{
    // 2^53 and above no longer read back exactly; such a count, a fraction, a negative or a text
    // once made the whole register unreadable on reopen.
    BackgroundBucket counted;
    counted.name = QStringLiteral("Diners");
    // The limit sits just below 2^53 because JSON numbers are held as doubles here: from that
    // point on neighbouring whole numbers share one value, so 2^53 + 1 would come back as 2^53.
    counted.count = BackgroundBucket::maxCount;
    const struct
    {
        const char *what;
        QJsonValue count;
    } unreadable[] = {{"2^53", 9007199254740992.0}, {"far beyond", 1e300}, {"fraction", 2.5},
                      {"negative", -3}, {"text", QStringLiteral("3")}};
    for (const auto &c : unreadable) {
        BackgroundBucket odd;
        odd.name = QStringLiteral("Crowd");
        // The count is put in as raw JSON, since a bucket's own field could not hold a fraction or
        // a text.
        QJsonObject broken = odd.toJson();
        broken.insert(QStringLiteral("count"), c.count);
        // The sound bucket stands before the odd one, so the test shows that a bad count affects
        // neither its neighbour nor the other fields of its own bucket.
        const QJsonObject file{{QStringLiteral("buckets"), QJsonArray{counted.toJson(), broken}}};
        // Declared outside the macro so that the checks after it can still use the result.
        BackgroundData read;
        ASSERT_NO_THROW(read = BackgroundData::fromJson(file)) << c.what;
        ASSERT_EQ(read.buckets.size(), 2) << c.what;
        EXPECT_EQ(read.buckets[0], counted) << "the largest exact count survives";
        EXPECT_EQ(read.buckets[1].name, QStringLiteral("Crowd")) << c.what;
        EXPECT_FALSE(read.buckets[1].count.has_value()) << c.what;
    }
}

TEST(BackgroundRegister, CandidateBecomesBucket)
{
    const BackgroundCandidate candidate{QStringLiteral("12"), QStringLiteral("INT. DINER - NIGHT"),
                                        QStringLiteral("diners"), QStringLiteral("Diners fill every booth")};
    // The name is made from the signal, and the single scene becomes a list of one. Count and
    // union status stay unset and the rate stays empty, because a detected phrase says nothing
    // about them. The bucket gets an id of its own.
    const BackgroundBucket bucket = BackgroundBucket::fromCandidate(candidate);
    EXPECT_EQ(bucket.name, QStringLiteral("Diners"));
    EXPECT_EQ(bucket.sceneRefs, QStringList{QStringLiteral("12")});
    EXPECT_EQ(bucket.sourcePhrase, candidate.sourcePhrase);
    EXPECT_EQ(bucket.signal, QStringLiteral("diners"));
    EXPECT_FALSE(bucket.count.has_value());
    EXPECT_FALSE(bucket.unionStatus.has_value());
    EXPECT_TRUE(bucket.rate.isEmpty());
    EXPECT_FALSE(bucket.id.isNull());
}

TEST(BackgroundRegister, SuggestedNamesAndIds)
{
    // The signal is split at white space, each word gets a capital, and the words are joined with
    // single spaces, so a double space shrinks to one. Only the first letter changes: "b.g."
    // becomes "B.g.". The capital of ß is the two letters SS, so the result may be longer than the
    // signal.
    const struct
    {
        const char *signal;
        const char *name;
    } names[] = {{"diners", "Diners"}, {"crowd of", "Crowd Of"}, {"b.g.", "B.g."},
                 {"  ", ""},          {"", ""},                 {"straße  fest", "Straße Fest"},
                 {"ßeer", "SSeer"}};
    for (const auto &c : names) {
        const BackgroundCandidate candidate{{}, {}, QString::fromUtf8(c.signal), {}};
        EXPECT_EQ(candidate.suggestedName(), QString::fromUtf8(c.name)) << c.signal;
    }
    const BackgroundCandidate upper{QStringLiteral("12"), {}, QStringLiteral("Diners"), {}};
    const BackgroundCandidate lower{QStringLiteral("12"), {}, QStringLiteral("diners"), {}};
    // The signal goes into the id in lower case, so spellings that differ only in case are one
    // candidate.
    EXPECT_EQ(upper.id(), QStringLiteral("12") + kSeparator + QStringLiteral("diners"));
    EXPECT_EQ(upper.id(), lower.id());
}

TEST(BackgroundRegister, PendingDropsOnlyCandidatesABucketCovers)
{
    const BackgroundCandidate candidate{QStringLiteral("12"), {}, QStringLiteral("diners"), {}};
    // A candidate is dropped only if a single bucket has both its signal and its scene. In the
    // split case one bucket has diners in scene 4 and another has scene 12 with a different
    // signal, so neither covers it. Scenes compare as whole texts, so 12A is not 12, and a bucket
    // without a signal covers nothing.
    const struct
    {
        const char *name;
        QList<BackgroundBucket> buckets;
        bool kept;
    } cases[] = {
        {"signal differs in case only", {bucketCovering("Diners", {QStringLiteral("3"), QStringLiteral("12")})}, false},
        {"other scene", {bucketCovering("diners", {QStringLiteral("12A")})}, true},
        {"other signal", {bucketCovering("diner", {QStringLiteral("12")})}, true},
        {"hand-made bucket", {bucketCovering("", {QStringLiteral("12")})}, true},
        {"conditions split over two buckets",
         {bucketCovering("diners", {QStringLiteral("4")}), bucketCovering("crowd of", {QStringLiteral("12")})}, true},
        {"empty register", {}, true},
    };
    for (const auto &c : cases) {
        const auto pending = BackgroundCandidate::pending({candidate}, c.buckets);
        EXPECT_EQ(pending.size(), c.kept ? 1 : 0) << c.name;
    }
}

TEST(MusicCueRegister, DiegeticStaysOptionalAndKindsAreStrict)
{
    MusicCue cue;
    cue.title = QStringLiteral("Lantern Song");
    cue.kind = MusicCueKind::lyric;
    EXPECT_FALSE(cue.toJson().contains(QStringLiteral("diegetic")));
    // Unset, true and false are three different answers; a reader that took a missing key for
    // false would fail on the first.
    for (std::optional<bool> diegetic : {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
        cue.diegetic = diegetic;
        EXPECT_EQ(MusicCueData::fromJson(json::parseObject(json::encode(MusicCueData{{cue}}.toJson()))),
                  MusicCueData{{cue}});
    }
    expectEachMissingKeyFails(cue, {QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("artist"),
                                    QStringLiteral("kind"), QStringLiteral("clearanceStatus"), QStringLiteral("notes"),
                                    QStringLiteral("sceneRefs"), QStringLiteral("sourcePhrase")});
    // Differs from the valid value only in its capital, so kinds are matched with case.
    QJsonObject badKind = cue.toJson();
    badKind.insert(QStringLiteral("kind"), QStringLiteral("Named"));
    EXPECT_THROW((void)MusicCue::fromJson(badKind), DecodingError);
    // A text in place of a boolean fails the whole cue; it is not read as unset.
    QJsonObject badDiegetic = cue.toJson();
    badDiegetic.insert(QStringLiteral("diegetic"), QStringLiteral("yes"));
    EXPECT_THROW((void)MusicCue::fromJson(badDiegetic), DecodingError);

    QStringList labels;
    for (MusicCueKind kind : allMusicCueKinds())
        labels.append(label(kind));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Named song"), QStringLiteral("Lyric"), QStringLiteral("Genre cue")}));
}

TEST(MusicCueRegister, CandidateIdentityTitleAndConversion)
{
    MusicCueCandidate genre{QStringLiteral("4"), QStringLiteral("INT. BAR"), MusicCueKind::genreCue, {}, {},
                            QStringLiteral("A Radio plays jazz"), DetectionSource::deterministic};
    // With no title, the id falls back on the source phrase in lower case. Otherwise all untitled
    // cues of a scene would share one id.
    EXPECT_EQ(genre.id(), QStringLiteral("4") + kSeparator + QStringLiteral("genreCue") + kSeparator
                              + QStringLiteral("a radio plays jazz"));
    EXPECT_EQ(genre.displayTitle(), QStringLiteral("A Radio plays jazz"));
    // An artist alone does not change the display title: without a title the phrase is shown as it
    // stands.
    genre.artist = QStringLiteral("Mara Vell");
    EXPECT_EQ(genre.displayTitle(), QStringLiteral("A Radio plays jazz"));

    const MusicCue fromGenre = MusicCue::fromCandidate(genre);
    // The phrase shown in place of a title is for display only and is not copied into the title
    // field, so the user still sees that it is missing.
    EXPECT_TRUE(fromGenre.title.isEmpty());
    EXPECT_EQ(fromGenre.sourcePhrase, genre.sourcePhrase);
    EXPECT_EQ(fromGenre.sceneRefs, QStringList{QStringLiteral("4")});
    EXPECT_FALSE(fromGenre.diegetic.has_value());

    MusicCueCandidate named{QStringLiteral("4"), {}, MusicCueKind::named, QStringLiteral("Lantern Song"), {}, {},
                            DetectionSource::deterministic};
    EXPECT_EQ(named.displayTitle(), QStringLiteral("Lantern Song"));
    named.artist = QStringLiteral("Mara Vell");
    // The artist is added after a dash only when there is one; the check above shows the bare
    // title.
    EXPECT_EQ(named.displayTitle(), QStringLiteral("Lantern Song \u2014 Mara Vell"));
    MusicCueCandidate shouted = named;
    shouted.title = QStringLiteral("LANTERN SONG");
    EXPECT_EQ(shouted.id(), named.id());
}

TEST(MusicCueRegister, PendingNeedsKindTitleAndScene)
{
    const MusicCueCandidate candidate{QStringLiteral("12"), {}, MusicCueKind::named, QStringLiteral("Lantern Song"),
                                      {}, {}, DetectionSource::deterministic};
    // Leaves the source phrase empty, so whatever is dropped below is dropped on kind, title and
    // scene alone.
    auto cue = [](MusicCueKind kind, const char *title, const char *scene) {
        MusicCue c;
        c.kind = kind;
        c.title = QString::fromUtf8(title);
        c.sceneRefs = {QString::fromUtf8(scene)};
        return c;
    };
    EXPECT_TRUE(MusicCueCandidate::pending({candidate}, {cue(MusicCueKind::named, "lantern song", "12")}).isEmpty());
    // Same title and scene, but another kind, so the candidate remains. In the next line only the
    // scene differs, with the same outcome.
    EXPECT_EQ(MusicCueCandidate::pending({candidate}, {cue(MusicCueKind::lyric, "Lantern Song", "12")}).size(), 1);
    EXPECT_EQ(MusicCueCandidate::pending({candidate}, {cue(MusicCueKind::named, "Lantern Song", "12A")}).size(), 1);

    const MusicCueCandidate genre{QStringLiteral("5"), {}, MusicCueKind::genreCue, {}, {}, QStringLiteral("Music swells"),
                                  DetectionSource::deterministic};
    // Both titles are empty and therefore equal, so one genre cue in a scene covers this candidate
    // although their phrases differ.
    EXPECT_TRUE(MusicCueCandidate::pending({genre}, {cue(MusicCueKind::genreCue, "", "5")}).isEmpty());
}

TEST(ProductionFlagRegister, CategoryTable)
{
    QStringList raws;
    for (FlagCategory category : allFlagCategories()) {
        raws.append(rawValue(category));
        EXPECT_EQ(inRiskRegister(category), category != FlagCategory::vfx);
        EXPECT_FALSE(title(category).isEmpty());
        EXPECT_FALSE(suggestedDepartments(category).isEmpty());
        EXPECT_TRUE(handlingNote(category).endsWith(u'.'));
    }
    // These values are stored in side files, so renaming one would make existing registers
    // unreadable. The order is that of the category list, not the export order.
    EXPECT_EQ(raws.join(u','),
              QStringLiteral("firearm,stunt,vehicle,explosion,vfx,fire,water,heights,minor,animal,weather,period"));
    testsupport::expectRawValuesRoundTrip(allFlagCategories(), flagCategoryFromRaw, {"Stunt"});

    // Every category is in at least one document, because only vfx is outside the risk register.
    // One category is in the breakdown alone and five are in the register alone, which leaves six
    // of the twelve in both: firearm, stunt, vehicle, explosion, fire and heights.
    QList<FlagCategory> breakdownOnly, riskOnly;
    for (FlagCategory category : allFlagCategories()) {
        if (inStuntVFXBreakdown(category) && !inRiskRegister(category))
            breakdownOnly.append(category);
        if (!inStuntVFXBreakdown(category) && inRiskRegister(category))
            riskOnly.append(category);
    }
    EXPECT_EQ(breakdownOnly, QList<FlagCategory>{FlagCategory::vfx});
    EXPECT_EQ(riskOnly, (QList<FlagCategory>{FlagCategory::water, FlagCategory::minor, FlagCategory::animal,
                                             FlagCategory::weather, FlagCategory::period}));

    EXPECT_EQ(title(FlagCategory::minor), QStringLiteral("Minor (child performer)"));
    EXPECT_EQ(suggestedDepartments(FlagCategory::animal), QStringLiteral("Animal wrangler / AHA"));
    EXPECT_EQ(handlingNote(FlagCategory::fire),
              QStringLiteral("Practical fire = SPFX crew, fire-safety officer, permits, insurance \u2014 one of the "
                             "priciest things to shoot."));
    EXPECT_EQ(burden(FlagCategory::firearm), SpecialtyBurden::medium);
    EXPECT_EQ(burden(FlagCategory::explosion), SpecialtyBurden::high);
}

TEST(ProductionFlagRegister, BurdensOrderAndLabel)
{
    QList<FlagCategory> low;
    for (FlagCategory category : allFlagCategories()) {
        if (burden(category) == SpecialtyBurden::low)
            low.append(category);
    }
    EXPECT_EQ(low, QList<FlagCategory>{FlagCategory::period});
    // Given out of order so that the sort has work to do. It relies on the enumerators being
    // declared from low to high, which the export order also needs.
    QList<SpecialtyBurden> burdens{SpecialtyBurden::high, SpecialtyBurden::low, SpecialtyBurden::medium};
    std::sort(burdens.begin(), burdens.end());
    EXPECT_EQ(burdens, (QList<SpecialtyBurden>{SpecialtyBurden::low, SpecialtyBurden::medium, SpecialtyBurden::high}));
    EXPECT_EQ(label(SpecialtyBurden::high), QStringLiteral("High specialty burden"));
    EXPECT_EQ(specialtyBurdenFromRaw(1), SpecialtyBurden::medium);
    // With three levels and medium at 1, the raw value 3 is just past the end and gives no value,
    // not the nearest level.
    EXPECT_FALSE(specialtyBurdenFromRaw(3).has_value());
}

TEST(ProductionFlagRegister, CandidatesAndPending)
{
    const ProductionFlagCandidate gun{QStringLiteral("12"), QStringLiteral("EXT. ROOF"), FlagCategory::stunt,
                                      QStringLiteral("fight"), QStringLiteral("They fight")};
    // Another signal in the same scene and category gives the same id, so a fight and a punch in
    // one scene are one candidate.
    ProductionFlagCandidate again = gun;
    again.signal = QStringLiteral("punch");
    EXPECT_EQ(gun.id(), again.id());
    EXPECT_EQ(gun.id(), QStringLiteral("12") + kSeparator + QStringLiteral("stunt"));

    const ProductionFlag flag = ProductionFlag::fromCandidate(gun);
    EXPECT_EQ(flag.sceneRefs, QStringList{QStringLiteral("12")});
    EXPECT_EQ(flag.category, FlagCategory::stunt);
    // The summary is left for the user to write; the detected text goes into the source phrase
    // only.
    EXPECT_TRUE(flag.summary.isEmpty());
    EXPECT_EQ(flag.sourcePhrase, QStringLiteral("They fight"));

    ProductionFlag stunt = flag;
    stunt.summary = QStringLiteral("anything");
    ProductionFlag vehicle = flag;
    vehicle.category = FlagCategory::vehicle;
    // The edited summary plays no part: category and scene decide. The vehicle flag has the same
    // scene but another category, so it does not cover the candidate.
    EXPECT_TRUE(ProductionFlagCandidate::pending({gun}, {stunt}).isEmpty());
    EXPECT_EQ(ProductionFlagCandidate::pending({gun}, {vehicle}).size(), 1);
}

TEST(ProductionFlagRegister, SideFileIsStrict)
{
    ProductionFlag flag;
    flag.category = FlagCategory::heights;
    flag.sceneRefs = {QStringLiteral("3")};
    const ProductionFlagData data{{flag}};
    EXPECT_EQ(ProductionFlagData::fromJson(json::parseObject(json::encode(data.toJson()))), data);
    expectEachMissingKeyFails(flag, {QStringLiteral("id"), QStringLiteral("category"), QStringLiteral("summary"),
                                     QStringLiteral("notes"), QStringLiteral("sceneRefs"),
                                     QStringLiteral("sourcePhrase")});
    // The rest of the flag is valid, so the capital letter alone causes the failure. One unknown
    // category is not skipped.
    QJsonObject capitalised = flag.toJson();
    capitalised.insert(QStringLiteral("category"), QStringLiteral("Stunt"));
    EXPECT_THROW((void)ProductionFlag::fromJson(capitalised), DecodingError);
    // The key is present but holds an object where a list is required, which fails like a missing
    // key and is not read as an empty register.
    EXPECT_THROW((void)ProductionFlagData::fromJson(jsonObject("{'flags': {}}")), DecodingError);
}
