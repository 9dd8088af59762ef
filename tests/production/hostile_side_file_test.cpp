// The production side files come from disk and may be damaged or crafted: each decoder answers
// wrong types, huge numbers, deep nesting and ten-megabyte strings with a DecodingError, and
// never crashes or returns a half-read value.
#include "production/background_data.h"
#include "production/consolidation_data.h"
#include "production/music_cue_data.h"
#include "production/production_flag_data.h"
#include "production/review_comments.h"
#include "production/schedule.h"
#include "production/shot_list.h"

#include "core/json_coding.h"

#include "hostile_side_file.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::testsupport;

namespace {

/// Decodes `bytes` as one element of the array under `arrayKey` of a whole side file.
template <typename File>
std::function<void(const QByteArray &)> asElementOf(const char *arrayKey)
{
    // The pointer is captured, not the text behind it, so `arrayKey` must outlive the returned
    // function; the string literals passed below do. The decoded value is thrown away because
    // these tests only ask whether decoding throws.
    return [arrayKey](const QByteArray &bytes) {
        (void)File::fromJson(QJsonObject{{QString::fromLatin1(arrayKey), QJsonArray{json::parseObject(bytes)}}});
    };
}

// Each entry pairs a name with a valid encoding and a function that decodes it. The hostile-value
// table refers to entries by these names and to the keys of their encodings, so renaming either
// means changing both places.
std::vector<SideFileDecoder> decoders()
{
    const SceneKey scene{QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("4"), 0};

    ShootDay day;
    day.label = QStringLiteral("Day 1");
    day.sceneRefs = {scene};

    Shot shot;
    shot.number = QStringLiteral("1");
    // Put together by hand from the encoded scene and shot. It serves twice: as the good shot list
    // entry, and as the frame around a single damaged shot.
    const QJsonObject entry{{QStringLiteral("scene"), scene.toJson()}, {QStringLiteral("shots"), QJsonArray{shot.toJson()}}};

    LocationGroup group;
    group.displayName = QStringLiteral("House");
    group.memberKeys = {QStringLiteral("KITCHEN")};

    ReviewComment comment;
    comment.body = QStringLiteral("Tighten.");
    comment.createdAt = QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);

    ProductionFlag flag;
    flag.category = FlagCategory::stunt;

    BackgroundBucket bucket;
    bucket.name = QStringLiteral("Diners");
    bucket.count = 12;

    MusicCue cue;
    cue.title = QStringLiteral("Song");

    return {
        {"scene key", scene.toJson(), [](const QByteArray &b) { (void)SceneKey::fromJson(json::parseObject(b)); }},
        {"shoot day", day.toJson(), asElementOf<Schedule>("days")},
        {"shot list entry", entry, asElementOf<ShotList>("entries")},
        {"shot", shot.toJson(),
         [entry](const QByteArray &b) {
             // Works on a copy, so every call starts from the good entry. Inserting under an
             // existing key replaces its value, which leaves the scene valid and makes the shot
             // the only possible cause of an error. The entry is captured by value because the
             // function outlives decoders().
             QJsonObject broken = entry;
             broken.insert(QStringLiteral("shots"), QJsonArray{json::parseObject(b)});
             (void)ShotList::fromJson(QJsonObject{{QStringLiteral("entries"), QJsonArray{broken}}});
         }},
        {"location group", group.toJson(),
         [](const QByteArray &b) {
             // Only the location group under test is damaged. The "blocks" section is supplied
             // with an empty but well-formed list, so that an error cannot come from its absence.
             const QJsonObject map{{QStringLiteral("groups"), QJsonArray{json::parseObject(b)}}};
             (void)ConsolidationData::fromJson(QJsonObject{{QStringLiteral("locations"), map},
                                                           {QStringLiteral("blocks"), QJsonObject{{QStringLiteral("groups"), QJsonArray{}}}}});
         }},
        {"review comment", comment.toJson(), asElementOf<ReviewComments>("items")},
        {"production flag", flag.toJson(), asElementOf<ProductionFlagData>("flags")},
        {"background bucket", bucket.toJson(),
         [](const QByteArray &b) { (void)BackgroundBucket::fromJson(json::parseObject(b)); }},
        {"music cue", cue.toJson(), [](const QByteArray &b) { (void)MusicCue::fromJson(json::parseObject(b)); }},
    };
}

} // namespace

TEST(HostileProductionSideFile, GoodEncodingsDecode)
{
    // Gives the other two tests their meaning: if a good encoding were already refused, they would
    // pass without showing anything about damaged input.
    expectGoodEncodingsDecode(decoders());
}

TEST(HostileProductionSideFile, DamagedBytesThrowDecodingError)
{
    expectDamagedBytesThrow(decoders());
}

TEST(HostileProductionSideFile, HostileValuesOfKnownKeysThrowDecodingError)
{
    const QByteArray tenMegabytes = tenMegabyteString();
    const QByteArray deep = nestedPastTheParserLimit();
    const QByteArray nested = nestedJustUnderTheParserLimit();
    // Each row names a decoder, a key and the raw JSON text to put there, so "1" is a number while
    // "\"false\"" is a string in place of a boolean. The occurrence values fail in different ways:
    // 1e30 is too large for a 64-bit integer, 1e400 is too large for a double, 9007199254740993 is
    // 2^53 + 1 and cannot be held exactly by a double, and 0.5 is not whole.
    expectHostileValuesThrow(decoders(), {
        {"scene key", "occurrence", "1e30"},
        {"scene key", "occurrence", "1e400"},
        {"scene key", "occurrence", "9007199254740993"},
        {"scene key", "occurrence", "0.5"},
        {"scene key", "heading", nested},
        {"scene key", "sceneNumber", "4"},
        {"shoot day", "id", tenMegabytes},
        {"shoot day", "sceneRefs", deep},
        {"shoot day", "sceneRefs", nested},
        {"shoot day", "label", "[]"},
        {"shot list entry", "scene", "\"INT. KITCHEN - DAY\""},
        {"shot list entry", "shots", "{}"},
        {"shot", "size", tenMegabytes},
        {"shot", "cameraMove", tenMegabytes},
        {"shot", "isMustHave", "1"},
        {"location group", "origin", tenMegabytes},
        {"location group", "memberKeys", nested},
        {"location group", "meta", "null"},
        {"review comment", "createdAt", tenMegabytes},
        {"review comment", "source", tenMegabytes},
        {"review comment", "resolved", "\"false\""},
        {"production flag", "category", tenMegabytes},
        {"production flag", "sceneRefs", "[1, 2]"},
        {"background bucket", "union", tenMegabytes},
        {"music cue", "kind", tenMegabytes},
        {"music cue", "diegetic", "\"yes\""},
    });
}
