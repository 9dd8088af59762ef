// The location consolidation pane: what each gesture stores in the consolidation, and the counts
// and lists shown from it.
#include "app/production/location_consolidation_pane.h"

#include "app/kit/field_commit.h"

#include "production/breakdown_engine.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Builds the location pane from a parsed script and calls its gestures, mostly directly and
// sometimes through its widgets. After each one the tests read the resulting groups, the summary
// line or the number of consolidationEdited signals. A slug belongs to no group, to a suggested
// group or to a confirmed one, and only confirmed groups lower the count of production locations.
// Suggestions are disposable: each findGroupings run builds them anew from the slugs that no
// confirmed group holds. Typed names wait in their field until they are flushed or another gesture
// takes them in.
const QString houseScript = u"INT. HOUSE - KITCHEN - DAY\n\nTea.\n\n"
                            "INT. HOUSE - BEDROOM - NIGHT\n\nSleep.\n\n"
                            "EXT. HOUSE - DAY\n\nPorch.\n\n"
                            "EXT. GARAGE - NIGHT\n\nEngine.\n"_qs;

class LocationPaneTest : public ::testing::Test
{
protected:
    // One parse feeds both the breakdowns and the pane, so the two describe the same scenes. The
    // spy is attached after construction and counts from there.
    void open(const QString &script, const ConsolidationData &consolidation = {})
    {
        const ParsedFountain parsed = FountainParser::parse(script);
        pane = std::make_unique<LocationConsolidationPane>(BreakdownEngine::build(parsed), parsed, consolidation);
        writes = std::make_unique<QSignalSpy>(pane.get(), &LocationConsolidationPane::consolidationEdited);
        pane->show();
    }
    // Reads the pane's current groups on each call. Ids needed after a gesture are copied first,
    // since the gesture may replace the group.
    const QList<LocationGroup> &groups() const { return pane->consolidation().locations.groups; }
    QString summary() const { return pane->findChild<QLabel *>(u"summary"_qs)->text(); }

    std::unique_ptr<LocationConsolidationPane> pane;
    std::unique_ptr<QSignalSpy> writes;
};

TEST_F(LocationPaneTest, EmptyScriptShowsZeroCountsAndFindsNothing)
{
    open(QString());
    EXPECT_EQ(summary(), u"0 slug-locations \u2192 <b>0</b> production locations \u00B7 0 confirmed"_qs);
    // With no slugs at all, none is left ungrouped, so the pane shows the same label as when the
    // work is done.
    EXPECT_NE(pane->findChild<QLabel *>(u"everySlugGrouped"_qs), nullptr);
    pane->findGroupings();
    EXPECT_TRUE(groups().isEmpty());
}

TEST_F(LocationPaneTest, OneSlugUsesTheSingularForms)
{
    open(u"EXT. GARAGE - NIGHT\n\nEngine.\n"_qs);
    EXPECT_EQ(summary(), u"1 slug-location \u2192 <b>1</b> production location \u00B7 0 confirmed"_qs);
}

TEST_F(LocationPaneTest, FindGroupingsProposesSharedBasesWithoutChangingTheCount)
{
    open(houseScript);
    // The script's four scenes have four different locations: two rooms of the house, the house
    // itself and the garage.
    ASSERT_EQ(pane->ungroupedNames().size(), 4);
    QTest::mouseClick(pane->findChild<QPushButton *>(u"findGroupings"_qs), Qt::LeftButton);
    ASSERT_EQ(groups().size(), 1);
    EXPECT_EQ(groups()[0].displayName, u"House"_qs);
    // The members keep the script's order. The bare HOUSE belongs with its rooms because it equals
    // their shared base.
    EXPECT_EQ(groups()[0].memberKeys, (QStringList{u"HOUSE - KITCHEN"_qs, u"HOUSE - BEDROOM"_qs, u"HOUSE"_qs}));
    EXPECT_EQ(groups()[0].origin, GroupOrigin::suggested);
    EXPECT_EQ(pane->ungroupedNames(), QStringList{u"GARAGE"_qs});
    EXPECT_EQ(summary(),
              u"4 slug-locations \u2192 <b>4</b> production locations \u00B7 0 confirmed \u00B7 1 suggested"_qs);

    // Confirming makes the three house slugs one location; with the ungrouped garage that gives 1
    // + 1 = 2.
    pane->confirmGroup(groups()[0].id);
    EXPECT_EQ(groups()[0].origin, GroupOrigin::confirmed);
    EXPECT_EQ(summary(), u"4 slug-locations \u2192 <b>2</b> production locations \u00B7 1 confirmed"_qs);
    // The signal carries the complete consolidation, not just the group that changed.
    EXPECT_EQ(writes->last().at(0).value<ConsolidationData>(), pane->consolidation());
}

