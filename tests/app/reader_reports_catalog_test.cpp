// The AI reports panel against a fake cloud: what is on without a key or an on-device model, the
// character reports, the priced run with the model that was priced, the production-paperwork
// redirect, failures; and the scene and character inputs a report is given.
#include "grounding/cloud_report_backend.h"
#include "app/reader/report_inputs.h"
#include "app/reader/reports_catalog_view.h"
#include "core/fountain_parser.h"
#include "reader_test_support.h"

#include "../grounding/local_http_server.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

using namespace tolvex;
using namespace Qt::StringLiterals;
using namespace tolvex::testing;
using Phase = ReportsCatalogView::Phase;

namespace {

// Opens the panel on a fixed pack of two characters and a one-scene script, and records what its
// callbacks deliver. The callbacks capture the fixture, so a view must not outlive it; the tests
// hold each view in a local unique_ptr.
class ReportsCatalogTest : public ReaderTest
{
protected:
    std::unique_ptr<ReportsCatalogView> open()
    {
        GroundingPack pack;
        pack.facts.title = QStringLiteral("The Pot");
        pack.characters = {{QStringLiteral("MARA"), 3, {}, {}, {}}, {QStringLiteral("JONAS"), 2, {}, {}, {}}};
        ReportsCatalogView::Callbacks callbacks;
        // The two callbacks take their arguments in opposite order: export gets the markdown
        // first, storing gets the title first. Each pair keeps its callback's order, so the
        // expected pairs are mirrored too.
        callbacks.onExport = [this](const QString &markdown, const QString &title) { exported = {markdown, title}; };
        callbacks.onStoreToMaterials = [this](const QString &title, const QString &markdown) {
            storedNote = {title, markdown};
        };
        callbacks.onDone = [this] { ++doneCalls; };
        auto view = std::make_unique<ReportsCatalogView>(QStringLiteral("INT. KITCHEN - NIGHT"), pack,
                                                         FountainParser::parse(QStringLiteral("INT. A - DAY\n\nX.\n")),
                                                         callbacks);
        // A child widget only counts as visible while its parents are shown, so without this the
        // check for a hidden picker would pass whatever the panel did.
        view->show();
        return view;
    }
    // Finds a report's button by its object name, "report:" plus the id. An unknown id gives null,
    // and the tests dereference the result directly, so ids here must match the panel's.
    static QPushButton *row(ReportsCatalogView &view, const char *id)
    {
        return view.findChild<QPushButton *>(QStringLiteral("report:") + QString::fromLatin1(id));
    }
    // Runs the event loop until the phase is reached, for at most five seconds. It returns false
    // on timeout, so callers assert the result before reading the panel's state.
    static bool waitFor(const ReportsCatalogView &view, Phase phase)
    {
        return QTest::qWaitFor([&] { return view.phase() == phase; }, 5000);
    }

    std::pair<QString, QString> exported;
    std::pair<QString, QString> storedNote;
    int doneCalls = 0;
};

// Returns a reference into the catalogue's own list, so that list has to outlive the use. An
// unknown id throws, which fails the test instead of running some other report.
const ReportSpec &cloudSpec(const char *id)
{
    for (const ReportSpec &spec : ReportCatalog::cloud()) {
        if (spec.id == QLatin1String(id))
            return spec;
    }
    throw std::logic_error("no such report");
}

} // namespace

