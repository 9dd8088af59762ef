// The on-device backend: interface defaults, the resolver, and the runtime over a scripted model
// (prompt fitting, retries, logging and the mapping of generated content).
#include "grounding/backend_resolver.h"
#include "grounding/on_device_runtime.h"

#include "test_printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <deque>
#include <functional>
#include <stdexcept>

using namespace tolvex;

namespace {

// One request as the scripted model received it. Tests read these to check the prompt, the schema
// picked, and how many requests were made.
struct Call
{
    QString instructions;
    QString prompt;
    QString schema;   ///< empty for a plain-text answer
};

/// A model that answers from a queue: each entry either returns content or throws.
class ScriptedModel : public OnDeviceModel
{
public:
    // Left empty, this makes the runtime assume a context of 4096 tokens when it sizes a prompt.
    std::optional<int> context;
    // The default returns no count, so prompt fitting estimates from the text's length. A test may
    // swap in a counter that returns a fixed number or throws.
    std::function<std::optional<int>(const QString &)> counter = [](const QString &) { return std::nullopt; };
    bool extended = false;
    // Mutable, like `calls`, because `respond` and `generate` are const in the interface yet each
    // must use up an entry and record the request.
    mutable std::deque<std::function<QJsonValue()>> answers;
    mutable std::vector<Call> calls;

    std::optional<int> contextSize() const override { return context; }
    std::optional<int> tokenCount(const QString &text) const override { return counter(text); }
    bool offersExtendedFeatures() const override { return extended; }
    QString respond(const QString &instructions, const QString &prompt) const override
    {
        // Recorded before the answer is taken, so an attempt that ends in a scripted exception
        // still counts. The retry test needs this to see two calls.
        calls.push_back({instructions, prompt, QString()});
        return next().toString();
    }
    QJsonObject generate(const QString &instructions, const QString &prompt,
                         const GenerationSchema &schema) const override
    {
        calls.push_back({instructions, prompt, schema.name});
        return next().toObject();
    }

private:
    QJsonValue next() const
    {
        // A request beyond the script throws like a failing model. Code that catches model
        // failures would hide it, so tests that expect no request check `calls` as well.
        if (answers.empty())
            throw std::runtime_error("no answer scripted");
        // The entry is copied out and popped before it runs. If it throws it is already used up,
        // and a retry gets the next entry instead of the same failure again.
        auto answer = answers.front();
        answers.pop_front();
        return answer();
    }
};

std::function<QJsonValue()> answer(const QJsonValue &value)
{
    // Captured by copy, since the entry runs long after the caller's temporary value is gone.
    return [value] { return value; };
}

std::function<QJsonValue()> failure(const char *message)
{
    // Only the pointer is captured, so pass a string literal or something else that outlives the
    // queue. The return type is spelled out because a body that only throws would deduce void,
    // which does not convert to a function returning QJsonValue.
    return [message]() -> QJsonValue { throw std::runtime_error(message); };
}

// Collects the messages of one logging category while it is alive, then puts the previous handler
// back. The handler is process-wide, and messages of other categories are dropped meanwhile.
struct CapturedLog
{
    // Static because a Qt message handler is a plain function pointer, so its lambda cannot
    // capture the object. The list is shared by all instances and cleared by each new one, so two
    // should not be alive together.
    static inline QStringList messages;
    QtMessageHandler previous;
    CapturedLog()
    {
        messages.clear();
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
            if (QLatin1String(context.category) == QLatin1String("com.tolvex.grounding.AFM"))
                messages << message;
        });
    }
    ~CapturedLog() { qInstallMessageHandler(previous); }
};

// Generated content with every field a coverage needs. The verdict is padded with spaces to show
// that mapping trims it, and the empty concerns list must be accepted as it is.
QJsonObject coverageContent(bool extended)
{
    QJsonObject content{{"logline", "Invented logline"},
                        {"strengths", QJsonArray{"a", "b", "c", "d", "e"}},
                        {"concerns", QJsonArray{}},
                        {"verdict", " recommend "},
                        {"conceptNote", "Invented concept"},
                        {"pacing", "P"},
                        {"structureNotes", "S"},
                        {"castNotes", "C"},
                        {"productionScale", "Scale"}};
    if (extended) {
        content.insert("comparables", QJsonArray{"First", "Second"});
        content.insert("positioning", "Between them");
    }
    return content;
}

// Packs from here differ only in synopsis length, so the size of their markdown can be set to the
// exact character.
GroundingPack packWithSynopsisOf(int characters)
{
    GroundingPack pack;
    pack.facts.title = QStringLiteral("T");
    pack.synopsis = QString(characters, u's');
    return pack;
}

