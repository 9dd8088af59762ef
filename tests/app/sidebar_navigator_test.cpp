// The sidebar's lists as a writer uses them: what each shows for a script, what a click reports,
// the chosen scene's highlight and scroll, and the characters' unfolding.
#include "app/sidebar/cast_panels.h"
#include "app/sidebar/character_list_model.h"
#include "app/sidebar/kept_heights.h"
#include "app/sidebar/notes_panel_view.h"
#include "app/sidebar/scene_list_view.h"
#include "app/sidebar/sidebar_row.h"
#include "app/sidebar/sidebar_view.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/editor_view_model.h"
#include "app_test_support.h"
#include "line_end_kinds.h"
#include "scene_list_rows.h"
#include "wait_for.h"
#include "core/fountain_parser.h"
#include "document/tolvex_document.h"
#include "wait_for.h"

#include <QApplication>
#include <QBoxLayout>
#include <QListView>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

namespace tolvex {
namespace {

// A note before the first scene, a numbered scene with two notes, and an unnumbered scene.
const QString script = QStringLiteral("[[Opening thought]]\n\n"
                                      "INT. KITCHEN - DAY #12A#\n\n"
                                      "Anna cooks. [[check the stove]]\n\n"
                                      "ANNA\nMorning. [[softer]]\n\n"
                                      "EXT. PARK - NIGHT\n\n"
                                      "BEN\nEvening.\n\n"
                                      "INT. CAR - NIGHT\n\nANNA\nDrive.\n");

std::vector<NavigatorEntry> entriesOf(const QString &text)
{
    return ScreenplayNavigator::buildEntries(FountainParser::parse(text), text);
}

class SidebarListTest : public testing::AppTest
{
};

// Regression: a note over two lines of a script of Windows or old Mac line ends was listed with
// the script's "\r" inside it, one line with a stray character instead of two lines.
TEST(ScreenplayNavigatorTest, ANoteOverLinesIsListedAlikeWhateverTheLineEnds)
{
    const QString unix = QStringLiteral("INT. KITCHEN - DAY\n\nAnna cooks. [[check\nthe stove]]\n");
    for (const testing::LineEndKind &kind : testing::lineEndKinds()) {
        SCOPED_TRACE(kind.name);
        const std::vector<NavigatorEntry> entries = entriesOf(testing::withLineEnds(unix, kind.lineEnd));
        ASSERT_EQ(entries.size(), 2u);
        const auto *note = std::get_if<NavigatorEntry::Note>(&entries[1].kind);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text, QStringLiteral("check\nthe stove"));
    }
}

TEST_F(SidebarListTest, SceneListShowsScenesWithTheirNotesIndentedUnderThem)
{
    SceneListView list;
    list.resize(250, 400);
    list.show();
    list.setEntries(entriesOf(script));
    QCoreApplication::processEvents();
    ASSERT_FALSE(list.showsEmptyState());

    const QString opening = "n" + QString::number(script.indexOf("[[Opening"));
    const QString stove = "n" + QString::number(script.indexOf("[[check"));
    const auto data = [&](const QString &id, int role) { return testing::sceneRowData(list, id, role); };
    EXPECT_EQ(data("s0", SceneListModel::MarkerRole).toString(), "12A") << "a scene number wins over the position";
    EXPECT_EQ(data("s2", SceneListModel::MarkerRole).toString(), "3") << "an unnumbered scene shows its position";
    EXPECT_EQ(data("s2", Qt::DisplayRole).toString(), "INT. CAR - NIGHT");
    EXPECT_EQ(data(opening, SceneListModel::IndentRole).toInt() + 24, data(stove, SceneListModel::IndentRole).toInt())
        << "notes of a scene are indented by 24 points, a note before the first scene is not";
    EXPECT_EQ(data(stove, Qt::AccessibleTextRole).toString(), "Note: check the stove");
    EXPECT_EQ(data("s2", Qt::AccessibleTextRole).toString(), "INT. CAR - NIGHT");
    EXPECT_EQ(data(stove, Qt::ToolTipRole).toString(), "Jump to this note in the editor");

    EXPECT_TRUE(testing::sceneRowHighlighted(list, "s0")) << "scene 0 is active from the start";
    EXPECT_FALSE(testing::sceneRowHighlighted(list, "s1"));

    QSignalSpy scenes(&list, &SceneListView::sceneSelected);
    QSignalSpy notes(&list, &SceneListView::noteSelected);
    testing::clickSceneRow(list, "s1");
    testing::clickSceneRow(list, "s0");
    testing::clickSceneRow(list, stove);
    testing::clickSceneRow(list, "n" + QString::number(script.indexOf("[[softer")));
    ASSERT_EQ(scenes.count(), 2);
    EXPECT_EQ(scenes.at(0).at(0).toInt(), 1);
    EXPECT_EQ(scenes.at(1).at(0).toInt(), 0) << "a click on the active scene still reports it";
    ASSERT_EQ(notes.count(), 2);
    EXPECT_EQ(notes.at(0).at(0).value<qsizetype>(), script.indexOf("[[check")) << "a note reports its own offset, not its scene";
    EXPECT_EQ(notes.at(1).at(0).value<qsizetype>(), script.indexOf("[[softer"));
    EXPECT_TRUE(testing::sceneRowHighlighted(list, "s0")) << "a click alone does not move the highlight";
}

TEST_F(SidebarListTest, LongTextsAreCutAtTheirLastLineWithAnEllipsis)
{
    const QString longHeading = QStringLiteral("INT. ") + QStringLiteral("LONG ").repeated(30) + QStringLiteral("HALL - DAY");
    const struct
    {
        int lines;
        QString text;
        qsizetype shownLines;
        bool cut;
    } cases[] = {
        {2, "INT. CAR - NIGHT", 1, false},
        {2, longHeading, 2, true},
        {1, longHeading, 1, true},
    };
    for (const auto &c : cases) {
        auto *label = sidebar::limitedLabel(c.text, c.lines, sidebar::TextStyle::caption, nullptr);
        std::unique_ptr<QLabel> owner(label);
        label->resize(180, label->heightForWidth(180));
        label->show();
        const QStringList shown = label->text().split('\n');
        EXPECT_EQ(shown.size(), c.shownLines) << c.text.toStdString();
        EXPECT_EQ(shown.last().endsWith(QChar(0x2026)), c.cut) << c.text.toStdString();
        EXPECT_EQ(label->heightForWidth(180), int(c.shownLines) * label->fontMetrics().lineSpacing());
        EXPECT_EQ(label->fullText(), c.text);
    }
}

TEST_F(SidebarListTest, ALabelsHeightFollowsEachWidthItIsAskedAboutAndItsNewText)
{
    const QString note = QStringLiteral("remember the stove ").repeated(8).trimmed();
    auto *label = sidebar::limitedLabel(note, sidebar::unlimitedLines, sidebar::TextStyle::caption, nullptr);
    std::unique_ptr<QLabel> owner(label);
    const int line = label->fontMetrics().lineSpacing();
    const int narrow = label->heightForWidth(120);
    const int wide = label->heightForWidth(600);
    EXPECT_GT(narrow, wide);
    // Layouts ask about a few widths by turns; each answer stays that width's own.
    for (int turn = 0; turn < 3; ++turn) {
        for (const int width : {120, 600, 40, 300, 120})
            EXPECT_EQ(label->heightForWidth(width) % line, 0) << width;
        EXPECT_EQ(label->heightForWidth(120), narrow);
        EXPECT_EQ(label->heightForWidth(600), wide);
    }
    label->setFullText(QStringLiteral("Short."));
    EXPECT_EQ(label->heightForWidth(120), line) << "a new text is measured afresh at every width";
    EXPECT_EQ(label->heightForWidth(600), line);
    QFont larger = label->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    label->setFont(larger);
    EXPECT_EQ(label->heightForWidth(600), label->fontMetrics().lineSpacing()) << "and so is a new font";
}

TEST_F(SidebarListTest, AStrayOpeningBracketPairIsScriptNotTheStartOfANote)
{
    const QString text = QStringLiteral("INT. HALL - DAY\n\nMia pours coffee. [[ she never finishes\n\n"
                                        "EXT. YARD - DAY\n\nRain. [[fix the rain]]\n");
    std::vector<NavigatorEntry::Note> notes;
    int scenes = 0;
    for (const NavigatorEntry &entry : entriesOf(text)) {
        if (const auto *note = std::get_if<NavigatorEntry::Note>(&entry.kind))
            notes.push_back(*note);
        else
            ++scenes;
    }
    EXPECT_EQ(scenes, 2);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text, "fix the rain");
    EXPECT_EQ(notes[0].sourceLocation, text.indexOf("[[fix"));
    EXPECT_EQ(notes[0].parentSceneIndex, 1);
}

