/*
 * Tests the background, music cue and production flag registers at two levels. Sheets on their own
 * are filled through setData() with stored records and detected candidates, worked through widgets
 * found by object name, and read back from data(), the edited signal and the rail. Through
 * RegisterActions the same sheets open over a document window, and their edits must reach the
 * document, its undo history, the saved file and the exports. Typing in a field is written after a
 * pause, so tests either flush it or check that closing, exporting, undoing or pressing a rail
 * button writes it.
 */
#include "app/registers/background_entry_sheet.h"
#include "app/registers/lyric_assist.h"
#include "app/registers/music_cues_entry_sheet.h"
#include "app/registers/production_flags_entry_sheet.h"
#include "app/registers/register_actions.h"

#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/elided_label.h"
#include "app/kit/field_commit.h"
#include "app/kit/menu_commands.h"
#include "app/sheets/report_presenter.h"
#include "app/window/document_window.h"
#include "core/fountain_parser.h"

#include "app_test_support.h"
#include "open_document_windows.h"
#include "report_preview_wait.h"
#include "wait_for.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <functional>

namespace tolvex {
namespace {

using testing::AppTest;

// Finds the named buttons below root, leaving out those whose own window is hidden while root is
// shown. A sheet that was never shown counts as hidden itself, and then all matches are taken, so
// the helper works for both kinds of test.
QList<QPushButton *> buttons(QWidget *root, const char *name)
{
    QList<QPushButton *> found;
    for (QPushButton *button : root->findChildren<QPushButton *>(QLatin1String(name))) {
        if (!button->window()->isHidden() || root->isHidden())
            found << button;
    }
    return found;
}

/// The candidate cards on the rail, in order, by their candidate ids.
QStringList cards(RegisterEntrySheet *sheet)
{
    // The ids come from a property on the card widgets, so this reports what the rail displays and
    // not what the sheet holds as data.
    QStringList ids;
    for (QWidget *card : sheet->railContent()->findChildren<QWidget *>(QStringLiteral("candidateCard")))
        ids << card->property("candidateID").toString();
    return ids;
}

// The index counts the cards on the rail at this moment. Confirming or dismissing one shifts the
// others down, so callers ask again for each click; the card must exist, while a missing button
// name gives null.
QPushButton *cardButton(RegisterEntrySheet *sheet, int card, const char *name)
{
    const auto all = sheet->railContent()->findChildren<QWidget *>(QStringLiteral("candidateCard"));
    return all.at(card)->findChild<QPushButton *>(QLatin1String(name));
}

// Selecting first makes the typing replace the old text, and the flush writes it without the usual
// pause. An empty text sends no keys and would leave the field as it was, so clearing a field
// takes a Backspace instead.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    FieldCommit::flush(field);
}

// Commas are the one separator: parts are trimmed and empty ones dropped, so " 12 ,13,, 40 " gives
// three scenes. A semicolon or an inner space stays inside a reference, and a repeated scene is
// kept twice.
TEST(RegisterFieldsTest, SceneListsSplitAtCommasOnly)
{
    const struct
    {
        QString text;
        QStringList refs;
    } cases[] = {
        {QStringLiteral(" 12 ,13,, 40 "), {"12", "13", "40"}},
        {QStringLiteral("12; 13"), {"12; 13"}},
        {QStringLiteral("12 13"), {"12 13"}},
        {QStringLiteral("4A, 4A,"), {"4A", "4A"}},
        {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseSceneRefs(c.text), c.refs) << c.text.toStdString();
}

// A reading has three outcomes: a count, nothing readable, or a number that is too large. The
// limit itself is accepted and one more is refused. Digits far beyond the range of qint64 must
// also report tooLarge, not look like text that is no number.
TEST(RegisterFieldsTest, HeadCountsReadAsWholeNonNegativeNumbersTheFileCanHold)
{
    const qint64 max = BackgroundBucket::maxCount;
    const struct
    {
        QString text;
        std::optional<qint64> count;
        bool tooLarge;
    } cases[] = {
        {QStringLiteral("12"), 12, false},
        {QStringLiteral(" 7 "), 7, false},
        {QStringLiteral("+3"), 3, false},
        {QStringLiteral("0"), 0, false},
        {QStringLiteral("-2"), std::nullopt, false},
        {QStringLiteral("12 people"), std::nullopt, false},
        {QStringLiteral("1.5"), std::nullopt, false},
        {QString(), std::nullopt, false},
        {QStringLiteral("9007199254740991"), max, false},
        {QStringLiteral("9007199254740992"), std::nullopt, true},
        {QStringLiteral("99999999999999999999999"), std::nullopt, true},
    };
    for (const auto &c : cases) {
        const HeadCountReading reading = readHeadCount(c.text, max);
        EXPECT_EQ(reading.count, c.count) << c.text.toStdString();
        EXPECT_EQ(reading.tooLarge, c.tooLarge) << c.text.toStdString();
    }
}

// Calls with the same scene and signal give candidates with the same id, which the tests use to
// make duplicates.
BackgroundCandidate crowd(const QString &scene, const QString &signal = QStringLiteral("crowd"))
{
    return {scene, QStringLiteral("EXT. SQUARE - DAY"), signal, QStringLiteral("A crowd gathers")};
}

// Follows one register through a whole round. Four candidates start it, two of them alike for
// scene 3; cards are then dismissed, covered by a bucket and uncovered again, while the edited
// signal shows which steps change the stored data.
TEST(BackgroundEntrySheetTest, ConfirmDismissAddAndDeleteEditTheRegister)
{
    BackgroundEntrySheet sheet;
    QList<BackgroundData> writes;
    QObject::connect(&sheet, &BackgroundEntrySheet::edited,
                     [&](const BackgroundData &data, const QString &) { writes << data; });
    sheet.setData({}, {crowd("3"), crowd("3"), crowd("5"), crowd("7", QStringLiteral("diners"))});
    EXPECT_FALSE(sheet.exportButton()->isEnabled());
    EXPECT_FALSE(sheet.groupByDayBox()->isEnabled());

    // Two candidates with one id are dismissed together; the document is not touched.
    cardButton(&sheet, 0, "dismissCandidate")->click();
    EXPECT_EQ(cards(&sheet).size(), 2);
    EXPECT_TRUE(writes.isEmpty());

    // With both scene 3 cards gone, index 0 is now the candidate of scene 5.
    cardButton(&sheet, 0, "confirmCandidate")->click();
    ASSERT_EQ(writes.size(), 1);
    const BackgroundBucket bucket = writes.last().buckets.value(0);
    EXPECT_EQ(bucket.name, QStringLiteral("Crowd"));
    EXPECT_EQ(bucket.sceneRefs, QStringList{"5"});
    // Confirming also selects the new bucket, which is what puts its fields into the form for the
    // edits below.
    EXPECT_EQ(sheet.selectedID(), bucket.id);
    EXPECT_EQ(cards(&sheet).size(), 1) << "the confirmed candidate is covered now";
    const auto *count = sheet.railContent()->findChild<QLabel *>(QStringLiteral("bucketCount"));
    ASSERT_NE(count, nullptr);
    // A confirmed bucket starts without a head count, shown as a dash so that it is not mistaken
    // for a count of zero.
    EXPECT_EQ(count->text(), QStringLiteral("\u2014"));
    EXPECT_TRUE(sheet.exportButton()->isEnabled());

    // Listing scene 7 for the crowd bucket does not cover the diners of scene 7 (other signal).
    typeInto(sheet.form()->findChild<QLineEdit *>(QStringLiteral("sceneRefsField")), QStringLiteral("5, 7"));
    // A candidate is covered when scene and signal both match a bucket. Scene 7 was detected as
    // "diners", so its card stays although the crowd bucket now lists that scene.
    EXPECT_EQ(sheet.data().buckets.value(0).sceneRefs, (QStringList{"5", "7"}));
    EXPECT_EQ(cards(&sheet).size(), 1);

    // The button is looked up again for the second click, so the test does not depend on the first
    // one surviving the rail's update.
    buttons(&sheet, "addItem").value(0)->click();
    buttons(&sheet, "addItem").value(0)->click();
    ASSERT_EQ(sheet.data().buckets.size(), 3);
    EXPECT_EQ(sheet.data().buckets[1].name, QStringLiteral("New bucket"));
    // Both new buckets carry the same default name, so the id is the one thing that tells them
    // apart for selection and deletion.
    EXPECT_NE(sheet.data().buckets[1].id, sheet.data().buckets[2].id);
    EXPECT_EQ(sheet.selectedID(), sheet.data().buckets[2].id);

    sheet.setSelectedID(bucket.id);
    sheet.form()->findChild<QPushButton *>(QStringLiteral("deleteItem"))->click();
    EXPECT_EQ(sheet.data().buckets.size(), 2);
    EXPECT_FALSE(sheet.selectedID().has_value());
    // The two cards are the crowd of scene 5, uncovered by the deletion, and the diners of scene
    // 7. The dismissed scene 3 pair does not return.
    EXPECT_EQ(cards(&sheet).size(), 2) << "the deleted bucket's candidate comes back";
}

// A refused entry changes nothing in the data: the stored 40 stays while the field keeps the typed
// digits and the problem label appears. The next valid entry replaces the count and hides the
// label again.
TEST(BackgroundEntrySheetTest, HeadCountTheFileCannotHoldIsRefusedAndTheStoredCountStays)
{
    BackgroundEntrySheet sheet;
    BackgroundBucket bucket;
    bucket.name = QStringLiteral("Diners");
    bucket.count = 40;
    sheet.setData({{bucket}}, {});
    sheet.setSelectedID(bucket.id);
    auto *count = sheet.form()->findChild<QLineEdit *>(QStringLiteral("countField"));
    auto *problem = sheet.form()->findChild<QLabel *>(QStringLiteral("countProblem"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("40"));

    typeInto(count, QStringLiteral("9007199254740992"));
    EXPECT_EQ(sheet.data().buckets[0].count, 40);
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(count->text(), QStringLiteral("9007199254740992")) << "the typed text stays to be corrected";

    typeInto(count, QStringLiteral(" 120 "));
    EXPECT_EQ(sheet.data().buckets[0].count, 120);
    EXPECT_TRUE(problem->isHidden());
    // Clearing the field removes the count altogether; it must not turn into zero, which is a
    // valid count of its own.
    count->setFocus();
    count->selectAll();
    QTest::keyClick(count, Qt::Key_Backspace);
    FieldCommit::flush(count);
    EXPECT_FALSE(sheet.data().buckets[0].count.has_value());
}

// Signal and phrase are the same for all candidates made here, so they differ by category and
// scene alone.
ProductionFlagCandidate flagCandidate(FlagCategory category, const QString &scene)
{
    return {scene, QStringLiteral("INT. ROOM - DAY"), category, QStringLiteral("signal"), QStringLiteral("phrase")};
}

// A menu is as wide as its items; its section headings were cut at that width.
TEST(ProductionFlagsEntrySheetTest, ExportMenuHeadingsFitTheMenu)
{
    ProductionFlagsEntrySheet sheet;
    QMenu *menu = sheet.exportMenuButton()->menu();
    ASSERT_NE(menu, nullptr);
    // popup() returns at once where exec() would wait for a choice, and showing the menu gives it
    // the width that is measured below.
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    // Margin and panel frame sit on both the left and the right side, hence the factor of two; a
    // heading has the menu's width less this.
    const int frame = 2 * (menu->style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu)
                           + menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu));
    QStringList headings;
    // A menu section is a separator action with a text, so the separators are the headings, and
    // ordinary items are skipped.
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            continue;
        headings << action->text();
        // The heading is drawn a few points in from each side of the item.
        EXPECT_GE(menu->width(), menu->fontMetrics().horizontalAdvance(action->text()) + frame + 10)
            << action->text().toStdString();
    }
    EXPECT_EQ(headings, QStringList({QStringLiteral("Stunt / VFX Breakdown"), QStringLiteral("Risk Register")}));
    menu->hide();
}

