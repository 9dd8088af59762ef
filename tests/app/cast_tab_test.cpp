#include "app/cast/cast_tab.h"

#include "app/cast/cast_mark.h"
#include "app/kit/elided_label.h"

#include "app/cast/cast_view.h"
#include "app/cast/cast_view_model.h"
#include "app/cast/cast_profile_form.h"
#include "app/cast/voice_row.h"
#include "app/cast/character_reads.h"
#include "app/cast/gender_suggestions.h"
#include "speech/system_speech_synthesizer.h"
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "app/window/tab_host.h"
#include "app/workspace/report_cast_rows.h"
#include "casting/cast_exporter.h"

#include "app_test_support.h"
#include "held_pool.h"
#include "open_document_windows.h"
#include "settled_window.h"
#include "wait_for.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace tolvex {
namespace {

using testing::AppTest;


QStringList rowNames(const std::vector<NameCount> &rows)
{
    QStringList result;
    for (const NameCount &row : rows)
        result << row.first;
    return result;
}

std::vector<CharacterSceneRef> scenes(int count)
{
    std::vector<CharacterSceneRef> result;
    for (int i = 0; i < count; ++i)
        result.push_back({i, std::nullopt, QStringLiteral("INT. ROOM %1 - DAY").arg(i)});
    return result;
}

CastProfile withTier(CastingTier tier)
{
    CastProfile profile;
    profile.tier = tier;
    return profile;
}

TEST(CastViewModelTest, OrdersByTierThenScenesThenWindowOrderAndFiltersByTextAndTier)
{
    // The window's order: most cues first.
    const std::vector<NameCount> characters{{QStringLiteral("BOB"), 9},      {QStringLiteral("JOAN"), 7},
                                            {QStringLiteral("DANIEL"), 5},   {QStringLiteral("ANNA"), 4},
                                            {QStringLiteral("ZED"), 3},      {QStringLiteral("YVES"), 2}};
    const CastProfiles profiles{{QStringLiteral("JOAN"), withTier(CastingTier::lead)},
                                {QStringLiteral("DANIEL"), withTier(CastingTier::lead)},
                                {QStringLiteral("ANNA"), withTier(CastingTier::supporting)},
                                {QStringLiteral("ZED"), withTier(CastingTier::supporting)},
                                {QStringLiteral("YVES"), withTier(CastingTier::supporting)}};
    const QMap<QString, std::vector<CharacterSceneRef>> index{{QStringLiteral("JOAN"), scenes(3)},
                                                              {QStringLiteral("DANIEL"), scenes(7)},
                                                              {QStringLiteral("ZED"), scenes(2)},
                                                              {QStringLiteral("YVES"), scenes(2)}};
    struct Case
    {
        const char *what;
        QString filter;
        std::optional<CastingTier> tier;
        QStringList expected;
    };
    const Case cases[] = {
        {"no filter: tiers in order, more scenes first, ties keep the window order, no profile last",
         QString(), std::nullopt,
         {"DANIEL", "JOAN", "ZED", "YVES", "ANNA", "BOB"}},
        {"lower-case text", QStringLiteral("an"), std::nullopt, {"DANIEL", "JOAN", "ANNA"}},
        {"upper-case text", QStringLiteral("AN"), std::nullopt, {"DANIEL", "JOAN", "ANNA"}},
        {"a blank is not trimmed", QStringLiteral(" "), std::nullopt, {}},
        {"tier filter drops a matching name of another tier", QStringLiteral("an"), CastingTier::supporting, {"ANNA"}},
        {"a name without a profile is unassigned", QString(), CastingTier::unassigned, {"BOB"}},
    };
    for (const Case &c : cases) {
        CastViewModel model;
        model.setFilter(c.filter);
        model.setTierFilter(c.tier);
        EXPECT_EQ(rowNames(model.filteredRows(characters, profiles, index)), c.expected) << c.what;
    }
    CastViewModel empty;
    EXPECT_TRUE(empty.filteredRows({}, profiles, index).empty());
}

TEST(CastViewModelTest, NotifiesOnlyOnRealChanges)
{
    CastViewModel model;
    QSignalSpy filter(&model, &CastViewModel::filterChanged);
    QSignalSpy tier(&model, &CastViewModel::tierFilterChanged);
    QSignalSpy selection(&model, &CastViewModel::selectedCharacterChanged);
    model.setFilter(QString());
    model.setTierFilter(std::nullopt);
    model.setSelectedCharacter(QStringLiteral("ANNA"));
    model.setSelectedCharacter(QStringLiteral("ANNA"));
    EXPECT_EQ(filter.count(), 0);
    EXPECT_EQ(tier.count(), 0);
    EXPECT_EQ(selection.count(), 1);
}

const QString script = QStringLiteral(
    "INT. KITCHEN - DAY\n\nANNA\nMorning.\n\nBOB\nHi.\n\nEXT. PARK - NIGHT\n\nANNA\nEvening.\n\nANNA\nStill here.\n");

class CastTabTest : public AppTest
{
protected:
    DocumentWindow *openWindow(const QString &text, const CastProfiles &profiles = {})
    {
        Document *document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = text;
        value.castProfiles = profiles;
        document->setValue(value);
        document->undoStack()->clear();
        auto *window = new DocumentWindow(document, &controller);
        window->resize(1000, 700);
        window->show();
        EXPECT_TRUE(testing::waitUntilSettled(window));
        window->setActiveTab(AppTab::cast);
        return window;
    }