TEST_F(SidebarListTest, SceneListWithoutScenesShowsItsEmptyState)
{
    const std::pair<const char *, QString> cases[] = {
        {"empty script", QString()},
        {"notes only", QStringLiteral("[[one]]\n\nSome action. [[two]]\n")},
    };
    for (const auto &[name, text] : cases) {
        SceneListView list;
        list.setEntries(entriesOf(text));
        EXPECT_TRUE(list.showsEmptyState()) << name;
        EXPECT_EQ(list.findChild<QLabel *>("emptyMessage")->text(), "No scenes yet") << name;
    }
}

TEST_F(SidebarListTest, SceneListCentresTheChosenSceneAndKeepsRowsAcrossEdits)
{
    QString longScript;
    for (int i = 0; i < 120; ++i)
        longScript += QStringLiteral("INT. ROOM %1 - DAY\n\nAction.\n\n").arg(i);
    SceneListView list;
    list.resize(250, 300);
    list.show();
    list.setEntries(entriesOf(longScript));
    QListView *view = list.listView();
    QScrollBar *bar = view->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);

    list.setActiveSceneIndex(80);
    const QRect row = view->visualRect(list.entryIndex("s80"));
    EXPECT_NEAR(row.center().y(), view->viewport()->height() / 2, row.height());
    EXPECT_TRUE(testing::sceneRowHighlighted(list, "s80"));

    const int before = bar->value();
    list.setActiveSceneIndex(500);
    EXPECT_EQ(bar->value(), before) << "an index no scene has scrolls nowhere";
    for (const char *id : {"s0", "s79", "s80"})
        EXPECT_FALSE(testing::sceneRowHighlighted(list, id)) << id;

    // Typing in the first scene renames a row; the other rows are not made again.
    QSignalSpy removed(list.listView()->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(list.listView()->model(), &QAbstractItemModel::modelReset);
    list.setEntries(entriesOf(longScript.replace("ROOM 0 -", "HALL 0 -")));
    EXPECT_EQ(removed.count() + reset.count(), 0);
    EXPECT_EQ(testing::sceneRowData(list, "s0", Qt::DisplayRole).toString(), "INT. HALL 0 - DAY");
    EXPECT_EQ(testing::sceneRowData(list, "s119", Qt::DisplayRole).toString(), "INT. ROOM 119 - DAY");
    EXPECT_EQ(bar->value(), before) << "an edit leaves the list where it was scrolled";
}

