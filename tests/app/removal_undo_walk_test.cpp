// Each record a writer can remove, walked one click past the removal: Undo, Redo, Undo again,
// then a save, a close and a reopen. Every time the records are back exactly as they were (same
// ids, links, order and values) and the tabs that show them show them again, nothing else moved.
// The Undo and Redo keys do it from where the removal was made: a sheet, or the field emptied.
#include "app/cast/cast_tab.h"
#include "app/cast/cast_view.h"
#include "app/comments/comment_row.h"
#include "app/comments/comments_panel.h"
#include "app/document/document.h"
#include "app/drafts/draft_actions.h"
#include "app/kit/elided_label.h"
#include "app/kit/field_commit.h"
#include "app/kit/menu_commands.h"
#include "app/preview/title_page_editor_sheet.h"
#include "app/production/breakdown_row_view.h"
#include "app/production/breakdown_view.h"
#include "app/production/chip_group_view.h"
#include "app/production/day_details_sheet.h"
#include "app/production/department_notes_view.h"
#include "app/production/kept_records_sheet.h"
#include "app/production/schedule_view.h"
#include "app/production/shot_editor_sheet.h"
#include "app/production/stripboard_view.h"
#include "app/registers/background_entry_sheet.h"
#include "app/registers/music_cues_entry_sheet.h"
#include "app/registers/production_flags_entry_sheet.h"
#include "app/registers/register_actions.h"
#include "app/window/document_window.h"
#include "app/window/sheet_presenter.h"
#include "app/window/tab_host.h"
#include "app/window/title_tab.h"
#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "production/department.h"
#include "export_test_support.h"
#include "scene_records.h"
#include "wait_for.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <functional>

namespace tolvex {
namespace {

using testing::keysOf;

const QString unnumbered = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nTea?\n\nBOB\nPlease.\n\n"
                                      "INT. HALL - NIGHT\n\nBOB\nWho is there?\n\n"
                                      "EXT. GARDEN - DAY\n\nANNA\nRoses.\n\nBOBBY\nThorns.\n");
/// The same scenes numbered, as a production locks them.
const QString numbered = QString(unnumbered)
                             .replace(QStringLiteral("DAY\n\nANNA\nTea"), QStringLiteral("DAY #1#\n\nANNA\nTea"))
                             .replace(QStringLiteral("NIGHT\n"), QStringLiteral("NIGHT #2#\n"))
                             .replace(QStringLiteral("GARDEN - DAY\n"), QStringLiteral("GARDEN - DAY #3#\n"));

/// The three scenes with a record of every kind: profiles (two with a voice and a paying role,
/// one an alias, one of a character no longer in the script), a correction and shots on the
/// hall, two shooting days with their call-sheet details, notes, a cue, a bucket and a flag on
/// the scenes, a department's notes and a title page.
TolvexDocument withEveryRecord(const QString &script)
{
    TolvexDocument value = TolvexDocument::fromText(script);
    const QList<SceneKey> keys = keysOf(script);
    CastProfile anna;
    anna.performer = QStringLiteral("Rita Moss");
    anna.tier = CastingTier::lead;
    anna.preferredVoice = Voice{QStringLiteral("apple"), QStringLiteral("gmw/en-GB")};
    anna.payingRole = PayingRole::paid;
    anna.castingNotes = QStringLiteral("Warm, wry.");
    CastProfile bob;
    bob.performer = QStringLiteral("Sam Lee");
    bob.tier = CastingTier::supporting;
    CastProfile bobby;
    bobby.aliasOf = QStringLiteral("BOB");
    // Cut from an earlier draft: the Cast tab offers to remove the profile.
    CastProfile carl;
    carl.performer = QStringLiteral("Ann Lowe");
    carl.tier = CastingTier::dayPlayer;
    carl.preferredVoice = Voice{QStringLiteral("kokoro"), QStringLiteral("am_adam")};
    carl.payingRole = PayingRole::unpaid;
    value.castProfiles = {{QStringLiteral("ANNA"), anna},
                          {QStringLiteral("BOB"), bob},
                          {QStringLiteral("BOBBY"), bobby},
                          {QStringLiteral("CARL"), carl}};

    BreakdownOverrideData hall;
    hall.elements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("candle"), QStringLiteral("key")}}};
    value.breakdownOverrides[keys[1]] = hall;
    QList<Shot> shots;
    for (const char *what : {"Wide", "Bob turns"}) {
        Shot shot;
        shot.number = QString::number(shots.size() + 1);
        shot.description = QString::fromUtf8(what);
        shots << shot;
    }
    value.shotList = value.shotList.setShots(keys[1], shots);

    ShootDay one;
    one.label = QStringLiteral("Day time");
    one.sceneRefs = {keys[0], keys[2]};
    one.callTime = QStringLiteral("07:00");
    one.address = QStringLiteral("1 Mill Lane");
    one.date = QStringLiteral("Mon 3 May");
    ShootDay two;
    two.sceneRefs = {keys[1]};
    two.notes = QStringLiteral("Night shoot");
    value.schedule.days = {one, two};

    for (const auto &[scene, body] : {std::pair{1, "Darker."}, std::pair{2, "More roses."}, std::pair{1, "Louder knock."}}) {
        ReviewComment note;
        note.sceneKey = keys[scene];
        note.body = QString::fromUtf8(body);
        note.createdAt = QDateTime::fromString(QStringLiteral("2026-01-05T09:00:00Z"), Qt::ISODate);
        value.comments.items << note;
    }

    MusicCue nocturne;
    nocturne.title = QStringLiteral("Nocturne");
    nocturne.sceneRefs = {QStringLiteral("2")};
    MusicCue birds;
    birds.title = QStringLiteral("Birdsong");
    birds.sceneRefs = {QStringLiteral("3")};
    value.musicCues.cues = {nocturne, birds};
    BackgroundBucket neighbours;
    neighbours.name = QStringLiteral("Neighbours");
    neighbours.sceneRefs = {QStringLiteral("3")};
    value.background.buckets = {neighbours};
    ProductionFlag candle;
    candle.summary = QStringLiteral("Naked flame");
    candle.sceneRefs = {QStringLiteral("2")};
    value.productionFlags.flags = {candle};
    value.departmentNotes[rawValue(Department::productionDesign)] = QStringLiteral("A brass key.");
    value.titlePage.title = QStringLiteral("Night Visit");
    value.titlePage.author = QStringLiteral("J. Doe");
    value.titlePage.contact = QStringLiteral("J. Doe\n12 Mill Lane");
    return value;
}

