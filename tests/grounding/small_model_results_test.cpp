// The JSON forms of the small on-device results: strict keys, written even when empty.
#include "grounding/small_model_results.h"

#include "core/decoding_error.h"
#include "core/json_coding.h"

#include "test_printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace tolvex;

// Each value must survive encoding and decoding unchanged. Empty fields are written out, because
// the decoder rejects an object in which a key is missing.
TEST(SmallModelResults, RoundTripKeepsEmptyFields)
{
    const LyricFinding finding{QStringLiteral("Row, row"), QString(), QString()};
    const QJsonObject encodedFinding = finding.toJson();
    // A missing key would read as undefined, which is not equal to an empty string, so this shows
    // that the key is really written.
    EXPECT_EQ(encodedFinding.value("character"), QJsonValue(QString()));
    // Goes through encoded JSON and the parser as well; the other round trips stay at the object
    // level.
    EXPECT_EQ(LyricFinding::fromJson(json::parseObject(json::encode(encodedFinding))), finding);

    const VoiceRead read{QStringLiteral("Dry"), QStringLiteral("Clipped"), QStringLiteral("Distinct"), {}};
    EXPECT_EQ(read.toJson().value("observations"), QJsonValue(QJsonArray()));
    EXPECT_EQ(read.toJson().value("register"), QJsonValue("Clipped"));
    EXPECT_EQ(VoiceRead::fromJson(read.toJson()), read);

    const CraftNote note{CraftNote::Kind::proofreading, QStringLiteral("teh"), QStringLiteral("the")};
    EXPECT_EQ(note.toJson().value("kind"), QJsonValue("proofreading"));
    EXPECT_EQ(CraftNote::fromJson(note.toJson()), note);

    const PremiseDraft draft{QStringLiteral("L"), QStringLiteral("S")};
    EXPECT_EQ(PremiseDraft::fromJson(draft.toJson()), draft);

    // The two values differ in their text alone, so the comparison must include that field.
    EXPECT_NE((SceneProse{1, QStringLiteral("H"), QStringLiteral("a")}), (SceneProse{1, QStringLiteral("H"), QStringLiteral("b")}));
}

// Each case starts from a valid encoding and spoils a single key, so the exception can be traced
// to that key. The last case instead passes an array where an object is expected.
TEST(SmallModelResults, DecodingRejectsMissingOrMistypedKeys)
{
    // Takes the object by value, so the valid originals stay intact for later cases. Passing
    // undefined removes the key; other values, null included, replace it.
    const auto with = [](QJsonObject object, const char *key, const QJsonValue &value) {
        if (value.isUndefined())
            object.remove(QString::fromLatin1(key));
        else
            object.insert(QString::fromLatin1(key), value);
        return object;
    };
    const QJsonObject note = CraftNote{CraftNote::Kind::proofreading, QStringLiteral("x"), QStringLiteral("y")}.toJson();
    const QJsonObject read = VoiceRead{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), {QStringLiteral("d")}}.toJson();
    const QJsonObject finding = LyricFinding{QStringLiteral("l"), QString(), QString()}.toJson();
    const QJsonObject draft = PremiseDraft{QStringLiteral("l"), QStringLiteral("s")}.toJson();

    // Kind names are case-sensitive: "proofreading" decodes, "Proofreading" does not.
    EXPECT_THROW((void)CraftNote::fromJson(with(note, "kind", QStringLiteral("Proofreading"))), DecodingError);
    EXPECT_THROW((void)CraftNote::fromJson(with(note, "kind", QStringLiteral("grammar"))), DecodingError);
    EXPECT_THROW((void)CraftNote::fromJson(with(note, "excerpt", QJsonValue::Undefined)), DecodingError);
    // The key holds an array, as it should, but the element is a number; one wrong element rejects
    // the whole object.
    EXPECT_THROW((void)VoiceRead::fromJson(with(read, "observations", QJsonArray{1})), DecodingError);
    EXPECT_THROW((void)VoiceRead::fromJson(with(read, "register", QJsonValue::Undefined)), DecodingError);
    // Null does not stand for an empty string, even in a field that may be empty.
    EXPECT_THROW((void)LyricFinding::fromJson(with(finding, "title", QJsonValue::Null)), DecodingError);
    // A number is not converted to text.
    EXPECT_THROW((void)PremiseDraft::fromJson(with(draft, "synopsis", 3)), DecodingError);
    EXPECT_THROW((void)PremiseDraft::fromJson(QJsonValue(QJsonArray())), DecodingError);
}
