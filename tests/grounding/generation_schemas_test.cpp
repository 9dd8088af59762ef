// The guided-generation shapes: property order and types, and the strict check of generated content.
#include "grounding/generation_schemas.h"

#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

QStringList names(const GenerationSchema &schema)
{
    QStringList list;
    for (const auto &property : schema.properties)
        list << property.name;
    return list;
}

} // namespace

TEST(GenerationSchemas, PropertiesInTheirOrder)
{
    const QStringList coverage = {"logline", "strengths", "concerns", "verdict", "conceptNote",
                                  "pacing", "structureNotes", "castNotes", "productionScale"};
    EXPECT_EQ(names(GenerationSchemas::coverage()), coverage);
    EXPECT_EQ(names(GenerationSchemas::coverage27()), (coverage + QStringList{"comparables", "positioning"}));
    EXPECT_EQ(names(GenerationSchemas::voiceRead()),
              (QStringList{"summary", "register", "distinctiveness", "observations"}));
    EXPECT_EQ(names(GenerationSchemas::lyricLine()), (QStringList{"line", "character", "title"}));
    EXPECT_EQ(GenerationSchemas::proofread().properties[0].element, &GenerationSchemas::note());
    EXPECT_EQ(GenerationSchemas::gender().properties[0].description,
              QStringLiteral("The character's likely gender from name and dialogue: exactly \"female\", \"male\", or "
                             "\"unclear\"."));

    const QJsonObject schema = GenerationSchemas::lyrics().jsonSchema();
    EXPECT_EQ(schema.value("required").toArray(), QJsonArray{"lyrics"});
    EXPECT_EQ(schema["properties"]["lyrics"]["items"]["required"].toArray(), (QJsonArray{"line", "character", "title"}));
}

TEST(GenerationSchemas, ValidationRejectsMissingOrMistypedProperties)
{
    const GenerationSchema &lyrics = GenerationSchemas::lyrics();
    const QJsonObject good{{"lyrics", QJsonArray{QJsonObject{{"line", "l"}, {"character", ""}, {"title", ""}}}}};
    EXPECT_NO_THROW(lyrics.validate(good));
    EXPECT_NO_THROW(lyrics.validate(QJsonObject{{"lyrics", QJsonArray{}}}));

    const struct
    {
        const char *name;
        QJsonObject content;
    } bad[] = {
        {"missing list", QJsonObject{}},
        {"text instead of list", QJsonObject{{"lyrics", "la la"}}},
        {"text item", QJsonObject{{"lyrics", QJsonArray{"la"}}}},
        {"item without title", QJsonObject{{"lyrics", QJsonArray{QJsonObject{{"line", "l"}, {"character", ""}}}}}},
        {"number as text", QJsonObject{{"lyrics", QJsonArray{QJsonObject{{"line", 1}, {"character", ""}, {"title", ""}}}}}},
    };
    for (const auto &c : bad)
        EXPECT_THROW(lyrics.validate(c.content), GenerationError) << c.name;

    EXPECT_THROW(GenerationSchemas::voiceRead().validate(
                     QJsonObject{{"summary", "s"}, {"register", "r"}, {"distinctiveness", "d"}, {"observations", QJsonArray{1}}}),
                 GenerationError);
}
