#include "app/window/tab_content.h"

#include "app/cast/cast_tab.h"
#include "app/cast/cast_view_model.h"
#include "app/document/document.h"
#include "app/kit/app_theme.h"
#include "app/kit/popup_hold.h"
#include "app/production/breakdown_view_model.h"
#include "app/production/department_notes_view.h"
#include "app/production/stripboard_view.h"
#include "app/window/document_window.h"
#include "app/window/production_edits.h"
#include "app/window/tab_host.h"
#include "app/window/title_page_actions.h"
#include "app/window/title_tab.h"
#include "app/workspace/editor_view_model.h"
#include "app/workspace/picked_scene.h"
#include "app/workspace/report_cast_rows.h"
#include "document/reattached_links.h"
#include "document/scene_rekey.h"
#include "production/deleted_scene_records.h"
#include "production/same_scenes.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace tolvex {

namespace {

/// What the document keeps of deleted scenes, with the songs, groups and flags that go where
/// the rest of each goes.
std::vector<DeletedSceneRecords::Kept> keptRecordsOf(const TolvexDocument &value)
{
    std::vector<DeletedSceneRecords::Kept> kept = DeletedSceneRecords::kept(value.breakdownOverrides, value.shotList);
    for (DeletedSceneRecords::Kept &scene : kept)
        scene.registerLinks = ReattachedLinks::linesOf(value, scene.key);
    return kept;
}

} // namespace

TabContent::TabContent(DocumentWindow *window, TitlePageActions *titlePage)
    : QObject(window), m_window(window), m_titlePage(titlePage)
{
    m_edits = new ProductionEdits(window->document(), &window->prompts(), this);
    connect(m_edits, &ProductionEdits::refused, this, &TabContent::refresh);
    m_breakdownViewModel = new BreakdownViewModel(this);
    m_popupHold = new PopupHold(this);
    TabHost *host = window->tabHost();
    host->setViewFactory(AppTab::titlepage, [this] { return makeTitle(); });
    host->setViewFactory(AppTab::breakdown, [this] { return makeBreakdown(); });
    host->setViewFactory(AppTab::stripboard, [this] { return makeStripboard(); });
    host->setViewFactory(AppTab::notes, [this] { return makeNotes(); });
    host->setViewFactory(AppTab::schedule, [this] { return makeSchedule(); });

    // A text change arrives with the rebuild; any other change of the document at once.
    connect(window, &DocumentWindow::derivedDataRebuilt, this, &TabContent::refresh);
    connect(window->document(), &Document::changed, this, [this](unsigned parts) {
        if (!(parts & Document::Text))
            refresh();
    });
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        // The production views take their colours when they are built.
        TabHost *tabs = m_window->tabHost();
        const AppTab shown = tabs->activeTab();
        if (tabs->hasViewFactory(shown) && shown != AppTab::titlepage)
            tabs->rebuildActiveView();
    });
}

QString TabContent::command(BreakdownExport which)
{
    namespace C = Commands;
    switch (which) {
    case BreakdownExport::sceneBreakdownSheetPDF: return QLatin1String(C::exportSceneBreakdownSheetPDF);
    case BreakdownExport::departmentPullListsPDF: return QLatin1String(C::exportDepartmentPullListsPDF);
    case BreakdownExport::departmentPullListsCSV: return QLatin1String(C::exportDepartmentPullListsCSV);
    case BreakdownExport::backgroundReportPDF: return QLatin1String(C::exportBackgroundReportPDF);
    case BreakdownExport::backgroundScanPDF: return QLatin1String(C::exportBackgroundScanPDF);
    case BreakdownExport::sceneBreakdownCSV: return QLatin1String(C::exportSceneBreakdownCSV);
    case BreakdownExport::shotListPDF: return QLatin1String(C::exportShotListPDF);
    case BreakdownExport::shotListCSV: return QLatin1String(C::exportShotListCSV);
    }
    return {};
}

QString TabContent::command(ScheduleExport which)
{
    namespace C = Commands;
    switch (which) {
    case ScheduleExport::dayOutOfDaysCSV: return QLatin1String(C::exportDODCSV);
    case ScheduleExport::masterSchedulePDF: return QLatin1String(C::exportMasterSchedulePDF);
    case ScheduleExport::masterScheduleCSV: return QLatin1String(C::exportMasterScheduleCSV);
    }
    return {};
}