// A row confirmed while the sheet was open showed its short name cut to an ellipsis although the
// rail had room for all of it.
TEST(ProductionFlagsEntrySheetTest, FreshlyConfirmedRowsShowTheirWholeNameWhenItFits)
{
    ProductionFlagsEntrySheet sheet;
    // A sheet at its preferred size gives the rail its usual width, which decides whether a name
    // fits.
    sheet.resize(sheet.sizeHint());
    sheet.show();
    sheet.setData({}, {flagCandidate(FlagCategory::stunt, "3"), flagCandidate(FlagCategory::firearm, "2")});
    QApplication::processEvents();
    // The stunt card sorts before the firearm card. Once it is confirmed the firearm card moves to
    // index 0, so the same call confirms the second candidate.
    cardButton(&sheet, 0, "confirmCandidate")->click();
    QApplication::processEvents();
    cardButton(&sheet, 0, "confirmCandidate")->click();
    QApplication::processEvents();
    int names = 0;
    for (QWidget *row : sheet.railContent()->findChildren<QWidget *>(QStringLiteral("confirmedRow"))) {
        for (QLabel *label : row->findChildren<QLabel *>()) {
            // The full name is kept in the tooltip, so a label without one is not a name and is
            // passed over.
            if (label->toolTip().isEmpty())
                continue;
            ++names;
            // A text that differs from its tooltip was shortened. That is right when the label got
            // less width than it asks for, and wrong when the cut is left over from an earlier,
            // narrower layout.
            if (label->text() != label->toolTip()) {
                EXPECT_LT(label->width(), label->sizeHint().width())
                    << label->text().toStdString() << " cut though given the width it asked for";
            }
        }
    }
    // Without this count the loops would pass even if the rail had no confirmed rows.
    EXPECT_EQ(names, 2);
}

