// The AI reader commands in a document window: which commands the window carries out, each
// panel presented as a sheet, its results stored in the document and kept across save and
// reopen, and a reply cut off by the (local, test-owned) server shown as a network problem.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/reader/ask_tolvex_view.h"
#include "app/reader/coverage_view.h"
#include "app/reader/deep_read_view.h"
#include "app/reader/reports_catalog_view.h"
#include "app/window/actions/analysis_actions.h"
#include "app/window/document_window.h"
#include "app/sheets/report_presenter.h"
#include "app/window/sheet_presenter.h"
#include "reader_test_support.h"
#include "report_preview_wait.h"

#include "../grounding/local_http_server.h"
#include "wait_for.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QUndoStack>
#include <QPushButton>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

// Most tests follow one path: open a window on a script, send it a command, fetch the sheet that
// appears and drive it, then look at the document. Requests run on other threads, so results are
// awaited with `qWaitFor`, which keeps the event loop turning.
class ReaderWindowTest : public ReaderTest
{
protected:
    DocumentWindow *openWindow(const QString &text)
    {
        Document *document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = text;
        // The value is edited as a copy, so the text reaches the document only through this call.
        document->setValue(value);
        // The caller does not own the window: TearDown finds and deletes those still open.
        auto *window = new DocumentWindow(document, &controller);
        window->resize(900, 700);
        window->show();
        // Brings the derived data up to date with the text at once, before a test sends its first
        // command.
        window->rebuildDerivedData();
        return window;
    }
    template <typename Sheet>
    static Sheet *sheetOf(DocumentWindow &window)
    {
        // Pending events run first, so a sheet that is just closing or opening has settled. The
        // result is null when no sheet is up or when it is of another type, which lets callers
        // poll with it.
        QCoreApplication::processEvents();
        return qobject_cast<Sheet *>(window.sheets()->current());
    }
    /// Opens the deep read panel on `window`, prices the read and starts it with the model's
    /// answer held back, so the request stays out until the test releases it.
    void startHeldDeepRead(DocumentWindow &window, QPointer<DeepReadView> &deep)
    {
        ASSERT_TRUE(window.handleCommand(QStringLiteral("tolvex.openDeepRead")));
        // Handed out through the parameter because the assertions need a function returning void.
        // A failed one ends only this helper, so callers check `HasFatalFailure` before they use
        // the pointer.
        deep = sheetOf<DeepReadView>(window);
        ASSERT_NE(deep, nullptr);
        runHeld(*deep);
    }
    /// Prices the read in `deep` and starts it with the model's answer held back.
    void runHeld(DeepReadView &deep)
    {
        deep.estimateCost();
        // The price has to be in before the hold is set: counting tokens goes through the same
        // gate in the fake and would be held as well, so the panel would not reach `confirming`.
        ASSERT_TRUE(QTest::qWaitFor([&] { return deep.phase() == DeepReadView::Phase::confirming; }, 5000));
        cloud->hold();
        deep.runDeepRead();
        // Once one call is waiting, the request has really reached the cloud service. Acting
        // earlier could catch it before it was sent.
        ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 1; }, 5000));
    }
    void TearDown() override
    {
        // Guarded pointers, because deleting one window may take another in the list with it.
        QList<QPointer<DocumentWindow>> windows;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<DocumentWindow *>(widget))
                windows << window;
        }
        for (const auto &window : windows) {
            if (window) {
                // Clears the document's modified state, so the window does not go with unsaved
                // changes.
                window->document()->undoStack()->setClean();
                delete window.data();
            }
        }
        // Runs last: the windows hold a pointer to `controller` and may still have requests out,
        // so they go while the fixture and its fakes are whole.
        ReaderTest::TearDown();
    }

    // Built on the test's `prompts`, where the tests read the errors and save panels the window
    // asked for.
    DocumentController controller{prompts};
};

const QString kScript = QStringLiteral("INT. KITCHEN - NIGHT\n\nMara stirs.\n\nMARA\nIt's late.\n");

} // namespace