TEST_F(SidebarListTest, ALongScriptsScenesAreLaidOutAndClickedAsRowsOfOneList)
{
    // Each scene had a widget row of its own: showing the sidebar again at a script of thousands
    // of scenes showed, laid out and painted all of them before the window could paint.
    constexpr int scenes = 3000;
    QString longScript;
    for (int i = 0; i < scenes; ++i)
        longScript += QStringLiteral("INT. ROOM %1 - DAY\n\nAction. [[note %1]]\n\n").arg(i);
    SceneListView list;
    list.resize(250, 400);
    list.show();
    list.setEntries(entriesOf(longScript));
    QCoreApplication::processEvents();

    EXPECT_LT(list.findChildren<QWidget *>().size(), 50) << "no widget per scene";
    QListView *view = list.listView();
    EXPECT_EQ(view->model()->rowCount(), 2 * scenes);
    // Arrived all at once, the rows are laid out from the top a batch a turn, the rows in view
    // first: laid out in one go, thousands of them held the window.
    const auto top = [&](const char *id) { return view->visualRect(list.entryIndex(id)).top(); };
    EXPECT_LT(top("s0"), top("s1")) << "the rows in view wait";
    EXPECT_FALSE(view->visualRect(list.entryIndex("s2999")).isValid()) << "every row was laid out in the first turn";
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->visualRect(list.entryIndex("s2999")).isValid(); }, 10000));
    EXPECT_LT(top("s0"), top("s1"));
    EXPECT_LT(top("s2998"), top("s2999")) << "the last rows have their places too";
    const QRect last = view->visualRect(list.entryIndex("s2999"));
    EXPECT_GE(last.height(), QFontMetrics(sidebar::styleFont(sidebar::TextStyle::caption)).lineSpacing());
    const QString lastNote = "n" + QString::number(longScript.indexOf("[[note 2999]]"));
    EXPECT_GT(view->visualRect(list.entryIndex(lastNote)).left() + 24, last.left()) << "a note's row spans the list";

    QSignalSpy chosen(&list, &SceneListView::sceneSelected);
    QSignalSpy notes(&list, &SceneListView::noteSelected);
    testing::clickSceneRow(list, "s2900");
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.front().front().toInt(), 2900) << "a click far down reports the scene under it";
    testing::clickSceneRow(list, lastNote);
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes.front().front().value<qsizetype>(), longScript.indexOf("[[note 2999]]"));

    // Hidden and shown again, as a tab that hides the sidebar and back to Write: the rows keep
    // their places without the list laying them out anew.
    const QRect farDown = view->visualRect(list.entryIndex("s2900"));
    list.hide();
    list.show();
    EXPECT_EQ(view->visualRect(list.entryIndex("s2900")), farDown);

    // Scrolled far down, the list stays there through edits that add a scene or take one away
    // above the rows in view, and through those that add or take away a note.
    list.setActiveSceneIndex(2900);
    const auto rowOnScreen = [&] { return view->visualRect(list.entryIndex("s2900")).top(); };
    const int seen = rowOnScreen();
    ASSERT_TRUE(view->viewport()->rect().contains(QPoint(10, seen)));
    const std::pair<const char *, QString> edits[] = {
        {"a scene added at the top", QStringLiteral("INT. HALL - DAY\n\nRain.\n\n") + longScript},
        {"a note added at the top", QStringLiteral("[[first]]\n\n") + longScript},
        {"the script as it was", longScript},
    };
    for (const auto &[name, edited] : edits) {
        list.setEntries(entriesOf(edited));
        const int sceneRow = view->model()->rowCount() - 1;
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->visualRect(view->model()->index(sceneRow, 0)).isValid(); }, 10000));
        QCoreApplication::processEvents();
        EXPECT_NEAR(rowOnScreen(), seen, 60) << name << ": the list moved away from the rows in view";
    }
}

