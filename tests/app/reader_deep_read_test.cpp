// The deep read panel against a fake cloud and clock: setup note without a key, the priced
// confirmation, a run made and labelled with the model that was priced, failures, and a panel
// closed mid-run whose paid answer is still handed on.
#include "app/reader/deep_read_view.h"
#include "reader_test_support.h"

#include <QLabel>
#include <QPushButton>

using namespace tolvex;
using namespace tolvex::testing;
using Phase = DeepReadView::Phase;

namespace {

class DeepReadTest : public ReaderTest
{
protected:
    std::unique_ptr<DeepReadView> open(std::optional<StoredDeepCoverage> stored = std::nullopt)
    {
        GroundingPack pack;
        pack.facts.title = QStringLiteral("The Pot");
        DeepReadView::Callbacks callbacks;
        callbacks.onDone = [this] { ++doneCalls; };
        callbacks.onGenerated = [this](const StoredDeepCoverage &record) { generated.push_back(record); };
        callbacks.onExport = [this](const QString &markdown, const QString &title) { exported = {markdown, title}; };
        callbacks.onStoreToMaterials = [this](const QString &title, const QString &markdown) {
            storedNote = {title, markdown};
        };
        auto view = std::make_unique<DeepReadView>(QStringLiteral("INT. KITCHEN - NIGHT"), pack, std::move(stored),
                                                   callbacks);
        view->show();
        return view;
    }

    static bool waitFor(const DeepReadView &view, Phase phase)
    {
        return QTest::qWaitFor([&] { return view.phase() == phase; }, 5000);
    }

    static QString textOf(const DeepReadView &view, const char *name)
    {
        auto *label = view.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }

    int doneCalls = 0;
    std::vector<StoredDeepCoverage> generated;
    std::pair<QString, QString> exported;
    std::pair<QString, QString> storedNote;
};

} // namespace

TEST_F(DeepReadTest, PricedRunIsMadeAndLabelledWithTheQuotedModel)
{
    enableCloud(QStringLiteral("claude-opus-4-8"));
    storeKey(QStringLiteral("sk-deep"));
    auto view = open();
    EXPECT_FALSE(view->showsSetupNote());
    EXPECT_EQ(view->phase(), Phase::idle);
    EXPECT_TRUE(cloud->calls().empty());   // opening sends nothing

    view->estimateCost();
    ASSERT_TRUE(waitFor(*view, Phase::confirming));
    ASSERT_EQ(cloud->calls().size(), 1u);
    EXPECT_EQ(cloud->calls()[0].what, QStringLiteral("count"));
    EXPECT_EQ(cloud->calls()[0].apiKey, QStringLiteral("sk-deep"));
    EXPECT_EQ(textOf(*view, "price"), CostEstimate({ClaudeModel::opus, 1234, 2000}).display());
    // The figure counts the longest answer allowed: a ceiling, not the sure cost.
    EXPECT_EQ(textOf(*view, "priceHeading"), QStringLiteral("This deep read costs up to"));

    // The setting changes while the price is on screen: the run still uses the priced model.
    AnalysisSettings::setModelRaw(QStringLiteral("claude-haiku-4-5-20251001"));
    cloud->hold();
    const QDateTime started = now;
    view->runDeepRead();
    view->runDeepRead();   // a second click while starting is ignored
    EXPECT_EQ(view->phase(), Phase::running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 1; }, 5000));

    // Progress follows the clock and stops at 95 %.
    now = started.addSecs(75);
    EXPECT_EQ(view->progressCaption(), QStringLiteral("75s · usually a couple of minutes"));
    EXPECT_DOUBLE_EQ(view->progressFraction(), 0.5);
    now = started.addSecs(600);
    EXPECT_DOUBLE_EQ(view->progressFraction(), 0.95);

    cloud->release();
    ASSERT_TRUE(waitFor(*view, Phase::result));
    const auto calls = cloud->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].what, QStringLiteral("deepRead"));
    EXPECT_EQ(calls[1].model, ClaudeModel::opus);
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generated[0].backendLabel, QStringLiteral("Claude Opus"));
    EXPECT_EQ(generated[0].generatedAt, now);
    EXPECT_EQ(generated[0].coverage.logline, QStringLiteral("A logline from the fake."));
    EXPECT_EQ(view->resultModelName(), QStringLiteral("Claude Opus"));

    // Export and store hand the notes on with their titles, in each callback's order.
    view->findChild<QPushButton *>(QStringLiteral("exportPDF"))->click();
    EXPECT_EQ(exported.second, QStringLiteral("Deep Coverage"));
    EXPECT_TRUE(exported.first.startsWith(QStringLiteral("# Development Notes — The Pot")));
    EXPECT_TRUE(exported.first.contains(QStringLiteral("Claude Opus")));
    view->findChild<QPushButton *>(QStringLiteral("storeInMaterials"))->click();
    EXPECT_EQ(storedNote, (std::pair<QString, QString>{QStringLiteral("Deep Read"), exported.first}));
}

