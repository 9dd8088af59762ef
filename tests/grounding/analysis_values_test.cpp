// The stored forms of the language-model results: a strict script report, lenient development
// notes and reader turns that default their flag.
#include "grounding/coverage.h"
#include "grounding/deep_coverage.h"
#include "grounding/qa_turn.h"

#include "core/json_coding.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace tolvex;

namespace {

// Every text and list field holds something, so a key that is lost while encoding or decoding
// makes the round trip compare unequal instead of matching an empty default.
Coverage sampleCoverage()
{
    Coverage c;
    c.logline = QStringLiteral("A keeper hides a stranger from the storm.");
    c.strengths = {QStringLiteral("Tight cast"), QStringLiteral("Clear goal")};
    c.concerns = {QStringLiteral("Slow middle")};
    c.verdict = Verdict::recommend;
    c.conceptNote = QStringLiteral("Contained thriller");
    c.pacing = QStringLiteral("Sags at p40");
    c.structureNotes = QStringLiteral("Midpoint lands");
    c.castNotes = QStringLiteral("Two leads");
    c.productionScale = QStringLiteral("One location");
    c.comparables = {QStringLiteral("The Lighthouse")};
    c.positioning = QStringLiteral("Festival");
    return c;
}

// Starts from a valid encoding and changes a single key, so a decoding failure can be put down to
// that key alone. An undefined value takes the key out, while a JSON null stays in the object as a
// value; the two are separate cases for the decoder.
QJsonObject sampleCoverageJsonWith(const char *key, const QJsonValue &value)
{
    QJsonObject object = sampleCoverage().toJson();
    if (value.isUndefined())
        object.remove(QString::fromLatin1(key));
    else
        object.insert(QString::fromLatin1(key), value);
    return object;
}

// The two lists differ in length and content, so a decoder that swapped them or kept only the
// first point would fail the comparison.
DeepCoverage sampleNotes()
{
    DeepCoverage d;
    d.logline = QStringLiteral("Logline");
    d.synopsis = QStringLiteral("Synopsis");
    d.whereItStands = QStringLiteral("Second draft");
    d.protect = {{QStringLiteral("Voice"), QStringLiteral("Keep it dry")}};
    d.opportunities = {{QStringLiteral("Act two"), QStringLiteral("Raise stakes")},
                       {QStringLiteral("Ending"), QStringLiteral("Land it")}};
    d.stagedReading = QStringLiteral("Listen for the lull");
    d.marketing = QStringLiteral("Storm imagery");
    d.packaging = QStringLiteral("Lead for a name");
    d.throughline = QStringLiteral("Trust");
    return d;
}

} // namespace

TEST(Coverage, EncodesElevenKeysAndRoundTrips)
{
    // The key count catches an extra or missing key that a round trip alone could miss, since a
    // decoder may ignore what it does not know.
    const QJsonObject encoded = sampleCoverage().toJson();
    EXPECT_EQ(encoded.size(), 11);
    EXPECT_EQ(encoded.value("verdict"), QJsonValue("RECOMMEND"));
    EXPECT_EQ(encoded.value("concerns"), QJsonValue(QJsonArray{"Slow middle"}));
    // Goes through encoded text and the parser, so the comparison covers the written JSON and not
    // just the object in memory.
    EXPECT_EQ(Coverage::fromJson(json::parseObject(json::encode(encoded))), sampleCoverage());

    // Empty fields must still be written: decoding refuses an object that lacks a key, so leaving
    // out an empty list would make a default report unreadable.
    const QJsonObject empty = Coverage().toJson();
    EXPECT_EQ(empty.size(), 11);
    EXPECT_EQ(empty.value("comparables"), QJsonValue(QJsonArray()));
    EXPECT_EQ(Coverage::fromJson(empty), Coverage());
}

TEST(Coverage, DecodingRequiresEveryKeyAndAKnownVerdict)
{
    // Each object is wrong in one place only. A single bad element rejects the whole report: in
    // ["a", 2] the number is neither skipped nor turned into text.
    const struct
    {
        const char *name;
        QJsonObject json;
    } cases[] = {
        {"no positioning", sampleCoverageJsonWith("positioning", QJsonValue::Undefined)},
        {"no verdict", sampleCoverageJsonWith("verdict", QJsonValue::Undefined)},
        {"lower-case verdict", sampleCoverageJsonWith("verdict", "recommend")},
        {"unknown verdict", sampleCoverageJsonWith("verdict", "MAYBE")},
        {"null logline", sampleCoverageJsonWith("logline", QJsonValue::Null)},
        {"strengths as text", sampleCoverageJsonWith("strengths", "Tight cast")},
        {"number inside a list", sampleCoverageJsonWith("concerns", QJsonArray{"a", 2})},
        {"nested list inside a list", sampleCoverageJsonWith("comparables", QJsonArray{QJsonArray{"x"}})},
    };
    for (const auto &c : cases)
        EXPECT_THROW((void)Coverage::fromJson(c.json), DecodingError) << c.name;
    EXPECT_THROW((void)Coverage::fromJson(QJsonArray()), DecodingError);

    // Equality has to take the verdict into account, or the round trip check above would pass with
    // the wrong one.
    Coverage other = sampleCoverage();
    other.verdict = Verdict::pass;
    EXPECT_NE(other, sampleCoverage());
}