/// A backend that implements only what every backend must.
class MinimalBackend : public LLMBackend
{
public:
    QString label() const override { return QStringLiteral("minimal"); }
    Coverage coverage(const GroundingPack &) const override { return {}; }
    PremiseDraft premise(const GroundingPack &) const override { return {}; }
    QString describeCharacter(const CharacterBrief &) const override { return {}; }
};

} // namespace

TEST(LLMBackendDefaults, UnimplementedFeaturesAreUnsupported)
{
    const MinimalBackend backend;
    EXPECT_FALSE(backend.supportsVoiceRead());
    EXPECT_FALSE(backend.supportsCraftChecks());
    EXPECT_THROW((void)backend.voiceRead({}), LLMBackendError);
    EXPECT_THROW((void)backend.proofread({}), LLMBackendError);
    EXPECT_THROW((void)backend.ask(QStringLiteral("q"), {}), LLMBackendError);
    EXPECT_THROW((void)backend.inferGender({}), LLMBackendError);
    // The exception among the defaults: a backend without lyric search reports no findings instead
    // of throwing.
    EXPECT_TRUE(backend.findLyrics({}).empty());
}

TEST(BackendResolver, NoOnDeviceModelOnThisPlatform)
{
    EXPECT_FALSE(AFMBackend::isUsable());
    EXPECT_EQ(AFMBackend::make(), nullptr);
    // No combination of settings yields a backend here, even though `kind` below answers claude
    // for an opted-in user without a usable model. A kind is therefore no promise that `resolve`
    // returns an object.
    for (bool prefersCloud : {false, true})
        for (bool optIn : {false, true})
            EXPECT_EQ(BackendResolver::resolve(prefersCloud, optIn), nullptr);
    EXPECT_TRUE(AFMBackend::unavailableReason().contains(QStringLiteral("Linux")));

    // Preferring the cloud without opting in gives none, even when the on-device model is usable:
    // there is no quiet fallback to it. Opting in alone does not move a user off a usable
    // on-device model either.
    const struct
    {
        bool usable, prefersCloud, optIn;
        LLMBackendKind kind;
    } cases[] = {
        {true, false, false, LLMBackendKind::afm},   {true, false, true, LLMBackendKind::afm},
        {true, true, false, LLMBackendKind::none},   {true, true, true, LLMBackendKind::claude},
        {false, false, true, LLMBackendKind::claude}, {false, false, false, LLMBackendKind::none},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BackendResolver::kind(c.usable, c.prefersCloud, c.optIn), c.kind);
}

