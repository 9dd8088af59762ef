// Side files come from disk and may be damaged or crafted: every decoder of a stored core value
// must answer malformed JSON, wrong types, huge numbers, deep nesting and ten-megabyte strings
// with a DecodingError, and never crash or hand back a half-read value.
#include "core/attachments.h"
#include "core/cast_profile.h"
#include "core/draft_history.h"
#include "core/fountain_element.h"
#include "core/json_coding.h"
#include "core/structure_analyzer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tolvex;

namespace {

const QString kHole = QStringLiteral("@@hole@@");

/// One stored value: a good encoding of it and the decoder that reads it back from bytes.
struct Decoder
{
    const char *name;
    QJsonObject good;
    std::function<void(const QByteArray &)> decode;
};

/// The good object with `key` set to raw JSON text, written as it would sit in a file.
QByteArray withRawValue(const QJsonObject &good, const QString &key, const QByteArray &raw)
{
    QJsonObject object = good;
    object.insert(key, kHole);
    QByteArray bytes = json::encode(object);
    bytes.replace("\"" + kHole.toUtf8() + "\"", raw);
    return bytes;
}

std::vector<Decoder> decoders()
{
    DraftEntry entry;
    entry.id = QUuid::createUuid();
    entry.timestamp = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::UTC);
    entry.pageCount = 3;
    entry.sceneCount = 2;
    entry.runtimeBand = QStringLiteral("3 min");
    entry.compressed = DraftStore::compress(QStringLiteral("INT. HOUSE - DAY"));

    Attachment attachment;
    attachment.id = QUuid::createUuid();
    attachment.filename = QStringLiteral("poster.png");
    attachment.title = QStringLiteral("Poster");
    attachment.addedAt = entry.timestamp;

    FountainElement element(FountainElementType::section, QStringLiteral("Act One"));
    element.level = 1;

    const StructureMap map = StructureAnalyzer::analyze({{QStringLiteral("1"), QStringLiteral("INT. A"), 1}}, 100);

    return {
        {"draft history entry", entry.toJson(),
         [](const QByteArray &bytes) {
             (void)DraftHistory::fromJson(QJsonObject{{QStringLiteral("entries"), QJsonArray{json::parseObject(bytes)}}});
         }},
        {"attachment", attachment.toJson(),
         [](const QByteArray &bytes) { (void)Attachment::fromJson(json::parseObject(bytes)); }},
        {"cast profile", CastProfile().toJson(),
         [](const QByteArray &bytes) { (void)CastProfile::fromJson(json::parseObject(bytes)); }},
        {"fountain element", element.toJson(),
         [](const QByteArray &bytes) { (void)FountainElement::fromJson(json::parseObject(bytes)); }},
        {"structure map", map.toJson(),
         [](const QByteArray &bytes) { (void)StructureMap::fromJson(json::parseObject(bytes)); }},
    };
}

} // namespace

TEST(HostileSideFile, GoodEncodingsDecode)
{
    for (const Decoder &d : decoders())
        EXPECT_NO_THROW(d.decode(json::encode(d.good))) << d.name;
}

TEST(HostileSideFile, DamagedBytesThrowDecodingError)
{
    const QByteArray tenMegabytes(10 * 1024 * 1024, 'x');
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    for (const Decoder &d : decoders()) {
        const QByteArray good = json::encode(d.good);
        const struct
        {
            const char *name;
            QByteArray bytes;
        } cases[] = {
            {"empty file", QByteArray()},
            {"cut short", good.left(good.size() / 2)},
            {"trailing garbage", good + "}"},
            {"a bare string", "\"" + tenMegabytes + "\""},
            {"an array", "[" + good + "]"},
            {"deeply nested arrays", deep},
            {"invalid UTF-8", good + "\xff\xfe"},
        };
        for (const auto &c : cases)
            EXPECT_THROW(d.decode(c.bytes), DecodingError) << d.name << ": " << c.name;
    }
}

TEST(HostileSideFile, HostileValuesOfKnownKeysThrowDecodingError)
{
    const QByteArray tenMegabytes = "\"" + QByteArray(10 * 1024 * 1024, 'x') + "\"";
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const QByteArray nestedJustUnderTheParserLimit = QByteArray(1000, '[') + QByteArray(1000, ']');
    const struct
    {
        const char *decoder;
        const char *key;
        QByteArray raw;
    } cases[] = {
        {"draft history entry", "pageCount", "1e30"},
        {"draft history entry", "pageCount", "1e400"},
        {"draft history entry", "pageCount", "9007199254740993"},
        {"draft history entry", "pageCount", "2.5"},
        {"draft history entry", "pageCount", "\"3\""},
        {"draft history entry", "sceneCount", "-1e300"},
        {"draft history entry", "id", tenMegabytes},
        {"draft history entry", "timestamp", tenMegabytes},
        {"draft history entry", "compressed", "\"" + QByteArray(10 * 1024 * 1024, '!') + "\""},
        {"draft history entry", "runtimeBand", deep},
        {"draft history entry", "runtimeBand", nestedJustUnderTheParserLimit},
        {"attachment", "kind", tenMegabytes},
        {"attachment", "category", tenMegabytes},
        {"attachment", "addedAt", "1e400"},
        {"attachment", "isCoverArt", "\"true\""},
        {"cast profile", "tier", tenMegabytes},
        {"cast profile", "gender", tenMegabytes},
        {"cast profile", "ageMin", "42"},
        {"cast profile", "preferredVoice", nestedJustUnderTheParserLimit},
        {"fountain element", "level", "1e30"},
        {"fountain element", "level", "4294967297"},
        {"fountain element", "type", tenMegabytes},
        {"fountain element", "left", nestedJustUnderTheParserLimit},
        {"structure map", "totalPages", "1e12"},
        {"structure map", "totalPages", "1e400"},
        {"structure map", "beats", deep},
        {"structure map", "acts", "{}"},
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
