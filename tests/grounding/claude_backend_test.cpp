// The Claude layer: the key check's statuses, the deep read's text and requests, the reader's
// grounding and conversation, the brief revision, and cloud reports.
#include "grounding/claude_backend.h"
#include "grounding/cloud_report_backend.h"

#include "local_http_server.h"
#include "test_printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace tolvex;

namespace {

QByteArray textReply(const QString &text)
{
    return QJsonDocument(QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}}})
        .toJson(QJsonDocument::Compact);
}

GroundingPack pack()
{
    GroundingPack p;
    p.facts = {QStringLiteral("Storm Keeper"), QStringLiteral("Feature film"), 98, QStringLiteral("95–110 min"), 42,
               17, std::nullopt};
    return p;
}

const QString kFacts = QStringLiteral(
    "## Engine-verified facts (use these EXACT numbers; never recompute or contradict)\n"
    "- Title: Storm Keeper\n"
    "- Pages: 98 (Courier monospace) · Runtime: 95–110 min · Scenes: 42");

} // namespace

TEST(ClaudeBackend, SystemPromptsHaveTheirLengths)
{
    EXPECT_EQ(ClaudeBackend::developmentNotesPrompt().toUtf8().size(), 3134);
    EXPECT_EQ(ClaudeBackend::readerPrompt().toUtf8().size(), 2325);
    EXPECT_EQ(ClaudeBackend::briefPrompt().toUtf8().size(), 635);
    EXPECT_EQ(ClaudeBackend::developmentNotesPrompt().count(QStringLiteral("\n\n")), 2);
    EXPECT_FALSE(ClaudeBackend::readerPrompt().contains(u'\n'));
}

TEST(ClaudeBackend, KeyCheckMapsEveryOutcome)
{
    using Status = ClaudeBackend::KeyStatus;
    const QString unreachable = QStringLiteral("Couldn't reach Claude — try again.");
    const struct
    {
        int status;
        QByteArray body;
        Status expected;
    } cases[] = {
        {200, "{}", {Status::Case::ok, {}}},
        {401, "{}", {Status::Case::invalidKey, {}}},
        {400, R"({"error":{"type":"x","message":"Your credit balance is too low"}})", {Status::Case::outOfCredits, {}}},
        {429, "{}", {Status::Case::error, QStringLiteral("Rate-limited — try again in a moment.")}},
        {500, "{}", {Status::Case::error, unreachable}},
        {404, "{}", {Status::Case::error, unreachable}},
    };
    LocalHttpServer server;
    const ClaudeBackend backend{AnthropicClient{QStringLiteral("k"), server.url()}, ClaudeModel::haiku};
    for (const auto &c : cases) {
        server.reply(c.status, c.body);
        EXPECT_EQ(backend.validateKey(), c.expected) << c.status;
    }

    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
    probe.close();
    const Status offline = ClaudeBackend{AnthropicClient{QStringLiteral("k"), closed}, ClaudeModel::haiku}.validateKey();
    EXPECT_EQ(offline.status, Status::Case::error);
    EXPECT_TRUE(offline.message.startsWith(QStringLiteral("Network problem: "))) << offline.message.toStdString();
}

TEST(ClaudeBackend, DeepReadContext)
{
    GroundingPack p = pack();
    p.writerLogline = QStringLiteral(" \n");
    p.projectBrief = QStringLiteral("\t");
    EXPECT_EQ(ClaudeBackend::deepReadContext(QStringLiteral("FADE IN:\n"), p),
              kFacts + QStringLiteral("\n\n## Full screenplay (read this — judge the pages)\n\nFADE IN:\n"));

    p.facts.genre = QStringLiteral("  ");
    p.writerLogline = QStringLiteral("\n\nA keeper hides a stranger.\n\n");
    p.synopsis = QStringLiteral("S");
    p.projectBrief = QStringLiteral("B");
    EXPECT_EQ(ClaudeBackend::deepReadContext(QStringLiteral("X"), p),
              kFacts
                  + QStringLiteral("\n- Genre:   \n\n## Writer's stated premise\nA keeper hides a stranger.\n\n"
                                   "## Writer's synopsis\nS\n\n"
                                   "## Project brief (the writer's living project state — decisions, what's working, "
                                   "open questions)\nB\n\n"
                                   "## Full screenplay (read this — judge the pages)\n\nX"));
}

