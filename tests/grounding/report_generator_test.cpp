// Running a report: what each grounding sends, the progress it reports, how a per-scene run
// survives failed scenes; and packing scenes into chunks.
#include "grounding/report_generator.h"
#include "grounding/scene_chunker.h"

#include "test_printers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tolvex;

namespace {

// One call as the backend received it, so a test can compare exactly what was sent.
struct Request
{
    QString instruction;
    QString scriptText;
};

// Stands in for the model: it stores the request first and only then decides whether to fail, so a
// failed call is recorded and uses up a number too. Replies carry that number, which lets a test
// see from the report which request produced which text.
class RecordingBackend : public ReportBackend
{
public:
    // Mutable because generate() is const in the interface but has to record.
    mutable std::vector<Request> requests;
    std::vector<int> failing;   ///< request numbers (from 0) that fail

    QString generate(const QString &instruction, const QString &scriptText, const GroundingPack &) const override
    {
        // Taken before the push, so numbering starts at 0 and doubles as the index into requests.
        const int number = int(requests.size());
        requests.push_back({instruction, scriptText});
        if (std::find(failing.begin(), failing.end(), number) != failing.end())
            throw std::runtime_error("model failed");
        return QStringLiteral("reply %1").arg(number);
    }
};

struct ReportRun
{
    QString report;
    std::vector<std::pair<int, int>> progress;
};

// Runs one report with the fixed script "FADE IN:" and an empty pack, and collects the text
// together with the progress calls. The caller keeps the backend, so several runs on the same one
// go on counting: the first request of a second run is not number 0 again.
ReportRun runReport(const std::shared_ptr<RecordingBackend> &backend, const ReportSpec &spec,
        const std::vector<SceneUnit> &units = {}, const std::optional<QString> &character = {},
        const QStringList &lines = {})
{
    ReportRun result;
    result.report = ReportGenerator(backend).generate(spec, QStringLiteral("FADE IN:"), GroundingPack(), units,
                                                      character, lines, [&](int done, int total) {
                                                          result.progress.emplace_back(done, total);
                                                      });
    return result;
}

using Progress = std::vector<std::pair<int, int>>;

} // namespace

TEST(ReportGenerator, WholeScriptAndFactsOnly)
{
    auto backend = std::make_shared<RecordingBackend>();
    ReportSpec spec = ReportCatalog::cloud()[0];
    const ReportRun full = runReport(backend, spec);
    EXPECT_EQ(full.report, QStringLiteral("reply 0"));
    // A report made of a single request announces 0 of 1 before the call and 1 of 1 after it.
    EXPECT_EQ(full.progress, (Progress{{0, 1}, {1, 1}}));
    EXPECT_EQ(backend->requests[0].scriptText, QStringLiteral("FADE IN:"));
    EXPECT_EQ(backend->requests[0].instruction, ReportPrompt::instruction(spec));

    // With this grounding the request still goes out, but its script text is empty.
    spec.grounding = ReportSpec::Grounding::factsOnly;
    (void)runReport(backend, spec);
    EXPECT_EQ(backend->requests[1].scriptText, QString());

    // Two runs have already used numbers 0 and 1, so 2 is the request sent next.
    backend->failing = {2};
    // Filled from outside the call: runReport() would lose its result when the exception passes
    // through, and the progress up to the failure is what matters here.
    ReportRun failed;
    EXPECT_THROW(ReportGenerator(backend).generate(spec, QString(), {}, {}, {}, {},
                                                   [&](int d, int t) { failed.progress.emplace_back(d, t); }),
                 std::runtime_error);
    // The start was announced, but the failed request never counts as done.
    EXPECT_EQ(failed.progress, (Progress{{0, 1}}));
}