TEST_F(LocationPaneTest, FindingAgainReplacesProposalsAndForgetsTheirNames)
{
    open(houseScript);
    pane->findGroupings();
    const QUuid first = groups()[0].id;
    QLineEdit *name = pane->nameField(first);
    ASSERT_NE(name, nullptr);
    // Without the selection the typed name would be added to the one already in the field.
    name->selectAll();
    QTest::keyClicks(name, u"Farm"_qs);
    FieldCommit::flush(name);
    EXPECT_EQ(groups()[0].displayName, u"Farm"_qs);
    pane->findGroupings();
    ASSERT_EQ(groups().size(), 1);
    EXPECT_EQ(groups()[0].displayName, u"House"_qs);
    // A new id shows that the proposal was made again and not merely renamed back.
    EXPECT_NE(groups()[0].id, first);
}

TEST_F(LocationPaneTest, DismissReturnsTheSlugsAndTheNextRunProposesThemAgain)
{
    open(houseScript);
    pane->findGroupings();
    // Dismissing leaves no trace in the data that would hold the same proposal back on the next
    // run.
    pane->removeGroup(groups()[0].id);
    EXPECT_TRUE(groups().isEmpty());
    EXPECT_EQ(pane->ungroupedNames().size(), 4);
    pane->findGroupings();
    EXPECT_EQ(groups().size(), 1);
}

TEST_F(LocationPaneTest, ConfirmedSlugsAreNeverProposed)
{
    open(houseScript);
    // This takes one of the three house slugs out of reach; the other two still share a base and
    // make a proposal of their own.
    pane->createGroupFromSlug(u"HOUSE - KITCHEN"_qs);
    ASSERT_EQ(groups().size(), 1);
    // The name is the slug's key with each word capitalised, while the member key stays in
    // capitals.
    EXPECT_EQ(groups()[0].displayName, u"House - Kitchen"_qs);
    EXPECT_EQ(groups()[0].memberKeys, QStringList{u"HOUSE - KITCHEN"_qs});
    EXPECT_EQ(groups()[0].origin, GroupOrigin::confirmed);
    pane->findGroupings();
    ASSERT_EQ(groups().size(), 2);
    EXPECT_EQ(groups()[1].memberKeys, (QStringList{u"HOUSE - BEDROOM"_qs, u"HOUSE"_qs}));
}

TEST_F(LocationPaneTest, GroupMenuOffersConfirmedGroupsOnly)
{
    open(houseScript);
    pane->findGroupings();
    // A proposed House group exists at this point and must not be offered, since the next run
    // would replace it along with anything added to it.
    EXPECT_EQ(pane->groupMenuTexts(), QStringList{u"New production location"_qs});
    pane->createGroupFromSlug(u"GARAGE"_qs);
    EXPECT_EQ(pane->groupMenuTexts(), (QStringList{u"New production location"_qs, u"Add to Garage"_qs}));
}

