// The Script Report panel: the unavailable state where there is no on-device model (always on
// Linux), a kept report shown anyway, and, with a fake on-device model, generating, cancelling
// (the late answer dropped) and failing.
#include "app/kit/app_theme.h"
#include "app/reader/coverage_view.h"
#include "reader_test_support.h"

#include <QLabel>
#include <QPushButton>

#include <future>

using namespace tolvex;
using namespace tolvex::testing;
using Phase = CoverageView::Phase;

namespace {

/// An on-device model that answers when the test says so.
class GatedModel final : public LLMBackend
{
public:
    // A shared future can be waited on again and again. Once the test has opened it, later runs
    // pass straight through.
    std::shared_future<void> gate;
    // Read on the worker without a lock, so a test changes it only between runs.
    bool fails = false;
    Coverage answer;

    QString label() const override { return QStringLiteral("fake"); }
    // Blocks the calling thread until the gate opens, then fails or answers. This is what lets a
    // test act while a run is surely unfinished.
    Coverage coverage(const GroundingPack &) const override
    {
        gate.wait();
        if (fails)
            throw LLMBackendError();
        return answer;
    }
    PremiseDraft premise(const GroundingPack &) const override { throw LLMBackendError(); }
    QString describeCharacter(const CharacterBrief &) const override { throw LLMBackendError(); }
};

// Opens the panel with a small grounding pack and records the reports it generates. Without
// useModel() a test sees the panel as it is with no on-device model.
class CoverageTest : public ReaderTest
{
protected:
    std::unique_ptr<CoverageView> open(std::optional<StoredCoverage> stored = std::nullopt,
                                       std::vector<CharacterProminence> characters = {})
    {
        GroundingPack pack;
        pack.facts.title = QStringLiteral("The Pot");
        pack.facts.pages = 98;
        // Blank but not empty, so the section checks below also show that white space counts as no
        // synopsis.
        pack.synopsis = QStringLiteral(" \n ");
        pack.characters = std::move(characters);
        CoverageView::Callbacks callbacks;
        callbacks.onGenerated = [this](const Coverage &coverage) { generated.push_back(coverage); };
        callbacks.onDone = [this] { ++doneCalls; };
        auto view = std::make_unique<CoverageView>(pack, QStringLiteral("INT. A - DAY"), std::move(stored), std::nullopt,
                                                   callbacks);
        view->show();
        return view;
    }
    // Call it once per test and before open(): a promise gives out its future only once. The gate
    // stays shut until the test sets release.
    void useModel()
    {
        model = std::make_shared<GatedModel>();
        model->gate = release.get_future().share();
        // The concept note stays empty, so no Premise section is expected from this answer.
        model->answer.logline = QStringLiteral("A cook keeps a family together.");
        model->answer.concerns = {QStringLiteral("Slow start")};
        model->answer.castNotes = QStringLiteral("Strong parts.");
        // The function holds its own reference, so the model lives as long as the function is
        // installed.
        ReaderServices::shared().onDeviceBackend = [m = model]() -> std::shared_ptr<const LLMBackend> { return m; };
    }

    std::shared_ptr<GatedModel> model;
    std::promise<void> release;
    std::vector<Coverage> generated;
    int doneCalls = 0;
};

} // namespace

