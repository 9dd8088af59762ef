// Side files come from disk and may be damaged or crafted: every decoder of a stored core value
// must answer malformed JSON, wrong types, huge numbers, deep nesting and ten-megabyte strings
// with a DecodingError, and never crash or hand back a half-read value.
#include "core/attachments.h"
#include "core/cast_profile.h"
#include "core/draft_history.h"
#include "core/fountain_element.h"
#include "core/json_coding.h"
#include "core/structure_analyzer.h"

#include "hostile_side_file.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::testsupport;

namespace {

// One row for each stored type: a name, a good encoding, and a function that parses bytes and
// decodes them. The table of hostile values further down refers to decoders by these names, so the
// two must be changed together.
std::vector<SideFileDecoder> decoders()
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

    // Each function does its own parsing, so broken JSON and a wrong member both surface as an
    // exception from the same call; the decoded value is dropped. A draft entry is read through
    // its history, so the single object is first wrapped in an entries array.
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

// Gives the two tests below their meaning: a decoder that refused everything would pass them.
TEST(HostileSideFile, GoodEncodingsDecode)
{
    expectGoodEncodingsDecode(decoders());
}

TEST(HostileSideFile, DamagedBytesThrowDecodingError)
{
    expectDamagedBytesThrow(decoders());
}

TEST(HostileSideFile, HostileValuesOfKnownKeysThrowDecodingError)
{
    const QByteArray tenMegabytes = tenMegabyteString();
    // The two nestings lie on either side of the parser's depth limit: the first should fail while
    // parsing, the second gets through and has to be refused by the decoder.
    const QByteArray deep = nestedPastTheParserLimit();
    const QByteArray nested = nestedJustUnderTheParserLimit();
    // Each row gives a decoder, a key and the raw JSON put in as its value. The numbers fail in
    // different ways: 2.5 has a fraction, 1e30 is finite but far beyond an int, and 1e400 is
    // beyond a double. 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992,
    // and 4294967297 is 2^32 + 1, which cut to 32 bits would pass as level 1.
    expectHostileValuesThrow(decoders(), {
        {"draft history entry", "pageCount", "1e30"},
        {"draft history entry", "pageCount", "1e400"},
        {"draft history entry", "pageCount", "9007199254740993"},
        {"draft history entry", "pageCount", "2.5"},
        {"draft history entry", "pageCount", "\"3\""},
        {"draft history entry", "sceneCount", "-1e300"},
        {"draft history entry", "id", tenMegabytes},
        {"draft history entry", "timestamp", tenMegabytes},
        {"draft history entry", "compressed", tenMegabyteString('!')},
        {"draft history entry", "runtimeBand", deep},
        {"draft history entry", "runtimeBand", nested},
        {"attachment", "kind", tenMegabytes},
        {"attachment", "category", tenMegabytes},
        {"attachment", "addedAt", "1e400"},
        {"attachment", "isCoverArt", "\"true\""},
        {"cast profile", "tier", tenMegabytes},
        {"cast profile", "gender", tenMegabytes},
        {"cast profile", "ageMin", "42"},
        {"cast profile", "preferredVoice", nested},
        {"fountain element", "level", "1e30"},
        {"fountain element", "level", "4294967297"},
        {"fountain element", "type", tenMegabytes},
        {"fountain element", "left", nested},
        {"structure map", "totalPages", "1e12"},
        {"structure map", "totalPages", "1e400"},
        {"structure map", "beats", deep},
        {"structure map", "acts", "{}"},
    });
}