// Candidates go in as period, firearm, stunt, explosion, animal, stunt. The high-burden explosion
// and stunts come first, then animal, firearm and period, by title within each group. The two
// stunts compare equal, so the sort has to be stable to keep scene 3 before scene 6.
TEST(ProductionFlagsEntrySheetTest, CandidatesByBurdenThenTitleAndTheSummaryLine)
{
    ProductionFlagsEntrySheet sheet;
    sheet.setData({}, {flagCandidate(FlagCategory::period, "1"), flagCandidate(FlagCategory::firearm, "2"),
                       flagCandidate(FlagCategory::stunt, "3"), flagCandidate(FlagCategory::explosion, "4"),
                       flagCandidate(FlagCategory::animal, "5"), flagCandidate(FlagCategory::stunt, "6")});
    QList<FlagCategory> order;
    QStringList scenes;
    for (const ProductionFlagCandidate &candidate : sheet.visibleCandidates()) {
        order << candidate.category;
        scenes << candidate.sceneRef;
    }
    EXPECT_EQ(order, (QList<FlagCategory>{FlagCategory::explosion, FlagCategory::stunt, FlagCategory::stunt,
                                          FlagCategory::animal, FlagCategory::firearm, FlagCategory::period}));
    EXPECT_EQ(scenes.mid(1, 2), (QStringList{"3", "6"})) << "same category keeps the detector's order";

    const auto flags = [](std::initializer_list<FlagCategory> categories) {
        QList<ProductionFlag> list;
        for (FlagCategory category : categories) {
            ProductionFlag flag;
            flag.category = category;
            list << flag;
        }
        return list;
    };
    EXPECT_EQ(ProductionFlagsEntrySheet::summary({}), QStringLiteral("No flags yet"));
    // Fire and explosion count as high burden and minor does not, giving 2 of 3. The high-burden
    // part is left out when it would be zero, and a single flag is worded in the singular.
    EXPECT_EQ(ProductionFlagsEntrySheet::summary(flags({FlagCategory::fire, FlagCategory::minor, FlagCategory::explosion})),
              QStringLiteral("3 flags \u00b7 2 high-burden"));
    EXPECT_EQ(ProductionFlagsEntrySheet::summary(flags({FlagCategory::water})), QStringLiteral("1 flag"));
    EXPECT_EQ(ProductionFlagsEntrySheet::summary(flags({FlagCategory::period, FlagCategory::period})),
              QStringLiteral("2 flags"));
}

// The category and the handling text are separate fields of one flag. Choosing another category
// must update the labels that depend on it and leave alone what the writer typed.
TEST(ProductionFlagsEntrySheetTest, ChangingTheCategoryKeepsTheHandlingText)
{
    ProductionFlagsEntrySheet sheet;
    sheet.setData({}, {flagCandidate(FlagCategory::stunt, "12"), flagCandidate(FlagCategory::fire, "12")});
    cardButton(&sheet, 1, "confirmCandidate")->click();   // stunt comes after fire by title
    ASSERT_EQ(sheet.data().flags.size(), 1);
    EXPECT_EQ(sheet.data().flags[0].category, FlagCategory::stunt);
    // Both candidates belong to scene 12, so covering a scene is not enough to remove a card: the
    // category has to match as well.
    EXPECT_EQ(cards(&sheet).size(), 1) << "the fire card of scene 12 stays";

    auto *summary = sheet.form()->findChild<QPlainTextEdit *>(QStringLiteral("summaryField"));
    summary->setFocus();
    QTest::keyClicks(summary, QStringLiteral("Fall from balcony"));
    FieldCommit::flush(summary);
    auto *category = sheet.form()->findChild<QComboBox *>(QStringLiteral("categoryPicker"));
    // QComboBox sends activated() for a user's choice and not for setCurrentIndex(), so the signal
    // is emitted here with the index of the wanted category.
    emit category->activated(category->findData(rawValue(FlagCategory::period)));
    EXPECT_EQ(sheet.data().flags[0].category, FlagCategory::period);
    EXPECT_EQ(sheet.data().flags[0].summary, QStringLiteral("Fall from balcony"));
    EXPECT_EQ(sheet.form()->findChild<QLabel *>(QStringLiteral("burdenLabel"))->text(), QStringLiteral("Lower burden"));
    EXPECT_EQ(sheet.form()->findChild<QLabel *>(QStringLiteral("reportPills"))->text(), QStringLiteral("Risk"));
}