    static CastTab *castTab(DocumentWindow *window)
    {
        for (WindowActionGroup *group : window->actionGroups()) {
            if (auto *tab = qobject_cast<CastTab *>(group))
                return tab;
        }
        return nullptr;
    }

    static QStringList listed(CastView *view)
    {
        QStringList rows;
        for (int i = 0; i < view->list()->count(); ++i) {
            QListWidgetItem *item = view->list()->item(i);
            rows << (item->data(CastView::nameRole).isValid() ? item->data(CastView::nameRole).toString() : item->text());
        }
        return rows;
    }

    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    DocumentController controller{prompts};
};

/// A voice platform whose engine could not be loaded.
class MissingVoices : public SystemVoicePlatform
{
public:
    std::vector<SystemVoice> installedVoices() const override { return {}; }
    QString currentLanguageCode() const override { return QStringLiteral("en-US"); }
    std::optional<SystemVoice> voiceForLanguage(const QString &) const override { return std::nullopt; }
    std::optional<QString> unavailableReason() const override { return EspeakSpeechSynthesizer::unavailableMessage(); }
};

// The tab keeps its platform's voice list for the session; the reason the engine is missing must
// still reach the voice row, or the row offers nothing and says nothing.
TEST_F(CastTabTest, TheVoiceRowNamesTheMissingSpeechEngine)
{
    DocumentWindow *window = openWindow(script);
    auto *tab = new CastTab(window, std::make_unique<MissingVoices>(), nullptr, std::make_unique<CharacterReads>());
    window->addActionGroup(tab);   // its view takes the tab's place
    window->setActiveTab(AppTab::write);
    window->setActiveTab(AppTab::cast);
    ASSERT_EQ(window->tabHost()->currentWidget(), tab->view());
    QLabel *message = tab->view()->form()->voiceRow->auditionMessage();
    EXPECT_FALSE(message->isHidden());
    EXPECT_EQ(message->text(), EspeakSpeechSynthesizer::unavailableMessage());
}

TEST_F(CastTabTest, HostedAsTheCastTabListingTheScriptsCharactersWithTheFirstShown)
{
    DocumentWindow *window = openWindow(script);
    CastTab *tab = castTab(window);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(window->tabHost()->currentWidget(), tab->view());
    EXPECT_EQ(listed(tab->view()), (QStringList{"ANNA", "BOB"}));
    EXPECT_EQ(tab->view()->headerName()->text(), QStringLiteral("ANNA"));
    EXPECT_EQ(tab->view()->headerScenes()->text(), QStringLiteral("2 scenes"));
    EXPECT_EQ(tab->view()->form()->name(), QStringLiteral("ANNA"));
    // The character shown is the row marked in the list, before anyone has chosen one.
    ASSERT_NE(tab->view()->list()->currentItem(), nullptr);
    EXPECT_EQ(tab->view()->list()->currentItem()->data(CastView::nameRole).toString(), QStringLiteral("ANNA"));
    EXPECT_TRUE(tab->view()->list()->currentItem()->isSelected());
    EXPECT_FALSE(tab->viewModel()->selectedCharacter().has_value()) << "showing the first is no choice of it";

    tab->view()->list()->setCurrentRow(1);
    EXPECT_EQ(tab->viewModel()->selectedCharacter(), QStringLiteral("BOB"));
    EXPECT_EQ(tab->view()->headerScenes()->text(), QStringLiteral("1 scene"));
}

// A dog added to a scene's cast in the Breakdown is called on the call sheets: the Cast tab lists
// it, so that a performer and a tier can be set for it like for any speaking part.
TEST_F(CastTabTest, APartAddedOnlyInTheBreakdownIsListedAndTakesAProfile)
{
    Document *document = controller.newDocument();
    TolvexDocument value = document->value();
    value.text = script;
    BreakdownOverrideData dog;
    dog.cast = QStringList{QStringLiteral("ANNA"), QStringLiteral("DOG")};
    value.breakdownOverrides.insert(SceneKey{QStringLiteral("EXT. PARK - NIGHT"), std::nullopt, 0}, dog);
    document->setValue(value);
    document->undoStack()->clear();
    auto *window = new DocumentWindow(document, &controller);
    window->resize(1000, 700);
    window->show();
    ASSERT_TRUE(testing::waitUntilSettled(window));
    window->setActiveTab(AppTab::cast);
    CastView *view = castTab(window)->view();
    ASSERT_EQ(listed(view), (QStringList{"ANNA", "BOB", "DOG"}));

    view->list()->setCurrentRow(2);
    EXPECT_EQ(view->headerName()->text(), QStringLiteral("DOG"));
    EXPECT_EQ(view->headerScenes()->text(), QStringLiteral("1 scene"));
    // Its row counted its cues: a "0" beside a header saying it is in a scene.
    QWidget *row = view->list()->itemWidget(view->list()->item(2));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("castRowCount")), nullptr);
    EXPECT_EQ(row->findChild<ElidedLabel *>(QStringLiteral("castRowDetail"))->fullText(),
              QStringLiteral("Unassigned \u00b7 no lines"));
    EXPECT_EQ(view->list()->itemWidget(view->list()->item(0))->findChild<QLabel *>(QStringLiteral("castRowCount"))->text(),
              QStringLiteral("3"))
        << "a speaking part still shows its cues";
    view->form()->tierPicker->activated(3);   // Guest Star
    EXPECT_EQ(document->value().castProfiles.value(QStringLiteral("DOG")).tier, CastingTier::guest);
    EXPECT_EQ(listed(view), (QStringList{"DOG", "ANNA", "BOB"})) << "listed by its tier, not as an orphan profile";
}