// Needs neither key nor cloud setting: it checks which commands are taken and which sheet each
// opens, not what a model answers.
TEST_F(ReaderWindowTest, TheWindowCarriesOutTheReaderCommandsButNotTheXray)
{
    DocumentWindow *window = openWindow(kScript);
    for (const char *name : {"tolvex.openCoverage", "tolvex.openDeepRead", "tolvex.openAskTolvex", "tolvex.openAIReports"})
        EXPECT_TRUE(window->carriesOut(QString::fromLatin1(name))) << name;
    auto *reader = window->findChild<AnalysisActions *>();
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->commands().contains(QStringLiteral("tolvex.openStructureXray"))) << "the X-ray is not the reader's";

    // The script report opens on its unavailable state: there is no on-device model.
    ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openCoverage")));
    auto *coverage = sheetOf<CoverageView>(*window);
    ASSERT_NE(coverage, nullptr);
    EXPECT_EQ(coverage->phase(), CoverageView::Phase::unavailable);
    coverage->reject();

    ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openAIReports")));
    // The rejected report sheet may take a moment to leave, so the catalogue is polled for instead
    // of being fetched once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetOf<ReportsCatalogView>(*window) != nullptr; }, 5000));
}

// Runs the deep read and a question through their panels, then compares the saved file with the
// document in memory.
TEST_F(ReaderWindowTest, DeepReadAndReaderResultsAreStoredAndSurviveSaveAndReopen)
{
    // A model other than the helper's default, so the "Claude Opus" label checked below must come
    // from this setting.
    enableCloud(QStringLiteral("claude-opus-4-8"));
    storeKey();
    DocumentWindow *window = openWindow(kScript);
    Document *document = window->document();

    ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openDeepRead")));
    auto *deep = sheetOf<DeepReadView>(*window);
    ASSERT_NE(deep, nullptr);
    deep->estimateCost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return deep->phase() == DeepReadView::Phase::confirming; }, 5000));
    deep->runDeepRead();
    // The fake is not held here, so the answer comes as soon as the pool runs the request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return deep->phase() == DeepReadView::Phase::result; }, 5000));
    ASSERT_TRUE(document->value().storedDeepCoverage.has_value());
    EXPECT_EQ(document->value().storedDeepCoverage->backendLabel, QStringLiteral("Claude Opus"));
    deep->findChild<QPushButton *>(QStringLiteral("done"))->click();

    ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openAskTolvex")));
    AskTolvexView *reader = nullptr;
    // The condition also assigns `reader`, so the pointer is set by the time the wait succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (reader = sheetOf<AskTolvexView>(*window)) != nullptr; }, 5000));
    reader->setInput(QStringLiteral("Where is the midpoint?"));
    reader->askQuestion();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader->isBusy(); }, 5000));
    ASSERT_TRUE(document->value().storedAskTolvex.has_value());
    EXPECT_EQ(document->value().storedAskTolvex->turns.size(), 1u);
    reader->findChild<QPlainTextEdit *>(QStringLiteral("briefEditor"))->setPlainText(QStringLiteral("Keep it small."));
    reader->reject();   // closing hands the brief over at once
    // Checked with no wait in between: the brief must be in the document when `reject` returns.
    EXPECT_EQ(document->value().projectBrief, QStringLiteral("Keep it small."));

    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Kitchen.qndl"));
    document->saveTo(path);
    // Read afresh from the disk, so the comparisons below cover what was written and parsed, not
    // the values in memory.
    const TolvexDocument reopened = TolvexDocument::open(path);
    EXPECT_EQ(reopened.storedDeepCoverage, document->value().storedDeepCoverage);
    EXPECT_EQ(reopened.storedAskTolvex, document->value().storedAskTolvex);
    EXPECT_EQ(reopened.projectBrief, QStringLiteral("Keep it small."));

    // Reopened, the deep read shows the kept notes labelled with their model.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->sheets()->current() == nullptr; }, 5000));
    ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openDeepRead")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetOf<DeepReadView>(*window) != nullptr; }, 5000));
    EXPECT_EQ(sheetOf<DeepReadView>(*window)->phase(), DeepReadView::Phase::result);
    // The name comes from the stored label, as no new request has been made since the panel was
    // closed.
    EXPECT_EQ(sheetOf<DeepReadView>(*window)->resultModelName(), QStringLiteral("Claude Opus"));
}

