// The Reader against a fake cloud: set-up state, asking with the earlier turns and the saved
// reports' digest, failures, the brief proposal with the editor locked, saved reports, and a
// panel closed mid-question that never replaces the stored conversation.
#include "app/reader/ask_tolvex_view.h"
#include "reader_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

// Runs the conversation panel against a fake cloud and records what it hands back through its
// callbacks. A test switches the cloud features on and stores a key, opens the panel, asks through
// ask() and lets settled() run the event loop until the answer or the failure is in. Then it
// compares the calls the cloud received with the panel's own state and the recorded callbacks.
// Where the moment matters, the cloud is held so that a request is surely under way when the test
// acts.
class ReaderConversationTest : public ReaderTest
{
protected:
    // The callbacks capture the fixture and write into its fields, so a view must not outlive the
    // test that opened it.
    std::unique_ptr<AskTolvexView> open(std::optional<StoredAskTolvex> stored = std::nullopt,
                                        std::vector<SavedReport> reports = {}, bool documentIsSaved = true)
    {
        AskTolvexView::Inputs inputs;
        inputs.scriptText = QStringLiteral("INT. KITCHEN - NIGHT");
        inputs.pack.facts.title = QStringLiteral("The Pot");
        inputs.stored = std::move(stored);
        inputs.savedReports = std::move(reports);
        inputs.documentIsSaved = documentIsSaved;
        AskTolvexView::Callbacks callbacks;
        callbacks.onDone = [this] { ++doneCalls; };
        callbacks.onSaved = [this](const StoredAskTolvex &conversation) { saved.push_back(conversation); };
        callbacks.onSaveReport = [this](const SavedReport &report) { savedReports.push_back(report); };
        callbacks.onDeleteReport = [this](const QUuid &id) { deleted.push_back(id); };
        callbacks.onBriefChanged = [this](const QString &brief) { briefs << brief; };
        callbacks.onExport = [this](const QString &markdown, const QString &title) { exported = {markdown, title}; };
        auto view = std::make_unique<AskTolvexView>(inputs, callbacks);
        view->show();
        return view;
    }

    static void ask(AskTolvexView &view, const QString &question)
    {
        view.setInput(question);
        view.askQuestion();
    }
    // Runs the event loop until neither a question nor a brief proposal is out. It gives false
    // after five seconds, so callers assert on it before they read results.
    static bool settled(const AskTolvexView &view)
    {
        return QTest::qWaitFor([&] { return !view.isBusy() && !view.isProposingBrief(); }, 5000);
    }

    int doneCalls = 0;
    std::vector<StoredAskTolvex> saved;
    std::vector<SavedReport> savedReports;
    std::vector<QUuid> deleted;
    QStringList briefs;
    // Markdown first, then the title, as onExport passes them.
    std::pair<QString, QString> exported;
};

// The default id is made anew for each call, so two reports share an id only when a test passes
// the same one.
SavedReport report(const QString &title, const QString &body, QUuid id = QUuid::createUuid())
{
    return SavedReport{id, title, QStringLiteral("q"), body, QDateTime(), QStringLiteral("Reader · Claude Sonnet")};
}

} // namespace

TEST_F(ReaderConversationTest, SetUpNeedsTheSwitchAndAKey)
{
    storeKey();
    auto view = open();
    EXPECT_FALSE(view->isSetUp());   // the cloud features are off
    enableCloud();
    EXPECT_TRUE(view->isSetUp());
    ASSERT_TRUE(APIKeyStore(secrets).remove());
    // The key was removed straight from the store, so the shared key state has to be told to look
    // again. The view follows a little later, hence the wait.
    ApiKeyState::instance().refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isSetUp(); }, 5000));
}