// BOB taken out of the kitchen, his only scene, read "BOB 1" on the Cast tab, and "0 scenes" in
// its header and "Scenes: 0" on the casting report. A speaker on no paper shows no count beside
// its name and says why; one still on its papers keeps its cue count.
TEST_F(CastTabTest, ASpeakerTakenOutOfEveryScenesCastShowsOneCount)
{
    struct Case
    {
        const char *name;
        QString count;   ///< beside the name; empty: none shown
        QString detail;
        QString scenes;
    };
    const Case cases[] = {
        {"BOB", QString(), QStringLiteral("Unassigned \u00b7 taken out of every scene"), QStringLiteral("0 scenes")},
        {"ANNA", QStringLiteral("3"), QStringLiteral("Unassigned"), QStringLiteral("2 scenes")},
    };
    DocumentWindow *window = openWindow(script);
    TolvexDocument value = window->document()->value();
    BreakdownOverrideData noBob;
    noBob.removedCast = QStringList{QStringLiteral("BOB")};
    value.breakdownOverrides.insert(SceneKey{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0}, noBob);
    window->document()->setValue(value);
    ASSERT_TRUE(testing::waitUntilSettled(window));
    window->setActiveTab(AppTab::cast);
    CastView *view = castTab(window)->view();
    const QStringList names = listed(view);
    for (const Case &c : cases) {
        const int at = int(names.indexOf(QString::fromUtf8(c.name)));
        ASSERT_GE(at, 0) << c.name;
        view->list()->setCurrentRow(at);
        QWidget *row = view->list()->itemWidget(view->list()->item(at));
        ASSERT_NE(row, nullptr) << c.name;
        const auto *count = row->findChild<QLabel *>(QStringLiteral("castRowCount"));
        EXPECT_EQ(count ? count->text() : QString(), c.count) << c.name;
        EXPECT_EQ(row->findChild<ElidedLabel *>(QStringLiteral("castRowDetail"))->fullText(), c.detail) << c.name;
        EXPECT_EQ(view->headerScenes()->text(), c.scenes) << c.name;
    }
    QString report;
    for (const QString &line : CastExporter::markdown(reportCastRows(window->derived(), window->document()->value()),
                                                      TitlePageInfo{}, CastingBreakdownVariant::production)
                                   .split(u'\n')) {
        if (line.contains(u"Scenes"))
            report += line + u';';
    }
    EXPECT_TRUE(report.contains(QStringLiteral("Scenes**: 0"))) << report.toStdString();
}