/// A press on the rail takes the focus from a field still holding typing, and the typing is
/// written at that moment: the writer's click on "Add flag", on another flag or on a detection's
/// Confirm still lands, and the rail then shows what was typed.
TEST(ProductionFlagsEntrySheetTest, ARailClickThatWritesWaitingTypingStillLands)
{
    using Sheet = ProductionFlagsEntrySheet;
    // Each case gives the rail button to press and the test that its click took effect. The button
    // is found through a function because it must be the one on the rail after the typing, just
    // before the press.
    const struct
    {
        const char *click;
        std::function<QPushButton *(Sheet &)> button;
        std::function<bool(const Sheet &)> landed;
    } cases[] = {
        {"add", [](Sheet &sheet) { return buttons(&sheet, "addItem").value(0); },
         [](const Sheet &sheet) { return sheet.data().flags.size() == 3; }},
        {"another flag", [](Sheet &sheet) { return buttons(&sheet, "confirmedRow").value(0); },
         [](const Sheet &sheet) { return sheet.selectedID() == sheet.data().flags.value(0).id; }},
        {"confirm", [](Sheet &sheet) { return cardButton(&sheet, 0, "confirmCandidate"); },
         [](const Sheet &sheet) { return sheet.data().flags.size() == 3; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.click);
        Sheet sheet;
        ProductionFlagData data;
        // Two flags and one fire detection: "Fall" is selected and typed into, "Gun" is the other
        // row to click, and adding or confirming brings the number of flags from two to three.
        for (const char *summary : {"Gun", "Fall"}) {
            ProductionFlag flag;
            flag.category = FlagCategory::stunt;
            flag.summary = QString::fromLatin1(summary);
            data.flags << flag;
        }
        sheet.setData(data, {flagCandidate(FlagCategory::fire, "12")});
        sheet.show();
        sheet.activateWindow();
        // Keyboard focus moves between widgets of the active window, so until the sheet is active
        // the press would not take focus from the field and nothing would be written.
        WAIT_FOR_TRUE(QApplication::activeWindow() == &sheet, 5000);
        sheet.setSelectedID(data.flags[1].id);
        auto *summary = sheet.form()->findChild<QPlainTextEdit *>(QStringLiteral("summaryField"));
        summary->setFocus();
        summary->selectAll();
        // No flush here, unlike typeInto(): the text must still be waiting when the button is
        // pressed.
        QTest::keyClicks(summary, QStringLiteral("Car flip"));

        // A QPointer turns null when its object is deleted, which reveals a rail that was rebuilt
        // under the pressed button.
        const QPointer<QPushButton> button = c.button(sheet);
        ASSERT_FALSE(button.isNull());
        QTest::mousePress(button, Qt::LeftButton);
        // Objects given to deleteLater() are deleted when control returns to the event loop.
        // Sending those events by hand, between press and release, brings out a button that was
        // already due to go; a release on a new button would make no click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(button.isNull()) << "the pressed button stays until it is let go";
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_EQ(sheet.data().flags.value(1).summary, QStringLiteral("Car flip"));
        EXPECT_TRUE(c.landed(sheet));
        // Compares the full text of the labels, since the visible text may be shortened. The check
        // is polled because the rail may be brought up to date after the release.
        const auto railShows = [&](const QString &text) {
            const auto labels = sheet.railContent()->findChildren<ElidedLabel *>();
            return std::any_of(labels.cbegin(), labels.cend(),
                               [&](const ElidedLabel *label) { return label->fullText() == text; });
        };
        WAIT_FOR_TRUE(railShows(QStringLiteral("Car flip")), 5000);
    }
}

/// Every register sheet shown at its own size, empty and then with a long detection and a long
/// item name: the rail never gets wider than its frame (nothing is cut off at the side), the
/// empty pane's wrapped caption gets all its lines, and the "Scenes & provenance" title shows
/// its ampersand instead of turning the next letter into a shortcut.
TEST(RegisterSheetLayoutTest, RailFitsItsFrameCaptionsShowWholeAndTitlesKeepTheirAmpersand)
{
    // This text is wider than the rail can show, so it would stretch a rail that follows its
    // contents' preferred width.
    const QString longText = QStringLiteral("An extraordinarily long description of what the script asks for here");
    BackgroundEntrySheet background;
    background.setData({}, {{QStringLiteral("1"), QStringLiteral("INT. HALL - DAY"), QStringLiteral("crowd"), longText}});
    MusicCuesEntrySheet music(nullptr);
    music.setData({}, {{QStringLiteral("1"), QStringLiteral("INT. HALL - DAY"), MusicCueKind::named, longText,
                        QString(), longText, DetectionSource::deterministic}},
                  {});
    ProductionFlagsEntrySheet flags;
    flags.setData({}, {flagCandidate(FlagCategory::stunt, "1")});

    for (RegisterEntrySheet *sheet : QList<RegisterEntrySheet *>{&background, &music, &flags}) {
        SCOPED_TRACE(sheet->objectName().toStdString());
        sheet->show();
        QApplication::processEvents();
        auto *rail = sheet->findChild<QScrollArea *>(QStringLiteral("registerRail"));
        ASSERT_NE(rail, nullptr);
        // The scrolled content must not be wider than the viewport, or its right side would lie
        // outside the frame.
        EXPECT_LE(sheet->railContent()->width(), rail->viewport()->width());

        for (QLabel *label : sheet->emptyState()->findChildren<QLabel *>()) {
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            }
        }

        buttons(sheet, "addItem").value(0)->click();
        QApplication::processEvents();
        // The first line edit of the form is the item's name for background and music. For flags
        // it is a different field, which is why the count of shortened names is not checked there.
        auto *title = sheet->form()->findChildren<QLineEdit *>().value(0);
        ASSERT_NE(title, nullptr);
        typeInto(title, longText + longText);
        QApplication::processEvents();
        EXPECT_LE(sheet->railContent()->width(), rail->viewport()->width()) << "with a long item name";
        // The long name ends in "…" inside its row, and its tooltip holds all of it.
        int elidedNames = 0;
        for (QWidget *row : sheet->railContent()->findChildren<QWidget *>(QStringLiteral("confirmedRow"))) {
            for (QLabel *name : row->findChildren<QLabel *>()) {
                if (!name->toolTip().startsWith(longText))
                    continue;
                ++elidedNames;
                EXPECT_TRUE(name->text().endsWith(u'\u2026')) << name->text().toStdString();
                // The shortened text, ellipsis included, has to fit inside its label, and the next
                // check keeps that label inside the row.
                EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width());
                EXPECT_LE(name->geometry().right(), row->contentsRect().right());
            }
        }
        if (sheet != &flags) {   // the new flag's summary is not what was typed
            EXPECT_EQ(elidedNames, 1);
        }
        for (QWidget *row : sheet->railContent()->findChildren<QWidget *>(QStringLiteral("confirmedRow"))) {
            for (QLabel *mark : row->findChildren<QLabel *>()) {
                // A label with no text but a limited width is a mark of fixed size. In a tight row
                // it would be the first to be squeezed, so its width must still equal that limit.
                if (mark->text().isEmpty() && mark->maximumWidth() < QWIDGETSIZE_MAX) {
                    EXPECT_EQ(mark->width(), mark->maximumWidth()) << "a fixed mark keeps its size beside a long name";
                }
            }
        }

        bool scenesSection = false;
        for (QGroupBox *box : sheet->form()->findChildren<QGroupBox *>()) {
            // In a title a single ampersand makes the next letter a shortcut, while a doubled one
            // is drawn as one character. mnemonic() is empty for the doubled form, and title()
            // returns it still doubled, as compared below.
            EXPECT_TRUE(QKeySequence::mnemonic(box->title()).isEmpty()) << box->title().toStdString();
            scenesSection |= box->title() == QStringLiteral("Scenes && provenance");
        }
        EXPECT_TRUE(scenesSection);
        sheet->hide();
    }
}

/// A flag summary, a cue title or a bucket name typed over several lines showed its further line
/// under the first in the rail, both cut in half by the row.
TEST(RegisterSheetLayoutTest, ANameOfSeveralLinesShowsOnItsRowsOneLine)
{
    // The line break is kept in the stored name and in the tooltip. On the row it becomes a space,
    // so the expected line reads "Prop handgun drawn ## Armorer on set".
    const QString typed = QStringLiteral("Prop handgun drawn\n## Armorer on set");
    BackgroundEntrySheet background;
    BackgroundBucket bucket;
    bucket.name = typed;
    background.setData({{bucket}}, {});
    MusicCuesEntrySheet music(nullptr);
    MusicCue cue;
    cue.title = typed;
    music.setData({{cue}}, {}, {});
    ProductionFlagsEntrySheet flags;
    ProductionFlag flag;
    flag.category = FlagCategory::firearm;
    flag.summary = typed;
    flags.setData({{flag}}, {});

    for (RegisterEntrySheet *sheet : QList<RegisterEntrySheet *>{&background, &music, &flags}) {
        SCOPED_TRACE(sheet->objectName().toStdString());
        sheet->show();
        QApplication::processEvents();
        int names = 0;
        for (ElidedLabel *name : sheet->railContent()->findChildren<ElidedLabel *>()) {
            if (name->fullText() != typed)
                continue;
            ++names;
            EXPECT_EQ(name->toolTip(), typed);
            EXPECT_FALSE(name->text().contains(u'\n')) << name->text().toStdString();
            // A label that had to shorten the name ends in an ellipsis. With that one character
            // chopped off, the rest must be the beginning of the joined line; a name that fits is
            // compared whole.
            EXPECT_TRUE(QStringLiteral("Prop handgun drawn ## Armorer on set").startsWith(name->text().chopped(
                name->text().endsWith(u'\u2026') ? 1 : 0)))
                << name->text().toStdString();
            // One line high, as a name of one line is.
            EXPECT_LE(name->sizeHint().height(), name->fontMetrics().lineSpacing() + name->contentsMargins().top()
                                                     + name->contentsMargins().bottom() + 2 * name->margin() + 2);
            EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width());
        }
        // One match per rail shows that the loop did examine the name and that it is not listed
        // twice.
        EXPECT_EQ(names, 1);
        sheet->hide();
    }
}