// Uses the real cloud client against a local server, so the path from the stored key to the HTTP
// request and back to the panel's message is covered.
TEST_F(ReaderWindowTest, ReplyCutOffByTheServerShowsTheNetworkProblem)
{
    LocalHttpServer server;
    // Replaces the fake that SetUp installed; TearDown restores the application's services either
    // way.
    ReaderServices::shared().cloud = std::make_shared<ClaudeCloudService>(server.url());
    enableCloud();
    storeKey();
    DocumentWindow *window = openWindow(kScript);
    ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openDeepRead")));
    auto *deep = sheetOf<DeepReadView>(*window);
    ASSERT_NE(deep, nullptr);

    // Each reply is set before the panel sends the request that it answers: first the token count,
    // then the read itself.
    server.replyJson(200, QJsonObject{{"input_tokens", 48210}});
    deep->estimateCost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return deep->phase() == DeepReadView::Phase::confirming; }, 10000));
    ASSERT_TRUE(deep->estimate().has_value());
    EXPECT_EQ(deep->estimate()->inputTokens, 48210);

    // The model's notes are JSON inside a JSON string, hence the escaped quotes.
    const QByteArray notes = QJsonDocument(QJsonObject{{"content", QJsonArray{QJsonObject{
                                               {"type", "text"}, {"text", "{\"logline\": \"A long answer\"}"}}}}})
                                 .toJson(QJsonDocument::Compact);
    // The compact body is 71 bytes, so a third is 23, a point just inside the text string: what
    // comes before it is not complete JSON. The status is still 200, so only the broken connection
    // can tell the client that the answer failed.
    server.replyCut(200, notes, notes.size() / 3);
    deep->runDeepRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return deep->phase() == DeepReadView::Phase::failed; }, 10000));
    EXPECT_EQ(deep->failureMessage(), QStringLiteral("Network problem: the connection was interrupted"));
    EXPECT_FALSE(window->document()->value().storedDeepCoverage.has_value());
    // One count and one read: the cut reply was not followed by another attempt.
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(server.requests[1].headers.value("x-api-key"), "sk-test");
}

// Takes each of the four analysis sheets through its export and checks that a preview with the
// right title and file name comes up, with no save panel asked for.
TEST_F(ReaderWindowTest, AnalysisExportsOpenTheReportPreviewBeforeAnySavePanel)
{
    enableCloud();
    storeKey();
    DocumentWindow *window = openWindow(kScript);
    TolvexDocument value = window->document()->value();
    // Results are placed in the document directly, so the sheets open with something to export and
    // no model has to run. Only the catalogue's report is generated during the test.
    value.storedCoverage = StoredCoverage{Coverage{}, now, QStringLiteral("on-device")};
    value.storedCoverage->coverage.conceptNote = QStringLiteral("A kitchen drama.");
    value.storedDeepCoverage = StoredDeepCoverage{DeepCoverage{}, now, QStringLiteral("Claude Sonnet")};
    value.storedDeepCoverage->coverage.logline = QStringLiteral("A cook holds on.");
    value.storedAskTolvex = StoredAskTolvex{{QATurn{QStringLiteral("Midpoint?"), QStringLiteral("Page 1."), true}}, now,
                                            QStringLiteral("Claude Sonnet")};
    window->document()->setValue(value);
    const QString exportTitle = window->derived().exportTitle(window->document()->value());
    ReportPresenter &presenter = ReportPresenter::of(window);

    struct Case
    {
        const char *command;
        // Each sheet is exported in its own way, from one click to a full report run. An assertion
        // that fails inside ends only this function; the wait for the preview then fails in the
        // loop.
        std::function<void(DocumentWindow &)> exportFromSheet;
        QString title;
    };
    const std::vector<Case> cases{
        {"tolvex.openCoverage",
         [](DocumentWindow &w) { sheetOf<CoverageView>(w)->findChild<QPushButton *>(QStringLiteral("export"))->click(); },
         QStringLiteral("Script Report")},
        {"tolvex.openDeepRead",
         [](DocumentWindow &w) { sheetOf<DeepReadView>(w)->findChild<QPushButton *>(QStringLiteral("exportPDF"))->click(); },
         QStringLiteral("Deep Coverage")},
        {"tolvex.openAIReports",
         [](DocumentWindow &w) {
             auto *reports = sheetOf<ReportsCatalogView>(w);
             reports->startReport(ReportCatalog::cloud().front());
             // The report has to be priced and then confirmed before it runs, as with a deep read.
             ASSERT_TRUE(QTest::qWaitFor([&] { return reports->phase() == ReportsCatalogView::Phase::confirming; }, 5000));
             reports->confirmRun();
             ASSERT_TRUE(QTest::qWaitFor([&] { return reports->phase() == ReportsCatalogView::Phase::result; }, 5000));
             reports->findChild<QPushButton *>(QStringLiteral("exportPDF"))->click();
         },
         ReportCatalog::cloud().front().title},
        {"tolvex.openAskTolvex",
         [](DocumentWindow &w) { sheetOf<AskTolvexView>(w)->exportConversation(); }, QStringLiteral("Reader")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // The preview dismissed in the previous round must have left before the next command opens
        // a sheet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->sheets()->current() == nullptr; }, 5000));
        ASSERT_TRUE(window->handleCommand(QString::fromLatin1(c.command)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->sheets()->current() != nullptr; }, 5000));
        c.exportFromSheet(*window);
        // The analysis sheet goes, the preview comes: no save panel yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.reportSheet() != nullptr; }, 5000));
        EXPECT_EQ(window->sheets()->current(), presenter.reportSheet());
        EXPECT_EQ(presenter.reportPreview()->title, c.title);
        // With an export title of "Kitchen", the first case would suggest "Kitchen - Script
        // Report.pdf".
        EXPECT_EQ(presenter.reportPreview()->suggestedName, exportTitle + QStringLiteral(" - ") + c.title + QStringLiteral(".pdf"));
        ASSERT_TRUE(tolvex::testing::reportPreviewShown(presenter));
        EXPECT_GT(presenter.reportSheet()->pageCount(), 0);
        EXPECT_TRUE(prompts.exportPanels.empty());
        ASSERT_NE(presenter.reportSheet()->storeButton(), nullptr);

        // `c` refers to the element itself, so comparing addresses finds the last case. Storing
        // and saving are tried once, at the end, so the earlier rounds see an unchanged document.
        if (&c == &cases.back()) {
            // From the preview the person keeps it, then saves it where they choose.
            const size_t materials = window->document()->value().attachments.items.size();
            presenter.reportSheet()->storeInMaterials();
            EXPECT_EQ(window->document()->value().attachments.items.size(), materials + 1);
            const QString target = QDir(scratch.path()).filePath(QStringLiteral("Reader.pdf"));
            // The answer the save panel will give, set before `savePDF` asks for it.
            prompts.exportLocations = {target};
            EXPECT_TRUE(presenter.reportSheet()->savePDF());
            WAIT_FOR_TRUE(QFile::exists(target), 10000);   // copied on a pool thread
        } else {
            presenter.dismissReportPreview();
        }
    }
    EXPECT_TRUE(prompts.errors.isEmpty());
}