TEST_F(ReportsCatalogTest, WithoutKeyOrOnDeviceModelNothingCanStart)
{
    auto view = open();
    // Waits until the key state is settled, so that the disabled rows below reflect a missing key
    // and not a lookup still under way.
    ASSERT_TRUE(QTest::qWaitFor([] { return ApiKeyState::instance().isKnown(); }, 5000));
    EXPECT_FALSE(view->onDeviceAvailable());
    for (const char *id : {"continuity", "structure", "voice", "character-arc", "scene-digest", "character-snapshot"})
        EXPECT_FALSE(row(*view, id)->isEnabled()) << id;
    // Text is entered first so that an empty field cannot be what keeps the button disabled. The
    // same text is still there when the key arrives and the button turns on.
    view->setCustomText(QStringLiteral("a tone memo"));
    EXPECT_FALSE(view->findChild<QPushButton *>(QStringLiteral("generateCustom"))->isEnabled());

    // With the cloud features on and a key the cloud rows work; the on-device ones stay off,
    // their picker hidden.
    enableCloud();
    // The panel is already open at this point, so its rows must react to the new key in place.
    storeKey();
    EXPECT_TRUE(row(*view, "continuity")->isEnabled());
    EXPECT_TRUE(view->findChild<QPushButton *>(QStringLiteral("generateCustom"))->isEnabled());
    EXPECT_FALSE(row(*view, "scene-digest")->isEnabled());
    EXPECT_FALSE(view->findChild<QComboBox *>(QStringLiteral("character:character-snapshot"))->isVisible());

    // An on-device report run without a model fails plainly.
    view->startReport(ReportCatalog::afmLight()[0]);
    ASSERT_TRUE(waitFor(*view, Phase::failed));
    EXPECT_EQ(view->message(), QStringLiteral("There's no on-device model on this computer."));
}

TEST_F(ReportsCatalogTest, CharacterArcIsPricedThenRunWithThePricedModel)
{
    // The model is set to Haiku before the panel opens; it is changed again between pricing and
    // running.
    enableCloud(QStringLiteral("claude-haiku-4-5-20251001"));
    storeKey(QStringLiteral("sk-reports"));
    auto view = open();
    QPushButton *arc = row(*view, "character-arc");
    EXPECT_FALSE(arc->isEnabled());
    view->setCharacter(QStringLiteral("MARA"));
    EXPECT_TRUE(arc->isEnabled());
    // Clearing the character must disable the row again, as this report cannot run without a name.
    view->setCharacter(QString());
    EXPECT_FALSE(arc->isEnabled());
    view->setCharacter(QStringLiteral("MARA"));

    arc->click();
    ASSERT_TRUE(waitFor(*view, Phase::confirming));
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("price"))->text(),
              CostEstimate({ClaudeModel::haiku, 1234, 2000}).display());
    // Switches the setting after the price was shown. The run must still go out with Haiku, the
    // model whose price was accepted, which the recorded call confirms below.
    AnalysisSettings::setModelRaw(QStringLiteral("claude-opus-4-8"));
    // Holds the fake's reply so that the running phase can be observed. It has to come before
    // confirmRun, or the answer could arrive before the checks.
    cloud->hold();
    view->confirmRun();
    EXPECT_EQ(view->phase(), Phase::running);
    EXPECT_EQ(view->resultTitle(), QStringLiteral("Character Arc — MARA"));
    cloud->release();
    ASSERT_TRUE(waitFor(*view, Phase::result));

    const auto calls = cloud->calls();
    // Exactly two calls: the count behind the price and the report itself. Confirming does not
    // count again.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, QStringLiteral("countReport"));
    // The two recorded texts may differ only by the newline that ends the count's text.
    EXPECT_EQ(calls[0].text, calls[1].text + u'\n');   // the request priced is the request sent
    EXPECT_EQ(calls[1].what, QStringLiteral("report"));
    EXPECT_EQ(calls[1].model, ClaudeModel::haiku);
    EXPECT_EQ(calls[1].apiKey, QStringLiteral("sk-reports"));
    // The chosen character is named at the very end of the request, after the report's other text.
    EXPECT_TRUE(calls[1].text.endsWith(QStringLiteral("\n\nThe character to analyze is: MARA.")));
    EXPECT_EQ(view->resultMarkdown(), QStringLiteral("Report body"));

    view->findChild<QPushButton *>(QStringLiteral("storeInMaterials"))->click();
    EXPECT_EQ(storedNote, (std::pair<QString, QString>{QStringLiteral("Character Arc — MARA"), QStringLiteral("Report body")}));
    view->findChild<QPushButton *>(QStringLiteral("exportPDF"))->click();
    EXPECT_EQ(exported, (std::pair<QString, QString>{QStringLiteral("Report body"), QStringLiteral("Character Arc — MARA")}));

    // "New report" goes back with the character kept.
    view->backToCatalog();
    EXPECT_EQ(view->phase(), Phase::picking);
    // This is the button pointer fetched before the run, so the rows must survive a run and the
    // return to the catalogue, not be built anew.
    EXPECT_TRUE(arc->isEnabled());
}