TEST_F(CastTabTest, EmptyDocumentShowsNoSelectionAndThePlaceholder)
{
    DocumentWindow *window = openWindow(QString());
    CastView *view = castTab(window)->view();
    EXPECT_EQ(view->list()->count(), 0);
    EXPECT_EQ(view->headerName()->text(), QStringLiteral("No character selected"));
    EXPECT_TRUE(view->placeholder()->isVisible());
}

TEST_F(CastTabTest, TypingInAFieldStoresAWholeProfileAsOneUndoableChange)
{
    DocumentWindow *window = openWindow(script);
    CastView *view = castTab(window)->view();
    Document *document = window->document();
    QLineEdit *performer = view->form()->performerField;
    performer->setFocus();
    QTest::keyClicks(performer, QStringLiteral("Rita Moss"));
    QTest::keyClick(performer, Qt::Key_Return);

    ASSERT_TRUE(document->value().castProfiles.contains(QStringLiteral("ANNA")));
    EXPECT_EQ(document->value().castProfiles.value(QStringLiteral("ANNA")).performer, QStringLiteral("Rita Moss"));
    EXPECT_EQ(document->undoStack()->count(), 1) << "the whole burst of typing is one step";

    view->form()->tierPicker->activated(0);   // Lead
    EXPECT_EQ(document->value().castProfiles.value(QStringLiteral("ANNA")).tier, CastingTier::lead);

    document->undoStack()->undo();
    EXPECT_EQ(document->value().castProfiles.value(QStringLiteral("ANNA")).tier, CastingTier::unassigned);
    EXPECT_EQ(view->form()->tierPicker->currentText(), QStringLiteral("Unassigned"));
    document->undoStack()->undo();
    EXPECT_FALSE(document->value().castProfiles.contains(QStringLiteral("ANNA")));
    EXPECT_TRUE(performer->text().isEmpty()) << "the form follows the undo";
}

// On a long script the suggestion is worked out away from the window. It fills in the form of the
// character it was read for once it lands, and only that one's: the writer may have moved on.
TEST_F(CastTabTest, AGenderSuggestionWorkedOutElsewhereFillsOnlyItsCharactersForm)
{
    const QString titled = QStringLiteral("INT. HALL - DAY\n\nMrs. Anna waits. Mr. Bob waves.\n\nANNA\nHello.\n\nBOB\nHi.\n");
    DocumentWindow *window = openWindow(titled);
    CastView *view = castTab(window)->view();
    CastProfileForm *form = view->form();
    QSignalSpy landed(view->genderSuggestions(), &GenderSuggestions::landed);
    const auto annas = QStringLiteral("Suggested: Female \u2014 \u201cMrs. Anna\u201d in the script");
    const auto bobs = QStringLiteral("Suggested: Male \u2014 \u201cMr. Bob\u201d in the script");
    EXPECT_EQ(form->genderSuggestionLabel->text(), annas);
    const auto rewrite = [&](const QString &text) {
        const auto before = view->inputs().parse;
        TolvexDocument value = window->document()->value();
        value.text = text;
        window->document()->setValue(value);
        WAIT_FOR_TRUE(view->inputs().parse != before, 10000);
    };
    view->genderSuggestions()->setPoolScriptChars(0);
    rewrite(titled + QStringLiteral("\nANNA\nAgain.\n"));
    EXPECT_EQ(landed.count(), 0) << "the character shown keeps its suggestion";

    {
        testing::HeldPool held;
        view->list()->setCurrentRow(1);
        ASSERT_EQ(form->name(), QStringLiteral("BOB"));
        EXPECT_TRUE(form->genderSuggestionRow->isHidden());
        // Back to Anna before Bob's lands: hers is read at once.
        view->genderSuggestions()->setPoolScriptChars(GenderSuggestions::defaultPoolScriptChars);
        view->list()->setCurrentRow(0);
        ASSERT_EQ(form->name(), QStringLiteral("ANNA"));
        EXPECT_EQ(form->genderSuggestionLabel->text(), annas);
    }
    WAIT_FOR_EQ(landed.count(), 1, 10000);
    EXPECT_EQ(form->genderSuggestionLabel->text(), annas) << "Bob's suggestion filled Anna's form";
    view->list()->setCurrentRow(1);
    EXPECT_FALSE(form->genderSuggestionRow->isHidden()) << "what landed is kept for Bob";
    EXPECT_EQ(form->genderSuggestionLabel->text(), bobs);

    // Waited for on the character shown, it fills in when it lands.
    view->genderSuggestions()->setPoolScriptChars(0);
    rewrite(titled);
    view->list()->setCurrentRow(0);
    WAIT_FOR_TRUE(!form->genderSuggestionRow->isHidden(), 10000);
    EXPECT_EQ(form->genderSuggestionLabel->text(), annas);
    EXPECT_EQ(landed.count(), 2);
}