/// Sings the lines it was given for every scene whose body mentions "sings".
class FakeLyricBackend : public LLMBackend
{
public:
    // The same lines are returned for each request that does not fail, so a scan over several
    // scenes gets repeated findings.
    std::vector<LyricFinding> findings;
    // Ids of the scenes asked about, in order. It is mutable because the interface's findLyrics()
    // is const.
    mutable QList<int> asked;
    // Runs during a request, after its id is recorded and before the answer, which lets a test
    // cancel in the middle of a scan.
    std::function<void()> onRequest;

    QString label() const override { return QStringLiteral("fake"); }
    Coverage coverage(const GroundingPack &) const override { return {}; }
    PremiseDraft premise(const GroundingPack &) const override { return {}; }
    QString describeCharacter(const CharacterBrief &) const override { return {}; }
    std::vector<LyricFinding> findLyrics(const SceneProse &scene) const override
    {
        // Recorded before the body is looked at, so a request that fails still counts as asked. A
        // body containing "fails" throws, which stands for a backend that breaks on one scene.
        asked << scene.id;
        if (onRequest)
            onRequest();
        if (scene.body.contains(QStringLiteral("fails")))
            throw LLMBackendError();
        return findings;
    }
};

// Scenes are numbered by their headings from 1, so the speech before the first heading belongs to
// none. The hall has no dialogue and is left out but uses up number 1, which makes the yard 2 and
// the car 3. The line marked with a tilde is not part of the dialogue sent.
TEST(LyricAssistTest, ScenesCarryOnlyDialogueAndCountEveryHeading)
{
    const ParsedFountain parsed = FountainParser::parse(QStringLiteral(
        "ANNA\nBefore any heading.\n\nINT. HALL - DAY #4#\n\nAction only.\n\nEXT. YARD - NIGHT\n\nBEN\n(softly)\nLa la la.\n\n"
        "~Lyric line\n\nINT. CAR - DAY\n\nEVE\nYo.\n\nCARA\nHi.\n\nDAN ^\nHo.\n"));
    const QList<LyricScanScene> scenes = LyricAssist::lyricScanScenes(parsed);
    ASSERT_EQ(scenes.size(), 2);
    EXPECT_EQ(scenes[0].prose.id, 2) << "the action-only scene still counts";
    EXPECT_EQ(scenes[0].sceneRef, QStringLiteral("2"));
    EXPECT_EQ(scenes[0].prose.heading, QStringLiteral("EXT. YARD - NIGHT"));
    EXPECT_EQ(scenes[0].prose.body, QStringLiteral("BEN\n(softly)\nLa la la."));
    EXPECT_EQ(scenes[1].prose.id, 3);
    EXPECT_EQ(scenes[1].prose.body, QStringLiteral("EVE\nYo.")) << "dual dialogue is not sent";
}

// Of five scenes the second fails and the third cancels while it is being asked. Scenes 1 and 3
// answer, scenes 4 and 5 are not asked. One failure therefore does not end the scan, and
// cancelling does not throw away an answer already under way.
TEST(LyricAssistTest, FindingsBecomeUniqueLyricCandidatesAndCancellingStopsBeforeTheNextRequest)
{
    FakeLyricBackend backend;
    // Four findings shrink to two for a scene: the first two differ merely in the case of the
    // title, the third has a blank line, and "Hum" stands without singer or title.
    backend.findings = {{QStringLiteral("Row, row"), QStringLiteral("ANNA"), QStringLiteral("Row Your Boat")},
                        {QStringLiteral("Row, row"), QStringLiteral("ANNA"), QStringLiteral("ROW YOUR BOAT")},
                        {QStringLiteral("   "), QStringLiteral("ANNA"), QString()},
                        {QStringLiteral("Hum"), QString(), QString()}};
    QList<LyricScanScene> scenes;
    for (int i = 1; i <= 5; ++i)
        scenes << LyricScanScene{{i, QStringLiteral("INT. ROOM %1 - DAY").arg(i), i == 2 ? "fails" : "sings"},
                                 QString::number(i)};
    QList<std::pair<int, int>> progress;
    bool cancelled = false;
    backend.onRequest = [&] {
        // The list already holds the current scene, so a size of 3 means that the third request is
        // running.
        if (backend.asked.size() == 3)
            cancelled = true;
    };
    const QList<MusicCueCandidate> found = LyricAssist::scan(
        backend, scenes, [&] { return cancelled; }, [&](int done, int total) { progress << std::make_pair(done, total); });
    EXPECT_EQ(backend.asked, (QList<int>{1, 2, 3}));
    // Progress is reported once before the first request and again after each scene, the failed
    // one included, so the number done keeps up with the scenes tried.
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}}));
    ASSERT_EQ(found.size(), 4) << "two per answering scene: the title differing in case is one";
    // The singer is added to the phrase when one is known. "Hum" has none and stays as it is.
    EXPECT_EQ(found[0].sourcePhrase, QStringLiteral("Row, row (sung by ANNA)"));
    EXPECT_EQ(found[0].kind, MusicCueKind::lyric);
    EXPECT_EQ(found[0].source, DetectionSource::aiAssist);
    EXPECT_EQ(found[1].sourcePhrase, QStringLiteral("Hum"));
    // Index 2 is the first candidate of scene 3, since scene 2 contributed nothing.
    EXPECT_EQ(found[2].sceneRef, QStringLiteral("3"));
}

/// The note under an empty register's confirmed list; empty when there is none.
QString noneYetNote(RegisterEntrySheet &sheet)
{
    // The label is missing when the register has records. The empty string given then compares
    // equal to QString(), so a test can check for no note in the same way as for a text.
    const auto *note = sheet.railContent()->findChild<QLabel *>(QStringLiteral("noneYet"));
    return note ? note->text() : QString();
}

/// The caption of the detail pane while nothing is selected.
QString emptyPaneCaption(RegisterEntrySheet &sheet)
{
    const auto *caption = sheet.emptyState()->findChild<QLabel *>(QStringLiteral("emptyCaption"));
    return caption ? caption->text() : QString();
}