void TabContent::navigateToFinding(const ConsistencyFinding &finding)
{
    EditorViewModel *editorModel = m_window->editorViewModel();
    if (finding.sourceRange) {
        editorModel->setActiveTab(AppTab::write);
        editorModel->setPendingNavigatorScroll(
            TextRange{finding.sourceRange->start, finding.sourceRange->length()});
    } else if (finding.castCharacter) {
        editorModel->setActiveTab(AppTab::cast);
        for (WindowActionGroup *group : m_window->actionGroups()) {
            if (auto *cast = qobject_cast<CastTab *>(group)) {
                cast->viewModel()->setFilter(QString());
                cast->viewModel()->setSelectedCharacter(*finding.castCharacter);
            }
        }
    } else if (finding.navTab) {
        if (const auto tab = appTabFromRaw(*finding.navTab))
            editorModel->setActiveTab(*tab);
    }
}

void TabContent::runExport(const QString &command)
{
    m_window->handleCommand(command);
}

void TabContent::disableUnavailableExports(QWidget *exportButton,
                                           const std::function<QString(int)> &commandOf) const
{
    auto *button = qobject_cast<QToolButton *>(exportButton);
    if (!button || !button->menu())
        return;
    // An export whose command no group of this window runs yet would do nothing when chosen.
    for (QAction *action : button->menu()->actions()) {
        if (action->data().isValid())
            action->setEnabled(m_window->carriesOut(commandOf(action->data().toInt())));
    }
}

QWidget *TabContent::makeTitle()
{
    const bool editable = !m_window->document()->isLinkedReadOnly();
    auto *view = new TitleTab(m_window->derived().parsed().titlePage, editable);
    connect(view, &TitleTab::editRequested, this, [this] { m_titlePage->beginTitlePageEdit(); });
    return view;
}

QWidget *TabContent::makeBreakdown()
{
    const DerivedData &derived = m_window->derived();
    const TolvexDocument &value = m_window->document()->value();
    m_shown = {derived.breakdownsWithOverrides, derived.parse, derived.reparser.text(), value.shotList,
               value.consolidation, {}, {}};
    auto *view = new BreakdownView(derived.breakdownsWithOverrides, m_breakdownViewModel, value.shotList,
                                   derived.parse, derived.eighths, value.consolidation,
                                   ThemeManager::instance().currentTheme());
    view->setObjectName(QStringLiteral("breakdownView"));
    view->setScripted(derived.breakdowns);
    view->setCorrections(value.breakdownOverrides);
    view->setDeletedSceneRecords(keptRecordsOf(value));
    connect(view, &BreakdownView::listEdited, this, &TabContent::editBreakdownList);
    connect(view, &BreakdownView::keptRecordsReattached, this, [this](const SceneKey &deleted, const SceneKey &chosen) {
        const std::optional<SceneKey> picked = PickedScene::asItStands(
            *m_window, chosen, m_shown.scenes(), QStringLiteral("The kept records weren\u2019t reattached"));
        if (!picked)
            return;
        const SceneKey &scene = *picked;
        // What is kept joins the scene as the writer sees it, its own cast and correction included.
        m_window->ensureDerivedCurrent();
        const std::vector<SceneBreakdown> &shown = m_window->derived().breakdownsWithOverrides;
        const QList<SceneKey> keys = SceneKey::keysForScenes(shown);
        const qsizetype index = keys.indexOf(scene);
        if (index < 0 || size_t(index) >= shown.size())
            return;
        // The registers' name for the scene: its number, else its place in the script.
        const std::vector<SceneRekey::SceneIdentity> scenes =
            SceneRekey::scenesOf(m_window->derived().parsed(), m_window->document()->value().text.size());
        const auto identity = std::find_if(scenes.cbegin(), scenes.cend(),
                                           [&scene](const SceneRekey::SceneIdentity &each) { return each.key == scene; });
        if (identity == scenes.cend())
            return;
        m_edits->reattachKeptRecords(deleted, scene, shown[size_t(index)], identity->registerRef);
    });
    connect(view, &BreakdownView::keptRecordsDiscarded, m_edits, &ProductionEdits::discardKeptRecords);
    connect(view, &BreakdownView::shotListEdited, m_edits, &ProductionEdits::setShotList);
    connect(view, &BreakdownView::consolidationEdited, m_edits, &ProductionEdits::setConsolidation);
    connect(view, &BreakdownView::exportRequested, this,
            [this](BreakdownExport which) { runExport(command(which)); });
    disableUnavailableExports(view->exportButton(), [](int which) { return command(BreakdownExport(which)); });
    return view;
}

