// The script report's location keys, runtime minutes and stored form.
#include "scriptci/script_report.h"

#include "core/decoding_error.h"

#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;

TEST(ScriptReport, LocationKeys)
{
    struct Case
    {
        const char *heading;
        const char *key;
    };
    // A key is made by dropping the prefix, cutting at the last " - ", trimming and turning to
    // capitals: "int. kitchen - night" becomes "KITCHEN", the same as by day. The prefix needs no
    // space or full stop after it, which is why "INTERIOR LOBBY" loses its first three letters. A
    // heading with no prefix is kept whole.
    const Case cases[] = {
        {"INT. KITCHEN - DAY", "KITCHEN"},
        {"int. kitchen - night", "KITCHEN"},
        {"EXT. ROAD - NIGHT - LATER", "ROAD - NIGHT"},   // only the last " - " cuts
        {"INT./EXT. CAR - DAY", "/EXT. CAR"},            // "INT." matches before "INT/EXT."
        {"INT/EXT. CAR - DAY", "CAR"},
        {"INTERIOR LOBBY", "ERIOR LOBBY"},
        {"INT.", ""},
        {"EST. CITY\u00A0", "CITY"},
        {"I/E. VAN", "VAN"},
        {"THE ROOF", "THE ROOF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScriptReport::locationKey(QString::fromUtf8(c.heading)), QString::fromUtf8(c.key)) << c.heading;
}

TEST(ScriptReport, RuntimeMinutes)
{
    struct Case
    {
        const char *text;
        int minutes;
    };
    // Hours count sixty minutes each, so "1h 35m" is 60 + 35. A part that is not a number counts
    // as 0 without spoiling the rest: "xh 5m" is still 5.
    const Case cases[] = {{"1h 35m", 95}, {"2h", 120}, {"45 min", 45}, {"", 0}, {"  7  min ", 7}, {"xh 5m", 5}, {"h", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(ScriptReport::runtimeMinutes(QString::fromUtf8(c.text)), c.minutes) << c.text;
}

TEST(ScriptReport, JsonNeedsEveryKey)
{
    ScriptReport report;
    report.pageCount = 3;
    report.sheetCount = 4;
    report.sceneCount = 1;
    report.runtimeBand = QStringLiteral("3–4 min");
    report.scenes.push_back({0, "1", "INT. A", 2, 48.0 / 648.0, 2 + 48.0 / 648.0});
    // The complete report must survive the round trip, including the fractions and the dash in the
    // runtime band.
    EXPECT_EQ(ScriptReport::fromJson(report.toJson()), report);

    QJsonObject withoutScenes = report.toJson();
    withoutScenes.remove(QStringLiteral("scenes"));
    // A missing key is an error and is not filled with a default. The cast to void drops the
    // result, as only the exception matters.
    EXPECT_THROW((void)ScriptReport::fromJson(withoutScenes), DecodingError);
    QJsonObject sceneWithoutNumber = report.scenes[0].toJson();
    sceneWithoutNumber.remove(QStringLiteral("number"));
    EXPECT_THROW((void)ScriptReport::Scene::fromJson(sceneWithoutNumber), DecodingError);
}

TEST(ScriptReport, NumbersBeyondAnIntFailToDecodeRatherThanWrap)
{
    ScriptReport report;
    report.scenes.push_back({0, "1", "INT. A", 1, 0, 1});
    // Values an int cannot hold. Reduced to 32 bits, 4294967297 would turn into a believable 1 and
    // -4294967296 into 0; 2147483648 is just one above the largest int.
    const struct
    {
        const char *key;
        double value;
    } cases[] = {
        {"pageCount", 4294967297.0}, {"sheetCount", -4294967296.0}, {"runtimePoint", 1e15}, {"sceneCount", 2147483648.0},
    };
    for (const auto &c : cases) {
        // Each case starts from a fresh copy, so exactly one key is out of range when decoding
        // fails.
        QJsonObject json = report.toJson();
        json.insert(QString::fromLatin1(c.key), c.value);
        EXPECT_THROW((void)ScriptReport::fromJson(json), DecodingError) << c.key;
    }
    QJsonObject scene = report.scenes[0].toJson();
    scene.insert(QStringLiteral("startPage"), 4294967297.0);
    EXPECT_THROW((void)ScriptReport::Scene::fromJson(scene), DecodingError);

    // The largest int still reads.
    QJsonObject largest = report.toJson();
    largest.insert(QStringLiteral("pageCount"), 2147483647.0);
    EXPECT_EQ(ScriptReport::fromJson(largest).pageCount, 2147483647);
}