// Regression: a register with nothing detected said "Confirm a detection above" over an empty
// rail, and its empty detail pane "Confirm a detected element on the left". Each register points
// at detections only while one is shown on the rail.
TEST(RegisterEntrySheetTest, TheEmptyNotePointsAboveOnlyWhileADetectionIsShown)
{
    const QString above = QStringLiteral("None yet. Confirm a detection above, or add one manually.");
    const QString nothingAbove = QStringLiteral("None yet. No detections to confirm; add one manually.");
    const QString paneWithDetections =
        QStringLiteral("Confirm a detected element on the left, or add one manually, then add handling here.");
    const QString paneWithNothing = QStringLiteral("No detections to confirm: add a flag manually, then add handling here.");

    ProductionFlagsEntrySheet flags;
    flags.setData({}, {});
    EXPECT_EQ(noneYetNote(flags), nothingAbove);
    EXPECT_EQ(emptyPaneCaption(flags), paneWithNothing);
    flags.setData({}, {flagCandidate(FlagCategory::stunt, "3")});
    EXPECT_EQ(noneYetNote(flags), above);
    EXPECT_EQ(emptyPaneCaption(flags), paneWithDetections);
    // A dismissed card is no longer on the rail, so both texts must change back although the
    // candidate is still in the data passed to setData().
    cardButton(&flags, 0, "dismissCandidate")->click();
    EXPECT_EQ(noneYetNote(flags), nothingAbove) << "the only detection dismissed";
    EXPECT_EQ(emptyPaneCaption(flags), paneWithNothing) << "the only detection dismissed";
    buttons(&flags, "addItem").value(0)->click();
    EXPECT_EQ(noneYetNote(flags), QString()) << "a flag added by hand";
    // Adding a flag also selects it and fills the detail pane with its form, so the selection is
    // cleared to bring the empty pane back.
    flags.setSelectedID(std::nullopt);
    EXPECT_EQ(emptyPaneCaption(flags),
              QStringLiteral("Select a flag on the left, or add one manually, then add handling here."))
        << "a flag to select, none detected";

    BackgroundEntrySheet background;
    background.setData({}, {});
    EXPECT_EQ(noneYetNote(background), nothingAbove);
    EXPECT_TRUE(emptyPaneCaption(background).startsWith(u"No detections to confirm")) << emptyPaneCaption(background).toStdString();
    background.setData({}, {crowd("3")});
    EXPECT_EQ(noneYetNote(background), above);

    // This factory yields no backend, so the sheet is built as it is when no language model is
    // available.
    MusicCuesEntrySheet music([] { return std::unique_ptr<LLMBackend>(); });
    music.setData({}, {}, {});
    EXPECT_EQ(noneYetNote(music), nothingAbove);
    EXPECT_TRUE(emptyPaneCaption(music).startsWith(u"No detections to confirm")) << emptyPaneCaption(music).toStdString();
    music.setData({}, {MusicCueCandidate{QStringLiteral("1"), QStringLiteral("INT. BAR - NIGHT"), MusicCueKind::genreCue,
                                         QString(), QString(), QStringLiteral("jazz plays")}},
                  {});
    EXPECT_EQ(noneYetNote(music), above);
}

// The factory gives a null backend, and the button for finding lyrics is then not created at all,
// so callers must expect null. Adding and editing cues goes on without it, and export becomes
// available with the first cue.
TEST(MusicCuesEntrySheetTest, WithoutAModelTheLyricControlsAreAbsentAndTheRestWorks)
{
    MusicCuesEntrySheet sheet([] { return std::unique_ptr<LLMBackend>(); });
    sheet.setData({}, {}, {});
    EXPECT_EQ(sheet.findLyricsButton(), nullptr);
    EXPECT_FALSE(sheet.exportMenuButton()->isEnabled());
    buttons(&sheet, "addItem").value(0)->click();
    ASSERT_EQ(sheet.data().cues.size(), 1);
    EXPECT_EQ(sheet.data().cues[0].kind, MusicCueKind::named);
    auto *diegetic = sheet.form()->findChild<QComboBox *>(QStringLiteral("diegeticPicker"));
    // The picker stands for three states. Entry 1 stores true and entry 0 removes the value again,
    // which is not the same as storing false. activated() is emitted by hand because setting the
    // index from code does not send it.
    emit diegetic->activated(1);
    EXPECT_EQ(sheet.data().cues[0].diegetic, true);
    emit diegetic->activated(0);
    EXPECT_FALSE(sheet.data().cues[0].diegetic.has_value());
    EXPECT_TRUE(sheet.exportMenuButton()->isEnabled());
}

TEST(MusicCuesEntrySheetTest, AnAIPassAddsBadgedCardsAfterTheDetectorsAndDismissalsHideBoth)
{
    auto backendFindings = std::vector<LyricFinding>{{QStringLiteral("Moon river"), QStringLiteral("HOLLY"), QString()}};
    // The sheet asks the factory for its backend, so the findings are captured by value and copied
    // into each new one.
    MusicCuesEntrySheet sheet([backendFindings] {
        auto backend = std::make_unique<FakeLyricBackend>();
        backend->findings = backendFindings;
        return std::unique_ptr<LLMBackend>(std::move(backend));
    });
    // The parsed script goes to setData() together with the candidates, because the pass reads its
    // dialogue from there. HOLLY's speech gives it one scene to ask about.
    const ParsedFountain parsed =
        FountainParser::parse(QStringLiteral("INT. FIRE ESCAPE - NIGHT\n\nHOLLY\nMoon river, wider than a mile.\n"));
    MusicCueCandidate detected{QStringLiteral("1"), QStringLiteral("INT. FIRE ESCAPE - NIGHT"), MusicCueKind::genreCue,
                               QString(), QString(), QStringLiteral("jazz plays")};
    sheet.setData({}, {detected}, parsed);
    ASSERT_NE(sheet.findLyricsButton(), nullptr);
    sheet.findLyricsButton()->click();
    // The click returns while the pass is still running, so its result has to be waited for and
    // cannot be read straight after.
    EXPECT_TRUE(sheet.isAIRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isAIRunning(); }, 5000));
    const QStringList ids = cards(&sheet);
    // The detector's card keeps first place and the model's follows it. Of the two, one carries
    // the badge.
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids[0], detected.id());
    EXPECT_EQ(sheet.railContent()->findChildren<QWidget *>(QStringLiteral("aiBadge")).size(), 1);

    cardButton(&sheet, 1, "confirmCandidate")->click();
    ASSERT_EQ(sheet.data().cues.size(), 1);
    EXPECT_EQ(sheet.data().cues[0].kind, MusicCueKind::lyric);
    EXPECT_EQ(sheet.data().cues[0].sourcePhrase, QStringLiteral("Moon river (sung by HOLLY)"));
    // Confirming the lyric covers its own card. The detected cue of the same scene is of another
    // kind and stays.
    EXPECT_EQ(cards(&sheet), QStringList{detected.id()});
}

// Holds something for each detector: a crowd, a song on a jukebox, a leap and a gunshot. Tests
// below rely on each sheet opening with at least one card, so a change of wording here can leave
// them without one.
const QString registerScript = QStringLiteral(
    "Title: Night Shift\n\nINT. DINER - NIGHT #1#\n\nA crowd of diners fills every booth. A jukebox plays \"Great Balls of Fire\".\n\n"
    "EXT. ROOF - NIGHT #2#\n\nMARA leaps across the gap to the next roof. A gun fires.\n\nMARA\nMove!\n");

// Opens real document windows on one script. The windows use the controller, a member here, so
// TearDown() deletes them while it still exists: its body runs before the members are destroyed.
class RegisterActionsTest : public AppTest
{
protected:
    DocumentWindow *openWindow()
    {
        Document *document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = registerScript;
        document->setValue(value);
        // Setting the script may leave a step in the history. Clearing it makes counts and undo
        // start from the loaded script, so a test never undoes the text itself.
        document->undoStack()->clear();
        auto *window = new DocumentWindow(document, &controller);
        window->resize(900, 600);
        window->show();
        window->activateWindow();
        return window;
    }