/// The lines of `shown` not in `expected` and those of `expected` not shown, for a failure to say.
std::string unlike(const QStringList &shown, const QStringList &expected)
{
    QStringList out;
    for (const QString &line : shown) {
        if (!expected.contains(line))
            out << QStringLiteral("+ ") + line;
    }
    for (const QString &line : expected) {
        if (!shown.contains(line))
            out << QStringLiteral("- ") + line;
    }
    return out.join(u'\n').toStdString();
}

/// What the walk compares: the value without the history of drafts the window keeps on its own.
TolvexDocument records(TolvexDocument value)
{
    value.draftHistory = {};
    return value;
}

} // namespace

namespace testing {
namespace {

/// Shows `tab` with its caches current and gives its view.
template <typename View>
View *showTab(DocumentWindow *window, AppTab tab)
{
    window->setActiveTab(tab);
    QApplication::processEvents();
    window->ensureDerivedCurrent();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return qobject_cast<View *>(window->tabHost()->currentWidget());
}

} // namespace
} // namespace testing

namespace {

/// The records that differ between two values, by name, for a failure to say.
std::string differing(const TolvexDocument &a, const TolvexDocument &b)
{
    QStringList names;
    const auto check = [&](const char *name, bool same) {
        if (!same)
            names << QString::fromLatin1(name);
    };
    check("text", a.text == b.text);
    check("titlePage", a.titlePage == b.titlePage);
    check("castProfiles", a.castProfiles == b.castProfiles);
    check("departmentNotes", a.departmentNotes == b.departmentNotes);
    check("breakdownOverrides", a.breakdownOverrides == b.breakdownOverrides);
    check("schedule", a.schedule == b.schedule);
    check("shotList", a.shotList == b.shotList);
    check("consolidation", a.consolidation == b.consolidation);
    check("documentSettings", a.documentSettings == b.documentSettings);
    check("background", a.background == b.background);
    check("musicCues", a.musicCues == b.musicCues);
    check("productionFlags", a.productionFlags == b.productionFlags);
    check("comments", a.comments == b.comments);
    check("markedLinks", a.markedLinks == b.markedLinks);
    check("attachments", a.attachments == b.attachments);
    check("assetFiles", a.assetFiles == b.assetFiles);
    return names.join(u", ").toStdString();
}

class RemovalWalk : public testing::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        document->setValue(withEveryRecord(unnumbered));
        document->undoStack()->clear();
        window->ensureDerivedCurrent();
    }

    /// `remove` made in the window, then Undo, Redo, Undo, a save, a close and a reopen, twice:
    /// in a script without scene numbers, looking over every tab after each step; and in a
    /// numbered script, staying where the removal was made, saving straight after it, with a
    /// second window on the document showing its Schedule tab.
    void walk(const std::function<void(DocumentWindow *)> &remove,
              const std::function<void(const TolvexDocument &before, const TolvexDocument &after)> &followed = {})
    {
        for (const bool stay : {false, true}) {
            SCOPED_TRACE(stay ? "numbered scenes, steps taken where the removal was made, saved after it"
                              : "unnumbered scenes, tabs looked over at each step");
            document->setValue(withEveryRecord(stay ? numbered : unnumbered));
            document->undoStack()->clear();
            window->ensureDerivedCurrent();
            if (stay) {
                second = std::make_unique<DocumentWindow>(document, &controller);
                second->resize(900, 700);
                second->show();
                second->setActiveTab(AppTab::schedule);
                QApplication::processEvents();
            }
            walkOnce(remove, stay, followed);
        }
    }

    void walkOnce(const std::function<void(DocumentWindow *)> &remove, bool stay,
                  const std::function<void(const TolvexDocument &, const TolvexDocument &)> &followed)
    {
        const TolvexDocument before = records(document->value());
        const QString reference = path(QStringLiteral("before.qndl"));
        before.save(reference);
        const TolvexDocument saved = records(TolvexDocument::open(reference));
        const QStringList shownBefore = shown();
        const QMap<AppTab, QStringList> byTabBefore = byTab;

        QUndoStack *undo = document->undoStack();
        const int start = undo->index();
        remove(window);
        const TolvexDocument removed = records(document->value());
        ASSERT_NE(removed, before) << "nothing was removed";
        ASSERT_EQ(undo->index(), start + 1) << "the removal is one step";
        if (followed)
            followed(before, removed);
        QStringList shownRemoved;
        if (stay) {
            document->saveTo(path(QStringLiteral("walked.qndl")));
        } else {
            shownRemoved = shown();
            EXPECT_FALSE(shownRemoved == shownBefore) << "the tabs show the removal";
        }
        // Where the removal was made, the view stays shown through the steps and follows them.
        const AppTab where = window->activeTab();
        const QStringList onTabBefore = byTabBefore.value(where);
        const QStringList onTabRemoved = stay ? shownOn(where) : QStringList();
        const auto look = [&](const QStringList &expected, const char *step) {
            if (stay) {
                const QStringList now = shownOn(where);
                const QStringList &there = &expected == &shownRemoved ? onTabRemoved : onTabBefore;
                EXPECT_TRUE(now == there) << step << " on " << menuName(where).toStdString() << ":\n" << unlike(now, there);
                return;
            }
            const QStringList now = shown();
            EXPECT_TRUE(now == expected) << step << ":\n" << unlike(now, expected);
        };

        undo->undo();
        EXPECT_EQ(records(document->value()), before) << "Undo: " << differing(document->value(), before);
        look(shownBefore, "Undo");
        undo->redo();
        EXPECT_EQ(records(document->value()), removed) << "Redo: " << differing(document->value(), removed);
        if (followed)
            followed(before, document->value());
        look(shownRemoved, "Redo");
        undo->undo();
        EXPECT_EQ(records(document->value()), before) << "Undo again: " << differing(document->value(), before);
        look(shownBefore, "Undo again");
        if (stay) {
            const QStringList now = shown();
            EXPECT_TRUE(now == shownBefore) << "Undo, Redo, Undo:\n" << unlike(now, shownBefore);
            EXPECT_EQ(records(document->value()), before) << "tabs looked over: " << differing(document->value(), before);
        }

        // The second window closes first: the close that follows is the document's.
        second.reset();
        QApplication::processEvents();
        saveAndReopen(QStringLiteral("walked.qndl"));
        const TolvexDocument reopened = records(TolvexDocument::open(path(QStringLiteral("walked.qndl"))));
        EXPECT_EQ(reopened, saved) << "reopened: " << differing(reopened, saved);
        const QStringList now = shown();
        EXPECT_TRUE(now == shownBefore) << "reopened:\n" << unlike(now, shownBefore);
    }

    template <typename View>
    View *showTab(AppTab tab)
    {
        return testing::showTab<View>(window, tab);
    }

    /// Another window on the document, while one is open.
    std::unique_ptr<DocumentWindow> second;
    /// What each tab showed at the last look over them all.
    QMap<AppTab, QStringList> byTab;

    /// The rows a register's sheet lists, a line each, the sheet opened and closed again.
    template <typename Sheet>
    QStringList registerRows(const char *command, Sheet *(RegisterActions::*sheetOf)() const)
    {
        RegisterActions *group = window->findChild<RegisterActions *>();
        if (!group || !group->handleCommand(QString::fromLatin1(command)) || !(group->*sheetOf)())
            return {QStringLiteral("no sheet for ") + QLatin1String(command)};
        Sheet *sheet = (group->*sheetOf)();
        QStringList lines;
        for (QPushButton *row : sheet->template findChildren<QPushButton *>(QStringLiteral("confirmedRow"))) {
            QString line = QLatin1String(command) + u':';
            for (QLabel *part : row->findChildren<QLabel *>())
                line += u' ' + part->text();
            lines << line;
        }
        emit sheet->doneRequested();
        EXPECT_TRUE(QTest::qWaitFor([&] { return (group->*sheetOf)() == nullptr; }, 5000));
        return lines;
    }

    /// What the Cast, Breakdown and Schedule tabs show, the comments panel lists and the call
    /// sheets print, a line each.
    /// What the tab `tab` shows, a line each: the view already shown is read as it stands,
    /// another is shown first.
    QStringList shownOn(AppTab tab)
    {
        QStringList lines;
        if (window->activeTab() != tab)
            window->setActiveTab(tab);
        QApplication::processEvents();
        window->ensureDerivedCurrent();
        QWidget *view = window->tabHost()->currentWidget();
        if (auto *cast = qobject_cast<CastView *>(view)) {
            EXPECT_TRUE(QTest::qWaitFor([cast] { return !cast->rowsPending(); }, 10000));
            for (int i = 0; i < cast->list()->count(); ++i) {
                QListWidgetItem *item = cast->list()->item(i);
                QString line = QStringLiteral("cast: ") + item->data(CastView::nameRole).toString();
                if (QWidget *row = cast->list()->itemWidget(item)) {
                    if (auto *detail = row->findChild<ElidedLabel *>(QStringLiteral("castRowDetail")))
                        line += u' ' + detail->fullText();
                }
                lines << line;
            }
        } else if (auto *breakdown = qobject_cast<BreakdownView *>(view)) {
            for (BreakdownRowView *row : breakdown->rows()) {
                row->setExpanded(true);
                row->ensureDetails();
                QString line = QStringLiteral("breakdown %1:").arg(row->numberText());
                for (ChipGroupView *group : row->chipGroups())
                    line += u' ' + group->items().join(u',') + QStringLiteral(" -") + group->takenOutItems().join(u',');
                lines << line + u' ' + (row->shotsButton() ? row->shotsButton()->text() : QStringLiteral("no shots button"));
            }
            lines << QStringLiteral("kept: ") + breakdown->deletedScenesText();
        } else if (auto *strips = qobject_cast<StripboardView *>(view)) {
            lines << QStringLiteral("stripboard: ") + strips->subtitleText();
            for (const StripItem &strip : strips->shownStrips())
                lines << QStringLiteral("strip: ") + StripboardView::cellTexts(strip).join(u'|');
        } else if (auto *schedule = qobject_cast<ScheduleView *>(view)) {
            lines << QStringLiteral("schedule: ") + schedule->summaryLabel()->text();
            for (int day = 0; day < schedule->days().size(); ++day) {
                lines << QStringLiteral("day: ") + schedule->cardHeaderTexts(day).join(u'|') + u' '
                             + schedule->sceneHeadingTexts(day).join(u'|') + u' ' + schedule->cardTotalsText(day);
            }
        } else if (auto *notes = qobject_cast<DepartmentNotesView *>(view)) {
            const Department shown = notes->activeDepartment();
            for (Department department : allDepartments()) {
                notes->selectDepartment(department);
                if (!notes->editor()->toPlainText().isEmpty())
                    lines << QStringLiteral("notes: ") + notes->headerText() + u' ' + notes->editor()->toPlainText();
            }
            notes->selectDepartment(shown);
        } else if (tab == AppTab::titlepage) {
            const TitlePageInfo &page = window->document()->value().titlePage;
            lines << QStringLiteral("title page: ") + page.title + u'|' + page.author + u'|' + page.contact;
        } else if (tab != AppTab::write) {
            lines << QStringLiteral("nothing shown on ") + menuName(tab);
        }
        return lines;
    }

    /// What the tabs, the register sheets and the call sheets show, a line each.
    QStringList shown()
    {
        QStringList lines;
        for (AppTab tab : {AppTab::titlepage, AppTab::cast, AppTab::breakdown, AppTab::stripboard, AppTab::schedule, AppTab::notes}) {
            byTab[tab] = shownOn(tab);
            lines << byTab[tab];
        }
        window->setActiveTab(AppTab::write);
        lines << registerRows(Commands::openMusicCues, &RegisterActions::musicSheet);
        lines << registerRows(Commands::exportBackgroundScanPDF, &RegisterActions::backgroundSheet);
        lines << registerRows(Commands::openProductionFlags, &RegisterActions::flagsSheet);
        for (const ReviewComment &note : window->document()->value().comments.items)
            lines << QStringLiteral("note: ") + note.body;
        lines << QStringLiteral("call sheets: ") + printedCallSheets();
        // The report's preview closed, as the writer closes it before going on.
        if (QDialog *preview = window->sheets()->current())
            preview->close();
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->sheets()->current() == nullptr; }, 5000));
        return lines;
    }
};