TEST_F(SidebarListTest, CharactersCountTheirScenesAndUnfoldToJump)
{
    QMap<QString, std::vector<CharacterSceneRef>> index;
    index["ANNA"] = {{0, QString("12A"), "INT. KITCHEN - DAY"}, {4, std::nullopt, "INT. CAR - NIGHT"}};
    const std::vector<NameCount> characters{{"ANNA", 9}, {"BEN", 3}};

    CharactersPanel panel;
    panel.resize(250, 400);
    panel.show();
    panel.setCharacters(characters, index);
    const auto marker = [](const QModelIndex &row) { return row.data(CharacterListModel::MarkerRole).toString(); };
    EXPECT_EQ(marker(panel.characterIndex("ANNA")), "2") << "the number is the length of the scene list, not the count passed";
    EXPECT_EQ(marker(panel.characterIndex("BEN")), "0");
    EXPECT_EQ(panel.characterIndex("ANNA").data(Qt::AccessibleDescriptionRole).toString(), "Collapsed");

    testing::clickListRow(panel.listView(), panel.characterIndex("ANNA"));
    const QList<QModelIndex> scenes = panel.rowsUnder("ANNA");
    ASSERT_EQ(scenes.size(), 2);
    EXPECT_EQ(marker(scenes[0]), "12A");
    EXPECT_EQ(marker(scenes[1]), "5") << "no number: index + 1";
    EXPECT_EQ(scenes[1].data(Qt::AccessibleTextRole).toString(), "INT. CAR - NIGHT");
    EXPECT_EQ(scenes[1].data(Qt::ToolTipRole).toString(), "Jump to this scene in the editor");
    EXPECT_EQ(panel.characterIndex("ANNA").data(Qt::AccessibleDescriptionRole).toString(), "Expanded");

    QSignalSpy chosen(&panel, &CharactersPanel::sceneSelected);
    testing::clickListRow(panel.listView(), scenes[1]);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.front().front().toInt(), 4);
    EXPECT_TRUE(panel.expandedNames().contains("ANNA")) << "jumping leaves the character unfolded";

    testing::clickListRow(panel.listView(), panel.characterIndex("BEN"));
    const QList<QModelIndex> none = panel.rowsUnder("BEN");
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.front().data(Qt::DisplayRole).toString(), "No scenes detected");
    testing::clickListRow(panel.listView(), none.front());
    EXPECT_EQ(chosen.count(), 1) << "the line that says so jumps nowhere";
    EXPECT_EQ(panel.expandedNames(), (QSet<QString>{"ANNA", "BEN"}));

    // An edit keeps ANNA unfolded; BEN renamed loses his.
    panel.setCharacters({{"ANNA", 9}, {"BENNY", 3}}, index);
    EXPECT_EQ(panel.expandedNames(), QSet<QString>{"ANNA"});
    EXPECT_EQ(panel.rowsUnder("ANNA").size(), 2);
    EXPECT_TRUE(panel.rowsUnder("BENNY").isEmpty());

    // A second click folds; a double click is two clicks, as on the rows' old buttons.
    testing::clickListRow(panel.listView(), panel.characterIndex("ANNA"));
    EXPECT_TRUE(panel.rowsUnder("ANNA").isEmpty());
    QListView *view = panel.listView();
    // A double click as the window system delivers it: press, release, press, double click, release.
    const QPoint at = view->visualRect(panel.characterIndex("ANNA")).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(panel.rowsUnder("ANNA").isEmpty()) << "unfolded and folded again";

    panel.setCharacters({}, {});
    EXPECT_TRUE(panel.showsEmptyState());
    EXPECT_EQ(panel.findChild<QLabel *>("emptyMessage")->text(), "No characters yet");
}

TEST_F(SidebarListTest, ACharacterOfThousandsOfScenesUnfoldsAsRowsOfOneListThatFollowEdits)
{
    // Regression: each of an unfolded character's scenes was a widget row, and every refresh made
    // all the cast's rows again: at the largest script, unfolding the lead or typing with the
    // Cast panel in view held the window far past a tenth of a second.
    constexpr int scenes = 3000;
    QMap<QString, std::vector<CharacterSceneRef>> index;
    for (int i = 0; i < scenes; ++i)
        index["ANNA"].push_back({i, std::nullopt, QStringLiteral("INT. ROOM %1 - DAY").arg(i)});
    index["BEN"] = {{7, std::nullopt, "INT. ROOM 7 - DAY"}};
    const std::vector<NameCount> characters{{"ANNA", scenes}, {"BEN", 1}};

    CharactersPanel panel;
    panel.resize(250, 400);
    panel.show();
    panel.setCharacters(characters, index);
    const qsizetype widgetsFolded = panel.findChildren<QWidget *>().size();
    panel.setExpanded("ANNA", true);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.findChildren<QWidget *>().size(), widgetsFolded) << "no widget per scene";
    QList<QModelIndex> rows = panel.rowsUnder("ANNA");
    ASSERT_EQ(rows.size(), scenes);

    QSignalSpy chosen(&panel, &CharactersPanel::sceneSelected);
    testing::clickListRow(panel.listView(), rows[2900]);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.front().front().toInt(), 2900) << "a click far down jumps to the scene under it";

    // A keystroke renames one heading: that row follows, the rest stay, and so does the scroll.
    QAbstractItemModel *model = panel.listView()->model();
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QScrollBar *bar = panel.listView()->verticalScrollBar();
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);
    index["ANNA"][2900].heading = QStringLiteral("INT. HALL 2900 - DAY");
    panel.setCharacters(characters, index);
    EXPECT_EQ(removed.count() + reset.count(), 0);
    rows = panel.rowsUnder("ANNA");
    EXPECT_EQ(rows[2900].data(Qt::DisplayRole).toString(), "INT. HALL 2900 - DAY");
    EXPECT_EQ(rows[2899].data(Qt::DisplayRole).toString(), "INT. ROOM 2899 - DAY");
    EXPECT_EQ(bar->value(), scrolled) << "an edit leaves the list where it was scrolled";
    EXPECT_EQ(panel.characterIndex("BEN").data(CharacterListModel::MarkerRole).toString(), "1");

    // A scene taken out of the script takes its row and the count with it.
    index["ANNA"].erase(index["ANNA"].begin() + 10);
    panel.setCharacters(characters, index);
    EXPECT_EQ(panel.rowsUnder("ANNA").size(), scenes - 1);
    EXPECT_EQ(panel.characterIndex("ANNA").data(CharacterListModel::MarkerRole).toString(), QString::number(scenes - 1));
}

