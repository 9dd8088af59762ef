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

#include <gtest/gtest.h>

#include <functional>

using namespace tolvex;

namespace {

const QString kHole = QStringLiteral("@@hole@@");

/// One stored record: a good encoding of it and the decoder of the side file that holds it.
struct Decoder
{
    const char *name;
    QJsonObject good;
    std::function<void(const QByteArray &)> decode;
};

QByteArray withRawValue(const QJsonObject &good, const QString &key, const QByteArray &raw)
{
    QJsonObject object = good;
    object.insert(key, kHole);
    QByteArray bytes = json::encode(object);
    bytes.replace("\"" + kHole.toUtf8() + "\"", raw);
    return bytes;
}

/// Decodes `bytes` as one element of the array under `arrayKey` of a whole side file.
template <typename File>
std::function<void(const QByteArray &)> asElementOf(const char *arrayKey)
{
    return [arrayKey](const QByteArray &bytes) {
        (void)File::fromJson(QJsonObject{{QString::fromLatin1(arrayKey), QJsonArray{json::parseObject(bytes)}}});
    };
}

std::vector<Decoder> decoders()
{
    const SceneKey scene{QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("4"), 0};

    ShootDay day;
    day.label = QStringLiteral("Day 1");
    day.sceneRefs = {scene};

    Shot shot;
    shot.number = QStringLiteral("1");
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
             QJsonObject broken = entry;
             broken.insert(QStringLiteral("shots"), QJsonArray{json::parseObject(b)});
             (void)ShotList::fromJson(QJsonObject{{QStringLiteral("entries"), QJsonArray{broken}}});
         }},
        {"location group", group.toJson(),
         [](const QByteArray &b) {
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
    for (const Decoder &d : decoders())
        EXPECT_NO_THROW(d.decode(json::encode(d.good))) << d.name;
}

TEST(HostileProductionSideFile, HostileValuesOfKnownKeysThrowDecodingError)
{
    const QByteArray tenMegabytes = "\"" + QByteArray(10 * 1024 * 1024, 'x') + "\"";
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const QByteArray nested = QByteArray(1000, '[') + QByteArray(1000, ']');
    const struct
    {
        const char *decoder;
        const char *key;
        QByteArray raw;
    } cases[] = {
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
    };
    const auto all = decoders();
    for (const auto &c : cases) {
        const auto decoder = std::find_if(all.begin(), all.end(),
                                          [&](const Decoder &d) { return qstrcmp(d.name, c.decoder) == 0; });
        ASSERT_NE(decoder, all.end()) << c.decoder;
        EXPECT_THROW(decoder->decode(withRawValue(decoder->good, QString::fromLatin1(c.key), c.raw)), DecodingError)
            << c.decoder << " \"" << c.key << "\": " << c.raw.left(40).constData();
    }
}