struct Removal
{
    const char *what;
    std::function<void(DocumentWindow *)> remove;
};

/// Clicks the entry named `text` of `menu` or of a menu under it, each filled as it shows.
bool pick(QMenu *menu, const std::function<bool(const QString &)> &text)
{
    emit menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        if (QMenu *sub = action->menu()) {
            if (pick(sub, text))
                return true;
        } else if (text(action->text())) {
            action->trigger();
            return true;
        }
    }
    return false;
}

/// Selects the confirmed row `row` of a register sheet, presses its Delete and closes the sheet.
template <typename Sheet>
void deleteRegisterRow(DocumentWindow *window, const char *command, Sheet *(RegisterActions::*sheetOf)() const, int row)
{
    RegisterActions *group = window->findChild<RegisterActions *>();
    ASSERT_NE(group, nullptr);
    group->handleCommand(QString::fromLatin1(command));
    Sheet *sheet = (group->*sheetOf)();
    ASSERT_NE(sheet, nullptr);
    const QList<QPushButton *> rows = sheet->template findChildren<QPushButton *>(QStringLiteral("confirmedRow"));
    ASSERT_GT(rows.size(), row);
    rows[row]->click();
    auto *remove = sheet->form()->template findChild<QPushButton *>(QStringLiteral("deleteItem"));
    ASSERT_NE(remove, nullptr);
    remove->click();
    emit sheet->doneRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (group->*sheetOf)() == nullptr; }, 5000));
}

