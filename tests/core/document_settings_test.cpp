// Document settings: six texts, every key optional on read, all written, wrong types rejected.
#include "core/document_settings.h"

#include "core/json_coding.h"

#include <gtest/gtest.h>

using namespace tolvex;

// Checks the six settings texts on their way from JSON into DocumentSettings and back. Reading
// fills missing or null keys with empty text and skips unknown ones, but a value of another type
// raises DecodingError; writing puts out all six keys even when they are empty. The last test
// covers the short constructor and shows that equality takes in fields it doesn't set.
TEST(DocumentSettings, DecodesMissingAndNullKeysAsEmpty)
{
    DocumentSettings loglineOnly;
    loglineOnly.logline = QStringLiteral("A lighthouse keeper hides a stranger.");

    DocumentSettings tagWithoutVoice;
    tagWithoutVoice.narratorVoiceTag = QStringLiteral("kokoro|");

    const struct
    {
        const char *name;
        const char *json;
        DocumentSettings expected;
    } cases[] = {
        {"empty object", "{}", DocumentSettings()},
        {"only a logline", R"({"logline": "A lighthouse keeper hides a stranger."})", loglineOnly},
        {"null director", R"({"director": null})", DocumentSettings()},
        {"newer file with extra keys", R"({"logline": "A lighthouse keeper hides a stranger.", "budget": 3, "tags": []})",
         loglineOnly},
        {"tag with an empty voice half is kept as written", R"({"narratorVoiceTag": "kokoro|"})", tagWithoutVoice},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocumentSettings::fromJson(json::parseObject(c.json)), c.expected) << c.name;
}

TEST(DocumentSettings, NonTextValueFailsTheWholeValue)
{
    // The second text has a valid logline next to a bad director, so a good field must not be
    // returned alone.
    for (const char *jsonText : {R"({"genre": 5})", R"({"logline": "x", "director": true})",
                                 R"({"synopsis": ["a"]})", R"({"productionCompany": {}})"}) {
        EXPECT_THROW((void)DocumentSettings::fromJson(json::parseObject(jsonText)), DecodingError) << jsonText;
    }
    EXPECT_THROW((void)DocumentSettings::fromJson(QJsonValue("settings")), DecodingError);
    // Text cut off in the middle fails in the parser with the same exception type, so a caller can
    // handle both stages with one catch.
    EXPECT_THROW((void)json::parseObject("{\"logline\": "), DecodingError);
}

TEST(DocumentSettings, EncodesAllSixKeysAndRoundTrips)
{
    const QJsonObject empty = DocumentSettings().toJson();
    // Comparing whole objects also catches a seventh key, not only a missing one.
    EXPECT_EQ(empty, (QJsonObject{{"logline", ""}, {"synopsis", ""}, {"genre", ""}, {"narratorVoiceTag", ""},
                                  {"productionCompany", ""}, {"director", ""}}));

    DocumentSettings settings(QStringLiteral("Logline"), QStringLiteral("Synopsis"), QStringLiteral("apple|com.x"));
    settings.genre = QStringLiteral("Drama");
    settings.productionCompany = QStringLiteral("Harbour Films");
    settings.director = QStringLiteral("R\u00E9mi Caron");
    EXPECT_EQ(DocumentSettings::fromJson(json::parseObject(json::encode(settings.toJson()))), settings);
}

TEST(DocumentSettings, ThreeFieldConstructorLeavesTheOthersEmpty)
{
    DocumentSettings built;
    built.logline = QStringLiteral("Logline");
    built.synopsis = QStringLiteral("Synopsis");
    EXPECT_EQ(DocumentSettings(QStringLiteral("Logline"), QStringLiteral("Synopsis"), QString()), built);

    // The director isn't a constructor argument, so a difference there must still make the values
    // unequal.
    built.director = QStringLiteral("Someone");
    EXPECT_NE(DocumentSettings(QStringLiteral("Logline"), QStringLiteral("Synopsis"), QString()), built);

    // One accented letter as two code units and as one; equality must treat both as the same text.
    DocumentSettings decomposed;
    decomposed.director = QStringLiteral("Re\u0301mi");
    DocumentSettings composed;
    composed.director = QStringLiteral("R\u00E9mi");
    EXPECT_EQ(decomposed, composed);
}