TEST(Verdict, RawValuesAndModelText)
{
    EXPECT_EQ(allVerdicts(), (std::vector<Verdict>{Verdict::pass, Verdict::consider, Verdict::recommend}));
    EXPECT_LT(Verdict::pass, Verdict::recommend);
    EXPECT_EQ(rawValue(Verdict::consider), QStringLiteral("CONSIDER"));
    // The stored form is matched exactly, case included, and anything else gives no value; the
    // looser reading of free text belongs to verdictFromModelText.
    EXPECT_EQ(verdictFromRaw("PASS"), Verdict::pass);
    EXPECT_EQ(verdictFromRaw("Pass"), std::nullopt);

    // Position in the text does not decide: "PASS or RECOMMEND" gives recommend although PASS
    // comes first. Text that names no verdict, the empty string included, falls back to consider.
    const struct
    {
        const char *text;
        Verdict expected;
    } cases[] = {
        {"  pass \n", Verdict::pass},
        {"Recommend, with reservations", Verdict::recommend},
        {"PASS or RECOMMEND", Verdict::recommend},
        {"", Verdict::consider},
        {"Worth a second look", Verdict::consider},
    };
    for (const auto &c : cases)
        EXPECT_EQ(verdictFromModelText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(DeepCoverage, EncodesNineKeysAndRoundTrips)
{
    const QJsonObject encoded = sampleNotes().toJson();
    EXPECT_EQ(encoded.size(), 9);
    EXPECT_EQ(encoded.value("protect"), QJsonValue(QJsonArray{QJsonObject{{"heading", "Voice"}, {"body", "Keep it dry"}}}));
    EXPECT_EQ(DeepCoverage::fromJson(json::parseObject(json::encode(encoded))), sampleNotes());
    EXPECT_EQ(DeepCoverage().toJson().size(), 9) << "empty fields are written too";
}

TEST(DeepCoverage, DecodesEachKeyOnItsOwn)
{
    // Same single-key change as for the strict report, here applied to the notes so that the
    // effect on the other eight fields can be compared.
    const auto with = [](const char *key, const QJsonValue &value) {
        QJsonObject object = sampleNotes().toJson();
        if (value.isUndefined())
            object.remove(QString::fromLatin1(key));
        else
            object.insert(QString::fromLatin1(key), value);
        return object;
    };
    // Each expected value is the full sample with one field emptied, which proves that a bad key
    // resets its own field and leaves its neighbours alone.
    DeepCoverage noMarketing = sampleNotes();
    noMarketing.marketing.clear();
    DeepCoverage noProtect = sampleNotes();
    noProtect.protect.clear();
    DeepCoverage noOpportunities = sampleNotes();
    noOpportunities.opportunities.clear();

    // A list is kept or dropped as a whole: with a valid "Voice" point followed by a "Tone" point
    // that has no body, protect comes back empty rather than holding "Voice".
    const struct
    {
        const char *name;
        QJsonObject json;
        DeepCoverage expected;
    } cases[] = {
        {"empty object", QJsonObject(), DeepCoverage()},
        {"missing marketing", with("marketing", QJsonValue::Undefined), noMarketing},
        {"number for marketing", with("marketing", 5), noMarketing},
        {"null marketing", with("marketing", QJsonValue::Null), noMarketing},
        {"point without a body",
         with("protect", QJsonArray{QJsonObject{{"heading", "Voice"}, {"body", "x"}}, QJsonObject{{"heading", "Tone"}}}),
         noProtect},
        {"point that is not an object", with("opportunities", QJsonArray{QJsonObject{{"heading", "a"}, {"body", "b"}}, 7}),
         noOpportunities},
        {"list as an object", with("protect", QJsonObject{{"heading", "a"}, {"body", "b"}}), noProtect},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeepCoverage::fromJson(c.json), c.expected) << c.name;

    // The leniency applies to keys inside an object. A top-level value of another type still
    // throws, and so does a point decoded by itself without its body.
    EXPECT_THROW((void)DeepCoverage::fromJson(QJsonArray()), DecodingError);
    EXPECT_THROW((void)DeepCoverage::fromJson(QJsonValue("notes")), DecodingError);
    EXPECT_THROW((void)DeepCoverage::Point::fromJson(QJsonObject{{"heading", "a"}}), DecodingError);
}

TEST(QATurn, RequiresQuestionAndAnswerAndDefaultsTheFlag)
{
    // Only a real JSON false turns the flag off. Missing, null and the text "no" all read as true.
    const struct
    {
        const char *name;
        const char *json;
        bool usedScript;
    } readable[] = {
        {"flag false", R"({"question": "Q", "answer": "A", "usedScript": false})", false},
        {"flag missing", R"({"question": "Q", "answer": "A"})", true},
        {"flag null", R"({"question": "Q", "answer": "A", "usedScript": null})", true},
        {"flag as text", R"({"question": "Q", "answer": "A", "usedScript": "no"})", true},
    };
    for (const auto &c : readable) {
        const QATurn turn = QATurn::fromJson(json::parseObject(c.json));
        EXPECT_EQ(turn, (QATurn{QStringLiteral("Q"), QStringLiteral("A"), c.usedScript})) << c.name;
    }
    // Question and answer have no default, so a missing, null or wrongly typed one rejects the
    // turn.
    for (const char *bad : {R"({"answer": "A"})", R"({"question": "Q"})", R"({"question": 1, "answer": "A"})",
                            R"({"question": "Q", "answer": null})"}) {
        EXPECT_THROW((void)QATurn::fromJson(json::parseObject(bad)), DecodingError) << bad;
    }

    // The false flag must be written out, because a turn stored without it would read back as
    // true.
    const QATurn turn{QStringLiteral("Who is Mara?"), QStringLiteral("The keeper."), false};
    EXPECT_EQ(turn.toJson(), (QJsonObject{{"question", "Who is Mara?"}, {"answer", "The keeper."}, {"usedScript", false}}));
    EXPECT_NE(turn, (QATurn{turn.question, turn.answer, true}));
}
