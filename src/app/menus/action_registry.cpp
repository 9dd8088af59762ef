#include "app/menus/action_registry.h"

#include "app/kit/app_theme.h"
#include "app/kit/menu_commands.h"
#include "app/reader/analysis_settings.h"
#include "app/write/find_bar.h"
#include "output/report_theme.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

namespace tolvex {

bool canFormat(const FocusedValues &values)
{
    return values.activeDocument && !values.activeDocument->isLinkedReadOnly && values.activeTab
        && *values.activeTab == AppTab::write;
}

bool isEnabled(EnablementRule rule, const FocusedValues &values, bool deepReadEnabled)
{
    switch (rule) {
    case EnablementRule::always:
        return true;
    case EnablementRule::needsDocument:
        return values.activeDocument.has_value();
    case EnablementRule::needsEditableDocument:
        return values.activeDocument && !values.activeDocument->isLinkedReadOnly;
    case EnablementRule::needsWriteTab:
        return canFormat(values);
    case EnablementRule::needsScriptView:
        return values.activeDocument && values.activeTab && *values.activeTab == AppTab::write;
    case EnablementRule::needsDeepRead:
        return values.activeDocument && deepReadEnabled;
    }
    return false;
}

bool isEnabled(const QString &id, EnablementRule rule, const FocusedValues &values, bool deepReadEnabled)
{
    if (!isEnabled(rule, values, deepReadEnabled))
        return false;
    if (rule == EnablementRule::always || !id.startsWith(QLatin1String("tolvex.")))
        return true;
    return values.windowCommands.contains(id);
}

namespace {

QString capitalised(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

ActionRegistry &ActionRegistry::instance()
{
    static ActionRegistry *registry = new ActionRegistry;   // lives as long as the application
    return *registry;
}

QAction *ActionRegistry::add(const QString &id, const QString &title, const QString &shortcut, EnablementRule rule)
{
    auto *action = new QAction(title, this);
    action->setObjectName(id);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    m_actions.insert(id, action);
    m_rules.insert(id, rule);
    m_order << id;
    return action;
}

void ActionRegistry::addCommand(const char *id, const QString &title, const QString &shortcut, EnablementRule rule)
{
    const QString name = QString::fromLatin1(id);
    QAction *action = add(name, title, shortcut, rule);
    connect(action, &QAction::triggered, this, [name] { postMenuCommand(name); });
}

ActionRegistry::ActionRegistry()
{
    using R = EnablementRule;
    namespace C = Commands;
    namespace S = StandardCommands;

    // Standard items, posted like every other command; the controller and windows act on them.
    addCommand(S::newDocument, tr("New"), QStringLiteral("Ctrl+N"), R::always);
    addCommand(S::openDocument, tr("Open..."), QStringLiteral("Ctrl+O"), R::always);
    addCommand(S::save, tr("Save"), QStringLiteral("Ctrl+S"));
    addCommand(S::saveAs, tr("Save As..."), QStringLiteral("Ctrl+Shift+S"));
    addCommand(S::close, tr("Close"), QStringLiteral("Ctrl+W"), R::always);
    addCommand(S::quit, tr("Quit"), QStringLiteral("Ctrl+Q"), R::always);
    addCommand(S::undo, tr("Undo"), QStringLiteral("Ctrl+Z"));
    // Ctrl+Y belongs to Insert Boneyard, so redo keeps only its other common key.
    addCommand(S::redo, tr("Redo"), QStringLiteral("Ctrl+Shift+Z"));
    addCommand(S::cut, tr("Cut"), QStringLiteral("Ctrl+X"));
    addCommand(S::copy, tr("Copy"), QStringLiteral("Ctrl+C"));
    addCommand(S::paste, tr("Paste"), QStringLiteral("Ctrl+V"));
    addCommand(S::selectAll, tr("Select All"), QStringLiteral("Ctrl+A"));
    const auto addFind = [this](const char *id, const QString &title, FindCommand command, EnablementRule rule) {
        addCommand(id, title, {}, rule);
        action(QString::fromLatin1(id))->setShortcuts(findCommandKeys(command));
    };
    addFind(S::find, tr("Find..."), FindCommand::find, R::needsScriptView);
    addFind(S::findAndReplace, tr("Find and Replace..."), FindCommand::findAndReplace, R::needsWriteTab);
    addFind(S::findNext, tr("Find Next"), FindCommand::findNext, R::needsScriptView);
    addFind(S::findPrevious, tr("Find Previous"), FindCommand::findPrevious, R::needsScriptView);
    addFind(S::useSelectionForFind, tr("Use Selection for Find"), FindCommand::useSelectionForFind, R::needsScriptView);
    addCommand(S::settings, tr("Settings…"), QStringLiteral("Ctrl+,"), R::always);

    // File
    addCommand(C::showWelcomeWindow, QStringLiteral("Start..."), {}, R::always);
    addCommand(C::exportFountain, QStringLiteral("Fountain..."));
    addCommand(C::exportPDF, QStringLiteral("PDF..."));
    addCommand(C::exportFDX, QStringLiteral("Final Draft (.fdx)..."));
    addCommand(C::exportHighland, QStringLiteral("Highland (.highland)..."));
    addCommand(C::exportReviewPDF, QStringLiteral("Review PDF (for notes)..."));
    addCommand(C::importReviewNotes, QStringLiteral("Import Review Notes..."));
    addCommand(C::openDocumentSettings, QStringLiteral("Document Settings..."), QStringLiteral("Ctrl+Shift+D"));
    addCommand(C::printScreenplay, QStringLiteral("Print..."), QStringLiteral("Ctrl+P"));
    addCommand(S::importScreenplay, QStringLiteral("Import Screenplay..."), QStringLiteral("Ctrl+Shift+I"), R::always);

    // Edit
    addCommand(C::editTitlePage, QStringLiteral("Edit Title Page..."), {}, R::needsEditableDocument);

    // View
    for (AppTab tab : allAppTabs()) {
        const int digit = int(allAppTabs().indexOf(tab)) + 1;
        const QString title = QStringLiteral("Show ") + menuName(tab);
        const QString name = notificationName(tab);
        QAction *action = add(name, title, QStringLiteral("Ctrl+%1").arg(digit), R::always);
        action->setToolTip(title);
        connect(action, &QAction::triggered, this, [tab] { CommandBus::instance().postShowTab(tab); });
    }
    addCommand(C::toggleSidebar, QStringLiteral("Show Sidebar"), QStringLiteral("Ctrl+Alt+S"));
    addCommand(C::toggleReference, QStringLiteral("Reference"), QStringLiteral("Ctrl+Alt+R"), R::always);
    addCommand(C::zoomIn, QStringLiteral("Zoom In"), QStringLiteral("Ctrl++"), R::always);
    // Ctrl+= is the same key unshifted on most layouts. Pressing Shift on it arrives as Ctrl++
    // already; a separate Ctrl+Shift+= would match that same press and make the key ambiguous,
    // so it zoomed nothing at all.
    action(QString::fromLatin1(C::zoomIn))
        ->setShortcuts({QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    addCommand(C::zoomOut, QStringLiteral("Zoom Out"), QStringLiteral("Ctrl+-"), R::always);
    addCommand(C::zoomReset, QStringLiteral("Actual Size"), QStringLiteral("Ctrl+0"), R::always);

    m_themeGroup = new QActionGroup(this);
    for (AppTheme theme : allAppThemes()) {
        QAction *action = add(QStringLiteral("theme.") + rawValue(theme), pickerLabel(theme), {}, R::always);
        action->setCheckable(true);
        m_themeGroup->addAction(action);
        connect(action, &QAction::triggered, this, [theme] { ThemeManager::instance().setTheme(theme); });
    }

    // Format
    addCommand(C::formatBold, QStringLiteral("Bold"), QStringLiteral("Ctrl+B"), R::needsWriteTab);
    addCommand(C::formatItalic, QStringLiteral("Italic"), QStringLiteral("Ctrl+I"), R::needsWriteTab);
    addCommand(C::formatUnderline, QStringLiteral("Underline"), QStringLiteral("Ctrl+U"), R::needsWriteTab);
    addCommand(C::formatCenter, QStringLiteral("Center"), QStringLiteral("Ctrl+>"), R::needsWriteTab);
    m_markdownThemeGroup = new QActionGroup(this);
    m_markdownThemeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const ReportTheme &theme : ReportTheme::all()) {
        const QString id = theme.id;
        QAction *action = add(QStringLiteral("markdownTheme.") + id, capitalised(id), {}, R::always);
        action->setCheckable(true);
        m_markdownThemeGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, id] {
            MarkdownThemeSetting::instance().choose(id);
            refresh();
        });
    }
    addCommand(C::formatInsertNote, QStringLiteral("Insert Note"), QStringLiteral("Ctrl+/"), R::needsWriteTab);
    addCommand(C::formatInsertBoneyard, QStringLiteral("Insert Boneyard"), QStringLiteral("Ctrl+Y"), R::needsWriteTab);
    addCommand(C::formatInsertLink, QStringLiteral("Insert Link..."), QStringLiteral("Ctrl+Shift+L"), R::needsWriteTab);
    addCommand(C::formatInsertSynopsis, QStringLiteral("Insert Synopsis"), {}, R::needsWriteTab);
    addCommand(C::formatInsertSection, QStringLiteral("Insert Section"), {}, R::needsWriteTab);
    addCommand(C::formatInsertPageBreak, QStringLiteral("Insert Page Break"), {}, R::needsWriteTab);

    // Tools
    addCommand(C::addSceneNumbers, QStringLiteral("Add Scene Numbers"), {}, R::needsEditableDocument);
    addCommand(C::removeSceneNumbers, QStringLiteral("Remove Scene Numbers"), {}, R::needsEditableDocument);
    addCommand(C::readAloudScoped, QStringLiteral("Read Aloud…"));
    addCommand(C::readAloudPauseResume, QStringLiteral("Pause / Resume Reading"));
    addCommand(C::readAloudStop, QStringLiteral("Stop Reading"));

    // Reports
    addCommand(C::openCoverage, QStringLiteral("Script Report…"));
    addCommand(C::openDeepRead, QStringLiteral("Deep Read (Claude)…"), {}, R::needsDeepRead);
    addCommand(C::openAskTolvex, QStringLiteral("Reader (Claude)…"), {}, R::needsDeepRead);
    addCommand(C::openAIReports, QStringLiteral("AI Reports…"));
    addCommand(C::openStructureXray, QStringLiteral("Structure X-ray…"));
    addCommand(C::exportCastListScoped, QStringLiteral("Cast List..."));
    addCommand(C::exportCastingPostingForm, QStringLiteral("Casting Submission — Posting Form (PDF)..."));
    addCommand(C::exportCastingCreativeReport, QStringLiteral("Casting — Creative (PDF)..."));
    addCommand(C::exportCastingBreakdownPDFSubmission, QStringLiteral("Casting Breakdown — Submission (PDF)..."));
    addCommand(C::exportCastingBreakdownPDFProduction, QStringLiteral("Casting Breakdown — Production (PDF)..."));
    addCommand(C::exportCallSheets, QStringLiteral("Call Sheets (PDF)..."));
    addCommand(C::exportMasterSchedulePDF, QStringLiteral("Master Schedule (PDF)..."));
    addCommand(C::exportMasterScheduleCSV, QStringLiteral("Master Schedule (CSV)..."));
    addCommand(C::exportDODCSV, QStringLiteral("Day-out-of-Days (CSV)..."));
    addCommand(C::exportLocationListPDF, QStringLiteral("Location List (PDF)..."));
    addCommand(C::exportLocationListCSV, QStringLiteral("Location List (CSV)..."));
    addCommand(C::exportShotListPDF, QStringLiteral("Shot List (PDF)..."));
    addCommand(C::exportShotListCSV, QStringLiteral("Shot List (CSV)..."));
    addCommand(C::exportSceneBreakdownSheetPDF, QStringLiteral("Scene Breakdown Sheet (PDF)..."));
    addCommand(C::exportDepartmentPullListsPDF, QStringLiteral("Department Pull Lists (PDF)..."));
    addCommand(C::exportDepartmentPullListsCSV, QStringLiteral("Department Pull Lists (CSV)..."));
    addCommand(C::exportBackgroundReportPDF, QStringLiteral("Background / Extras Report (PDF)..."));
    addCommand(C::exportBackgroundScanPDF, QStringLiteral("Background Breakdown…"));
    addCommand(C::openMusicCues, QStringLiteral("Music Cues…"));
    addCommand(C::openProductionFlags, QStringLiteral("Production Flags…"));
    addCommand(C::exportSceneBreakdownCSV, QStringLiteral("Scene Breakdown (CSV)..."));

    connect(&FocusedState::instance(), &FocusedState::changed, this, &ActionRegistry::refresh);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &ActionRegistry::refresh);
    connect(&AnalysisSettings::instance(), &AnalysisSettings::changed, this, &ActionRegistry::refresh);
    refresh();
}

QAction *ActionRegistry::action(const QString &id) const
{
    return m_actions.value(id, nullptr);
}

void ActionRegistry::refresh()
{
    const FocusedValues &values = FocusedState::instance().values();
    const QSettings settings;
    const bool deepRead = settings.value(QLatin1String(deepReadEnabledKey), false).toBool();
    for (auto it = m_rules.cbegin(); it != m_rules.cend(); ++it)
        m_actions.value(it.key())->setEnabled(isEnabled(it.key(), it.value(), values, deepRead));

    // Edit › Undo names what it takes back ("Undo Replace All"), as the document's history does,
    // and is grey when there is nothing to take back.
    QAction *undo = m_actions.value(QLatin1String(StandardCommands::undo));
    undo->setText(values.undoStep.isEmpty() ? tr("Undo") : tr("Undo %1").arg(values.undoStep));
    undo->setEnabled(undo->isEnabled() && values.canUndo);
    QAction *redo = m_actions.value(QLatin1String(StandardCommands::redo));
    redo->setText(values.redoStep.isEmpty() ? tr("Redo") : tr("Redo %1").arg(values.redoStep));
    redo->setEnabled(redo->isEnabled() && values.canRedo);
    m_actions.value(QLatin1String(Commands::toggleSidebar))
        ->setText(values.sidebarVisible.value_or(false) ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar"));

    const QString theme = rawValue(ThemeManager::instance().currentTheme());
    for (QAction *action : m_themeGroup->actions())
        action->setChecked(action->objectName() == QStringLiteral("theme.") + theme);
    const QString markdownTheme = settings.value(QLatin1String(markdownThemeKey), QStringLiteral("report")).toString();
    for (QAction *action : m_markdownThemeGroup->actions())
        action->setChecked(action->objectName() == QStringLiteral("markdownTheme.") + markdownTheme);
}

void ActionRegistry::populate(QMenuBar *bar) const
{
    namespace C = Commands;
    namespace S = StandardCommands;
    auto put = [this](QMenu *menu, const char *id) { menu->addAction(action(QString::fromLatin1(id))); };
    auto putAll = [&put](QMenu *menu, std::initializer_list<const char *> ids) {
        for (const char *id : ids)
            put(menu, id);
    };

    QMenu *file = bar->addMenu(tr("&File"));
    put(file, S::newDocument);
    put(file, C::showWelcomeWindow);
    put(file, S::openDocument);
    file->addSeparator();
    putAll(file, {S::close, S::save, S::saveAs});
    QMenu *exportMenu = file->addMenu(QStringLiteral("Export"));
    putAll(exportMenu, {C::exportFountain, C::exportPDF, C::exportFDX, C::exportHighland});
    exportMenu->addSeparator();
    put(exportMenu, C::exportReviewPDF);
    putAll(file, {C::importReviewNotes, C::openDocumentSettings});
    file->addSeparator();
    put(file, S::importScreenplay);
    file->addSeparator();
    put(file, C::printScreenplay);
    file->addSeparator();
    put(file, S::quit);

    QMenu *edit = bar->addMenu(tr("&Edit"));
    putAll(edit, {S::undo, S::redo});
    edit->addSeparator();
    putAll(edit, {S::cut, S::copy, S::paste, S::selectAll});
    edit->addSeparator();
    putAll(edit->addMenu(tr("Find")),
           {S::find, S::findAndReplace, S::findNext, S::findPrevious, S::useSelectionForFind});
    edit->addSeparator();
    put(edit, C::editTitlePage);
    edit->addSeparator();
    put(edit, S::settings);

    QMenu *view = bar->addMenu(tr("&View"));
    QMenu *themeMenu = view->addMenu(QStringLiteral("Theme"));
    themeMenu->addActions(m_themeGroup->actions());
    view->addSeparator();
    for (AppTab tab : allAppTabs())
        view->addAction(action(notificationName(tab)));
    view->addSeparator();
    putAll(view, {C::toggleSidebar, C::toggleReference});
    view->addSeparator();
    putAll(view, {C::zoomIn, C::zoomOut, C::zoomReset});

    QMenu *format = bar->addMenu(tr("F&ormat"));
    putAll(format, {C::formatBold, C::formatItalic, C::formatUnderline, C::formatCenter});
    format->addSection(QStringLiteral("Markdown Theme"));
    format->addActions(m_markdownThemeGroup->actions());
    format->addSeparator();
    putAll(format, {C::formatInsertNote, C::formatInsertBoneyard, C::formatInsertLink});
    format->addSeparator();
    putAll(format, {C::formatInsertSynopsis, C::formatInsertSection, C::formatInsertPageBreak});

    QMenu *tools = bar->addMenu(tr("&Tools"));
    QMenu *sceneNumbers = tools->addMenu(QStringLiteral("Scene Numbers"));
    putAll(sceneNumbers, {C::addSceneNumbers, C::removeSceneNumbers});
    tools->addSeparator();
    putAll(tools, {C::readAloudScoped, C::readAloudPauseResume, C::readAloudStop});

    QMenu *reports = bar->addMenu(tr("&Reports"));
    putAll(reports, {C::openCoverage, C::openDeepRead, C::openAskTolvex, C::openAIReports, C::openStructureXray});
    reports->addSeparator();
    putAll(reports->addMenu(QStringLiteral("Casting")),
           {C::exportCastListScoped, C::exportCastingPostingForm, C::exportCastingCreativeReport,
            C::exportCastingBreakdownPDFSubmission, C::exportCastingBreakdownPDFProduction});
    putAll(reports->addMenu(QStringLiteral("Scheduling")),
           {C::exportCallSheets, C::exportMasterSchedulePDF, C::exportMasterScheduleCSV, C::exportDODCSV});
    putAll(reports->addMenu(QStringLiteral("Locations")), {C::exportLocationListPDF, C::exportLocationListCSV});
    putAll(reports->addMenu(QStringLiteral("Camera")), {C::exportShotListPDF, C::exportShotListCSV});
    putAll(reports->addMenu(QStringLiteral("Breakdown")),
           {C::exportSceneBreakdownSheetPDF, C::exportDepartmentPullListsPDF, C::exportDepartmentPullListsCSV,
            C::exportBackgroundReportPDF, C::exportBackgroundScanPDF, C::openMusicCues, C::openProductionFlags,
            C::exportSceneBreakdownCSV});
}

} // namespace tolvex