TEST_F(CoverageTest, WithoutAnOnDeviceModelTheReadIsUnavailableButAKeptReportShows)
{
    auto view = open();
    EXPECT_EQ(view->phase(), Phase::unavailable);
    EXPECT_FALSE(view->showsBadge());
    EXPECT_FALSE(view->findChild<QPushButton *>(QStringLiteral("generate"))->isVisible());

    Coverage kept;
    kept.conceptNote = QStringLiteral("A kitchen drama.");
    auto withStored = open(StoredCoverage{kept, now, QStringLiteral("on-device (Apple)")});
    EXPECT_EQ(withStored->phase(), Phase::result);
    // An empty logline keeps its section; a synopsis of white space has none.
    EXPECT_EQ(withStored->sectionNames(), (QStringList{QStringLiteral("Logline"), QStringLiteral("Premise")}));
    auto *line = withStored->findChild<QLabel *>(QStringLiteral("generatedLine"));
    ASSERT_NE(line, nullptr);
    // The kept label reads "on-device (Apple)"; the line shows it without the part in brackets.
    EXPECT_TRUE(line->text().endsWith(QStringLiteral(" · on-device")));
    withStored->generate();
    // Generating again needs a model even when a kept report is on screen, so the panel leaves the
    // result.
    EXPECT_EQ(withStored->phase(), Phase::unavailable);
}

TEST_F(CoverageTest, GenerateCancelAndFailWithAnOnDeviceModel)
{
    useModel();
    auto view = open({}, {});
    EXPECT_EQ(view->phase(), Phase::ready);
    EXPECT_TRUE(view->showsBadge());

    // Cancel: the answer that comes later is dropped.
    view->generate();
    EXPECT_EQ(view->phase(), Phase::generating);
    view->cancelGeneration();
    EXPECT_EQ(view->phase(), Phase::ready);
    // Opened only after the cancel, so the answer is certain to be late. It stays open for the
    // runs that follow.
    release.set_value();
    requestPool().waitForDone(5000);
    // A late answer would be delivered here. Without this step the checks below would pass before
    // it had a chance to arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->phase(), Phase::ready);
    EXPECT_TRUE(generated.empty());

    view->generate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->phase() == Phase::result; }, 5000));
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generated[0].logline, QStringLiteral("A cook keeps a family together."));
    // No characters in the pack: no cast section, even with cast notes.
    EXPECT_EQ(view->sectionNames(), (QStringList{QStringLiteral("Logline"), QStringLiteral("Concerns")}));

    model->fails = true;
    view->generate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->phase() == Phase::failed; }, 5000));
    EXPECT_EQ(view->failureMessage(), QStringLiteral("The on-device model couldn't finish. Try again."));
    // The failed run handed nothing on; the one report is from the run before.
    EXPECT_EQ(generated.size(), 1u);

    // Done while generating: the panel closes and the result never arrives.
    model->fails = false;
    view->generate();
    // The gate is open, so the model may already have answered. The test runs no events between
    // the two calls, so the click comes before any queued result.
    view->findChild<QPushButton *>(QStringLiteral("done"))->click();
    EXPECT_EQ(doneCalls, 1);
    requestPool().waitForDone(5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(generated.size(), 1u);
}

// On Warm (Dark) the engine-verified card stayed cream, a bright slab in the dark sheet.
TEST_F(CoverageTest, FactsCardFollowsTheTheme)
{
    ThemeManager &manager = ThemeManager::instance();
    const std::pair<AppTheme, bool> cases[] = {{AppTheme::warm, false}, {AppTheme::warmDark, true}};
    for (const auto &[theme, dark] : cases) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        manager.setTheme(theme);
        // A new panel for each theme, opened once the theme is set.
        auto view = open();
        auto *card = view->findChild<QWidget *>(QStringLiteral("factsCard"));
        ASSERT_NE(card, nullptr);
        const QImage shown = card->grab().toImage();
        // Near the right edge at half height, to meet the card's ground rather than its text. The
        // point is worked out from the image's own size, so it lies within the picture at any
        // pixel ratio.
        const QColor ground = shown.pixelColor(shown.width() - 6, shown.height() / 2);
        // Lightness runs from 0 to 255, so 128 parts dark from light without tying the test to
        // exact theme colours.
        EXPECT_EQ(ground.lightness() < 128, dark) << ground.name().toStdString();
    }
    // The theme manager is shared by the whole process, so the theme must not stay set for later
    // tests.
    manager.setTheme(AppTheme::system);
}
