// Element kinds and the element's JSON form.
#include "core/fountain_element.h"
#include "core/json_coding.h"

#include "test_printers.h"

#include "enum_round_trip.h"

#include <gtest/gtest.h>

using namespace tolvex;

// Order is held at both ends as well as the size, so a new kind must raise the count and go
// between sceneHeading and note, or this test changes with it.
TEST(FountainElementType, RawValuesAreTheCaseNamesExactly)
{
    const auto &all = allFountainElementTypes();
    ASSERT_EQ(all.size(), 15u);
    EXPECT_EQ(all.front(), FountainElementType::sceneHeading);
    EXPECT_EQ(all.back(), FountainElementType::note);
    // None of these strings is a case name: the first two differ from one in a capital letter
    // alone, the last is just the start of sceneHeading.
    testsupport::expectRawValuesRoundTrip(all, fountainElementTypeFromRaw, {"pagebreak", "SceneHeading", "", "scene"});
    EXPECT_EQ(rawValue(FountainElementType::pageBreak), QStringLiteral("pageBreak"));
}

TEST(FountainElement, EncodesOnlyPresentOptionalKeys)
{
    FountainElement cue(FountainElementType::character, QStringLiteral("ANNA"));
    const QJsonObject object = cue.toJson();
    // QJsonObject::keys() returns sorted keys, so this list is alphabetical whatever order
    // toJson() inserts them in. The cue sets no level, sceneNumber, left or right, so none may
    // show up, not even as null, while dual is written even when false.
    EXPECT_EQ(object.keys(), (QStringList{"dual", "id", "text", "type"}));
    EXPECT_EQ(object.value("dual"), QJsonValue(false));
    EXPECT_EQ(object.value("type"), QJsonValue("character"));
    EXPECT_EQ(object.value("id").toString(), json::uuidText(cue.id));
}

TEST(FountainElement, RoundTripsNestedColumnsButNotTheSourceRange)
{
    FountainElement heading(FountainElementType::sceneHeading, QStringLiteral("INT. HOUSE"));
    heading.sceneNumber = QStringLiteral("12A");
    heading.sourceRange = SourceRange{4, 20};
    FountainElement section(FountainElementType::section, QStringLiteral("Act"));
    section.level = 2;
    FountainElement pair(FountainElementType::dualDialogue, QString());
    FountainElement cue(FountainElementType::character, QStringLiteral("BEN"));
    cue.dual = true;
    pair.left = std::vector{cue};
    // The right column is set but empty, the left one holds an element, and the heading sets
    // neither, so the loop covers all three states of a column.
    pair.right = std::vector<FountainElement>{};

    for (const FountainElement &element : {heading, section, pair}) {
        const auto decoded = FountainElement::fromJson(json::parse(json::encode(element.toJson())));
        FountainElement expected = element;
        // The range is not carried by the JSON, so the copy must lose it before comparing;
        // otherwise the heading, which has one, would never match.
        expected.sourceRange.reset();
        EXPECT_EQ(decoded, expected) << rawValue(element.type).toStdString();
    }
}

TEST(FountainElement, DecodingRequiresTheCoreKeys)
{
    const QJsonObject good{{"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}, {"type", "action"},
                           {"text", "Hi"}, {"dual", false}};
    const auto decoded = FountainElement::fromJson(good);
    EXPECT_FALSE(decoded.level);
    EXPECT_FALSE(decoded.sceneNumber);
    EXPECT_FALSE(decoded.left);

    QJsonObject withNulls = good;
    // A null under an optional key reads as if the key were absent and must not throw, unlike the
    // wrongly typed values below.
    withNulls.insert("level", QJsonValue::Null);
    withNulls.insert("left", QJsonValue::Null);
    EXPECT_FALSE(FountainElement::fromJson(withNulls).level);

    struct Case
    {
        const char *name;
        const char *key;
        QJsonValue value;   // undefined removes the key
    };
    // Each row changes one key of the good object, so a missing throw points at that key. The
    // nested row has a type but no id, text or dual, which holds the elements inside a column to
    // the same rules.
    const Case bad[] = {
        {"no dual", "dual", QJsonValue::Undefined},
        {"no id", "id", QJsonValue::Undefined},
        {"no text", "text", QJsonValue::Undefined},
        {"lower-case kind", "type", "pagebreak"},
        {"dual as text", "dual", "false"},
        {"id not a uuid", "id", "x"},
        {"level as text", "level", "2"},
        {"fractional level", "level", 1.5},
        {"left not an array", "left", QJsonObject{}},
        {"bad nested element", "right", QJsonArray{QJsonObject{{"type", "action"}}}},
    };
    for (const auto &c : bad) {
        QJsonObject object = good;
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object.insert(c.key, c.value);
        EXPECT_THROW((void)FountainElement::fromJson(object), DecodingError) << c.name;
    }
}
