// The reference panel as a person uses it: first showing, filter, tab rows and hide button.
#include "app/kit/symbol_icon.h"
#include "app/reference/quickstart_content.h"
#include "app/reference/reference_panel.h"
#include "app_test_support.h"
#include "picture_checks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QToolButton>

namespace tolvex {
namespace {

// Works a real reference panel through its public methods, clicks and keys, and checks its tabs,
// filter, pinned headers, layout and icons. Tests that need a panel get it from shownPanel(),
// whose two callbacks write into the fixture: a hide request raises closes, a tab row's click
// appends to navigated. The stored hasSeenQuickstart setting decides which tab a new panel opens
// on, so a test that depends on the tab sets or removes it before building the panel, or relies on
// it being absent at the start.
class ReferencePanelTest : public testing::AppTest
{
protected:
    std::unique_ptr<ReferencePanel> shownPanel()
    {
        // Both callbacks capture the fixture, so a panel must not outlive its test; the returned
        // unique_ptr, held as a local there, sees to that.
        auto panel = std::make_unique<ReferencePanel>(AppTheme::system, [this] { ++closes; },
                                                      [this](AppTab tab) { navigated << tab; });
        panel->resize(300, 700);
        panel->show();
        return panel;
    }

    int closes = 0;
    QList<AppTab> navigated;
};

// The choice of tab is made once for a panel and recorded in the settings. Hiding and showing the
// same panel must not make it again, or a reader still on quickstart would be moved to markup.
TEST_F(ReferencePanelTest, FirstPanelEverOpensOnQuickstartAndLaterOnesOnMarkup)
{
    auto first = shownPanel();
    EXPECT_EQ(first->tab(), ReferencePanel::Tab::quickstart);
    EXPECT_TRUE(QSettings().value("hasSeenQuickstart").toBool());
    first->hide();
    first->show();
    EXPECT_EQ(first->tab(), ReferencePanel::Tab::quickstart) << "appearing again changes nothing";

    // The first panel is still alive here, so the setting has to be written when a panel appears,
    // not when it goes away.
    auto second = shownPanel();
    EXPECT_EQ(second->tab(), ReferencePanel::Tab::markup);
    EXPECT_TRUE(second->segment(ReferencePanel::Tab::markup)->isChecked());
}

TEST_F(ReferencePanelTest, PaletteAndShortcutsShowTheirPlaceholders)
{
    auto panel = shownPanel();
    const std::pair<ReferencePanel::Tab, QStringList> cases[] = {
        {ReferencePanel::Tab::palette, {QString::fromUtf8("Palette \u2014 coming soon"), "A click-to-insert element palette."}},
        {ReferencePanel::Tab::shortcuts, {QString::fromUtf8("Shortcuts \u2014 coming soon"), "A keyboard-shortcut reference."}},
    };
    for (const auto &[tab, texts] : cases) {
        // Labels are gathered from the current page after the click, so texts left on another
        // tab's page cannot satisfy the check.
        panel->segment(tab)->click();
        QStringList shown;
        for (QLabel *label : panel->currentContent()->findChildren<QLabel *>())
            shown << label->text();
        for (const QString &text : texts)
            EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    }
    panel->segment(ReferencePanel::Tab::quickstart)->click();
    EXPECT_EQ(panel->tabRows().size(), 9);
}

TEST_F(ReferencePanelTest, TabRawValuesNeedAnExactMatch)
{
    // Raw values are compared with their case and spaces: "Palette" is found, while "palette" and
    // "Markup " with its trailing blank give no tab at all.
    EXPECT_EQ(ReferencePanel::tabFromRaw("Palette"), ReferencePanel::Tab::palette);
    EXPECT_FALSE(ReferencePanel::tabFromRaw("palette"));
    EXPECT_FALSE(ReferencePanel::tabFromRaw("Markup "));
}

TEST_F(ReferencePanelTest, FilterNarrowsTheListAndReportsWhenNothingMatches)
{
    // Marking quickstart as seen makes the new panel open on markup, where the filter field and
    // the sections are.
    QSettings().setValue("hasSeenQuickstart", true);
    auto panel = shownPanel();
    EXPECT_EQ(panel->shownMarkupSections().size(), 4);

    // The spaces typed around "TO:" do not count against the match. Of four sections one is left,
    // reported as its name followed by the token of the row that matched.
    QTest::keyClicks(panel->findChild<QLineEdit *>(), " TO: ");
    EXPECT_EQ(panel->shownMarkupSections(), QStringList({"Script: TO: / >"}));
    EXPECT_TRUE(panel->noMatchText().isEmpty());

    panel->setFilter("zzz");
    EXPECT_TRUE(panel->shownMarkupSections().isEmpty());
    EXPECT_EQ(panel->noMatchText(), QString::fromUtf8("No markup matches \u201czzz\u201d."));

    // The filter belongs to the panel: switching tabs keeps it.
    panel->segment(ReferencePanel::Tab::palette)->click();
    EXPECT_EQ(panel->tab(), ReferencePanel::Tab::palette);
    panel->segment(ReferencePanel::Tab::markup)->click();
    EXPECT_EQ(panel->filter(), "zzz");

    auto fresh = shownPanel();
    EXPECT_TRUE(fresh->filter().isEmpty()) << "a new panel starts with an empty filter";
}

TEST_F(ReferencePanelTest, FilterIsShownAsTypedNeverAsMarkup)
{
    QSettings().setValue("hasSeenQuickstart", true);
    auto panel = shownPanel();
    // QLabel guesses the format by default and would draw this text as a bold "zz". Since text()
    // returns the same string either way, the label's format has to be checked as well as its
    // text.
    panel->setFilter("<b>zz</b>");
    EXPECT_EQ(panel->noMatchText(), QString::fromUtf8("No markup matches \u201c<b>zz</b>\u201d."));
    const auto labels = panel->findChildren<QLabel *>();
    const auto shown = std::find_if(labels.begin(), labels.end(),
                                    [&](QLabel *label) { return label->text() == panel->noMatchText(); });
    ASSERT_NE(shown, labels.end());
    EXPECT_EQ((*shown)->textFormat(), Qt::PlainText);
}

TEST_F(ReferencePanelTest, SectionHeaderStaysPinnedWhileItsSectionScrolls)
{
    auto panel = shownPanel();
    // The low height leaves more rows than fit, so there is something to scroll; events are then
    // processed because the scroll bar clamps setValue() to a range that the layout has to compute
    // first.
    panel->resize(300, 260);
    QApplication::processEvents();
    auto *scroll = qobject_cast<QScrollArea *>(panel->currentContent());
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(panel->pinnedSectionHeader().isEmpty());

    const QWidget *reportsRow = nullptr;
    for (QLabel *label : scroll->widget()->findChildren<QLabel *>())
        if (label->text() == "Call Sheets")
            reportsRow = label->parentWidget();
    ASSERT_TRUE(reportsRow);
    // y() is relative to the row's parent, so it serves as a scroll offset as long as rows sit
    // directly in the scrolled widget.
    scroll->verticalScrollBar()->setValue(reportsRow->y());
    EXPECT_EQ(panel->pinnedSectionHeader(), "REPORTS & AI");
    scroll->verticalScrollBar()->setValue(panel->tabRows().at(4)->y());
    EXPECT_EQ(panel->pinnedSectionHeader(), "WORK IN THE DOCUMENT");
    // The picture shows the rows scrolled to, not a blank or half-laid-out panel.
    const QImage quickstart = panel->grab().toImage();
    quickstart.save("reference-quickstart.png");
    // Maps a widget into the panel's coordinates, which the grabbed picture uses, and cuts off
    // what lies outside. A row scrolled out of sight gives an empty rectangle.
    const auto shownRect = [&](const QWidget *widget) {
        return QRect(widget->mapTo(panel.get(), QPoint()), widget->size()).intersected(panel->rect());
    };
    const QRect quickstartContent = shownRect(scroll->viewport());
    EXPECT_TRUE(testsupport::showsLinesOfInk(quickstart, quickstartContent, 4));
    const QRect scrolledRow = shownRect(panel->tabRows().at(4));
    ASSERT_FALSE(scrolledRow.isEmpty());
    EXPECT_TRUE(testsupport::showsLinesOfInk(quickstart, scrolledRow, 1));

    panel->setTab(ReferencePanel::Tab::markup);
    panel->resize(300, 700);
    const QImage markup = panel->grab().toImage();
    markup.save("reference-markup.png");
    EXPECT_TRUE(testsupport::showsLinesOfInk(markup, shownRect(panel->currentContent()), 10));
}

TEST_F(ReferencePanelTest, TabRowsNavigateFromAnywhereInsideTheirPadding)
{
    auto panel = shownPanel();
    ASSERT_EQ(panel->tabRows().size(), 9);
    QWidget *titleRow = panel->tabRows().at(2);
    // Two pixels from opposite corners, the clicks land in the padding and not on a label, so the
    // row itself has to take them.
    QTest::mouseClick(titleRow, Qt::LeftButton, {}, QPoint(2, 2));
    QWidget *checkupRow = panel->tabRows().at(8);
    QTest::mouseClick(checkupRow, Qt::LeftButton, {}, QPoint(checkupRow->width() - 2, checkupRow->height() - 2));
    EXPECT_EQ(navigated, QList<AppTab>({AppTab::titlepage, AppTab::checkup}));
}

// The quickstart's rows kept their one-line widths, so at the panel's usual width their
// menu paths and details ran past its edge behind a sideways scrollbar.
TEST_F(ReferencePanelTest, QuickstartWrapsToThePanelWithoutSidewaysScrolling)
{
    for (const int width : {240, 270, 300, 420}) {
        SCOPED_TRACE(width);
        // The panel of the previous width has stored the setting; without removing it the next one
        // would open on markup and the loop would measure the wrong page.
        QSettings().remove("hasSeenQuickstart");
        auto panel = shownPanel();
        panel->resize(width, 700);
        for (int settle = 0; settle < 3; ++settle)
            QApplication::processEvents();   // the rows' heights follow their wrapped widths
        auto *scroll = qobject_cast<QScrollArea *>(panel->currentContent());
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        const int room = scroll->viewport()->width();
        for (QLabel *label : scroll->widget()->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // Positions are taken in the scrolled widget's coordinates. right() is x + width - 1,
            // so a label at 10 that is 100 wide ends at 109.
            const QRect shown(label->mapTo(scroll->widget(), QPoint(0, 0)), label->size());
            EXPECT_LE(shown.right(), room) << label->text().toStdString();
            // A wrapping label may be narrow but needs the height its lines take at that width;
            // one that does not wrap needs its full preferred width, or its text is cut.
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            else
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
}

// Quickstart rows showed a "\u25CF" dot with the icon's name in its tooltip, and the placeholder
// pages a hammer character that fonts of a stock system lack: each now shows its icon.
TEST_F(ReferencePanelTest, QuickstartRowsAndPlaceholdersShowIconsNotCharacters)
{
    QSettings().remove("hasSeenQuickstart");
    auto panel = shownPanel();
    ASSERT_EQ(panel->tab(), ReferencePanel::Tab::quickstart);
    // Collects the symbol names that widgets carry as a property, in the order the child search
    // finds them, and on the way checks that no label holds either of the two old characters.
    const auto marksOf = [](const QWidget *page) {
        QStringList marks;
        for (const QWidget *w : page->findChildren<QWidget *>()) {
            if (const QString symbol = w->property("symbol").toString(); !symbol.isEmpty())
                marks << symbol;
            if (const auto *label = qobject_cast<const QLabel *>(w)) {
                for (const QChar c : {QChar(0x25CF), QChar(0x2692)})
                    EXPECT_FALSE(label->text().contains(c)) << label->text().toStdString();
            }
        }
        return marks;
    };
    // The expected order follows the page: tab rows, then report items, then the remaining items.
    // The comparison is of lists, so a swapped pair fails too.
    QStringList expected;
    for (const QuickstartTabRow &row : quickstartTabRows())
        expected << symbolName(row.item.icon);
    for (const auto *items : {&quickstartReportItems(), &quickstartMoreItems()}) {
        for (const QuickstartItem &item : *items)
            expected << symbolName(item.icon);
    }
    EXPECT_EQ(marksOf(panel->currentContent()), expected);
    // A set drops repeats, so a size one below the list's means exactly one symbol occurs twice.
    EXPECT_EQ(QSet<QString>(expected.begin(), expected.end()).size(), expected.size() - 1)
        << "only Schedule and Call Sheets share a mark";

    for (const ReferencePanel::Tab tab : {ReferencePanel::Tab::palette, ReferencePanel::Tab::shortcuts}) {
        panel->segment(tab)->click();
        EXPECT_EQ(marksOf(panel->currentContent()), QStringList{"tools"});
    }
}

TEST_F(ReferencePanelTest, HideButtonCallsBackWithItsHelpText)
{
    auto panel = shownPanel();
    EXPECT_EQ(panel->hideButton()->toolTip(), "Hide the Reference panel (Ctrl+Alt+R)");
    EXPECT_EQ(panel->hideButton()->accessibleName(), "Hide Reference panel");
    panel->hideButton()->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(ReferencePanelTest, MarkupRowsShowTokenExampleBadgeAndDetail)
{
    // Rows are picked by position in the reference table, so inserting or reordering rows there
    // changes what this test looks at.
    const auto &formatting = markupReference()[2].rows;
    MarkupRowView italic(formatting[0]);
    EXPECT_EQ(italic.tokenLabel()->text(), "*italic*");
    // The token column has one fixed width, checked for the short token here and for "TO: / >"
    // below, so that examples line up from row to row.
    EXPECT_EQ(italic.tokenLabel()->width(), MarkupRowView::tokenColumnWidth);
    EXPECT_TRUE(italic.tokenLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    ASSERT_TRUE(italic.exampleLabel());
    EXPECT_TRUE(italic.exampleLabel()->text().contains("<i>italic</i>"));
    EXPECT_FALSE(italic.exampleLabel()->text().contains("*italic*"));
    EXPECT_FALSE(italic.badge());
    EXPECT_FALSE(italic.detailLabel());

    MarkupRowView strike(formatting[4]);
    ASSERT_TRUE(strike.badge());
    EXPECT_EQ(strike.badge()->text(), "NEW");

    // The escape row shows its sample's stars as stars, beside a detail that names the escapes.
    MarkupRowView escape(formatting.back());
    EXPECT_EQ(escape.tokenLabel()->text(), "\\*");
    ASSERT_TRUE(escape.exampleLabel());
    EXPECT_TRUE(escape.exampleLabel()->text().contains("*not italic*"));
    EXPECT_FALSE(escape.exampleLabel()->text().contains("<i>"));
    ASSERT_TRUE(escape.detailLabel());
    EXPECT_TRUE(escape.detailLabel()->text().contains("\\["));

    MarkupRowView transition(markupReference()[0].rows[5]);
    EXPECT_EQ(transition.tokenLabel()->text(), "TO: / >");
    EXPECT_EQ(transition.tokenLabel()->width(), MarkupRowView::tokenColumnWidth);
    EXPECT_FALSE(transition.exampleLabel());
    ASSERT_TRUE(transition.detailLabel());
}

TEST(EmphasisHtml, MarkersBecomeTagsAndTextIsEscaped)
{
    // Text outside the markers is escaped while the markers become real tags; otherwise "<x>"
    // would be read as a tag and vanish from the label.
    EXPECT_EQ(emphasisHtml("**bold** <x>"), "<b>bold</b> &lt;x&gt;");
    EXPECT_EQ(emphasisHtml("_u_ ~~s~~"), "<u>u</u> <s>s</s>");
}

} // namespace
} // namespace tolvex