TEST(ClaudeBackend, EstimateAndDeepReadSendTheSameText)
{
    LocalHttpServer server;
    const ClaudeBackend backend{AnthropicClient{QStringLiteral("k"), server.url()}, ClaudeModel::opus};
    server.replyJson(200, QJsonObject{{"input_tokens", 100000}});
    server.reply(200, textReply(QStringLiteral("```json\n{\"throughline\": \"T\"}\n```")));

    const CostEstimate estimate = backend.estimateCost(QStringLiteral("SCRIPT"), pack());
    EXPECT_EQ(estimate.model, ClaudeModel::opus);
    EXPECT_EQ(estimate.inputTokens, 100000);
    EXPECT_EQ(backend.deepCoverage(QStringLiteral("SCRIPT"), pack()).throughline, QStringLiteral("T"));

    const QJsonObject count = server.requests[0].json();
    const QJsonObject read = server.requests[1].json();
    EXPECT_EQ(count.value("system"), QJsonValue(ClaudeBackend::developmentNotesPrompt()));
    EXPECT_EQ(count.value("system"), read.value("system"));
    EXPECT_EQ(count.value("messages"), read.value("messages"));
    EXPECT_EQ(read["messages"][0]["content"], QJsonValue(ClaudeBackend::deepReadContext(QStringLiteral("SCRIPT"), pack())));
    EXPECT_EQ(read.value("max_tokens"), QJsonValue(16384));
    EXPECT_EQ(estimate.estimatedOutputTokens, read.value("max_tokens").toInt()) << "the estimate quotes what may be billed";
    EXPECT_EQ(read.value("model"), QJsonValue("claude-opus-4-8"));
}

TEST(ClaudeBackend, LocationNames)
{
    const struct
    {
        const char *heading;
        const char *location;
    } cases[] = {
        {"int. kitchen - night", "KITCHEN"},
        {"INT. HOUSE - KITCHEN - CONTINUOUS", "HOUSE - KITCHEN"},
        {"EXT. PARK - DAY (FLASHBACK)", "PARK - DAY (FLASHBACK)"},
        {"I/E. CAR - MOVING - NIGHT", "CAR - MOVING"},
        {"INT. HOUSE - DAY - LATER", "HOUSE - DAY"},
        {"INT./EXT. BARN - SAME TIME", "BARN"},
        {"EXT BEACH - MOMENTS LATER", "BEACH"},
        {"INT. - DAY", "DAY"},
        {"INT.", ""},
        {"MONTAGE", "MONTAGE"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClaudeBackend::locationName(QString::fromUtf8(c.heading)), QString::fromUtf8(c.location)) << c.heading;
}

TEST(ClaudeBackend, GroundedContextSceneIndexAndLocations)
{
    GroundingPack p = pack();
    p.facts.genre = QStringLiteral("Drama");
    p.sceneSpine = {{QStringLiteral("1"), 1, QStringLiteral("INT. KITCHEN - NIGHT")},
                    {QString(), 3, QStringLiteral("EXT. PIER - DAY")},
                    {QStringLiteral("3"), 5, QStringLiteral("int. kitchen - day")},
                    {QStringLiteral("4"), 6, QStringLiteral("INT.")}};
    const QString on = ClaudeBackend::groundedContext(QStringLiteral("FADE IN:"), p, QStringLiteral(" saved "), true);
    EXPECT_TRUE(on.startsWith(kFacts + QStringLiteral(" · ~17 production locations\n- Genre: Drama\n"
                                                      "- Screenplay in context: YES — the full prose is loaded below.\n\n"
                                                      "## Established (the writer's saved reports — decisions & "
                                                      "findings they've kept; treat as settled, already-true "
                                                      "context)\nsaved\n\n## Scene index")));
    EXPECT_TRUE(on.endsWith(QStringLiteral("\n- sc. 1 (p1): INT. KITCHEN - NIGHT\n- sc. — (p3): EXT. PIER - DAY\n"
                                           "- sc. 3 (p5): int. kitchen - day\n- sc. 4 (p6): INT.\n\n"
                                           "## Distinct locations (engine — deduplicated from the sluglines)\n"
                                           "- KITCHEN — sc. 1, 3\n- PIER — sc. p3\n\n"
                                           "## Full screenplay (the prose — dialogue, action, detail)\n\nFADE IN:")));

    GroundingPack bare = pack();
    const QString off = ClaudeBackend::groundedContext(QStringLiteral("FADE IN:"), bare, QString(), false);
    EXPECT_EQ(off, kFacts + QStringLiteral(" · ~17 production locations\n"
                                           "- Screenplay in context: NO — the writer toggled it OFF; you have the facts, "
                                           "scene index, brief, and saved reports only, NOT the prose. If a question "
                                           "needs the actual text, say so and tell them to switch \"Include "
                                           "screenplay\" on.\n\n"
                                           "(The full screenplay is NOT loaded for this question — answer from the "
                                           "facts, scene index, brief, and saved findings above. If answering truly "
                                           "needs the prose, say so and the writer can switch the screenplay back "
                                           "on.)"));
}

TEST(ClaudeBackend, ConversationResendsEveryTurnWithTheGroundingFirst)
{
    LocalHttpServer server;
    const ClaudeBackend backend{AnthropicClient{QStringLiteral("k"), server.url()}, ClaudeModel::sonnet};
    server.reply(200, textReply(QStringLiteral("first answer")));
    server.reply(200, textReply(QStringLiteral("second answer")));

    EXPECT_EQ(backend.ask(QStringLiteral("Q1"), QStringLiteral("S"), pack(), {}, QString(), true),
              QStringLiteral("first answer"));
    const QString grounding = ClaudeBackend::groundedContext(QStringLiteral("S"), pack(), QString(), true);
    const QJsonArray first = server.requests[0].json().value("messages").toArray();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].toObject().value("content"),
              QJsonValue(QJsonArray{QJsonObject{{"type", "text"}, {"text", grounding}, {"cache_control", QJsonObject{{"type", "ephemeral"}}}},
                                    QJsonObject{{"type", "text"}, {"text", "\n\n## Question\nQ1"}}}));
    EXPECT_EQ(server.requests[0].json().value("system"), QJsonValue(ClaudeBackend::readerPrompt()));
    EXPECT_EQ(server.requests[0].json().value("max_tokens"), QJsonValue(2048));

    const std::vector<QATurn> history = {{QStringLiteral("Q1"), QStringLiteral("A1"), false}};
    (void)backend.ask(QStringLiteral("Q2"), QStringLiteral("S"), pack(), history, QString(), true);
    const QJsonArray second = server.requests[1].json().value("messages").toArray();
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(second[0].toObject().value("content"), first[0].toObject().value("content"));
    EXPECT_EQ(second[1].toObject(), (QJsonObject{{"role", "assistant"}, {"content", "A1"}}));
    EXPECT_EQ(second[2].toObject(), (QJsonObject{{"role", "user"}, {"content", "Q2"}}));
}