TEST_F(DeepReadTest, NoKeyShowsTheSetupNoteAndStoredNotesOpenAsTheResult)
{
    enableCloud();
    StoredDeepCoverage kept{DeepCoverage{}, now.addDays(-1), QStringLiteral("Claude Haiku")};
    kept.coverage.throughline = QStringLiteral("Hold on.");
    auto view = open(kept);
    ASSERT_TRUE(QTest::qWaitFor([] { return ApiKeyState::instance().isKnown(); }, 5000));
    EXPECT_TRUE(view->showsSetupNote());
    EXPECT_EQ(view->phase(), Phase::result);   // restored, shown once a key exists

    // A cost check that finds no key fails with its own message.
    view->estimateCost();
    ASSERT_TRUE(waitFor(*view, Phase::failed));
    EXPECT_EQ(view->failureMessage(), QStringLiteral("No API key found. Set one up first."));
    EXPECT_TRUE(cloud->calls().empty());

    storeKey();
    EXPECT_FALSE(view->showsSetupNote());
    auto restored = open(kept);
    EXPECT_EQ(restored->phase(), Phase::result);
    EXPECT_EQ(restored->resultModelName(), QStringLiteral("Claude Haiku"));
    EXPECT_TRUE(textOf(*restored, "savedLine").endsWith(QStringLiteral(" · Claude Haiku")));
}

TEST_F(DeepReadTest, FailuresShowTheirMessageAndKeepTheStoredRead)
{
    enableCloud();
    storeKey();
    auto view = open();
    cloud->count = [](const FakeCloud::Call &) -> CostEstimate { throw ClaudeBackendError::rateLimited(); };
    view->estimateCost();
    ASSERT_TRUE(waitFor(*view, Phase::failed));
    EXPECT_EQ(view->failureMessage(), QStringLiteral("Rate-limited by the API. Try again in a moment."));

    cloud->count = [](const FakeCloud::Call &c) { return CostEstimate{c.model, 10, 2000}; };
    cloud->deep = [](const FakeCloud::Call &) -> DeepCoverage {
        throw ClaudeBackendError::network(AnthropicClient::interruptedText());
    };
    view->findChild<QPushButton *>(QStringLiteral("tryAgain"))->click();
    ASSERT_TRUE(waitFor(*view, Phase::confirming));
    view->findChild<QPushButton *>(QStringLiteral("cancelRun"))->click();
    EXPECT_EQ(view->phase(), Phase::idle);
    view->estimateCost();
    ASSERT_TRUE(waitFor(*view, Phase::confirming));
    view->runDeepRead();
    ASSERT_TRUE(waitFor(*view, Phase::failed));
    EXPECT_EQ(view->failureMessage(), QStringLiteral("Network problem: the connection was interrupted"));
    EXPECT_TRUE(generated.empty());
}

TEST_F(DeepReadTest, ClosingMidRunStillHandsOnThePaidAnswer)
{
    enableCloud();
    storeKey();
    auto view = open();
    view->estimateCost();
    ASSERT_TRUE(waitFor(*view, Phase::confirming));
    cloud->hold();
    view->runDeepRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 1; }, 5000));
    view->findChild<QPushButton *>(QStringLiteral("done"))->click();
    EXPECT_EQ(doneCalls, 1);
    // The billed request is not ended by "Done": released, its answer is handed on.
    cloud->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return generated.size() == 1; }, 5000));
    EXPECT_EQ(generated[0].coverage.logline, QStringLiteral("A logline from the fake."));
    EXPECT_EQ(generated[0].backendLabel, QStringLiteral("Claude Sonnet"));

    // A panel destroyed mid-run likewise.
    auto second = open();
    second->estimateCost();
    ASSERT_TRUE(waitFor(*second, Phase::confirming));
    cloud->hold();
    second->runDeepRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 1; }, 5000));
    second.reset();
    cloud->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return generated.size() == 2; }, 5000));

    // A cost check is free: closing ends it and nothing follows.
    auto third = open();
    cloud->hold();
    third->estimateCost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 1; }, 5000));
    third->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 0; }, 5000));
}