TEST(AFMRuntimeFitting, BudgetAndTheFullOrCompactPack)
{
    // The budget is the context size less 1200, but at least 512. So 1712 lands exactly on the
    // floor, 1713 gives 513, and 100 would be negative and is raised to 512.
    EXPECT_EQ(AFMRuntime::packBudget(4096), 2896);
    EXPECT_EQ(AFMRuntime::packBudget(1712), 512);
    EXPECT_EQ(AFMRuntime::packBudget(1713), 513);
    EXPECT_EQ(AFMRuntime::packBudget(100), 512);

    // Without a counter or a context size: 4096 − 1200 against characters ÷ 4.
    ScriptedModel model;
    // Everything in the markdown apart from the synopsis text. The heading is added by hand
    // because a pack with an empty synopsis does not print it.
    const qsizetype frame = packWithSynopsisOf(0).llmMarkdown().size() + QStringLiteral("\n\n## Story (synopsis)\n").size();
    // The estimate drops the remainder: 11,587 ÷ 4 gives 2896, exactly the budget of 4096 − 1200.
    // One more character gives 2897, and the compact pack is sent.
    const GroundingPack fits = packWithSynopsisOf(int(11'587 - frame));
    // Guards the frame arithmetic. If the markdown layout changes, the test stops here rather than
    // failing confusingly at the boundary below.
    ASSERT_EQ(fits.llmMarkdown().size(), 11'587);
    EXPECT_EQ(AFMRuntime::fitGroundingPack(fits, model), fits.llmMarkdown());
    const GroundingPack over = packWithSynopsisOf(int(11'588 - frame));
    EXPECT_EQ(AFMRuntime::fitGroundingPack(over, model), over.llmMarkdown(true));

    // An exact counter decides on its own count; a failing one falls back to the estimate.
    model.context = 2000;
    model.counter = [](const QString &) { return 800; };
    EXPECT_EQ(AFMRuntime::fitGroundingPack(fits, model), fits.llmMarkdown());
    model.counter = [](const QString &) { return 801; };
    EXPECT_EQ(AFMRuntime::fitGroundingPack(fits, model), fits.llmMarkdown(true));
    model.counter = [](const QString &) -> std::optional<int> { throw std::runtime_error("count"); };
    EXPECT_EQ(AFMRuntime::fitGroundingPack(packWithSynopsisOf(10), model), packWithSynopsisOf(10).llmMarkdown());
}

TEST(AFMRuntimeCoverage, PremiseRuleAndModelGeneration)
{
    auto model = std::make_shared<ScriptedModel>();
    const AFMRuntime runtime(model);
    EXPECT_EQ(runtime.label(), QStringLiteral("on-device (Apple)"));

    GroundingPack pack;
    // A synopsis of nothing but white space counts as no premise. The logline and concept note the
    // model made up are then discarded, while the rest of the coverage is kept.
    pack.synopsis = QStringLiteral(" \n ");
    // One entry for each of the next two coverage calls, in order.
    model->answers = {answer(coverageContent(false)), answer(coverageContent(true))};
    const Coverage noPremise = runtime.coverage(pack);
    EXPECT_EQ(noPremise.logline, QString());
    EXPECT_EQ(noPremise.conceptNote, QString());
    EXPECT_EQ(noPremise.strengths.size(), 5);
    EXPECT_TRUE(noPremise.concerns.isEmpty());
    EXPECT_EQ(noPremise.verdict, Verdict::recommend);
    EXPECT_TRUE(noPremise.comparables.isEmpty());   // an older model is never asked for them
    EXPECT_EQ(model->calls.back().schema, QStringLiteral("GeneratedCoverage"));
    EXPECT_TRUE(model->calls.back().prompt.startsWith(
        QStringLiteral("Write coverage for this script using the grounding pack.\n\n# Script grounding pack")));

    // The runtime shares this model and asks about extended features on each call, so the switch
    // takes effect without building a new runtime.
    model->extended = true;
    // The synopsis is still blank: a logline from the writer is premise enough for the generated
    // logline and concept note to be kept.
    pack.writerLogline = QStringLiteral("A keeper hides a stranger.");
    const Coverage withPremise = runtime.coverage(pack);
    EXPECT_EQ(withPremise.logline, QStringLiteral("Invented logline"));
    EXPECT_EQ(withPremise.conceptNote, QStringLiteral("Invented concept"));
    EXPECT_EQ(withPremise.comparables, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    EXPECT_EQ(withPremise.positioning, QStringLiteral("Between them"));
    EXPECT_EQ(model->calls.back().schema, QStringLiteral("GeneratedCoverage27"));

    QJsonObject missingVerdict = coverageContent(false);
    missingVerdict.remove("verdict");
    model->extended = false;
    // Only one answer is queued. A second request would find the queue empty and throw
    // std::runtime_error, not the GenerationError expected for a missing field.
    model->answers = {answer(missingVerdict)};
    EXPECT_THROW((void)runtime.coverage(pack), GenerationError);
}

TEST(AFMRuntimeRetry, AskRetriesOnceAndLogsTheFirstFailure)
{
    auto model = std::make_shared<ScriptedModel>();
    const AFMRuntime runtime(model);
    {
        CapturedLog log;
        model->answers = {failure("guardrail"), answer(QJsonValue(QStringLiteral(" answer \n")))};
        // The answer comes back with its white space intact; unlike the verdict, free text is not
        // trimmed.
        EXPECT_EQ(runtime.ask(QStringLiteral("Who leads?"), GroundingPack()), QStringLiteral(" answer \n"));
        // An assertion that stops the test, because the next lines index the first message.
        ASSERT_EQ(CapturedLog::messages.size(), 1);
        EXPECT_TRUE(CapturedLog::messages[0].startsWith(QStringLiteral("ask first attempt failed (")));
        EXPECT_TRUE(CapturedLog::messages[0].endsWith(QStringLiteral("), retrying: guardrail")));
    }
    ASSERT_EQ(model->calls.size(), 2u);
    // The retry repeats the same prompt, with nothing about the first failure added.
    EXPECT_EQ(model->calls[0].prompt, model->calls[1].prompt);
    EXPECT_TRUE(model->calls[0].prompt.endsWith(QStringLiteral("\n\n---\nWriter's question: Who leads?")));

    // When both attempts fail, the caller gets the second error; the first one goes only to the
    // log.
    model->answers = {failure("first"), failure("second")};
    try {
        (void)runtime.ask(QStringLiteral("q"), GroundingPack());
        FAIL() << "expected the second failure";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "second");
    }
}

TEST(AFMRuntimeFeatures, OlderModelRefusesVoiceAndProofreadingWithoutARequest)
{
    auto model = std::make_shared<ScriptedModel>();
    const AFMRuntime runtime(model);
    CapturedLog log;
    EXPECT_FALSE(runtime.supportsVoiceRead());
    EXPECT_FALSE(runtime.supportsCraftChecks());
    EXPECT_THROW((void)runtime.voiceRead({}), LLMBackendError);
    EXPECT_THROW((void)runtime.proofread({}), LLMBackendError);
    // The refusal comes before the model is reached: no request is recorded, and nothing is logged
    // as a failed attempt.
    EXPECT_TRUE(model->calls.empty());
    EXPECT_TRUE(CapturedLog::messages.isEmpty());
}

TEST(AFMRuntimeFeatures, GeneratedContentMapsOntoResults)
{
    auto model = std::make_shared<ScriptedModel>();
    // Needed for `proofread` and `voiceRead` below, which otherwise refuse before making a
    // request.
    model->extended = true;
    const AFMRuntime runtime(model);
    const SceneProse scene{4, QStringLiteral("INT. PUB - NIGHT"), QStringLiteral("Teh door opens.")};

    // An empty notes list is a valid result, a scene with nothing to correct, and not a generation
    // failure.
    model->answers = {answer(QJsonObject{{"notes", QJsonArray{}}}),
                      answer(QJsonObject{{"notes", QJsonArray{QJsonObject{{"excerpt", "Teh"}, {"note", "The"}}}}})};
    EXPECT_TRUE(runtime.proofread(scene).empty());
    EXPECT_EQ(runtime.proofread(scene),
              (std::vector<CraftNote>{{CraftNote::Kind::proofreading, QStringLiteral("Teh"), QStringLiteral("The")}}));
    EXPECT_EQ(model->calls.back().prompt,
              QStringLiteral("Proofread this scene's action lines.\n\n# INT. PUB - NIGHT\n\nTeh door opens."));

    // Character and title are present but empty, which is accepted. Leaving the keys out is a
    // failure, as the last test shows.
    model->answers = {answer(QJsonObject{{"lyrics", QJsonArray{QJsonObject{{"line", "Row, row"}, {"character", ""}, {"title", ""}}}}})};
    EXPECT_EQ(runtime.findLyrics(scene), (std::vector<LyricFinding>{{QStringLiteral("Row, row"), QString(), QString()}}));
    EXPECT_EQ(model->calls.back().prompt, QStringLiteral("Scene:\n\n# INT. PUB - NIGHT\n\nTeh door opens."));

    // The first attempt fails and the second answers, so gender inference retries as `ask` does.
    // The capitalised "Female" still maps onto the enum value.
    model->answers = {failure("busy"), answer(QJsonObject{{"gender", "Female"}, {"reason", "Her name"}})};
    EXPECT_EQ(runtime.inferGender({}), (GenderGuess{GenderGuess::Read::female, QStringLiteral("Her name")}));

    model->answers = {answer(QJsonObject{{"summary", "S"}, {"register", "R"}, {"distinctiveness", "D"},
                                         {"observations", QJsonArray{"1", "2", "3", "4"}}})};
    const VoiceRead read = runtime.voiceRead({});
    EXPECT_EQ(read.register_, QStringLiteral("R"));
    EXPECT_EQ(read.observations.size(), 4);

    model->answers = {answer(QJsonObject{{"logline", "L"}, {"synopsis", "S"}}),
                      answer(QJsonObject{{"description", " A lead. "}})};
    EXPECT_EQ(runtime.premise({}), (PremiseDraft{QStringLiteral("L"), QStringLiteral("S")}));
    EXPECT_EQ(runtime.describeCharacter({}), QStringLiteral(" A lead. "));
}

// Lyric search is the feature that gives up quietly: the failure is logged and the caller gets an
// empty list, the same result as for a scene without lyrics.
TEST(AFMRuntimeFeatures, FailedLyricSearchFindsNothingAndLogsOnce)
{
    auto model = std::make_shared<ScriptedModel>();
    const AFMRuntime runtime(model);
    CapturedLog log;
    // The finding lacks its character and title keys, so the request succeeds and the failure
    // arises while mapping the content.
    model->answers = {answer(QJsonObject{{"lyrics", QJsonArray{QJsonObject{{"line", "x"}}}}})};
    EXPECT_TRUE(runtime.findLyrics({}).empty());
    ASSERT_EQ(CapturedLog::messages.size(), 1);
    EXPECT_TRUE(CapturedLog::messages[0].startsWith(QStringLiteral("findLyrics failed (")));
}