namespace {

/// The list of `scene` under `category`, the cast's for `BreakdownOverrideData::castCategory()`.
QStringList listOf(const SceneBreakdown &scene, const QString &category)
{
    return category == BreakdownOverrideData::castCategory() ? scene.cast : scene.elements.value(category);
}

/// The scene of `breakdowns` under `key`, if there is one.
const SceneBreakdown *sceneOf(const std::vector<SceneBreakdown> &breakdowns, const SceneKey &key)
{
    const qsizetype index = SceneKey::keysForScenes(breakdowns).indexOf(key);
    return index < 0 || size_t(index) >= breakdowns.size() ? nullptr : &breakdowns[size_t(index)];
}

} // namespace

void TabContent::editBreakdownList(const SceneKey &shownKey, const QString &category, const QStringList &wanted)
{
    // The rows are made again some time after the keys: the row edited names the scene the
    // writer saw there, wherever the keys since put it.
    const std::optional<SceneKey> picked =
        PickedScene::asItStands(*m_window, shownKey, m_shown.scenes(), QStringLiteral("The breakdown wasn\u2019t changed"));
    if (!picked)
        return;
    const SceneBreakdown *shownScene = sceneOf(m_shown.breakdowns, shownKey);
    const std::optional<QStringList> shown =
        shownScene ? std::optional<QStringList>(listOf(*shownScene, category)) : std::nullopt;
    // The list the row showed may be older than the scene's as it stands (the keys since, records
    // that were still to follow their scenes): what the writer changed of it is made of the list
    // as it stands.
    m_window->document()->followAwaitedScenes();
    m_window->ensureDerivedCurrent();
    const SceneBreakdown *scripted = sceneOf(m_window->derived().breakdowns, *picked);
    const SceneBreakdown *now = sceneOf(m_window->derived().breakdownsWithOverrides, *picked);
    if (!scripted || !now)
        return;
    // The edit is kept as what it changes against the script's own list of the scene.
    const QStringList current = listOf(*now, category);
    m_edits->correctBreakdownList(*picked, category, listOf(*scripted, category),
                                  listEditedAsShown(shown.value_or(current), wanted, current));
}

QWidget *TabContent::makeStripboard()
{
    const DerivedData &derived = m_window->derived();
    auto *view = new StripboardView(derived.breakdownsWithOverrides, derived.eighths,
                                    ThemeManager::instance().currentTheme());
    view->setObjectName(QStringLiteral("stripboardView"));
    return view;
}

QWidget *TabContent::makeNotes()
{
    auto *view = new DepartmentNotesView(m_window->document()->value().departmentNotes);
    view->setObjectName(QStringLiteral("departmentNotesView"));
    connect(view, &DepartmentNotesView::notesEdited, m_edits, &ProductionEdits::setDepartmentNotes);
    return view;
}

QWidget *TabContent::makeSchedule()
{
    m_shown.breakdowns = m_window->derived().breakdownsWithOverrides;
    m_shown.takeScriptOf(m_window->derived());
    auto *view = new ScheduleView(m_window->document()->value().schedule.days,
                                  m_window->derived().breakdownsWithOverrides, ThemeManager::instance().currentTheme());
    view->setObjectName(QStringLiteral("scheduleView"));
    m_shown.days = m_window->document()->value().schedule.days;
    view->setParsed(m_shown.parse, m_window->derived().eighths);
    m_shown.canonicalNames = scheduleCanonicalNames(m_window->derived(), m_window->document()->value());
    view->setCanonicalNames(m_shown.canonicalNames);
    connect(view, &ScheduleView::daysEdited, this, [this](const QList<ShootDay> &days) {
        // The tab shows the days again once the caches follow the keys: until then the writer
        // edits the days as shown, naming the scenes shown.
        const QList<ShootDay> shown = std::exchange(m_shown.days, days);
        m_edits->setScheduleDays(days, shown, m_shown.scenes());
    });
    connect(view, &ScheduleView::daysFilledIn, m_edits, &ProductionEdits::fillInScheduleDays);
    connect(view, &ScheduleView::exportRequested, this, [this](ScheduleExport which) { runExport(command(which)); });
    disableUnavailableExports(view->exportButton(), [](int which) { return command(ScheduleExport(which)); });
    return view;
}