// A panel closed mid-run and opened again used to show the old result or "Estimate cost…", so the
// writer could pay for a second run while the first was still out.
TEST_F(DeepReadTest, ReopenedPanelFollowsTheRunStillOut)
{
    enableCloud(QStringLiteral("claude-opus-4-8"));
    storeKey();
    StoredDeepCoverage earlier;
    earlier.coverage.logline = QStringLiteral("An earlier logline.");
    earlier.generatedAt = now;
    earlier.backendLabel = QStringLiteral("Claude Haiku");
    auto first = open(earlier);
    first->estimateCost();
    ASSERT_TRUE(waitFor(*first, Phase::confirming));
    cloud->hold();
    first->runDeepRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 1; }, 5000));
    first.reset();

    now = now.addSecs(30);
    auto reopened = open(earlier);
    EXPECT_EQ(reopened->phase(), Phase::running);
    EXPECT_EQ(reopened->progressCaption(), QStringLiteral("30s · usually a couple of minutes"));
    const size_t callsBefore = cloud->calls().size();
    reopened->estimateCost();
    EXPECT_EQ(reopened->phase(), Phase::running);
    EXPECT_EQ(cloud->calls().size(), callsBefore);

    cloud->release();
    ASSERT_TRUE(waitFor(*reopened, Phase::result));
    EXPECT_TRUE(reopened->resultMarkdown().contains(QStringLiteral("A logline from the fake.")));
    EXPECT_EQ(reopened->resultModelName(), QStringLiteral("Claude Opus"));
    // Kept with the document once, not once per panel.
    ASSERT_EQ(generated.size(), 1u);

    // With the run over, a panel opened afterwards offers a new one again.
    auto later = open();
    EXPECT_EQ(later->phase(), Phase::idle);
}

TEST_F(DeepReadTest, ReopenedPanelShowsTheFailureOfTheRunStillOut)
{
    enableCloud();
    storeKey();
    auto first = open();
    first->estimateCost();
    ASSERT_TRUE(waitFor(*first, Phase::confirming));
    cloud->deep = [](const FakeCloud::Call &) -> DeepCoverage { throw ClaudeBackendError::rateLimited(); };
    cloud->hold();
    first->runDeepRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 1; }, 5000));
    first->reject();
    auto reopened = open();
    EXPECT_EQ(reopened->phase(), Phase::running);
    cloud->release();
    ASSERT_TRUE(waitFor(*reopened, Phase::failed));
    EXPECT_FALSE(reopened->failureMessage().isEmpty());
    EXPECT_TRUE(generated.empty());
}

// A deep read that failed after its panel was closed with Done was never told: the panel opened
// next said "Ready for a deep read" as if nothing had been sent.
TEST_F(DeepReadTest, AFailureAfterThePanelWasClosedIsShownByTheNextPanelOnce)
{
    enableCloud();
    storeKey();
    auto first = open();
    first->estimateCost();
    ASSERT_TRUE(waitFor(*first, Phase::confirming));
    cloud->deep = [](const FakeCloud::Call &) -> DeepCoverage { throw ClaudeBackendError::rateLimited(); };
    cloud->hold();
    first->runDeepRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->waiting() == 1; }, 5000));
    first->findChild<QPushButton *>(QStringLiteral("done"))->click();
    cloud->release();
    ASSERT_TRUE(waitFor(*first, Phase::failed));

    auto reopened = open();
    EXPECT_EQ(reopened->phase(), Phase::failed);
    EXPECT_EQ(reopened->failureMessage(), QStringLiteral("Rate-limited by the API. Try again in a moment."));
    EXPECT_TRUE(generated.empty());
    // Told once: the panel after that offers a new run.
    reopened.reset();
    auto later = open();
    EXPECT_EQ(later->phase(), Phase::idle);
}