TEST_F(SidebarListTest, AScriptOfThousandsOfNotesListsThemAsRowsOfOneList)
{
    // Regression: each note was a widget row with a label that wrapped itself, all made again at
    // every refresh of the Notes panel.
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("Action %1. [[note %1]]\n\n").arg(i);
    NotesPanel notes;
    notes.resize(250, 400);
    notes.show();
    notes.setNotes({});
    const qsizetype widgetsEmpty = notes.findChildren<QWidget *>().size();
    notes.setNotes(NotesPanelView::extractNotes(FountainParser::parse(text)));
    QCoreApplication::processEvents();
    EXPECT_EQ(notes.findChildren<QWidget *>().size(), widgetsEmpty) << "no widget per note";
    EXPECT_EQ(notes.rowTexts().size(), 3000);
    EXPECT_EQ(notes.rowTexts().back(), "note 2999");
}

TEST_F(SidebarListTest, AScriptOfThousandsOfLocationsListsThemAsOneLineRowsOfOneList)
{
    // Regression: each location was a widget row of two labels, all made again at every refresh
    // of the Loc panel while it was in view.
    std::vector<NameCount> places;
    for (int i = 0; i < 3000; ++i)
        places.push_back({QStringLiteral("LOCATION %1").arg(i), i % 9 + 1});
    places[1].first = QStringLiteral("THE VERY LONG NAME OF A PLACE ").repeated(6).trimmed();
    LocationsPanel locations;
    locations.resize(250, 400);
    locations.show();
    locations.setLocations({});
    const qsizetype widgetsEmpty = locations.findChildren<QWidget *>().size();
    locations.setLocations(places);
    QCoreApplication::processEvents();
    EXPECT_EQ(locations.findChildren<QWidget *>().size(), widgetsEmpty) << "no widget per location";
    ASSERT_EQ(locations.rows().size(), 3000);
    EXPECT_EQ(locations.rows().back(), (std::pair<QString, QString>{"LOCATION 2999", "3"}));

    auto *view = locations.findChild<QListView *>();
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel *model = view->model();
    const auto rect = [&](int row) { return view->visualRect(model->index(row, 0)); };
    EXPECT_EQ(rect(1).height(), rect(0).height()) << "a long name is cut to one line";
    EXPECT_LT(rect(0).height(), 2 * QFontMetrics(sidebar::styleFont(sidebar::TextStyle::caption)).lineSpacing());
    EXPECT_EQ(model->index(1, 0).data(Qt::AccessibleTextRole).toString(), places[1].first) << "read whole, never cut";

    // A refresh that changes one count keeps the list and where it is scrolled to.
    view->scrollTo(model->index(2000, 0), QAbstractItemView::PositionAtTop);
    const QRect far = rect(2000);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    places[2000].second = 42;
    locations.setLocations(places);
    EXPECT_EQ(locations.rows()[2000].second, "42");
    EXPECT_EQ(rect(2000), far);
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(SidebarListTest, LocationsAndNotesShowWhatTheyAreGiven)
{
    LocationsPanel locations;
    locations.setLocations({});
    EXPECT_TRUE(locations.showsEmptyState());
    EXPECT_EQ(locations.findChild<QLabel *>("emptyMessage")->text(), "No locations yet");
    locations.setLocations({{"KITCHEN", 7}, {"Unknown / Unspecified", 1}});
    EXPECT_FALSE(locations.showsEmptyState());
    EXPECT_EQ(locations.rows(), (QList<std::pair<QString, QString>>{{"KITCHEN", "7"}, {"Unknown / Unspecified", "1"}}));

    NotesPanel notes;
    notes.setNotes({});
    EXPECT_TRUE(notes.showsEmptyState());
    EXPECT_EQ(notes.findChild<QLabel *>("emptyMessage")->text(), "No notes");
    EXPECT_EQ(notes.findChild<QLabel *>("emptyHint")->text(), "Use [[note]] inline or /* block */ in your script.");
    const QString text = QStringLiteral("Action. [[first]]\n\n/* cut scene */\n\nMore. [[ ]]\n");
    notes.setNotes(NotesPanelView::extractNotes(FountainParser::parse(text)));
    EXPECT_FALSE(notes.showsEmptyState());
    EXPECT_EQ(notes.rowTexts(), (QStringList{"first", "cut scene", ""}));
    const QStringList symbols = [&] {
        QStringList names;
        const QAbstractItemModel *model = notes.listView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data(Qt::AccessibleDescriptionRole).toString();
        return names;
    }();
    EXPECT_EQ(symbols, (QStringList{"Inline note", "Block note", "Inline note"}));
}

TEST_F(SidebarListTest, NotesWrapAtTheListsWidthAndFollowEdits)
{
    const QString longNote = QStringLiteral("remember the stove ").repeated(8).trimmed();
    const auto noted = [](const QString &first) {
        const QString text = "Action. [[" + first + "]]\n\n/* cut scene */\n";
        return NotesPanelView::extractNotes(FountainParser::parse(text));
    };
    NotesPanel notes;
    notes.resize(250, 400);
    notes.show();
    notes.setNotes(noted(longNote));
    QListView *view = notes.listView();
    const QModelIndex first = view->model()->index(0, 0);
    const int line = QFontMetrics(sidebar::styleFont(sidebar::TextStyle::caption)).lineSpacing();
    const auto height = [&] { return view->visualRect(view->model()->index(0, 0)).height(); };
    const int narrow = height();
    EXPECT_GE(narrow, 3 * line) << "a long note wraps to every line it needs";
    notes.resize(600, 400);
    WAIT_FOR_TRUE(height() < narrow, 5000);
    EXPECT_EQ(first.data(Qt::AccessibleTextRole).toString(), longNote) << "read whole, never cut";

    QSignalSpy reset(view->model(), &QAbstractItemModel::modelReset);
    notes.resize(250, 400);
    notes.setNotes(noted("Short."));
    EXPECT_EQ(notes.rowTexts(), (QStringList{"Short.", "cut scene"}));
    WAIT_FOR_TRUE(height() < narrow, 5000);
    EXPECT_LT(height(), 2 * line) << "the edited note takes one line again";
    EXPECT_EQ(reset.count(), 0);
}

// A heading takes the lines it needs at the list's width, and the height it showed goes with its
// text: wider, shorter, edited, or put back, each row is as tall as what it now shows.
TEST_F(SidebarListTest, SceneRowsAreAsTallAsTheirHeadingAtTheListsWidth)
{
    const QString longHeading = QStringLiteral("INT. THE OLD HOUSE AT THE END OF THE LANE BY THE RIVER - NIGHT");
    const auto scripted = [](const QString &heading) { return entriesOf(heading + "\n\nRain.\n\nINT. CAR - DAY\n\nGo.\n"); };
    SceneListView list;
    list.resize(220, 400);
    list.show();
    list.setEntries(scripted(longHeading));
    QListView *view = list.listView();
    const int line = QFontMetrics(sidebar::styleFont(sidebar::TextStyle::caption)).lineSpacing();
    const auto height = [&](const QString &id) { return view->visualRect(list.entryIndex(id)).height(); };
    WAIT_FOR_TRUE(height("s0") >= 2 * line, 5000);
    const int twoLines = height("s0");
    const int oneLine = height("s1");
    EXPECT_LT(oneLine, twoLines);

    list.resize(900, 400);
    WAIT_FOR_EQ(height("s0"), oneLine, 5000);
    list.resize(220, 400);
    WAIT_FOR_EQ(height("s0"), twoLines, 5000);
    list.setEntries(scripted(QStringLiteral("INT. HOUSE - NIGHT")));
    WAIT_FOR_EQ(height("s0"), oneLine, 5000);
    list.setEntries(scripted(longHeading));
    WAIT_FOR_EQ(height("s0"), twoLines, 5000);
    EXPECT_EQ(height("s1"), oneLine);
}

TEST_F(SidebarListTest, NoteRowsAreAsTallAsAFreshListMakesThemThroughEditsWidthsAndFonts)
{
    // The heights the list keeps from one refresh to the next must never outlive the text, the
    // width or the font they were measured at: after each change every row is as tall as a list
    // given the same notes afresh makes it.
    const QString longNote = QStringLiteral("remember the stove ").repeated(8).trimmed();
    const auto notesOf = [](const QStringList &texts) {
        QString script;
        for (const QString &text : texts)
            script += "Action. [[" + text + "]]\n\n";
        return NotesPanelView::extractNotes(FountainParser::parse(script + "/* cut\nscene */\n"));
    };
    const auto heights = [](const NotesPanel &panel) {
        const QListView *view = panel.listView();
        QList<int> rows;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            rows << view->visualRect(view->model()->index(row, 0)).height();
        return rows;
    };
    const auto fresh = [&](const QStringList &texts, QSize size) {
        NotesPanel panel;
        panel.resize(size);
        panel.show();
        panel.setNotes(notesOf(texts));
        QCoreApplication::processEvents();
        return heights(panel);
    };
    const QFont applicationFont = QApplication::font();
    const auto restoreFont = qScopeGuard([&] { QApplication::setFont(applicationFont); });
    QFont larger = applicationFont;
    larger.setPointSizeF(applicationFont.pointSizeF() * 1.6);

    NotesPanel notes;
    notes.resize(250, 400);
    notes.show();
    struct Step
    {
        const char *what;
        QStringList texts;
        QSize size;
        std::function<void()> also;
    };
    const Step steps[] = {
        {"first fill", {"Short.", longNote, "Short."}, {250, 400}, {}},
        {"a short note grown long", {longNote, longNote, "Short."}, {250, 400}, {}},
        {"a long note cut short", {longNote, "Short.", "Short."}, {250, 400}, {}},
        {"wider", {longNote, "Short.", "Short."}, {600, 400}, {}},
        {"narrow again, one note edited", {longNote, "Short.", longNote}, {250, 400}, {}},
        {"a larger font", {longNote, "Short.", longNote}, {250, 400}, [&] { QApplication::setFont(larger); }},
    };
    for (const Step &step : steps) {
        if (step.also)
            step.also();
        notes.resize(step.size);
        notes.setNotes(notesOf(step.texts));
        SCOPED_TRACE(step.what);
        const QList<int> expected = fresh(step.texts, step.size);
        WAIT_FOR_EQ(heights(notes), expected, 2000);
    }
    EXPECT_GT(heights(notes)[0], fresh({longNote, "Short.", longNote}, {600, 400})[0]) << "the steps changed heights";
}

/// Dragged wider a pixel at a time and back in a splitter, once `fill` has filled it, `panel`
/// keeps the rows of its painted list where their text puts them: each row starts where the one
/// above it, as tall as its text, ends. Its first row is as tall after as before.
template <typename Panel>
void rowsFollowTheWidthAsItIsDragged(Panel *panel, const std::function<void(Panel &)> &fill)
{
    QSplitter window;
    window.addWidget(panel);
    window.addWidget(new QWidget);
    window.resize(900, 600);
    window.setSizes({200, 700});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    fill(*panel);
    QListView *view = panel->listView();
    // A row's rectangle takes its height from the delegate when asked, but its place from the
    // last layout: each row must start where the one above it, as tall as its text, ends.
    const auto rowsFitTheirText = [&] {
        int top = view->visualRect(view->model()->index(0, 0)).top();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            const QRect rect = view->visualRect(index);
            if (rect.top() != top)
                return false;
            top += view->itemDelegateForIndex(index)->sizeHint(QStyleOptionViewItem(), index).height();
        }
        return true;
    };
    WAIT_FOR_TRUE(rowsFitTheirText(), 2000);
    const int narrow = view->visualRect(view->model()->index(0, 0)).height();
    // Dragged wider a pixel at a time, then back.
    for (const auto &[from, to] : {std::pair{200, 420}, std::pair{420, 200}}) {
        SCOPED_TRACE(to);
        for (int width = from; width != to; width += from < to ? 2 : -2) {
            window.setSizes({width, 900 - width});
            QCoreApplication::processEvents();
        }
        WAIT_FOR_TRUE(rowsFitTheirText(), 2000);
    }
    EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).height(), narrow);
}