/// The title page's editor, opened from its tab.
preview::TitlePageEditorSheet *openTitlePageEditor(DocumentWindow *window)
{
    testing::showTab<TitleTab>(window, AppTab::titlepage);
    // What the tab's Edit button and the menu's command run in the window the writer works in.
    window->handleCommand(QString::fromLatin1(Commands::editTitlePage));
    if (!QTest::qWaitFor([window] { return window->sheets()->current() != nullptr; }, 5000))
        return nullptr;
    return qobject_cast<preview::TitlePageEditorSheet *>(window->sheets()->current());
}

/// The hall's card on the Breakdown tab, open.
BreakdownRowView *hallCard(DocumentWindow *window)
{
    auto *breakdown = testing::showTab<BreakdownView>(window, AppTab::breakdown);
    BreakdownRowView *hall = breakdown ? breakdown->rows().value(1) : nullptr;
    if (hall) {
        hall->setExpanded(true);
        hall->ensureDetails();
    }
    return hall;
}

// Every record a tab, panel or sheet lets the writer remove comes back whole with Undo, goes
// again with Redo, comes back again, and is saved and read back as it was, the tabs showing it.
TEST_F(RemovalWalk, EveryRecordRemovedComesBackWholeThroughUndoRedoUndoSaveAndReopen)
{
    const Removal removals[] = {
        {"the profile of a character cut from the script, with a voice and a casting record",
         [](DocumentWindow *window) {
             auto *cast = testing::showTab<CastView>(window, AppTab::cast);
             ASSERT_NE(cast, nullptr);
             // The list's menu for a profile no scene speaks any more.
             emit cast->profileRemoved(QStringLiteral("CARL"));
         }},
        {"a note",
         [](DocumentWindow *window) {
             window->setShowComments(true);
             auto *panel = qobject_cast<CommentsPanel *>(window->sidePanel(SidePanel::comments));
             ASSERT_NE(panel, nullptr);
             panel->chooseNote(0);
             ASSERT_NE(panel->row(0), nullptr);
             QTest::mouseClick(panel->row(0)->deleteButton(), Qt::LeftButton);
             window->setShowComments(false);
         }},
        {"a breakdown element",
         [](DocumentWindow *window) {
             BreakdownRowView *hall = hallCard(window);
             ASSERT_NE(hall, nullptr);
             for (ChipGroupView *group : hall->chipGroups()) {
                 const qsizetype at = group->items().indexOf(QStringLiteral("candle"));
                 if (at >= 0)
                     return group->removeButtons().at(at)->click();
             }
             FAIL() << "no candle chip";
         }},
        {"a speaker taken off a scene's cast",
         [](DocumentWindow *window) {
             BreakdownRowView *hall = hallCard(window);
             ASSERT_NE(hall, nullptr);
             ChipGroupView *cast = hall->chipGroups().value(0);
             ASSERT_NE(cast, nullptr);
             ASSERT_EQ(cast->items(), QStringList{QStringLiteral("BOB")});
             cast->removeButtons().at(0)->click();
         }},
        {"a shot",
         [](DocumentWindow *window) {
             BreakdownRowView *hall = hallCard(window);
             ASSERT_NE(hall, nullptr);
             hall->openShotEditor();
             ShotEditorSheet *sheet = hall->shotEditor();
             ASSERT_NE(sheet, nullptr);
             ASSERT_EQ(sheet->rows().size(), 2);
             emit sheet->rows()[0]->deleteRequested();
             sheet->findChild<QPushButton *>(QStringLiteral("doneButton"))->click();
         }},
        {"a scene taken off its shooting day",
         [](DocumentWindow *window) {
             auto *schedule = testing::showTab<ScheduleView>(window, AppTab::schedule);
             ASSERT_NE(schedule, nullptr);
             QMenu *menu = schedule->sceneMenu(0, 1);
             ASSERT_NE(menu, nullptr);
             ASSERT_TRUE(pick(menu, [](const QString &text) { return text == QStringLiteral("Unscheduled"); }));
         }},
        {"a shooting day, merged into another",
         [](DocumentWindow *window) {
             auto *schedule = testing::showTab<ScheduleView>(window, AppTab::schedule);
             ASSERT_NE(schedule, nullptr);
             QMenu *menu = schedule->dayMenu(1);
             ASSERT_NE(menu, nullptr);
             ASSERT_TRUE(pick(menu, [](const QString &text) { return text.startsWith(QStringLiteral("Day 1")); }));
         }},
        {"a call time and address on the call sheet",
         [](DocumentWindow *window) {
             auto *schedule = testing::showTab<ScheduleView>(window, AppTab::schedule);
             ASSERT_NE(schedule, nullptr);
             schedule->openDayDetails(schedule->days()[0].id);
             DayDetailsSheet *sheet = schedule->dayDetailsSheet();
             ASSERT_NE(sheet, nullptr);
             sheet->callTimeField->clear();
             sheet->addressField->clear();
             sheet->saveButton->click();
             WAIT_FOR_TRUE(schedule->dayDetailsSheet() == nullptr, 5000);
         }},
        {"a music cue",
         [](DocumentWindow *window) {
             deleteRegisterRow(window, Commands::openMusicCues, &RegisterActions::musicSheet, 0);
         }},
        {"a background bucket",
         [](DocumentWindow *window) {
             deleteRegisterRow(window, Commands::exportBackgroundScanPDF, &RegisterActions::backgroundSheet, 0);
         }},
        {"a production flag",
         [](DocumentWindow *window) {
             deleteRegisterRow(window, Commands::openProductionFlags, &RegisterActions::flagsSheet, 0);
         }},
        {"the title page's contact",
         [](DocumentWindow *window) {
             preview::TitlePageEditorSheet *sheet = openTitlePageEditor(window);
             ASSERT_NE(sheet, nullptr);
             auto *contact = qobject_cast<QPlainTextEdit *>(sheet->field(QStringLiteral("Contact")));
             ASSERT_NE(contact, nullptr);
             contact->clear();
             sheet->updateButton()->click();
         }},
        {"the title page",
         [](DocumentWindow *window) {
             preview::TitlePageEditorSheet *sheet = openTitlePageEditor(window);
             ASSERT_NE(sheet, nullptr);
             sheet->setDeleteConfirmation([] { return true; });
             sheet->deleteButton()->click();
         }},
        {"a department's notes",
         [](DocumentWindow *window) {
             auto *notes = testing::showTab<DepartmentNotesView>(window, AppTab::notes);
             ASSERT_NE(notes, nullptr);
             DepartmentNotes none = notes->notes();
             none.remove(rawValue(Department::productionDesign));
             emit notes->notesEdited(none);
         }},
    };
    for (const Removal &removal : removals) {
        SCOPED_TRACE(removal.what);
        walk(removal.remove);
    }
}