    // Searches the window's action groups for the one of this type, and gives null when the window
    // has none.
    static RegisterActions *actions(DocumentWindow *window)
    {
        for (WindowActionGroup *group : window->actionGroups()) {
            if (auto *found = qobject_cast<RegisterActions *>(group))
                return found;
        }
        return nullptr;
    }

    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    DocumentController controller{prompts};
};

TEST_F(RegisterActionsTest, TheThreeCommandsAreClaimedAndOpenTheirSheets)
{
    DocumentWindow *window = openWindow();
    RegisterActions *group = actions(window);
    ASSERT_NE(group, nullptr);
    for (const char *command : {Commands::exportBackgroundScanPDF, Commands::openMusicCues, Commands::openProductionFlags})
        EXPECT_TRUE(window->carriesOut(QString::fromLatin1(command))) << command;

    ASSERT_TRUE(group->handleCommand(QString::fromLatin1(Commands::openProductionFlags)));
    ProductionFlagsEntrySheet *sheet = group->flagsSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->visibleCandidates().isEmpty()) << "the detector ran over the window's script";
    // The signal stands for the writer pressing Done. The sheet goes away later, in the event
    // loop, so the tests wait for the group's pointer to become null.
    emit sheet->doneRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->flagsSheet() == nullptr; }, 2000));
}

TEST_F(RegisterActionsTest, EverySheetEditIsOneUndoableChangeAndEachRegisterSurvivesSaveAndReopen)
{
    DocumentWindow *window = openWindow();
    Document *document = window->document();
    RegisterActions *group = actions(window);

    group->handleCommand(QString::fromLatin1(Commands::exportBackgroundScanPDF));
    BackgroundEntrySheet *background = group->backgroundSheet();
    ASSERT_NE(background, nullptr);
    ASSERT_FALSE(cards(background).isEmpty());
    cardButton(background, 0, "confirmCandidate")->click();
    typeInto(background->form()->findChild<QLineEdit *>(QStringLiteral("countField")), QStringLiteral("24"));
    ASSERT_EQ(document->value().background.buckets.size(), 1);
    EXPECT_EQ(document->value().background.buckets[0].count, 24);
    // Confirming the card and setting the count are one step each. If the sheet wrote a step for
    // its own refresh as well, the number would be higher.
    EXPECT_EQ(document->undoStack()->count(), 2);
    document->undoStack()->undo();
    EXPECT_FALSE(document->value().background.buckets[0].count.has_value());
    // The field is looked up again, because following the undo may have replaced the form's
    // widgets.
    EXPECT_EQ(background->form()->findChild<QLineEdit *>(QStringLiteral("countField"))->text(), QString())
        << "the open sheet follows the undo";
    // The count is restored before the sheet closes, so the saved document holds a bucket with all
    // its values.
    document->undoStack()->redo();
    emit background->doneRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->backgroundSheet() == nullptr; }, 2000));

    group->handleCommand(QString::fromLatin1(Commands::openMusicCues));
    MusicCuesEntrySheet *music = group->musicSheet();
    ASSERT_NE(music, nullptr);
    buttons(music, "addItem").value(0)->click();
    typeInto(music->form()->findChild<QLineEdit *>(QStringLiteral("titleField")), QStringLiteral("Great Balls of Fire"));
    emit music->doneRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->musicSheet() == nullptr; }, 2000));

    group->handleCommand(QString::fromLatin1(Commands::openProductionFlags));
    ProductionFlagsEntrySheet *flags = group->flagsSheet();
    ASSERT_NE(flags, nullptr);
    cardButton(flags, 0, "confirmCandidate")->click();
    emit flags->doneRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->flagsSheet() == nullptr; }, 2000));

    const TolvexDocument saved = document->value();
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Night Shift.qndl"));
    document->saveTo(path);
    // A second controller has not opened this document, so the comparison is with what was written
    // to the file and not with the object in memory.
    DocumentController other{prompts};
    Document *reopened = other.openDocument(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->value().background, saved.background);
    EXPECT_EQ(reopened->value().musicCues, saved.musicCues);
    EXPECT_EQ(reopened->value().productionFlags, saved.productionFlags);
    EXPECT_EQ(reopened->value().musicCues.cues.value(0).title, QStringLiteral("Great Balls of Fire"));
}

/// The sheet stands over the window and keeps the menu bar's keys from it: the writer who just
/// confirmed or deleted a record takes it back with the same keys as in the script.
TEST_F(RegisterActionsTest, UndoAndRedoKeysInAnOpenSheetTakeBackAndRedoItsEdit)
{
    DocumentWindow *window = openWindow();
    Document *document = window->document();
    RegisterActions *group = actions(window);
    const struct
    {
        const char *command;
        // The sheet exists between its command and its closing, so it is fetched through a
        // function when needed and not stored when the table is built.
        std::function<RegisterEntrySheet *()> sheet;
        std::function<qsizetype()> records;
    } cases[] = {
        {Commands::exportBackgroundScanPDF, [&] { return group->backgroundSheet(); },
         [&] { return document->value().background.buckets.size(); }},
        {Commands::openMusicCues, [&] { return group->musicSheet(); },
         [&] { return document->value().musicCues.cues.size(); }},
        {Commands::openProductionFlags, [&] { return group->flagsSheet(); },
         [&] { return document->value().productionFlags.flags.size(); }},
    };
    // All three rounds share one document and its history. Each register starts empty and ends its
    // round with one record, and a single Undo reaches back no further than the last edit of the
    // sheet that is open.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(group->handleCommand(QString::fromLatin1(c.command)));
        RegisterEntrySheet *sheet = c.sheet();
        ASSERT_NE(sheet, nullptr);
        sheet->activateWindow();
        WAIT_FOR_TRUE(QApplication::activeWindow() == sheet, 5000);
        ASSERT_FALSE(cards(sheet).isEmpty());
        cardButton(sheet, 0, "confirmCandidate")->click();
        ASSERT_EQ(c.records(), 1);

        QTest::keyClick(sheet, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.records(), 0) << "Undo in the sheet takes the confirmation back";
        EXPECT_TRUE(sheet->emptyState()->isVisible()) << "and the sheet shows it gone";
        QTest::keyClick(sheet, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(c.records(), 1) << "Redo in the sheet puts it back";

        // Deleting is a step of its own after the redo, so one Undo brings back the record and
        // does not touch the confirmation.
        sheet->findChild<QPushButton *>(QStringLiteral("deleteItem"))->click();
        ASSERT_EQ(c.records(), 0);
        QTest::keyClick(sheet, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.records(), 1) << "Undo in the sheet puts a deleted record back";

        emit sheet->doneRequested();
        WAIT_FOR_TRUE(c.sheet() == nullptr, 5000);
    }
}