TEST_F(ReaderWindowTest, DoneDuringADeepReadStillStoresThePaidAnswer)
{
    enableCloud();
    storeKey();
    DocumentWindow *window = openWindow(kScript);
    QPointer<DeepReadView> deep;
    startHeldDeepRead(*window, deep);
    if (HasFatalFailure())
        return;

    // "Done" while the model reads: the sheet goes, the request (already billed) does not.
    deep->findChild<QPushButton *>(QStringLiteral("done"))->click();
    // The answer is let go only after the panel is destroyed, so it must reach the document
    // without the panel's help.
    ASSERT_TRUE(QTest::qWaitFor([&] { return deep.isNull(); }, 5000));
    cloud->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->document()->value().storedDeepCoverage.has_value(); }, 5000));
    EXPECT_EQ(window->document()->value().storedDeepCoverage->coverage.logline, QStringLiteral("A logline from the fake."));
    EXPECT_EQ(window->document()->value().storedDeepCoverage->backendLabel, QStringLiteral("Claude Sonnet"));

    // Reopened, the panel shows the answer that arrived while it was closed.
    ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openDeepRead")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetOf<DeepReadView>(*window) != nullptr; }, 5000));
    EXPECT_EQ(sheetOf<DeepReadView>(*window)->phase(), DeepReadView::Phase::result);
}

// The panel opened again while its deep read was still out used to offer "Estimate cost…" and so
// a second paid run; from the menu or from the script report, it now follows the run.
TEST_F(ReaderWindowTest, DeepReadReopenedMidRunFollowsItInsteadOfOfferingAnother)
{
    enableCloud();
    storeKey();
    DocumentWindow *window = openWindow(kScript);
    QPointer<DeepReadView> deep;
    startHeldDeepRead(*window, deep);
    if (HasFatalFailure())
        return;
    deep->findChild<QPushButton *>(QStringLiteral("done"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return deep.isNull(); }, 5000));

    ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openDeepRead")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetOf<DeepReadView>(*window) != nullptr; }, 5000));
    // Guarded, so the test can see when this second panel is destroyed as well.
    QPointer<DeepReadView> reopened = sheetOf<DeepReadView>(*window);
    // The fake is still held, so the phase can only come from the run started by the first panel.
    EXPECT_EQ(reopened->phase(), DeepReadView::Phase::running);
    reopened->findChild<QPushButton *>(QStringLiteral("done"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reopened.isNull(); }, 5000));

    ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openCoverage")));
    auto *coverage = sheetOf<CoverageView>(*window);
    ASSERT_NE(coverage, nullptr);
    // The script report shows the deep read in a view of its own, a third one on the same run.
    coverage->openDeepRead();
    ASSERT_NE(coverage->deepReadView(), nullptr);
    EXPECT_EQ(coverage->deepReadView()->phase(), DeepReadView::Phase::running);

    cloud->release();
    // This view stays open while the answer arrives, so it must move from `running` to `result` by
    // itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return coverage->deepReadView()->phase() == DeepReadView::Phase::result; }, 5000));
    EXPECT_EQ(window->document()->value().storedDeepCoverage->coverage.logline, QStringLiteral("A logline from the fake."));
    // A second paid run would add another call here, whichever panel had started it.
    EXPECT_EQ(cloud->calls().size(), 2u);   // one count, one deep read
}