TEST_F(ReaderConversationTest, AskingSendsEarlierTurnsAndTheDigestAndStoresTheWholeThread)
{
    enableCloud(QStringLiteral("claude-opus-4-8"));
    storeKey(QStringLiteral("sk-reader"));
    // Both values of the flag occur, so comparing the turns as a whole below also shows that it is
    // passed on unchanged.
    StoredAskTolvex stored{{QATurn{u"one"_qs, u"1"_qs, true}, QATurn{u"two"_qs, u"2"_qs, false},
                            QATurn{u"three"_qs, u"3"_qs, true}},
                           now.addDays(-2), u"Claude Sonnet"_qs};
    auto view = open(stored, {report(u"Midpoint"_qs, u"Lands on 55."_qs), report(u"Voices"_qs, u"Distinct."_qs)});
    ASSERT_EQ(view->thread().size(), 3u);

    ask(*view, QStringLiteral("\n  Where is the midpoint?  \n"));
    EXPECT_TRUE(view->isBusy());
    EXPECT_EQ(view->input(), QString());
    ASSERT_TRUE(settled(*view));
    const auto calls = cloud->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, QStringLiteral("Where is the midpoint?"));
    // The earlier turns go out as they were stored. The new question travels only as the text, not
    // as a fourth turn.
    EXPECT_EQ(calls[0].turns, stored.turns);
    // Each report becomes a heading and its body, in the order given, with an empty line between
    // reports.
    EXPECT_EQ(calls[0].digest, QStringLiteral("### Midpoint\nLands on 55.\n\n### Voices\nDistinct."));
    EXPECT_EQ(calls[0].model, ClaudeModel::opus);
    EXPECT_EQ(calls[0].apiKey, QStringLiteral("sk-reader"));
    ASSERT_EQ(saved.size(), 1u);
    // The three stored turns and the new one at index 3: the callback gets the whole thread, not
    // just the addition.
    ASSERT_EQ(saved[0].turns.size(), 4u);
    EXPECT_EQ(saved[0].turns[3].answer, QStringLiteral("Answer to Where is the midpoint?"));
    // The stored thread said Claude Sonnet and was two days old; label and time now come from the
    // latest answer.
    EXPECT_EQ(saved[0].backendLabel, QStringLiteral("Claude Opus"));
    EXPECT_EQ(saved[0].updatedAt, now);

    // The conversation as Markdown, exported under "Reader".
    view->exportConversation();
    EXPECT_EQ(exported.second, QStringLiteral("Reader"));
    EXPECT_TRUE(exported.first.startsWith(QStringLiteral("# The Pot — Reader\n\n*A conversation about the script with "
                                                         "Claude Opus, grounded in Tolvex's engine-verified facts.*\n\n"
                                                         "## one\n\n1\n\n")));
}

TEST_F(ReaderConversationTest, FailedQuestionReturnsToTheFieldAndLeavesNoTurn)
{
    enableCloud();
    storeKey();
    auto view = open();
    cloud->answer = [](const FakeCloud::Call &) -> QString { throw ClaudeBackendError::invalidKey(); };
    ask(*view, QStringLiteral("  Why?  "));
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(view->errorMessage(), QStringLiteral("That API key was rejected. Check it in Settings → Tolvex AI."));
    // The question comes back trimmed, ready to be asked again.
    EXPECT_EQ(view->input(), QStringLiteral("Why?"));
    EXPECT_TRUE(view->thread().empty());
    EXPECT_TRUE(saved.empty());

    cloud->answer = [](const FakeCloud::Call &) { return QStringLiteral("Because."); };
    // Nothing is typed here: the retry works because the failed question is back in the field.
    view->askQuestion();
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(view->errorMessage(), std::nullopt);
    EXPECT_EQ(view->thread().size(), 1u);

    // Only white space: nothing is sent.
    ask(*view, QStringLiteral(" \n "));
    EXPECT_FALSE(view->isBusy());
    // The failed question and its retry make two; the blank one added none.
    EXPECT_EQ(cloud->calls().size(), 2u);
}

TEST_F(ReaderConversationTest, ClosingMidQuestionNeverReplacesTheStoredConversation)
{
    enableCloud();
    storeKey();
    auto view = open();
    cloud->hold();
    ask(*view, QStringLiteral("Slow question"));
    // Closing must meet a request that is already waiting in the cloud, not one still about to
    // start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 1; }, 5000));
    view->findChild<QPushButton *>(QStringLiteral("done"))->click();
    EXPECT_EQ(doneCalls, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 0; }, 5000));   // cancelled, not released
    // The workers have to end first, and then the event loop must run so that anything they queued
    // for this thread arrives. Without both steps the list could be empty merely because nothing
    // had come in yet.
    requestPool().waitForDone(5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(saved.empty());
}

TEST_F(ReaderConversationTest, BriefProposalLocksTheEditorAndAcceptWritesIt)
{
    enableCloud();
    storeKey();
    auto view = open();
    ask(*view, QStringLiteral("First"));
    ASSERT_TRUE(settled(*view));

    auto *editor = view->findChild<QPlainTextEdit *>(QStringLiteral("briefEditor"));
    editor->setPlainText(QStringLiteral("Old brief"));
    cloud->hold();
    view->proposeBriefUpdate();
    EXPECT_TRUE(view->isProposingBrief());
    // While the proposal is out the editor takes no typing, so the brief that was sent is still
    // the one on screen when the answer comes.
    EXPECT_TRUE(editor->isReadOnly());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 1; }, 5000));
    EXPECT_EQ(cloud->calls().back().text, QStringLiteral("Old brief"));
    cloud->release();
    ASSERT_TRUE(settled(*view));
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_EQ(view->proposedBrief(), QStringLiteral("Proposed brief"));

    auto *review = view->findChild<QDialog *>(QStringLiteral("briefReview"));
    ASSERT_NE(review, nullptr);
    // The text as edited in the review is what gets accepted, not the cloud's own "Proposed
    // brief".
    review->findChild<QPlainTextEdit *>(QStringLiteral("proposedBriefEditor"))->setPlainText(QStringLiteral("Edited"));
    review->findChild<QPushButton *>(QStringLiteral("accept"))->click();
    EXPECT_EQ(view->projectBrief(), QStringLiteral("Edited"));
    // Only the last entry counts, since setting the old brief above may have been reported as
    // well.
    EXPECT_EQ(briefs.last(), QStringLiteral("Edited"));
    EXPECT_EQ(view->proposedBrief(), std::nullopt);

    // A dismissed review leaves the brief as it was.
    view->proposeBriefUpdate();
    ASSERT_TRUE(settled(*view));
    view->findChild<QDialog *>(QStringLiteral("briefReview"))->reject();
    EXPECT_EQ(view->projectBrief(), QStringLiteral("Edited"));
}

