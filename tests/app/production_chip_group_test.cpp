// The chip group's writes (remove by position, commit and cancel of the add field) and the
// wrapping arrangement of its flow layout.
#include "app/production/chip_group_view.h"
#include "app/production/flow_layout.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace tolvex {
namespace {

// Checks the flow layout's arithmetic, then drives a chip group with simulated clicks and keys.
// The layout cases call a static function with plain sizes and a spacing of 4, so they need no
// widget. Most chip cases share a fixture that holds a group of Wig, Blood, Wig and a spy on
// itemsEdited: a gesture goes into the real button or field, and the list it proposes is read back
// from the spy. The group is shown before it is used, because a child of a hidden widget reports
// isVisible() as false.
struct ArrangeCase
{
    const char *name;
    std::optional<int> width;
    std::vector<QSize> sizes;
    std::vector<QPoint> positions;
    QSize size;
};

class FlowArrangeTest : public ::testing::TestWithParam<ArrangeCase>
{
};

TEST_P(FlowArrangeTest, PlacesChildrenAndReportsTheSize)
{
    const ArrangeCase &c = GetParam();
    const FlowArrangement arrangement = FlowLayout::arrange(c.width, c.sizes, 4);
    EXPECT_EQ(arrangement.positions, c.positions);
    EXPECT_EQ(arrangement.size, c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowArrangeTest,
    ::testing::Values(
        ArrangeCase{"NoChildren", 90, {}, {}, QSize(0, 0)},
        ArrangeCase{"SingleChildCountsTrailingSpacing", 200, {QSize(50, 20)}, {QPoint(0, 0)}, QSize(54, 20)},
        ArrangeCase{"WrapsThirdChild", 90, {QSize(40, 20), QSize(40, 20), QSize(40, 20)},
                    {QPoint(0, 0), QPoint(44, 0), QPoint(0, 24)}, QSize(88, 44)},
        ArrangeCase{"NoWidthKeepsOneLine", std::nullopt, {QSize(40, 20), QSize(40, 20), QSize(40, 20)},
                    {QPoint(0, 0), QPoint(44, 0), QPoint(88, 0)}, QSize(132, 20)},
        // A child wider than the line sits alone and overflows; the next one wraps below it.
        ArrangeCase{"OversizedChildAloneOnItsLine", 90, {QSize(150, 20), QSize(30, 10)},
                    {QPoint(0, 0), QPoint(0, 24)}, QSize(154, 34)},
        ArrangeCase{"LineHeightIsTheTallestChild", 90, {QSize(40, 10), QSize(40, 30), QSize(40, 10)},
                    {QPoint(0, 0), QPoint(44, 0), QPoint(0, 34)}, QSize(88, 44)}),
    [](const auto &info) { return std::string(info.param.name); });

class ChipGroupTest : public ::testing::Test
{
protected:
    // Two equal chips make removal by position and removal by text give different results.
    ChipGroupView group{u"Hair / Makeup"_qs, QColor(0xB8, 0x78, 0xC7), {u"Wig"_qs, u"Blood"_qs, u"Wig"_qs}};
    // Declared after the group because it is built from the group's address; members are built in
    // this order and destroyed in reverse.
    QSignalSpy writes{&group, &ChipGroupView::itemsEdited};

    ChipGroupTest() { group.show(); }

    // An empty list also stands for "nothing written", so a test that cares about the difference
    // checks the count first.
    QStringList lastWrite() const { return writes.isEmpty() ? QStringList() : writes.last().at(0).toStringList(); }

    // Opens the field through the add button, as a user would, before typing. The key decides the
    // outcome: Return commits and Escape drops the draft.
    void typeAndPress(const QString &text, Qt::Key key)
    {
        QTest::mouseClick(group.addButton(), Qt::LeftButton);
        QTest::keyClicks(group.addField(), text);
        QTest::keyClick(group.addField(), key);
    }
};

TEST_F(ChipGroupTest, RemovingTheSecondOfTwoEqualChipsKeepsTheFirst)
{
    const auto buttons = group.removeButtons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[2]->toolTip(), u"Remove Wig"_qs);
    // This is the second Wig. Removal by text would leave Blood at the front.
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(lastWrite(), (QStringList{u"Wig"_qs, u"Blood"_qs}));
    // The owner decides; until it hands the items back the group shows them unchanged.
    EXPECT_EQ(group.items().size(), 3);
}

struct CommitCase
{
    const char *name;
    QString typed;
    // No value means no signal at all, which differs from writing an unchanged list.
    std::optional<QStringList> written;
};

// TestWithParam would add a second testing::Test base beside the one in ChipGroupTest, so only the
// parameter interface is mixed in.
class ChipCommitTest : public ChipGroupTest, public ::testing::WithParamInterface<CommitCase>
{
};

TEST_P(ChipCommitTest, ReturnWritesTrimmedEntryAndClosesTheField)
{
    typeAndPress(GetParam().typed, Qt::Key_Return);
    if (GetParam().written) {
        // Return also closes the field, and closing must not commit the same text a second time.
        ASSERT_EQ(writes.count(), 1);
        EXPECT_EQ(lastWrite(), *GetParam().written);
    } else {
        EXPECT_EQ(writes.count(), 0);
    }
    EXPECT_FALSE(group.isAdding());
    EXPECT_TRUE(group.addField()->text().isEmpty());
    EXPECT_TRUE(group.addButton()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChipCommitTest,
    ::testing::Values(
        CommitCase{"Plain", u"Scar"_qs, QStringList{u"Wig"_qs, u"Blood"_qs, u"Wig"_qs, u"Scar"_qs}},
        CommitCase{"SurroundingSpacesTrimmed", u"  Scar \t"_qs, QStringList{u"Wig"_qs, u"Blood"_qs, u"Wig"_qs, u"Scar"_qs}},
        CommitCase{"DuplicateAllowed", u"Blood"_qs, QStringList{u"Wig"_qs, u"Blood"_qs, u"Wig"_qs, u"Blood"_qs}},
        CommitCase{"OnlySpacesWritesNothing", u"   "_qs, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChipGroupTest, EscapeDiscardsTheDraft)
{
    typeAndPress(u"Scar"_qs, Qt::Key_Escape);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(group.isAdding());
    EXPECT_TRUE(group.addField()->text().isEmpty());
    EXPECT_FALSE(group.addField()->isVisible());
}

TEST_F(ChipGroupTest, AddFieldOpensFromTheButtonWithTheGroupPlaceholder)
{
    EXPECT_FALSE(group.addField()->isVisible());
    QTest::mouseClick(group.addButton(), Qt::LeftButton);
    EXPECT_TRUE(group.isAdding());
    EXPECT_TRUE(group.addField()->isVisible());
    EXPECT_FALSE(group.addButton()->isVisible());
    // The placeholder carries the group's title in lower case.
    EXPECT_EQ(group.addField()->placeholderText(), u"Add hair / makeup..."_qs);
}

TEST(ChipGroupItemsTest, EmptyGroupShowsOnlyLabelAndAddButton)
{
    ChipGroupView group(u"Props"_qs, Qt::green, {});
    group.show();
    EXPECT_TRUE(group.removeButtons().isEmpty());
    EXPECT_TRUE(group.addButton()->isVisible());
    // The buttons are asked for again afterwards, since the new list brings its own chips.
    group.setItems({u"Lamp"_qs});
    ASSERT_EQ(group.removeButtons().size(), 1);
    EXPECT_EQ(group.removeButtons()[0]->toolTip(), u"Remove Lamp"_qs);
}

} // namespace
} // namespace tolvex

namespace tolvex {
namespace {

TEST(ChipGroupItemsTest, TypedTextShowsAsWrittenNotAsMarkup)
{
    ChipGroupView group(u"Props"_qs, Qt::green, {u"<b>x"_qs, u"<img src=a.png>"_qs});
    QStringList shown;
    for (QLabel *label : group.findChildren<QLabel *>()) {
        if (label->text().startsWith(u'<')) {
            // text() returns the source string however it is drawn, so only the format tells.
            // QLabel's default, Qt::AutoText, would take a leading tag for rich text.
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            shown << label->text();
        }
    }
    // Without this count the loop would pass even if it matched no label.
    EXPECT_EQ(shown.size(), 2);
}

} // namespace
} // namespace tolvex