TEST_F(CastTabTest, OrphanProfilesAreListedSortedAndRemovable)
{
    CastProfile described;
    described.characterDescription = QStringLiteral("Gone now");
    CastProfile lead = withTier(CastingTier::lead);
    const CastProfiles stored{{QStringLiteral("zoe"), described},
                              {QStringLiteral("MARK"), lead},
                              {QStringLiteral("EMPTY"), CastProfile{}},
                              // A case-only difference is another name.
                              {QStringLiteral("Anna"), described}};
    DocumentWindow *window = openWindow(script, stored);
    CastTab *tab = castTab(window);
    EXPECT_EQ(listed(tab->view()),
              (QStringList{"ANNA", "BOB", "No longer in script (3)", "Anna", "MARK", "zoe"}));

    tab->viewModel()->setSelectedCharacter(QStringLiteral("MARK"));
    EXPECT_EQ(tab->view()->headerName()->text(), QStringLiteral("MARK"));
    emit tab->view()->profileRemoved(QStringLiteral("MARK"));
    EXPECT_FALSE(window->document()->value().castProfiles.contains(QStringLiteral("MARK")));
    EXPECT_EQ(tab->viewModel()->selectedCharacter(), std::nullopt);
    EXPECT_EQ(tab->view()->headerName()->text(), QStringLiteral("ANNA"));
}

TEST_F(CastTabTest, ExportMenuOffersOnlyWhatTheWindowCarriesOut)
{
    DocumentWindow *window = openWindow(script);
    CastView *view = castTab(window)->view();
    QMenu *menu = view->exportButton()->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    for (QAction *action : menu->actions())
        EXPECT_EQ(action->isEnabled(), window->carriesOut(action->data().toString())) << action->text().toStdString();
}


