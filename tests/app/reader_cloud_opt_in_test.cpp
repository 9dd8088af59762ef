// The cloud opt-in: while "Enable the cloud features" is off nothing leaves the machine, whatever
// key is stored and whichever panel asks: the AI reports (catalogue and custom), the deep read,
// the Reader and the settings window's connection test all pass through one gate.
#include "app/reader/ask_tolvex_view.h"
#include "app/reader/cloud_error_message.h"
#include "app/reader/deep_read_view.h"
#include "app/reader/reports_catalog_view.h"
#include "core/fountain_parser.h"
#include "reader_test_support.h"

#include <QPushButton>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

class CloudOptInTest : public ReaderTest
{
protected:
    static GroundingPack pack()
    {
        GroundingPack pack;
        pack.facts.title = QStringLiteral("The Pot");
        pack.characters = {{QStringLiteral("MARA"), 3, {}, {}, {}}};
        return pack;
    }
    std::unique_ptr<ReportsCatalogView> openCatalogue()
    {
        auto view = std::make_unique<ReportsCatalogView>(QStringLiteral("INT. KITCHEN - NIGHT\n\nSecret pages."), pack(),
                                                         FountainParser::parse(QStringLiteral("INT. A - DAY\n\nX.\n")),
                                                         ReportsCatalogView::Callbacks{});
        view->show();
        return view;
    }
    static const ReportSpec &continuity()
    {
        for (const ReportSpec &spec : ReportCatalog::cloud()) {
            if (spec.id == QLatin1String("continuity"))
                return spec;
        }
        throw std::logic_error("no continuity report");
    }
};

} // namespace

TEST_F(CloudOptInTest, GateRefusesEveryRequestWhileTheCloudFeaturesAreOff)
{
    storeKey(QStringLiteral("sk-stored"));
    const ReaderServices &services = ReaderServices::shared();
    EXPECT_THROW((void)services.keyedRequest(ClaudeModel::sonnet, {}), CloudFeaturesOff);
    enableCloud();
    EXPECT_EQ(services.keyedRequest(ClaudeModel::sonnet, {}).apiKey, QStringLiteral("sk-stored"));
    AnalysisSettings::setCloudEnabled(false);
    EXPECT_THROW((void)services.keyedRequest(ClaudeModel::sonnet, {}), CloudFeaturesOff);
}

TEST_F(CloudOptInTest, AIReportsWithAStoredKeySendNothingWhileOff)
{
    storeKey();
    auto view = openCatalogue();
    // The rows and the custom request wait for the switch, not only for the key.
    for (const char *id : {"continuity", "structure", "voice"})
        EXPECT_FALSE(view->findChild<QPushButton *>(QStringLiteral("report:") + QLatin1String(id))->isEnabled()) << id;
    view->setCustomText(QStringLiteral("a tone memo"));
    EXPECT_FALSE(view->findChild<QPushButton *>(QStringLiteral("generateCustom"))->isEnabled());

    // Reached all the same (a row clicked as the switch went off), a report is refused, not sent.
    view->startReport(continuity());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->phase() == ReportsCatalogView::Phase::failed; }, 5000));
    EXPECT_EQ(view->message(), cloudFeaturesOffMessage());
    view->backToCatalog();
    view->generateCustomReport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->phase() == ReportsCatalogView::Phase::failed; }, 5000));
    EXPECT_TRUE(cloud->calls().empty());

    // Switched off between the price and "Generate": the report itself is not sent.
    enableCloud();
    view->backToCatalog();
    EXPECT_TRUE(view->findChild<QPushButton *>(QStringLiteral("report:continuity"))->isEnabled());
    view->startReport(continuity());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->phase() == ReportsCatalogView::Phase::confirming; }, 5000));
    AnalysisSettings::setCloudEnabled(false);
    view->confirmRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->phase() == ReportsCatalogView::Phase::failed; }, 5000));
    EXPECT_EQ(view->message(), cloudFeaturesOffMessage());
    ASSERT_EQ(cloud->calls().size(), 1u);
    EXPECT_EQ(cloud->calls()[0].what, QStringLiteral("countReport"));
}

TEST_F(CloudOptInTest, DeepReadAndReaderWithAStoredKeySendNothingWhileOff)
{
    storeKey();
    DeepReadView deep(QStringLiteral("INT. KITCHEN - NIGHT"), pack(), std::nullopt, {});
    EXPECT_TRUE(deep.showsSetupNote());
    deep.estimateCost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return deep.phase() == DeepReadView::Phase::failed; }, 5000));
    EXPECT_EQ(deep.failureMessage(), cloudFeaturesOffMessage());

    AskTolvexView::Inputs inputs;
    inputs.scriptText = QStringLiteral("INT. KITCHEN - NIGHT");
    inputs.pack = pack();
    AskTolvexView reader(inputs, {});
    EXPECT_FALSE(reader.isSetUp());
    reader.setInput(QStringLiteral("Is the midpoint working?"));
    reader.askQuestion();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.isBusy(); }, 5000));
    EXPECT_TRUE(cloud->calls().empty());
}
