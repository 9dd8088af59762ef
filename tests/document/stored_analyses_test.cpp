// Stored analyses: strict wrappers around payloads with their own tolerance.
#include "document/stored_analyses.h"

#include "core/json_coding.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <functional>

using namespace tolvex;

namespace {

const QDateTime kWhen = QDateTime(QDate(2025, 7, 9), QTime(8, 30, 0), Qt::UTC);

StoredCoverage storedCoverage()
{
    Coverage c;
    c.logline = QStringLiteral("A keeper hides a stranger.");
    c.strengths = {QStringLiteral("Tight")};
    c.verdict = Verdict::consider;
    return StoredCoverage{c, kWhen, QStringLiteral("on-device (Apple)")};
}

StoredDeepCoverage storedNotes()
{
    DeepCoverage d;
    d.logline = QStringLiteral("Logline");
    d.marketing = QStringLiteral("Storm imagery");
    d.protect = {{QStringLiteral("Voice"), QStringLiteral("Dry")}, {QStringLiteral("Tone"), QStringLiteral("Cold")}};
    d.opportunities = {{QStringLiteral("Act two"), QStringLiteral("Raise stakes")}};
    return StoredDeepCoverage{d, kWhen, QStringLiteral("Claude Opus")};
}

StoredAskTolvex storedConversation()
{
    return StoredAskTolvex{{{QStringLiteral("Who is Mara?"), QStringLiteral("The keeper."), true},
                            {QStringLiteral("And Ben?"), QStringLiteral("The stranger."), false}},
                           kWhen,
                           QStringLiteral("Claude Sonnet")};
}

QJsonObject changed(QJsonObject object, const char *key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(QString::fromLatin1(key));
    else
        object.insert(QString::fromLatin1(key), value);
    return object;
}

} // namespace

TEST(StoredAnalyses, EncodeThreeKeysAndRoundTrip)
{
    const QJsonObject coverage = storedCoverage().toJson();
    EXPECT_EQ(coverage.keys(), (QStringList{"backendLabel", "coverage", "generatedAt"}));
    EXPECT_EQ(coverage.value("generatedAt"), QJsonValue("2025-07-09T08:30:00Z"));
    EXPECT_EQ(StoredCoverage::fromJson(json::parseObject(json::encode(coverage))), storedCoverage());

    const QJsonObject notes = storedNotes().toJson();
    EXPECT_EQ(notes.keys(), (QStringList{"backendLabel", "coverage", "generatedAt"}));
    EXPECT_EQ(StoredDeepCoverage::fromJson(json::parseObject(json::encode(notes))), storedNotes());

    const QJsonObject conversation = storedConversation().toJson();
    EXPECT_EQ(conversation.keys(), (QStringList{"backendLabel", "turns", "updatedAt"}));
    EXPECT_EQ(StoredAskTolvex::fromJson(json::parseObject(json::encode(conversation))), storedConversation());

    StoredCoverage relabelled = storedCoverage();
    relabelled.backendLabel = QStringLiteral("on-device");
    EXPECT_NE(relabelled, storedCoverage());
    StoredAskTolvex shorter = storedConversation();
    shorter.turns.pop_back();
    EXPECT_NE(shorter, storedConversation());
}

TEST(StoredAnalyses, WrappersAreStrict)
{
    const QJsonObject coverage = storedCoverage().toJson();
    const QJsonObject notes = storedNotes().toJson();
    const QJsonObject conversation = storedConversation().toJson();
    QJsonObject lowerVerdict = coverage.value("coverage").toObject();
    lowerVerdict.insert("verdict", "consider");
    QJsonObject noPacing = coverage.value("coverage").toObject();
    noPacing.remove("pacing");

    const struct
    {
        const char *name;
        std::function<void()> decode;
    } failures[] = {
        {"coverage without backendLabel",
         [&] { (void)StoredCoverage::fromJson(changed(coverage, "backendLabel", QJsonValue::Undefined)); }},
        {"coverage date as a number", [&] { (void)StoredCoverage::fromJson(changed(coverage, "generatedAt", 5)); }},
        {"coverage with a lower-case verdict",
         [&] { (void)StoredCoverage::fromJson(changed(coverage, "coverage", lowerVerdict)); }},
        {"coverage missing one of its keys", [&] { (void)StoredCoverage::fromJson(changed(coverage, "coverage", noPacing)); }},
        {"null coverage", [&] { (void)StoredCoverage::fromJson(changed(coverage, "coverage", QJsonValue::Null)); }},
        {"notes without backendLabel",
         [&] { (void)StoredDeepCoverage::fromJson(changed(notes, "backendLabel", QJsonValue::Undefined)); }},
        {"notes as a list", [&] { (void)StoredDeepCoverage::fromJson(changed(notes, "coverage", QJsonArray())); }},
        {"notes date unreadable", [&] { (void)StoredDeepCoverage::fromJson(changed(notes, "generatedAt", "yesterday")); }},
        {"conversation without turns",
         [&] { (void)StoredAskTolvex::fromJson(changed(conversation, "turns", QJsonValue::Undefined)); }},
        {"conversation date as a number", [&] { (void)StoredAskTolvex::fromJson(changed(conversation, "updatedAt", 1)); }},
        {"turn without an answer",
         [&] {
             (void)StoredAskTolvex::fromJson(changed(conversation, "turns", QJsonArray{QJsonObject{{"question", "Q"}}}));
         }},
        {"conversation label as a number", [&] { (void)StoredAskTolvex::fromJson(changed(conversation, "backendLabel", 3)); }},
    };
    for (const auto &c : failures)
        EXPECT_THROW(c.decode(), DecodingError) << c.name;
}

TEST(StoredAnalyses, PayloadsKeepTheirOwnTolerance)
{
    // Notes without marketing and with one bad point in "protect" still read.
    QJsonObject payload = storedNotes().toJson().value("coverage").toObject();
    payload.remove("marketing");
    payload.insert("protect", QJsonArray{QJsonObject{{"heading", "Voice"}, {"body", "Dry"}}, QJsonObject{{"heading", "Tone"}}});
    const StoredDeepCoverage notes = StoredDeepCoverage::fromJson(changed(storedNotes().toJson(), "coverage", payload));
    EXPECT_TRUE(notes.coverage.marketing.isEmpty());
    EXPECT_TRUE(notes.coverage.protect.empty());
    EXPECT_EQ(notes.coverage.opportunities, storedNotes().coverage.opportunities);
    EXPECT_EQ(notes.coverage.logline, QStringLiteral("Logline"));

    // Turns without the flag read as sent with the script; no turns is a valid conversation.
    const QJsonObject conversation = changed(storedConversation().toJson(), "turns",
                                             QJsonArray{QJsonObject{{"question", "Q"}, {"answer", "A"}}});
    EXPECT_TRUE(StoredAskTolvex::fromJson(conversation).turns.at(0).usedScript);
    EXPECT_TRUE(StoredAskTolvex::fromJson(changed(conversation, "turns", QJsonArray())).turns.empty());
}