TEST(ClaudeBackend, BriefRevision)
{
    LocalHttpServer server;
    const ClaudeBackend backend{AnthropicClient{QStringLiteral("k"), server.url()}, ClaudeModel::sonnet};
    server.reply(200, textReply(QStringLiteral("```markdown\n# Brief\n- status\n```\n")));
    EXPECT_EQ(backend.proposeBriefUpdate(QStringLiteral("S"), pack(), {}, QString()),
              QStringLiteral("# Brief\n- status"));
    const QJsonObject body = server.requests[0].json();
    EXPECT_EQ(body.value("max_tokens"), QJsonValue(4096));
    EXPECT_EQ(body.value("system"), QJsonValue(ClaudeBackend::briefPrompt()));
    EXPECT_EQ(body["messages"][0]["content"][1]["text"],
              QJsonValue("\n\nHere is the CURRENT Project Brief:\n(empty — none yet)\n\nProduce the revised Project "
                         "Brief now, folding in everything we've established in this conversation. Output only the "
                         "brief."));

    const struct
    {
        const char *in;
        const char *out;
    } fences[] = {
        {"  plain brief \n", "plain brief"},
        {"```\n# B\n```", "# B"},
        {"```md", "```md"},
        {"```md\n# B\nno closing", "# B\nno closing"},
    };
    for (const auto &f : fences)
        EXPECT_EQ(ClaudeBackend::stripBriefFence(QString::fromUtf8(f.in)), QString::fromUtf8(f.out)) << f.in;
}

TEST(CloudReportBackend, SendsTheInstructionAsAQuestionAfterTheGrounding)
{
    LocalHttpServer server;
    server.reply(200, textReply(QStringLiteral("report")));
    const CloudReportBackend backend(QStringLiteral("k"), ClaudeModel::haiku, server.url());
    EXPECT_EQ(backend.generate(QStringLiteral("Do the read."), QStringLiteral("SCRIPT"), pack()), QStringLiteral("report"));
    const QJsonObject body = server.requests[0].json();
    EXPECT_EQ(body.value("max_tokens"), QJsonValue(2048));
    EXPECT_EQ(body.value("system"), QJsonValue(ClaudeBackend::readerPrompt()));
    EXPECT_EQ(body["messages"][0]["content"][0]["text"],
              QJsonValue(ClaudeBackend::groundedContext(QStringLiteral("SCRIPT"), pack(), QString(), true)));
    EXPECT_EQ(body["messages"][0]["content"][1]["text"], QJsonValue("\n\n## Question\nDo the read."));
}