/// Selects `from` up to `to` of the script in the editor and cuts it with the keys.
void cutWithKeys(DocumentWindow *window, const QString &from, const QString &to)
{
    window->setActiveTab(AppTab::write);
    QTextEdit *editor = window->editor();
    const QString text = window->document()->value().text;
    QTextCursor selection = editor->textCursor();
    selection.setPosition(int(text.indexOf(from)));
    selection.setPosition(int(to.isEmpty() ? text.size() : text.indexOf(to)), QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    window->document()->endTypingStep();
}

// A scene taken out of the script takes its records aside; every way back brings each record
// back to its scene.
TEST_F(RemovalWalk, AScenesRecordsComeBackWholeWithTheScene)
{
    const Removal removals[] = {
        {"the hall cut, heading and lines",
         [](DocumentWindow *window) { cutWithKeys(window, QStringLiteral("INT. HALL"), QStringLiteral("EXT. GARDEN")); }},
        {"the garden cut at the end",
         [](DocumentWindow *window) { cutWithKeys(window, QStringLiteral("EXT. GARDEN"), QString()); }},
        {"a draft without the hall restored",
         [](DocumentWindow *window) {
             QString text = window->document()->value().text;
             text.remove(text.indexOf(QStringLiteral("INT. HALL")),
                         text.indexOf(QStringLiteral("EXT. GARDEN")) - text.indexOf(QStringLiteral("INT. HALL")));
             DraftActions *drafts = window->findChild<DraftActions *>();
             ASSERT_NE(drafts, nullptr);
             drafts->restoreText(text);
         }},
    };
    for (const Removal &removal : removals) {
        SCOPED_TRACE(removal.what);
        walk(removal.remove);
    }
}

/// Replace All of `query` by `replacement` in the script, from the find bar.
void replaceAll(DocumentWindow *window, const QString &query, const QString &replacement)
{
    window->setActiveTab(AppTab::write);
    FountainTextEditor *editor = window->writeView()->editor();
    editor->openReplaceBar();
    editor->findBar()->field()->setText(query);
    editor->findBar()->replaceField()->setText(replacement);
    QTest::mouseClick(editor->findBar()->replaceAllButton(), Qt::LeftButton);
}

/// Every scene keeps its records through the change: the same correction, days, shots, notes and
/// register rows, scene by scene in the script's order.
void recordsStayOnTheirScenes(const TolvexDocument &before, const TolvexDocument &after)
{
    EXPECT_EQ(testing::recordsOfScenes(after), testing::recordsOfScenes(before));
    EXPECT_EQ(after.comments.items.size(), before.comments.items.size());
}

// A scene's heading or a character's name changed, then the change taken back and put in again:
// each record follows its scene and its character every time, and is saved where it stands.
TEST_F(RemovalWalk, RecordsFollowTheirSceneAndCharacterThroughARenameAndItsUndo)
{
    const struct
    {
        const char *what;
        std::function<void(DocumentWindow *)> rename;
        std::function<void(const TolvexDocument &, const TolvexDocument &)> followed;
    } renames[] = {
        {"a character renamed by Replace All",
         [](DocumentWindow *window) { replaceAll(window, QStringLiteral("ANNA"), QStringLiteral("HANNAH")); },
         [](const TolvexDocument &before, const TolvexDocument &after) {
             recordsStayOnTheirScenes(before, after);
             EXPECT_FALSE(after.castProfiles.contains(QStringLiteral("ANNA")));
             EXPECT_EQ(after.castProfiles.value(QStringLiteral("HANNAH")), before.castProfiles.value(QStringLiteral("ANNA")));
         }},
        {"a character others are aliases of, renamed by Replace All",
         [](DocumentWindow *window) { replaceAll(window, QStringLiteral("BOB\n"), QStringLiteral("ROBERT\n")); },
         [](const TolvexDocument &before, const TolvexDocument &after) {
             recordsStayOnTheirScenes(before, after);
             EXPECT_EQ(after.castProfiles.value(QStringLiteral("ROBERT")), before.castProfiles.value(QStringLiteral("BOB")));
             EXPECT_EQ(after.castProfiles.value(QStringLiteral("BOBBY")).aliasOf, QStringLiteral("ROBERT"));
         }},
        {"a heading renamed by Replace All",
         [](DocumentWindow *window) { replaceAll(window, QStringLiteral("HALL"), QStringLiteral("CORRIDOR")); },
         recordsStayOnTheirScenes},
        {"a heading typed over",
         [](DocumentWindow *window) {
             window->setActiveTab(AppTab::write);
             QTextEdit *editor = window->editor();
             const QString text = window->document()->value().text;
             QTextCursor selection = editor->textCursor();
             selection.setPosition(int(text.indexOf(QStringLiteral("HALL"))));
             selection.setPosition(int(text.indexOf(QStringLiteral("HALL")) + 4), QTextCursor::KeepAnchor);
             editor->setTextCursor(selection);
             editor->setFocus();
             QTest::keyClicks(editor, QStringLiteral("CORRIDOR"));
             window->document()->endTypingStep();
         },
         recordsStayOnTheirScenes},
    };
    for (const auto &rename : renames) {
        SCOPED_TRACE(rename.what);
        walk(rename.rename, rename.followed);
    }
}

// A sheet stands over the window as a window of its own, which the menu bar's keys do not reach:
// a shot deleted in the Shots sheet, and a cut scene's records discarded or given to a scene in
// the sheet that says "Undo takes either back", stayed gone under Ctrl+Z until the sheet closed.
TEST_F(RemovalWalk, TheUndoAndRedoKeysOfASheetTakeBackWhatWasRemovedInIt)
{
    const auto hallShots = [this] { return document->value().shotList.shotsForScene(keysOf(document->value().text)[1]); };
    /// The kept records of the hall, cut from the script, in their sheet.
    const auto keptSheet = [this]() -> QDialog * {
        cutWithKeys(window, QStringLiteral("INT. HALL"), QStringLiteral("EXT. GARDEN"));
        auto *breakdown = testing::showTab<BreakdownView>(window, AppTab::breakdown);
        if (!breakdown || !breakdown->reviewKeptButton()->isVisible())
            return nullptr;
        QTest::mouseClick(breakdown->reviewKeptButton(), Qt::LeftButton);
        return breakdown->keptRecordsSheet();
    };
    const auto kept = [](QDialog *sheet) { return static_cast<KeptRecordsSheet *>(sheet)->cards().value(0); };
    const struct
    {
        const char *what;
        std::function<QDialog *()> open;
        std::function<void(QDialog *)> remove;
        std::function<qsizetype()> records;   ///< how many of what the sheet removes the document holds
        std::function<qsizetype(QDialog *)> shown;   ///< and how many the sheet shows
    } cases[] = {
        {"a shot deleted in the Shots sheet",
         [&]() -> QDialog * {
             BreakdownRowView *hall = hallCard(window);
             if (!hall)
                 return nullptr;
             hall->openShotEditor();
             return hall->shotEditor();
         },
         [](QDialog *sheet) { emit static_cast<ShotEditorSheet *>(sheet)->rows().value(0)->deleteRequested(); },
         [&] { return hallShots().size(); },
         [](QDialog *sheet) { return static_cast<ShotEditorSheet *>(sheet)->rows().size(); }},
        {"a cut scene's records discarded",
         keptSheet,
         [&](QDialog *sheet) { QTest::mouseClick(kept(sheet).discardButton, Qt::LeftButton); },
         [this] { return document->value().shotList.entriesByScene.size(); },
         [](QDialog *sheet) { return static_cast<KeptRecordsSheet *>(sheet)->cards().size(); }},
        {"a cut scene's records given to a scene",
         keptSheet,
         [&](QDialog *sheet) {
             kept(sheet).scenePicker->setCurrentIndex(1);
             QTest::mouseClick(kept(sheet).reattachButton, Qt::LeftButton);
         },
         [this] {
             // Kept aside for the cut scene, rather than on a scene of the script.
             const QList<SceneKey> keys = document->value().shotList.entriesByScene.keys();
             return qsizetype(std::count_if(keys.cbegin(), keys.cend(), [](const SceneKey &key) { return key.isOfDeletedScene(); }));
         },
         [](QDialog *sheet) { return static_cast<KeptRecordsSheet *>(sheet)->cards().size(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        document->setValue(withEveryRecord(unnumbered));
        document->undoStack()->clear();
        window->ensureDerivedCurrent();
        QDialog *sheet = c.open();
        ASSERT_NE(sheet, nullptr);
        sheet->activateWindow();
        WAIT_FOR_TRUE(QApplication::activeWindow() == sheet, 5000);
        const qsizetype records = c.records();
        const qsizetype shown = c.shown(sheet);
        ASSERT_GT(records, 0);
        c.remove(sheet);
        ASSERT_EQ(c.records(), records - 1);
        const qsizetype shownRemoved = c.shown(sheet);

        QTest::keyClick(sheet, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.records(), records) << "Undo in the sheet puts it back";
        EXPECT_EQ(c.shown(sheet), shown) << "and the sheet shows it again";
        QTest::keyClick(sheet, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(c.records(), records - 1) << "Redo in the sheet takes it out again";
        EXPECT_EQ(c.shown(sheet), shownRemoved);
        QTest::keyClick(sheet, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.records(), records) << "Undo again";
        EXPECT_TRUE(sheet->isVisible()) << "the keys leave the sheet open";
        sheet->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window->setActiveTab(AppTab::write);
    }
}

/// The text of a line or plain text field.
QString textOf(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return plain->toPlainText();
    return QStringLiteral("<no text field>");
}

// A field that writes into the document as it is typed (a performer, casting notes, a
// department's notes, a note's words and reviewer): the writer empties it, then presses Ctrl+Z
// in it. The field undid its own text alone, which was then written as a new step, and the next
// Ctrl+Z took that step back: the text came and went with each press and the history never got
// past it. The keys step through the document's history from the field as from the window.
TEST_F(RemovalWalk, TheUndoAndRedoKeysInAFieldTakeBackWhatWasClearedFromIt)
{
    const struct
    {
        const char *what;
        std::function<QWidget *()> field;   ///< shown, on the record the fixture fills in
        std::function<QString()> stored;
    } cases[] = {
        {"a performer",
         [&]() -> QWidget * {
             auto *cast = testing::showTab<CastView>(window, AppTab::cast);
             return cast && cast->form()->name() == QStringLiteral("ANNA") ? cast->form()->performerField : nullptr;
         },
         [&] { return document->value().castProfiles.value(QStringLiteral("ANNA")).performer; }},
        {"casting notes",
         [&]() -> QWidget * {
             auto *cast = testing::showTab<CastView>(window, AppTab::cast);
             return cast && cast->form()->name() == QStringLiteral("ANNA") ? cast->form()->notesField : nullptr;
         },
         [&] { return document->value().castProfiles.value(QStringLiteral("ANNA")).castingNotes; }},
        {"a department's notes",
         [&]() -> QWidget * {
             auto *notes = testing::showTab<DepartmentNotesView>(window, AppTab::notes);
             if (!notes)
                 return nullptr;
             notes->selectDepartment(Department::productionDesign);
             return notes->editor();
         },
         [&] { return document->value().departmentNotes.value(rawValue(Department::productionDesign)); }},
        {"a note's words",
         [&]() -> QWidget * {
             window->setShowComments(true);
             auto *panel = qobject_cast<CommentsPanel *>(window->sidePanel(SidePanel::comments));
             if (!panel)
                 return nullptr;
             panel->chooseNote(0);
             return panel->row(0) ? panel->row(0)->bodyField() : nullptr;
         },
         [&] { return document->value().comments.items.value(0).body; }},
    };
    window->activateWindow();
    WAIT_FOR_TRUE(QApplication::activeWindow() == window, 5000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        document->setValue(withEveryRecord(unnumbered));
        document->undoStack()->clear();
        window->ensureDerivedCurrent();
        QWidget *field = c.field();
        ASSERT_NE(field, nullptr);
        const QString written = c.stored();
        ASSERT_FALSE(written.isEmpty());
        ASSERT_EQ(textOf(field), written);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        WAIT_FOR_TRUE(c.stored().isEmpty(), 5000);

        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.stored(), written) << "Undo puts the text back";
        EXPECT_EQ(textOf(field), written);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(c.stored(), QString()) << "Redo takes it out again";
        EXPECT_EQ(textOf(field), QString());
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.stored(), written) << "Undo again";
        // Typing not yet written is written and taken back by the same press.
        QTest::keyClicks(field, QStringLiteral(" more"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.stored(), written) << "typing taken back";
        EXPECT_EQ(textOf(field), written);
        // Nothing of the field's own waits to be written over it.
        FieldCommit::flushWithin(window);
        EXPECT_EQ(c.stored(), written) << "nothing waits to be written";
        window->setShowComments(false);
        window->setActiveTab(AppTab::write);
    }
}

} // namespace
} // namespace tolvex