void TabContent::Shown::takeScriptOf(const DerivedData &derived)
{
    parse = derived.parse;
    script = derived.reparser.text();
}

void TabContent::refresh()
{
    if (!m_window->document())
        return;
    TabHost *tabs = m_window->tabHost();
    const AppTab shown = tabs->activeTab();
    if (!tabs->hasViewFactory(shown))
        return;
    QWidget *current = tabs->view(shown);
    // A tab waiting for the caches has no view yet: it is built from them once they land. A
    // change that comes while they are rebuilt elsewhere (a new title page) shows when they land.
    if (!current || m_window->readingCachesWouldHold())
        return;
    // A menu or a drop-down the writer opened from the view (a scene to pick, a day to move a
    // scene to) keeps its entries under the pointer: the view follows once it closes, and the
    // pick made in it names what the view showed.
    if (m_popupHold->holds(current, [this] { refresh(); }))
        return;
    const DerivedData &derived = m_window->derived();
    const TolvexDocument &value = m_window->document()->value();
    if (auto *view = qobject_cast<TitleTab *>(current)) {
        if (bool(view->editButton()) == m_window->document()->isLinkedReadOnly())
            tabs->rebuildActiveView();   // the edit controls follow the linked read-only test
        else
            view->setTitlePage(derived.parsed().titlePage);
    } else if (auto *view = qobject_cast<BreakdownView *>(current)) {
        // Every rebuild gives each scene a new id: the views follow what the scenes say.
        if (!sameScenes(m_shown.breakdowns, derived.breakdownsWithOverrides)) {
            m_shown.breakdowns = derived.breakdownsWithOverrides;
            view->setBreakdowns(derived.breakdownsWithOverrides);
        }
        if (!(m_shown.shotList == value.shotList)) {
            m_shown.shotList = value.shotList;
            view->setShotList(value.shotList);
        }
        // A rebuild of the script as it read keeps its parse: a parse of another address is
        // another script, told without reading a megabyte of it here.
        if (m_shown.parse != derived.parse) {
            m_shown.takeScriptOf(derived);
            view->setParsed(derived.parse, derived.eighths);
        }
        if (!(m_shown.consolidation == value.consolidation)) {
            m_shown.consolidation = value.consolidation;
            view->setConsolidation(value.consolidation);
        }
        view->setScripted(derived.breakdowns);
        view->setCorrections(value.breakdownOverrides);
        view->setDeletedSceneRecords(keptRecordsOf(value));
    } else if (auto *view = qobject_cast<StripboardView *>(current)) {
        view->setInputs(derived.breakdownsWithOverrides, derived.eighths);
    } else if (auto *view = qobject_cast<DepartmentNotesView *>(current)) {
        view->setNotes(value.departmentNotes);
    } else if (auto *view = qobject_cast<ScheduleView *>(current)) {
        m_shown.days = value.schedule.days;
        view->setDays(value.schedule.days);
        if (!sameScenes(m_shown.breakdowns, derived.breakdownsWithOverrides)) {
            m_shown.breakdowns = derived.breakdownsWithOverrides;
            view->setBreakdowns(derived.breakdownsWithOverrides);
        }
        if (m_shown.parse != derived.parse) {
            m_shown.takeScriptOf(derived);
            view->setParsed(derived.parse, derived.eighths);
        }
        // The cast folds by the cast profiles' alias links, which change without the script.
        QHash<QString, QString> canonicalNames = scheduleCanonicalNames(derived, value);
        if (canonicalNames != m_shown.canonicalNames) {
            m_shown.canonicalNames = std::move(canonicalNames);
            view->setCanonicalNames(m_shown.canonicalNames);
        }
    }
}

} // namespace tolvex