// The counterpart of closing the panel only: there the request goes on, here it must be cancelled.
TEST_F(ReaderWindowTest, DeepReadStillRunningWhenTheWindowClosesIsEnded)
{
    enableCloud();
    storeKey();
    QPointer<DocumentWindow> window = openWindow(kScript);
    QPointer<DeepReadView> deep;
    startHeldDeepRead(*window, deep);
    if (HasFatalFailure())
        return;
    // With the window gone there is nowhere for the answer to go: the request is ended.
    window->document()->undoStack()->setClean();
    delete window.data();
    // `release` has not been called, so the held call can leave the fake only because its request
    // was cancelled. The fake notices that within about 10 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 0; }, 5000));
}

// A deep read that failed after its panel was closed with Done was told only once the writer
// opened the panel again: the window says so when it fails, once, from the menu's panel and the
// script report's alike.
TEST_F(ReaderWindowTest, ADeepReadFailingAfterDoneIsToldInTheWindowAtOnce)
{
    enableCloud();
    storeKey();
    const struct
    {
        const char *name;
        bool fromReport;
    } cases[] = {{"the Deep Read panel", false}, {"the script report's deep read", true}};
    // Kept so that the next case starts from a fake that answers.
    const auto answering = cloud->deep;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The prompts are shared by both cases, so what the first one left would hide a missing
        // message in the second.
        prompts.errors.clear();
        prompts.errorDetails.clear();
        prompts.notices = 0;
        DocumentWindow *window = openWindow(kScript);
        QPointer<DeepReadView> deep;
        QPointer<CoverageView> report;
        if (c.fromReport) {
            ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openCoverage")));
            report = sheetOf<CoverageView>(*window);
            ASSERT_NE(report, nullptr);
            report->openDeepRead();
            deep = report->deepReadView();
            ASSERT_NE(deep, nullptr);
            runHeld(*deep);
        } else {
            startHeldDeepRead(*window, deep);
        }
        // Catches a failed assertion in the helpers, after which `deep` might be null.
        if (HasFatalFailure())
            return;
        // Swapped while the request waits inside `enter`. The fake looks up its answer only after
        // that wait, so the read already under way throws this error.
        cloud->deep = [](const FakeCloud::Call &) -> DeepCoverage { throw ClaudeBackendError::rateLimited(); };
        deep->findChild<QPushButton *>(QStringLiteral("done"))->click();
        // The deep read opened from the report sits inside its sheet, so that sheet has to close
        // too before the view can go.
        if (report)
            report->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return deep.isNull(); }, 5000));
        // Also lifts the hold for the next case, whose token count would otherwise be stuck.
        cloud->release();

        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.errors.isEmpty(); }, 5000)) << "nothing said";
        EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("The deep read failed.")});
        EXPECT_EQ(prompts.errorDetails, QStringList{QStringLiteral("Rate-limited by the API. Try again in a moment.")});
        EXPECT_EQ(prompts.notices, 1) << "it comes by itself while the writer types: it takes no key";
        // Told once: the panel opened next offers a new run.
        ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openDeepRead")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheetOf<DeepReadView>(*window) != nullptr; }, 5000));
        // `idle` rather than `failed`: the panel does not report the same failure a second time.
        EXPECT_EQ(sheetOf<DeepReadView>(*window)->phase(), DeepReadView::Phase::idle);
        cloud->deep = answering;
        window->document()->undoStack()->setClean();
        // Each case has its own window, so the next one starts with no stored notes and no earlier
        // run.
        delete window;
    }
}