/// Every field of a sheet writes into the register as it is typed, so the document's history
/// holds the field's steps: Undo there steps back through the register, never undoes the text
/// alone and then brings it back with the next press.
TEST_F(RegisterActionsTest, UndoInASheetsFieldStepsBackThroughTheRegister)
{
    DocumentWindow *window = openWindow();
    Document *document = window->document();
    RegisterActions *group = actions(window);
    group->handleCommand(QString::fromLatin1(Commands::exportBackgroundScanPDF));
    BackgroundEntrySheet *sheet = group->backgroundSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->activateWindow();
    WAIT_FOR_TRUE(QApplication::activeWindow() == sheet, 5000);
    ASSERT_FALSE(cards(sheet).isEmpty());
    cardButton(sheet, 0, "confirmCandidate")->click();
    // Undo and redo can rebuild the form, and the field disappears with its bucket, so it is
    // looked up for each use.
    const auto count = [&] { return sheet->form()->findChild<QLineEdit *>(QStringLiteral("countField")); };
    typeInto(count(), QStringLiteral("24"));
    ASSERT_EQ(document->value().background.buckets.value(0).count, 24);

    // Typing not yet written is written and taken back in the same press.
    count()->setFocus();
    // Sent without a flush, so the added digit is still waiting when the keys for Undo arrive.
    QTest::keyClicks(count(), QStringLiteral("0"));
    QTest::keyClick(count(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document->value().background.buckets.value(0).count, 24);
    EXPECT_EQ(count()->text(), QStringLiteral("24"));

    // The presses go back through three steps in all: the added digit, the count of 24, and the
    // confirmation. Undo inside the text field would instead have taken back characters that the
    // register still holds.
    QTest::keyClick(count(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(document->value().background.buckets.value(0).count.has_value());
    EXPECT_EQ(count()->text(), QString());
    QTest::keyClick(count(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(document->value().background.buckets.isEmpty()) << "the next press takes back the confirmation";

    // The field went with the bucket, so the keys go to the sheet. Two redos restore the
    // confirmation and then 24; the third undone step, the added digit, is left undone.
    QTest::keyClick(sheet, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(sheet, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document->value().background.buckets.value(0).count, 24);
}

/// Typing still waiting for its pause is part of what the user exports or closes with: the
/// export menu and "Done" take no focus from the field, yet the text reaches the document.
TEST_F(RegisterActionsTest, TypingNotYetWrittenIsKeptWhenTheSheetClosesOrExports)
{
    DocumentWindow *window = openWindow();
    RegisterActions *group = actions(window);

    group->handleCommand(QString::fromLatin1(Commands::openMusicCues));
    MusicCuesEntrySheet *music = group->musicSheet();
    ASSERT_NE(music, nullptr);
    buttons(music, "addItem").value(0)->click();
    auto *title = music->form()->findChild<QLineEdit *>(QStringLiteral("titleField"));
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Moon River"));
    // Triggering the action directly leaves the focus in the title field, so no loss of focus can
    // write the text; the export has to do it before building the CSV.
    music->exportMenuButton()->menu()->actions().value(1)->trigger();   // CSV, at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReportPresenter::of(window).csvSheet() != nullptr; }, 2000));
    EXPECT_EQ(window->document()->value().musicCues.cues.value(0).title, QStringLiteral("Moon River"));
    EXPECT_TRUE(ReportPresenter::of(window).csvPreview()->csv.contains(QStringLiteral("Moon River")));
    ReportPresenter::of(window).dismissCSVPreview();

    group->handleCommand(QString::fromLatin1(Commands::openProductionFlags));
    ProductionFlagsEntrySheet *flags = group->flagsSheet();
    ASSERT_NE(flags, nullptr);
    buttons(flags, "addItem").value(0)->click();
    auto *summary = flags->form()->findChild<QPlainTextEdit *>(QStringLiteral("summaryField"));
    summary->setFocus();
    QTest::keyClicks(summary, QStringLiteral("Car flip"));
    // The summary is still waiting here. The sheet must write it before it closes, or the last
    // words typed would be lost with the form.
    emit flags->doneRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->flagsSheet() == nullptr; }, 2000));
    EXPECT_EQ(window->document()->value().productionFlags.flags.value(0).summary, QStringLiteral("Car flip"));
}

TEST_F(RegisterActionsTest, ExportsOpenInThePreviewsAndAreWrittenWhereTheUserChoosesAndAFailureIsReported)
{
    DocumentWindow *window = openWindow();
    RegisterActions *group = actions(window);
    TolvexDocument value = window->document()->value();
    ProductionFlag flag;
    flag.category = FlagCategory::firearm;
    flag.summary = QStringLiteral("Handgun, fired twice");
    flag.sceneRefs = {QStringLiteral("2")};
    value.productionFlags.flags << flag;
    MusicCue cue;
    cue.title = QStringLiteral("Great Balls of Fire");
    value.musicCues.cues << cue;
    // The records are put straight into the document, as one change, so the exports are tested
    // without opening a register sheet.
    window->document()->setValue(value, QStringLiteral("Seed"));
    ReportPresenter &presenter = ReportPresenter::of(window);

    const QString csv = QDir(scratch.path()).filePath(QStringLiteral("risk.csv"));
    const QString pdf = QDir(scratch.path()).filePath(QStringLiteral("cues.pdf"));
    // The prompts hand these out in turn, one for each save: the risk CSV, the cue PDF, and last a
    // folder that does not exist. Changing the order of the exports below changes which one fails.
    prompts.exportLocations = {csv, pdf, QStringLiteral("/nonexistent-folder/x.csv")};

    group->exportFlags(ProductionFlagExportTarget::riskCSV);
    ASSERT_NE(presenter.csvSheet(), nullptr);
    EXPECT_EQ(presenter.csvPreview()->title, QStringLiteral("Risk Register (CSV)"));
    EXPECT_TRUE(presenter.csvPreview()->suggestedName.endsWith(QStringLiteral(" - Risk Register.csv")));
    ASSERT_TRUE(presenter.csvSheet()->exportCSV());
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(QStringLiteral("Handgun, fired twice")));

    group->exportMusicCues(MusicCueExportFormat::pdf);
    ASSERT_NE(presenter.reportSheet(), nullptr);
    EXPECT_EQ(presenter.reportPreview()->title, QStringLiteral("Music Cues"));
    // The preview has to be drawn before its pages can be counted or saved.
    ASSERT_TRUE(testing::reportPreviewShown(presenter));
    EXPECT_GT(presenter.reportSheet()->pageCount(), 0);
    ASSERT_TRUE(presenter.reportSheet()->savePDF());
    // Saving goes on after savePDF() returns, and the preview is cleared when it is done. Reading
    // the file earlier could find it absent or incomplete.
    WAIT_FOR_TRUE(!presenter.reportPreview(), 10000);   // copied on a pool thread
    QFile rendered(pdf);
    ASSERT_TRUE(rendered.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rendered.read(5).startsWith("%PDF"));
    // No error so far, so the single message counted below belongs to the failing export.
    EXPECT_TRUE(prompts.errors.isEmpty());

    group->exportMusicCues(MusicCueExportFormat::csv);
    ASSERT_NE(presenter.csvSheet(), nullptr);
    // A failed write returns false, reports the report's title and the path once, and keeps the
    // preview open so that the user can choose another place.
    EXPECT_FALSE(presenter.csvSheet()->exportCSV());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors[0],
              QStringLiteral("Could not write the Music Cues (CSV) CSV to /nonexistent-folder/x.csv."));
    EXPECT_NE(presenter.csvSheet(), nullptr) << "the preview stays after a failed save";
}

} // namespace
} // namespace tolvex