TEST_F(LocationPaneTest, AddingAKeyTheGroupHoldsChangesNothing)
{
    open(houseScript);
    pane->createGroupFromSlug(u"GARAGE"_qs);
    const QUuid id = groups()[0].id;
    // The key is given in lower case and stored in capitals. The second call relies on this:
    // "Garage" has to be recognised as the GARAGE already held.
    pane->addSlugToGroup(u"house"_qs, id);
    EXPECT_EQ(groups()[0].memberKeys, (QStringList{u"GARAGE"_qs, u"HOUSE"_qs}));
    pane->addSlugToGroup(u"Garage"_qs, id);
    EXPECT_EQ(groups()[0].memberKeys, (QStringList{u"GARAGE"_qs, u"HOUSE"_qs}));
}

TEST_F(LocationPaneTest, ClearingANameStoresItEmptyAndKeepsTheCard)
{
    open(houseScript);
    pane->createGroupFromSlug(u"GARAGE"_qs);
    const QUuid id = groups()[0].id;
    QLineEdit *name = pane->nameField(id);
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    FieldCommit::flush(name);
    EXPECT_TRUE(groups()[0].displayName.isEmpty());
    // The same widget as before, so the card was not rebuilt under the user's hands while the name
    // was being retyped.
    EXPECT_EQ(pane->nameField(id), name);
}

// Each keystroke in a group's name used to be its own write, so its own undo step.
TEST_F(LocationPaneTest, TypingAGroupNameIsOneWrite)
{
    open(houseScript);
    pane->createGroupFromSlug(u"GARAGE"_qs);
    const QUuid id = groups()[0].id;
    // Creating the group was a write already, so the test counts from here and not from zero.
    const int before = int(writes->count());
    QLineEdit *name = pane->nameField(id);
    name->selectAll();
    QTest::keyClicks(name, u"Miller Barn"_qs);
    // Eleven keys so far and no write.
    EXPECT_EQ(writes->count(), before);
    FieldCommit::flush(name);
    EXPECT_EQ(writes->count(), before + 1);
    EXPECT_EQ(groups()[0].displayName, u"Miller Barn"_qs);

    // A name still waiting when another gesture redraws the pane is kept.
    name = pane->nameField(id);
    name->selectAll();
    QTest::keyClicks(name, u"Barn"_qs);
    // Nothing flushes the field this time. The new group redraws the pane, so the waiting "Barn"
    // has to be stored before its field goes.
    pane->createGroupFromSlug(u"HOUSE"_qs);
    ASSERT_EQ(groups().size(), 2);
    EXPECT_EQ(groups()[0].displayName, u"Barn"_qs);
}

TEST_F(LocationPaneTest, ActionsOnAMissingGroupWriteNothingButRemoval)
{
    open(houseScript);
    const QUuid missing = QUuid::createUuid();
    pane->confirmGroup(missing);
    pane->renameGroup(missing, u"X"_qs);
    pane->addSlugToGroup(u"GARAGE"_qs, missing);
    EXPECT_EQ(writes->count(), 0);
    // Removal writes even when no group has this id, while the three calls above stop without a
    // signal.
    pane->removeGroup(missing);
    EXPECT_EQ(writes->count(), 1);
}

// A run of findGroupings replaces location groups only. The blocks share the same data and would
// be lost from the document if the pane wrote back just its own part.
TEST_F(LocationPaneTest, BlockGroupsPassThroughUntouched)
{
    ConsolidationData data;
    BlockGroup block;
    block.displayName = u"Block A"_qs;
    data.blocks.groups = {block};
    open(houseScript, data);
    pane->findGroupings();
    EXPECT_EQ(pane->consolidation().blocks, data.blocks);
}

// The page length arrives as finished text and is passed through; only the scene noun follows the
// count, so 5/8 of a page still reads "pp".
TEST(LocationPaneCountTextTest, ScenesAndPages)
{
    EXPECT_EQ(LocationConsolidationPane::countText(1, u"5/8"_qs), u"1 scene \u00B7 5/8 pp"_qs);
    EXPECT_EQ(LocationConsolidationPane::countText(3, u"1 3/8"_qs), u"3 scenes \u00B7 1 3/8 pp"_qs);
}

} // namespace
} // namespace tolvex