// Dragged wider a pixel at a time, the Notes list kept its rows where their heights at the narrow
// width put them, with gaps between them; dragged narrower, the rows overlapped.
TEST_F(SidebarListTest, NoteRowsFollowTheListsWidthAsItIsDragged)
{
    QString script;
    for (int i = 0; i < 12; ++i)
        script += QStringLiteral("Action %1. [[remember the stove and the kettle and the cat, note %1]]\n\n").arg(i);
    rowsFollowTheWidthAsItIsDragged<NotesPanel>(new NotesPanel, [&](NotesPanel &notes) {
        notes.setNotes(NotesPanelView::extractNotes(FountainParser::parse(script)));
    });
}

// The same in the scene list: its headings and notes wrap at the list's width too.
TEST_F(SidebarListTest, SceneRowsFollowTheListsWidthAsItIsDragged)
{
    QString script;
    for (int i = 0; i < 12; ++i)
        script += QStringLiteral("INT. THE OLD HOUSE AT THE END OF THE LANE %1 - NIGHT\n\n"
                                 "Rain. [[remember the stove and the kettle, note %1]]\n\n").arg(i);
    rowsFollowTheWidthAsItIsDragged<SceneListView>(new SceneListView, [&](SceneListView &scenes) {
        scenes.setEntries(entriesOf(script));
    });
}