// In a per-scene run a backend exception costs just that scene its summary. This differs from the
// single-request report above, where the exception reaches the caller.
TEST(ReportGenerator, PerSceneRunKeepsGoingPastAFailedScene)
{
    auto backend = std::make_shared<RecordingBackend>();
    backend->failing = {1};
    const ReportSpec spec = ReportCatalog::afmLight()[0];
    const std::vector<SceneUnit> units = {{QStringLiteral("INT. A - DAY"), QStringLiteral("1"), QStringLiteral("a")},
                                          {QStringLiteral("EXT. B - NIGHT"), QStringLiteral("2"), QStringLiteral("b")},
                                          {QStringLiteral("INT. C - DAY"), QStringLiteral("3"), QStringLiteral("c")}};
    const ReportRun result = runReport(backend, spec, units);
    // The failed scene keeps its place and heading, with a fixed apology as its text. The third
    // scene shows "reply 2", not "reply 1", because the failed call used number 1.
    EXPECT_EQ(result.report, QStringLiteral("# Scene Digest\n\n\n"
                                            "**1 — INT. A - DAY**  reply 0\n\n"
                                            "**2 — EXT. B - NIGHT**  _(couldn't summarize)_\n\n"
                                            "**3 — INT. C - DAY**  reply 2"));
    // The failed scene advances the count as well, so progress still reaches 3 of 3.
    EXPECT_EQ(result.progress, (Progress{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    ASSERT_EQ(backend->requests.size(), 3u);
    // The script text stays empty; the scene travels at the end of the instruction as heading,
    // number in parentheses, then its text.
    EXPECT_EQ(backend->requests[1].scriptText, QString());
    EXPECT_TRUE(backend->requests[1].instruction.endsWith(
        QStringLiteral("\n\nAnalyze only this unit:\nEXT. B - NIGHT (2)\nb")));

    // Without scenes the report is its heading alone, and progress is the single call 0 of 0.
    const ReportRun empty = runReport(backend, spec);
    EXPECT_EQ(empty.report, QStringLiteral("# Scene Digest\n"));
    EXPECT_EQ(empty.progress, (Progress{{0, 0}}));
}

TEST(ReportGenerator, PerCharacterRun)
{
    auto backend = std::make_shared<RecordingBackend>();
    const ReportSpec spec = ReportCatalog::afmLight()[1];
    // With no dialogue lines the generator answers with a fixed sentence: no progress call and no
    // request to the backend.
    const ReportRun none = runReport(backend, spec, {}, QStringLiteral("MARA"));
    EXPECT_EQ(none.report, QStringLiteral("# Character Snapshot: MARA\n\nToo little dialogue to analyze."));
    EXPECT_TRUE(none.progress.empty());
    EXPECT_TRUE(backend->requests.empty());

    // A missing name is treated as an empty one, leaving "Snapshot: " with nothing after it. The
    // run before sent nothing, so this request is still number 0.
    const ReportRun unnamed = runReport(backend, spec, {}, std::nullopt, {QStringLiteral("Go."), QStringLiteral("Stay.")});
    EXPECT_EQ(unnamed.report, QStringLiteral("# Character Snapshot: \n\nreply 0"));
    EXPECT_EQ(unnamed.progress, (Progress{{0, 1}, {1, 1}}));
    EXPECT_TRUE(backend->requests[0].instruction.endsWith(
        QStringLiteral("Analyze only this unit:\nCharacter: \nTheir lines:\nGo.\nStay.")));
}

// An estimate is worth something only if requests() builds the same list that generate() sends, in
// the same order and with the same texts. The cases cover the grounding modes, and the last one
// has no lines, for which generate() sends nothing, so the list must be empty too.
TEST(ReportGenerator, RequestsListedForAnEstimateAreTheRequestsSent)
{
    const std::vector<SceneUnit> units = {{QStringLiteral("INT. A - DAY"), QStringLiteral("1"), QStringLiteral("a")},
                                          {QStringLiteral("EXT. B - NIGHT"), QStringLiteral("2"), QStringLiteral("b")}};
    ReportSpec facts = ReportCatalog::cloud()[0];
    facts.grounding = ReportSpec::Grounding::factsOnly;
    struct Case
    {
        const char *name;
        ReportSpec spec;
        std::optional<QString> character;
        QStringList lines;
    };
    const std::vector<Case> cases{
        {"full script", ReportCatalog::cloud()[0], std::nullopt, {}},
        {"facts only", facts, std::nullopt, {}},
        {"custom", ReportCatalog::custom(QStringLiteral("a tone memo")), std::nullopt, {}},
        {"per scene", ReportCatalog::afmLight()[0], std::nullopt, {}},
        {"per character", ReportCatalog::afmLight()[1], QStringLiteral("MARA"), {QStringLiteral("Go.")}},
        {"per character, no lines", ReportCatalog::afmLight()[1], QStringLiteral("MARA"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto backend = std::make_shared<RecordingBackend>();
        (void)runReport(backend, c.spec, units, c.character, c.lines);
        // The script must be the same "FADE IN:" that runReport() passes, or the texts could not
        // match.
        const std::vector<ReportRequest> listed =
            ReportGenerator::requests(c.spec, QStringLiteral("FADE IN:"), units, c.character, c.lines);
        // An assertion that stops the test, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(listed.size(), backend->requests.size());
        for (size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i].instruction, backend->requests[i].instruction);
            EXPECT_EQ(listed[i].scriptText, backend->requests[i].scriptText);
        }
    }
}

TEST(SceneChunker, PacksWholeScenesWithinTheBudget)
{
    // The sizes count the heading, one newline and the text: 2 + 1 + 20 = 23 for the last scene. A
    // scene without a heading counts its text alone.
    const std::vector<SceneProse> scenes = {{0, QStringLiteral("H1"), QStringLiteral("ab")},   // "H1\nab": 5
                                            {1, QString(), QStringLiteral("cdef")},            // 4
                                            {2, QStringLiteral("H3"), QString(20, u'x')}};     // 23
    // A budget unit allows four characters. Budget 3 gives 12: the first two scenes take 9, and
    // adding 23 would make 32, so the third starts a new chunk and stays whole although it exceeds
    // the limit by itself. Zero and negative budgets put each scene in its own chunk. One billion
    // gives 4,000,000,000, more than a signed 32-bit int can hold.
    const struct
    {
        int budget;
        std::vector<std::vector<int>> ids;
    } cases[] = {
        {0, {{0}, {1}, {2}}},
        {-5, {{0}, {1}, {2}}},
        {1, {{0}, {1}, {2}}},
        {3, {{0, 1}, {2}}},             // 5 + 4 <= 12; separators are not counted
        {1'000'000'000, {{0, 1, 2}}},   // a fourfold beyond 32 bits must not wrap
    };
    for (const auto &c : cases) {
        std::vector<std::vector<int>> ids;
        for (const auto &chunk : SceneChunker::chunk(scenes, c.budget))
            ids.push_back(chunk.sceneIDs);
        EXPECT_EQ(ids, c.ids) << c.budget;
    }
    // Budget 100 allows 400 characters, so the 32 fit in one chunk. Scenes are joined by a blank
    // line, and the one without a heading begins directly with its text.
    const auto all = SceneChunker::chunk(scenes, 100);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].text, QStringLiteral("H1\nab\n\ncdef\n\nH3\n") + QString(20, u'x'));
    // No scenes give no chunks, rather than one empty chunk.
    EXPECT_TRUE(SceneChunker::chunk({}, 100).empty());
}