TEST_F(ReaderConversationTest, SavedReportsTitleLabelAndDelete)
{
    enableCloud(QStringLiteral("claude-unknown"));
    storeKey();
    // Fifty characters is the longest title kept whole; the 51 of the second question are cut to
    // fifty and an ellipsis.
    const QString fifty(50, u'x');
    // Reports A and C get the same id, to see what deleting does with duplicates.
    const QUuid shared = QUuid::createUuid();
    auto view = open(StoredAskTolvex{{QATurn{fifty, u"a"_qs, true}, QATurn{fifty + u"y"_qs, u"b"_qs, true}}, now, {}},
                     {report(u"A"_qs, u"1"_qs, shared), report(u"B"_qs, u"2"_qs), report(u"C"_qs, u"3"_qs, shared)},
                     false);
    // White space goes before the length is measured: 53 characters come in, 50 remain, and no
    // ellipsis is added.
    EXPECT_EQ(AskTolvexView::shortTitle(QStringLiteral("  ") + fifty + QStringLiteral("\n")), fifty);
    EXPECT_EQ(AskTolvexView::shortTitle(fifty + QStringLiteral("y")), fifty + QStringLiteral("…"));
    EXPECT_TRUE(view->showsUnsavedBanner());

    view->beginSaveAsReport(1);
    auto *alert = view->findChild<QDialog *>(QStringLiteral("saveAsReportAlert"));
    ASSERT_NE(alert, nullptr);
    auto *title = alert->findChild<QLineEdit *>(QStringLiteral("reportTitle"));
    EXPECT_EQ(title->text(), fifty + QStringLiteral("…"));
    title->clear();   // an emptied title falls back to the short title
    // saveReport() takes only a title. Which turn is saved was settled by beginSaveAsReport(1), so
    // that call has to come first.
    view->saveReport(title->text());
    ASSERT_EQ(savedReports.size(), 1u);
    EXPECT_EQ(savedReports[0].title, fifty + QStringLiteral("…"));
    // The model setting is an unknown name, and the label shows that it falls back to Sonnet.
    EXPECT_EQ(savedReports[0].sourceLabel, QStringLiteral("Reader · Claude Sonnet"));
    EXPECT_EQ(savedReports[0].body, QStringLiteral("b"));
    EXPECT_EQ(savedReports[0].createdAt, now);
    EXPECT_EQ(view->savedReports().size(), 4u);

    view->deleteReport(shared);
    // Three reports and the new one make four; the shared id takes two of them away, leaving B and
    // the new one.
    ASSERT_EQ(view->savedReports().size(), 2u);
    EXPECT_EQ(view->savedReports()[0].title, QStringLiteral("B"));
    // Two reports went, but the callback is told of the id once.
    EXPECT_EQ(deleted, std::vector<QUuid>{shared});
    view->setDocumentIsSaved(true);
    EXPECT_FALSE(view->showsUnsavedBanner());
}

// The naming alert opens wide enough for a title bar to show its whole title.
TEST_F(ReaderConversationTest, SaveAsReportAlertShowsItsWholeTitle)
{
    enableCloud(QStringLiteral("claude-unknown"));
    storeKey();
    auto view = open(StoredAskTolvex{{QATurn{u"Who?"_qs, u"a"_qs, true}}, now, {}}, {}, false);
    view->beginSaveAsReport(0);
    auto *alert = view->findChild<QDialog *>(QStringLiteral("saveAsReportAlert"));
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->isVisible());
    // Bold is measured because title bars often draw their text so, and it is usually the wider
    // form. The change touches only this copy, not the application's font.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // On some platforms Qt adds the application's display name to the window title, so the width
    // is checked against the longer text.
    const QString shownTitle = alert->windowTitle() + QStringLiteral(" \u2014 ") + QApplication::applicationDisplayName();
    // Beside the title a bar keeps room for at least its three buttons.
    EXPECT_GE(alert->width(), QFontMetrics(bold).horizontalAdvance(shownTitle) + 3 * 24);
    alert->reject();
}