TEST_F(ReportsCatalogTest, ProductionPaperworkIsRedirectedAndFailuresAreWorded)
{
    enableCloud();
    storeKey();
    auto view = open();
    view->setCustomText(QStringLiteral("Please make me a call sheet for day 2"));
    view->generateCustomReport();
    // No wait is needed: the redirect is decided at once from the text, before any request, so not
    // even a count reaches the cloud.
    EXPECT_EQ(view->phase(), Phase::redirected);
    EXPECT_EQ(view->message(), QStringLiteral("Reports → Scheduling → Call Sheets"));
    EXPECT_TRUE(cloud->calls().empty());
    view->backToCatalog();

    view->setCustomText(QStringLiteral("  a tone memo for the director \n"));
    // The first failure comes while pricing, so the panel goes to failed without asking for
    // confirmation. Its message says "parse", the panels' wording and not the Reader's.
    cloud->countReport = [](const FakeCloud::Call &) -> CostEstimate {
        throw ClaudeBackendError::decodingFailed(QStringLiteral("count_tokens"));
    };
    view->generateCustomReport();
    ASSERT_TRUE(waitFor(*view, Phase::failed));
    EXPECT_EQ(view->message(), QStringLiteral("Couldn't parse the response — count_tokens"));
    view->backToCatalog();

    // Counting now succeeds, which moves the failure to the run after confirmation. The custom
    // text is not entered again, so it must have survived the failure and the return to the
    // catalogue.
    cloud->countReport = [](const FakeCloud::Call &c) { return CostEstimate{c.model, 5, 2000}; };
    cloud->report = [](const FakeCloud::Call &) -> QString { throw ClaudeBackendError::outOfCredits(); };
    view->generateCustomReport();
    ASSERT_TRUE(waitFor(*view, Phase::confirming));
    view->confirmRun();
    ASSERT_TRUE(waitFor(*view, Phase::failed));
    EXPECT_EQ(view->message(), QStringLiteral("Your Claude API account is out of credits — top up in the Anthropic Console."));
    // The last recorded call is the failed report, and it must carry the writer's own words.
    EXPECT_EQ(cloud->calls().back().text.contains(QStringLiteral("a tone memo for the director")), true);
}

// Uses the real cloud service against a local HTTP server instead of the fake, so the actual
// request bodies can be compared. Both ways of starting a report are covered, from the catalogue
// and from custom text.
TEST_F(ReportsCatalogTest, PriceQuotesTheReportRequestThatIsSent)
{
    enableCloud();
    storeKey();
    struct Case
    {
        const char *name;
        // How the case starts its report; the instruction beside it is the text that both requests
        // must then contain.
        std::function<void(ReportsCatalogView &)> start;
        QString instruction;
    };
    const std::vector<Case> cases{
        {"catalogue", [](ReportsCatalogView &v) { v.startReport(cloudSpec("voice")); },
         ReportPrompt::instruction(cloudSpec("voice"))},
        {"custom",
         [](ReportsCatalogView &v) {
             v.setCustomText(QStringLiteral("a tone memo for the director"));
             v.generateCustomReport();
         },
         ReportPrompt::instruction(ReportCatalog::custom(QStringLiteral("a tone memo for the director")))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps its request list to that case's two requests. It is
        // declared before the view, so the view is destroyed first and never outlives its server.
        LocalHttpServer server;
        ReaderServices::shared().cloud = std::make_shared<ClaudeCloudService>(server.url());
        auto view = open();
        // The reply must be in place before the report starts, because starting sends the count
        // request. The report's reply is likewise set before confirmRun.
        server.replyJson(200, QJsonObject{{"input_tokens", 777}});
        c.start(*view);
        ASSERT_TRUE(waitFor(*view, Phase::confirming));
        // The output priced is all the report's request allows: what may be billed.
        const CostEstimate billed{ClaudeModel::sonnet, 777, CloudReportBackend::maxOutputTokens};
        // The input side is the 777 tokens the server reported. The output side is the request's
        // upper limit, so the price is a ceiling and not a forecast.
        EXPECT_EQ(view->estimate(), billed);
        EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("price"))->text(), billed.display());

        server.replyJson(200, QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "Memo."}}}}});
        view->confirmRun();
        ASSERT_TRUE(waitFor(*view, Phase::result));
        // One count and one report, in that order, which the indexes below rely on.
        ASSERT_EQ(server.requests.size(), 2u);
        const QJsonObject counted = server.requests[0].json();
        const QJsonObject sent = server.requests[1].json();
        EXPECT_EQ(server.requests[0].path, "/v1/messages/count_tokens");
        EXPECT_EQ(server.requests[1].path, "/v1/messages");
        // The count is of the report's own request, not of the deep read.
        EXPECT_EQ(counted.value("system"), sent.value("system"));
        // Fields are compared one by one instead of whole bodies, since the Messages API also
        // requires max_tokens on the request that generates the report.
        EXPECT_EQ(counted.value("messages"), sent.value("messages"));
        EXPECT_EQ(counted.value("model"), sent.value("model"));
        EXPECT_NE(counted.value("system").toString(), ClaudeBackend::developmentNotesPrompt());
        const QJsonArray blocks = counted.value("messages").toArray().at(0).toObject().value("content").toArray();
        // The instruction is the second content block of the first message, under its own heading.
        // A missing block would read as an empty string and fail the comparison, not crash.
        EXPECT_EQ(blocks.at(1).toObject().value("text").toString(), QStringLiteral("\n\n## Question\n") + c.instruction);
    }
}