// Regression: a sidebar shown again is laid out at the width it had while hidden and then at its
// own; the heights kept for one width only had every wrapped row measured again at each, holding
// the window on the way back to the Write tab.
TEST_F(SidebarListTest, RowHeightsAreMeasuredOnceAcrossWidthsUsedByTurns)
{
    sidebar::KeptHeights heights;
    const QFont &font = sidebar::styleFont(sidebar::TextStyle::caption);
    int measures = 0;
    // Text 80 wide with 20 of the width taken beside it: one line from 100 on. The long text is
    // 280 wide: two lines below 300.
    const auto height = [&](const QString &shown, int width) {
        return heights.of(shown, width, font, 1000, [&] {
            ++measures;
            const int natural = shown == QLatin1String("long") ? 280 : 80;
            return sidebar::KeptHeights::Measured::row(natural > width - 20 ? 20 : 10, width, width - 20, natural);
        });
    };
    struct Step
    {
        int width;
        int shortHeight;
        int longHeight;
        int measuredSoFar;
    };
    const Step steps[] = {
        {186, 10, 20, 2}, {236, 10, 20, 3}, {186, 10, 20, 3}, {236, 10, 20, 3},
        {400, 10, 10, 4}, {500, 10, 10, 4}, {186, 10, 20, 4},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.width);
        EXPECT_EQ(height(QStringLiteral("short"), step.width), step.shortHeight);
        EXPECT_EQ(height(QStringLiteral("long"), step.width), step.longHeight);
        EXPECT_EQ(measures, step.measuredSoFar);
    }
}