// One long name used to widen every row of the list, pushing the cue counts out of sight behind
// a scroll bar.
TEST_F(CastTabTest, LongNameEndsInAnEllipsisAndEveryCountStaysInView)
{
    const QString longName = QStringLiteral("DR. MAXIMILIAN ALEXANDER VON HOHENSTEIN-SIGMARINGEN THE THIRD");
    DocumentWindow *window = openWindow(script + QStringLiteral("\n") + longName + QStringLiteral("\nGood evening.\n"));
    CastView *view = castTab(window)->view();
    QListWidget *list = view->list();
    QApplication::processEvents();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    int counts = 0;
    for (int i = 0; i < list->count(); ++i) {
        QWidget *row = list->itemWidget(list->item(i));
        ASSERT_NE(row, nullptr);
        auto *count = row->findChild<QLabel *>(QStringLiteral("castRowCount"));
        ASSERT_NE(count, nullptr);
        ++counts;
        const QRect shown(count->mapTo(list->viewport(), QPoint()), count->size());
        EXPECT_TRUE(list->viewport()->rect().contains(shown)) << count->text().toStdString();
        auto *name = row->findChild<ElidedLabel *>(QStringLiteral("castRowName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->toolTip(), name->fullText());
        if (name->fullText() == longName) {
            EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
        }
    }
    EXPECT_EQ(counts, 3);
}

// The alias mark was the emoji U+1F517, drawn as a missing-glyph box where the font lacks it,
// and the orphan mark a text sign in the text colour; both are icons in the theme's colours.
TEST_F(CastTabTest, AliasAndOrphanMarksAreIconsInTheThemesColours)
{
    CastProfile alias;
    alias.aliasOf = QStringLiteral("ANNA");
    DocumentWindow *window =
        openWindow(script, {{QStringLiteral("BOB"), alias}, {QStringLiteral("ZOE"), withTier(CastingTier::lead)}});
    CastView *view = castTab(window)->view();
    for (QLabel *label : view->list()->findChildren<QLabel *>()) {
        EXPECT_FALSE(label->text().contains(QString::fromUcs4(U"\U0001F517")));
        EXPECT_FALSE(label->text().contains(QChar(0x26A0)));
    }
    const QList<CastMark *> marks = view->list()->findChildren<CastMark *>();
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[0]->kind(), CastMarkKind::alias);
    EXPECT_EQ(marks[1]->kind(), CastMarkKind::orphan);

    for (const QColor &dimmed : {QColor(0x8a, 0x84, 0x7a), QColor(0xb8, 0xb0, 0xa4)}) {
        QPalette palette = view->list()->palette();
        palette.setColor(QPalette::PlaceholderText, dimmed);
        view->list()->setPalette(palette);
        EXPECT_EQ(marks[0]->colour(), dimmed);
        for (CastMark *mark : marks) {
            QImage drawn(mark->size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            mark->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
            drawn = drawn.convertToFormat(QImage::Format_ARGB32);
            const QColor expected = mark->colour();
            int inked = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor pixel = drawn.pixelColor(x, y);
                    if (pixel.alpha() < 128)
                        continue;   // the faint edges of the strokes
                    ++inked;
                    EXPECT_LE(std::abs(pixel.red() - expected.red()) + std::abs(pixel.green() - expected.green())
                                  + std::abs(pixel.blue() - expected.blue()),
                              6);
                }
            }
            EXPECT_GT(inked, 3) << "mark " << int(mark->kind());
        }
    }
}

// On a selected row the alias mark and the "alias of" line kept their quiet grey, faint against
// the highlight; they take the highlighted-text colour while the row is selected.
TEST_F(CastTabTest, ASelectedRowDrawsItsMarkAndDetailInTheHighlightedTextColour)
{
    CastProfile alias;
    alias.aliasOf = QStringLiteral("ANNA");
    DocumentWindow *window = openWindow(script, {{QStringLiteral("BOB"), alias}});
    CastView *view = castTab(window)->view();
    QListWidget *list = view->list();
    const auto rowOf = [list](const QString &name) -> QWidget * {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(CastView::nameRole).toString() == name)
                return list->itemWidget(list->item(i));
        }
        return nullptr;
    };
    const auto roleOf = [](QWidget *row, const char *name) {
        return row->findChild<QLabel *>(QString::fromLatin1(name))->foregroundRole();
    };
    for (const QString &picked : {QStringLiteral("BOB"), QStringLiteral("ANNA")}) {
        SCOPED_TRACE(picked.toStdString());
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(CastView::nameRole).toString() == picked)
                list->setCurrentItem(list->item(i));
        }
        QApplication::processEvents();
        QWidget *bob = rowOf(QStringLiteral("BOB"));
        QWidget *anna = rowOf(QStringLiteral("ANNA"));
        ASSERT_TRUE(bob && anna);
        QWidget *selected = picked == QStringLiteral("BOB") ? bob : anna;
        QWidget *resting = selected == bob ? anna : bob;
        EXPECT_EQ(roleOf(selected, "castRowDetail"), QPalette::HighlightedText);
        EXPECT_EQ(roleOf(selected, "castRowName"), QPalette::HighlightedText);
        EXPECT_EQ(roleOf(resting, "castRowDetail"), QPalette::PlaceholderText);
        EXPECT_EQ(roleOf(resting, "castRowCount"), QPalette::PlaceholderText);
        auto *mark = bob->findChild<CastMark *>();
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->colour(), list->palette().color(selected == bob ? QPalette::HighlightedText
                                                                        : QPalette::PlaceholderText));
    }
}

} // namespace
} // namespace tolvex