TEST(ReportInputs, CharacterLinesFollowTheSpeechAndStopAtTheLimit)
{
    // The cues cover a voice extension, a forced cue in mixed case and a plain one, all counted as
    // Mara's. The parenthetical is skipped, the joint cue is not hers, and "Mara walks." is
    // action.
    const ParsedFountain parsed = FountainParser::parse(QStringLiteral(
        "INT. ROOM - DAY\n\nMARA (V.O.)\nFirst line.\n\n@Mara\n(quietly)\nSecond line.\n\n"
        "MARA AND JONAS\nNot hers.\n\nMara walks.\n\nMARA\nThird line.\n"));
    // The name matches whatever its case. In the limited call below, "First line." has 11
    // characters, short of 12, so the 12 of "Second line." are still added whole; the total is
    // then past the limit and the third line is left out.
    EXPECT_EQ(ReportInputs::characterLines(QStringLiteral("Mara"), parsed),
              (QStringList{QStringLiteral("First line."), QStringLiteral("Second line."), QStringLiteral("Third line.")}));
    // The line that reaches the limit is kept whole, and nothing after it.
    EXPECT_EQ(ReportInputs::characterLines(QStringLiteral("MARA"), parsed, 12),
              (QStringList{QStringLiteral("First line."), QStringLiteral("Second line.")}));
    // Japanese has no capitals and this cue uses full-width brackets, so neither finding a cue nor
    // removing its extension may depend on ASCII forms.
    const ParsedFountain cjk = FountainParser::parse(u"INT。 部屋-日\n\nマラ（声）\n一行目。\n\nマラ\n二行目。\n"_qs);
    EXPECT_EQ(ReportInputs::characterLines(u"マラ"_qs, cjk), (QStringList{u"一行目。"_qs, u"二行目。"_qs}));

    const auto units = ReportInputs::sceneUnits(FountainParser::parse(
        QStringLiteral("Before any scene.\n\nINT. A - DAY\n\nAction.\n\nINT. EMPTY - DAY\n\nEXT. B - NIGHT\n\nBOB\nHi.\n")));
    // Three headings give two units: text before the first heading belongs to no scene, and a
    // scene with nothing under its heading is dropped.
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0], (SceneUnit{QStringLiteral("INT. A - DAY"), QStringLiteral("1"), QStringLiteral("Action.")}));
    // The garden-variety count would make this the third heading, but it is numbered 2, so the
    // empty scene uses up no number.
    EXPECT_EQ(units[1].number, QStringLiteral("2"));
    // Cue and speech are joined by a single newline, and the blank line that ends the script is
    // not kept.
    EXPECT_EQ(units[1].text, QStringLiteral("BOB\nHi."));
}