TEST_F(SidebarListTest, ALongScriptFillsAListOnScreenInOneLayoutPass)
{
    // Regression: each row added to a list on screen was shown later on its own, and each such
    // show laid the whole list out again, so a script of a few thousand scenes held the window
    // for many seconds after it opened. The rows are now on screen as soon as the list is filled:
    // each row given its place.
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("INT. ROOM %1 - DAY\n\nANNA\nLine. [[note %1]]\n\n").arg(i);
    const ParsedFountain parsed = FountainParser::parse(text);
    std::vector<NameCount> names;
    for (int i = 0; i < 300; ++i)
        names.push_back({QStringLiteral("NAME %1").arg(i), 1});

    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> filled;
    };
    const Case cases[] = {
        {"characters", [&] {
             auto panel = std::make_unique<CharactersPanel>();
             panel->resize(250, 400);
             panel->show();
             panel->setCharacters(names, {});
             return std::unique_ptr<QWidget>(std::move(panel));
         }},
        {"locations", [&] {
             auto panel = std::make_unique<LocationsPanel>();
             panel->resize(250, 400);
             panel->show();
             panel->setLocations(names);
             return std::unique_ptr<QWidget>(std::move(panel));
         }},
        {"notes", [&] {
             auto panel = std::make_unique<NotesPanel>();
             panel->resize(250, 400);
             panel->show();
             panel->setNotes(NotesPanelView::extractNotes(parsed));
             return std::unique_ptr<QWidget>(std::move(panel));
         }},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<QWidget> panel = c.filled();
        const auto *list = panel->findChild<QListView *>();
        ASSERT_NE(list, nullptr) << c.name << ": a list of painted rows";
        const QAbstractItemModel *model = list->model();
        ASSERT_GE(model->rowCount(), 300) << c.name;
        // Every row has its place at once, each under the one before it.
        int placed = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QRect rect = list->visualRect(model->index(row, 0));
            const bool below = row == 0 || rect.top() > list->visualRect(model->index(row - 1, 0)).bottom();
            placed += !rect.isEmpty() && below ? 1 : 0;
        }
        EXPECT_EQ(placed, model->rowCount()) << c.name << ": rows left without a place";
    }
}

TEST_F(SidebarListTest, PanelsOutOfViewAreFilledOnlyWhenShown)
{
    // Regression: every panel made its rows as soon as the script was read, so a script of
    // thousands of scenes also built thousands of location, cast and note rows nobody looked at.
    EditorViewModel model;
    SidebarView sidebar(&model);
    TolvexDocument document;
    document.text = script;
    DerivedData derived;
    derived.rebuild(document);
    sidebar.resize(250, 500);
    sidebar.show();
    sidebar.setContent(derived);

    // Each panel is one list of painted rows: its rows are its model's.
    const auto rowCount = [](QWidget *panel) {
        const auto *list = panel->findChild<QListView *>();
        return list ? list->model()->rowCount() : -1;
    };
    EXPECT_GT(sidebar.sceneList()->listView()->model()->rowCount(), 0);
    for (QWidget *hidden : {static_cast<QWidget *>(sidebar.charactersPanel()), static_cast<QWidget *>(sidebar.locationsPanel()),
                            static_cast<QWidget *>(sidebar.notesPanel())})
        EXPECT_EQ(rowCount(hidden), 0) << hidden->metaObject()->className();

    sidebar.segment(SidebarTab::locations)->click();
    EXPECT_EQ(sidebar.locationsPanel()->rows().size(), 3);
    // Content that arrives while another panel is in view reaches the scenes when they are shown.
    document.text += QStringLiteral("\nINT. BARN - DAY\n\nHay.\n");
    derived.rebuild(document);
    sidebar.setContent(derived);
    EXPECT_EQ(sidebar.locationsPanel()->rows().size(), 4);
    sidebar.segment(SidebarTab::scenes)->click();
    EXPECT_TRUE(sidebar.sceneList()->entryIndex("s3").isValid());
}

TEST_F(SidebarListTest, SegmentsSwitchTheNavigatorThroughTheModel)
{
    EditorViewModel model;
    SidebarView sidebar(&model);
    TolvexDocument document;
    document.text = script;
    DerivedData derived;
    derived.rebuild(document);
    sidebar.setContent(derived);
    sidebar.resize(250, 500);
    sidebar.show();

    EXPECT_TRUE(sidebar.segment(SidebarTab::scenes)->isChecked());
    EXPECT_EQ(sidebar.currentPanel(), static_cast<QWidget *>(sidebar.sceneList()));

    sidebar.segment(SidebarTab::characters)->click();
    EXPECT_EQ(model.sidebarTab(), SidebarTab::characters);
    EXPECT_EQ(sidebar.currentPanel(), static_cast<QWidget *>(sidebar.charactersPanel()));
    QSignalSpy chosen(&sidebar, &SidebarView::sceneSelected);
    CharactersPanel *cast = sidebar.charactersPanel();
    testing::clickListRow(cast->listView(), cast->characterIndex("BEN"));
    ASSERT_FALSE(cast->rowsUnder("BEN").isEmpty());
    testing::clickListRow(cast->listView(), cast->rowsUnder("BEN").front());
    ASSERT_EQ(chosen.count(), 1);
    model.setActiveSceneIndex(chosen.front().front().toInt());

    sidebar.segment(SidebarTab::scenes)->click();
    EXPECT_TRUE(testing::sceneRowHighlighted(*sidebar.sceneList(), "s1")) << "the scene chosen under Cast";
    sidebar.segment(SidebarTab::characters)->click();
    EXPECT_TRUE(sidebar.charactersPanel()->expandedNames().isEmpty()) << "shown afresh, every character folded";

    model.setSidebarTab(SidebarTab::inlineNotes);
    EXPECT_TRUE(sidebar.segment(SidebarTab::inlineNotes)->isChecked());
    EXPECT_EQ(sidebar.currentPanel(), static_cast<QWidget *>(sidebar.notesPanel()));

    sidebar.resize(800, 500);
    EXPECT_EQ(sidebar.width(), SidebarView::maximumWidth);
    sidebar.resize(50, 500);
    EXPECT_EQ(sidebar.width(), SidebarView::minimumWidth);

    auto *toolbar = new QWidget;
    sidebar.setReadAloudToolbar(toolbar);
    EXPECT_EQ(toolbar->parentWidget(), &sidebar);
}

} // namespace
} // namespace tolvex
