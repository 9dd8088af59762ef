#include "app/window/document_window.h"
#include "app/window/rebuild_wait.h"

#include "app/window/detail_splitter.h"

#include "app/cast/cast_tab.h"
#include "app/cast/cast_view_model.h"
#include "app/kit/background_call.h"
#include "app/kit/script_read_pool.h"
#include "app/kit/field_commit.h"
#include "app/kit/let_go_elsewhere.h"
#include "app/kit/own_copy.h"
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/menus/action_registry.h"
#include "app/kit/app_theme.h"
#include "app/sheets/preparing_sheet.h"
#include "app/sidebar/window_sidebar.h"
#include "app/workspace/editor_view_model.h"
#include "app/write/format_actions.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/fountain_text_view.h"
#include "app/write/write_view.h"
#include "app/window/banner_strips.h"
#include "app/window/recovery_notice.h"
#include "app/window/sheet_presenter.h"
#include "app/window/tab_content.h"
#include "app/window/tab_host.h"
#include "app/window/title_page_actions.h"
#include "app/window/toolbar_items.h"
#include "app/window/undo_key_routing.h"
#include "app/workspace/window_action_group.h"
#include "app/window/window_action_groups.h"
#include "app/dialogs/dialog_prompts.h"
#include "app/dialogs/notice_board.h"
#include "app/reader/deep_read_run.h"
#include "app/write/spelling_service.h"
#include "document/character_rename.h"
#include "document/document_limits.h"
#include "document/script_counts.h"
#include "production/cursor_scene_locator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QSettings>
#include <QSplitter>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QStatusBar>
#include <QUndoStack>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace tolvex {

namespace {

/// How long a shown window waits for its first paint before it derives its caches anyway (a
/// window the platform never draws, minimised or off the screen).
constexpr int firstRebuildDelayMs = 250;

/// The document windows on screen showing `document`: where a notice about it stands.
QList<QWidget *> windowsShowing(const QObject *document)
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const auto *window = qobject_cast<const DocumentWindow *>(widget);
        if (window && window->isVisible() && window->document() == document)
            windows << widget;
    }
    return windows;
}

} // namespace


DocumentWindow::DocumentWindow(Document *document, DocumentController *controller, QWidget *parent)
    : QMainWindow(parent), m_document(document), m_controller(controller)
{
    setAttribute(Qt::WA_DeleteOnClose);
    UndoKeyRouting::install();
    m_editorViewModel = new EditorViewModel(this);
    m_formatRouter = new FormatRouter(this);
    m_writeView = new WriteView(m_editorViewModel, document->value().text, this,
                                ThemeManager::instance().currentTheme(), systemIsDark());
    m_writeView->setFormatRouter(m_formatRouter);
    m_writeView->editor()->setUndoStack(document->undoStack());
    editor()->setObjectName(QStringLiteral("scriptEditor"));
    m_sheets = new SheetPresenter(this);
    buildFrame();
    applyEditorAppearance();


    ActionRegistry::instance().populate(menuBar());
    ThemeManager::instance().follow(this);

    syncEditorFromDocument();
    m_writeView->setEditable(!document->isLinkedReadOnly());
    connect(m_writeView, &WriteView::textEdited, this, &DocumentWindow::editorTextChanged);
    connect(editor(), &QTextEdit::cursorPositionChanged, this, &DocumentWindow::publishFocusedValues);
    connect(m_writeView->editor(), &FountainTextEditor::textReplaced, this, &DocumentWindow::editorTextReplaced);
    // The document holds every change of the script to what an open takes, and refuses what
    // would pass it; a key, a paste or a replacement known beforehand is asked first, so that
    // the editor never shows what the document then refuses.
    connect(m_writeView->editor()->textView(), &FountainTextView::insertAsked, this,
            [this](const QString &scriptAfter, qsizetype from, qsizetype removed, const QString &inserted,
                   bool *refused) {
                // Judged by the lines it changes, as a replacement is: a screenful pasted into the
                // longest script is not counted through the whole script.
                const std::vector<TextEdit> edits{{from, removed, inserted}};
                *refused = refusedPastLimits(m_document->scriptProblem(scriptAfter, &edits),
                                             RefusedChange::Kind::insertion);
            });
    connect(m_writeView->editor(), &FountainTextEditor::replacementAsked, this,
            [this](const QString &scriptAfter, bool *refused) {
                *refused = refusedPastLimits(
                    m_document->scriptProblem(scriptAfter, &m_writeView->editor()->replacedEdits()),
                    RefusedChange::Kind::replacement);
                if (*refused)
                    return;
                // Read while the editor lays the replaced script out, for the write that follows.
                m_document->readAhead(scriptAfter);
                if (m_writeView->editor()->isReplacing() && renameMayMatter())
                    m_replaceReadings.begin(m_document->value().text, scriptAfter);
            });
    connect(m_writeView->editor(), &FountainTextEditor::typingAsked, this,
            [this](qsizetype from, qsizetype removed, const QString &inserted, bool *refused) {
                // A cut is asked before it acts, so that a refused one leaves the clipboard alone.
                const bool cut = m_writeView->editor()->textView()->changeInProgress() == RefusedChange::Kind::cut;
                *refused = refusedPastLimits(m_document->typingProblem(from, removed, inserted),
                                             cut                  ? RefusedChange::Kind::cut
                                             : inserted.isEmpty() ? RefusedChange::Kind::deletion
                                                                  : RefusedChange::Kind::insertion);
            });
    connect(m_writeView->editor(), &FountainTextEditor::headingCaseAsked, this,
            [this](HeadingCaseEvidence *headings) { *headings = m_document->headingCase(); });
    connect(m_writeView->editor(), &FountainTextEditor::typingFitAsked, this,
            [this](qsizetype from, qsizetype removed, const QString &inserted, bool *fits) {
                *fits = !m_document->typingProblem(from, removed, inserted);
            });
    // A change the editor made unasked (a cut, a word taken out with Control, text dragged or
    // dropped) and the document refused: the editor shows the script as it stands again, once
    // the change is done with, and the first window to hear of it says why. What the change was
    // is known only while it is being made.
    connect(document, &Document::changeRefused, this, [this] {
        const RefusedChange::Kind kind = refusedChangeKind();
        QMetaObject::invokeMethod(
            this,
            [this, kind] {
                if (!m_document)
                    return;
                syncEditorFromDocument(true);
                const std::optional<Document::Refusal> refusal = m_document->takeRefusal();
                if (!refusal)
                    return;
                if (refusal->actionName.isEmpty())
                    refusedPastLimits(refusal->problem, kind);
                else
                    prompts().showError(RefusedChange::message(refusal->actionName), refusal->problem);
            },
            Qt::QueuedConnection);
    });
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &DocumentWindow::applyEditorAppearance);
    connect(document, &Document::changed, this, &DocumentWindow::documentChanged);
    connect(document, &Document::displayNameChanged, this, &DocumentWindow::updateTitle);
    connect(document, &Document::modifiedChanged, this, &DocumentWindow::updateTitle);
    connect(document->undoStack(), &QUndoStack::indexChanged, this, &DocumentWindow::publishFocusedValues);
    // Spelling that is off for want of a dictionary is said once, by the window that hears it.
    connect(&SpellingService::instance(), &SpellingService::dictionaryMissing, this, [this] {
        if (m_controller && SpellingService::instance().takeMissingDictionaryNotice())
            m_controller->prompts().showNotice({SpellingService::missingDictionaryMessage(), {}, m_document});
    });
    connect(document, &QObject::destroyed, this, [this] {
        // The controller closed the document; the window has nothing left to show.
        m_controller = nullptr;
        close();
    });
    // A notice about a document stands over a window showing it, whichever window is active.
    static const bool noticesFindTheirWindows = [] {
        NoticeBoard::instance().setWindowsShowing(&windowsShowing);
        return true;
    }();
    Q_UNUSED(noticesFindTheirWindows);
    connect(&CommandBus::instance(), &CommandBus::posted, this, [this](const QString &name) {
        if (CommandBus::instance().wasGivenIn(this))
            handleCommand(name);
    });
    connect(m_editorViewModel, &EditorViewModel::activeTabChanged, this, &DocumentWindow::activeTabDidChange);
    connect(m_editorViewModel, &EditorViewModel::showSidebarChanged, this, [this] {
        updateSidebarVisibility();
        publishFocusedValues();
    });
    updateTitle();
    updateStatus();
    restoreSceneStorage();
    m_titlePageActions = new TitlePageActions(this);
    addActionGroup(m_titlePageActions);
    m_tabContent = new TabContent(this, m_titlePageActions);
    // The frame's parts come before the action groups, which may hook into them.
    new WindowToolbar(*this);
    new WindowBanners(*this);
    RecoveryNotice::install(*this);
    installSidebar(*this);
    installWindowActionGroups(*this);
    updateSidePanels();

    m_rebuildTimer.setSingleShot(true);
    m_rebuildTimer.setInterval(RebuildWait::shortWaitMs);
    connect(&m_rebuildTimer, &QTimer::timeout, this, &DocumentWindow::rebuildAfterPause);
}

DocumentController *DocumentWindow::controller() const
{
    return m_controller;
}

void DocumentWindow::buildFrame()
{
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("documentToolbar"));
    m_toolBar->setMovable(false);
    m_tabBar = new TabBar(m_toolBar);
    m_toolBar->addWidget(m_tabBar);
    connect(m_tabBar, &TabBar::tabSelected, this, &DocumentWindow::setActiveTab);

    m_tabHost = new TabHost(this);
    m_tabHost->setView(AppTab::write, m_writeView);

    // Two columns, the sidebar and the detail; the detail holds the tab content and, to its
    // right, whichever side panels are switched on.
    m_columns = new QSplitter(Qt::Horizontal, this);
    m_columns->setObjectName(QStringLiteral("windowColumns"));
    m_columns->setChildrenCollapsible(false);
    m_detail = new DetailSplitter(m_columns);
    m_detail->setObjectName(QStringLiteral("detailColumn"));
    m_detail->setReadableWidth([this] { return m_writeView->editor()->readableWidth(); });
    m_detail->setCrowdedHandler([this] { return closeOldestPanel(); });
    m_detail->setRoomyHandler([this](int spare) { return reopenPanelClosedForRoom(spare); });
    m_detail->setChildrenCollapsible(false);
    m_detail->addWidget(m_tabHost);
    m_detail->setStretchFactor(0, 1);
    m_columns->addWidget(m_detail);
    m_columns->setStretchFactor(0, 1);
    setCentralWidget(m_columns);
}

const DerivedData &DocumentWindow::derived() const
{
    // Reading the caches is what makes them current; the window's state is otherwise untouched.
    const_cast<DocumentWindow *>(this)->ensureDerivedCurrent();
    return m_derived;
}

void DocumentWindow::ensureDerivedCurrent()
{
    // A rebuild running elsewhere is not waited for: the one made here drops it.
    if (hasPendingRebuild() && !m_readingAsChosen)
        rebuildDerivedData();
}

void DocumentWindow::whenDerivedCurrent(QObject *guard, const QString &key, CachesFor caches,
                                        std::function<void()> command)
{
    if (!m_document)
        return;
    if (cachesAtHand()) {
        ensureDerivedCurrent();
        command();
        return;
    }
    const bool first = m_awaitingCaches.empty();
    // A command for the latest key is served by no rebuild made before it runs.
    const quint64 chosenAt = caches == CachesFor::theChoice ? m_derivedChange : std::numeric_limits<quint64>::max();
    m_awaitingCaches.add(guard, key, chosenAt, std::move(command));
    // The writer waits on the command: its rebuild waits for no pause in the keys.
    m_rebuildTimer.stop();
    rebuildAfterPause();
    if (first && !m_awaitingCaches.empty())
        emit awaitingCachesChanged(true);
}

bool DocumentWindow::cachesAtHand() const
{
    // Caches that are current, or cheap to bring current, are read here and now.
    return !isRebuildingElsewhere() && (!hasPendingRebuild() || !rebuildGoesElsewhere());
}

void DocumentWindow::openWhenDerivedCurrent(QObject *guard, const QString &key, const QString &title,
                                            std::function<void()> open)
{
    if (!m_document)
        return;
    if (cachesAtHand()) {
        ensureDerivedCurrent();
        open();
        return;
    }
    // A sheet opens now, when the writer expects it and before their next keys, rather than
    // seconds later over the script they went on typing in; the command's own sheet takes its
    // place once the caches of the script as they chose it are made. Chosen again while it waits
    // (through the command bus), the command keeps the sheet it has.
    const auto same = [&key](const PreparingSheet *sheet) { return sheet->command() == key && !sheet->hasClosed(); };
    const QList<PreparingSheet *> shown = findChildren<PreparingSheet *>(Qt::FindDirectChildrenOnly);
    PreparingSheet *preparing = nullptr;
    if (const auto it = std::find_if(shown.begin(), shown.end(), same); it != shown.end()) {
        preparing = *it;
    } else {
        preparing = new PreparingSheet(title, key, this);
        connect(preparing, &QDialog::rejected, this, [this, key] { dropCommandAwaitingCaches(key); });
        // Nothing left to wait for (the window closing, the command's owner gone): nothing to prepare.
        connect(this, &DocumentWindow::awaitingCachesChanged, preparing, [preparing](bool awaiting) {
            if (!awaiting)
                preparing->giveWay();
        });
        present(preparing);
    }
    whenDerivedCurrent(guard, key, CachesFor::theChoice, [preparing = QPointer(preparing), open = std::move(open)] {
        // Gone before the command opens its sheet, in the same turn of the events: no key is
        // handled between the two.
        if (preparing)
            preparing->giveWay();
        open();
    });
}

void DocumentWindow::dropCommandAwaitingCaches(const QString &key)
{
    if (m_awaitingCaches.empty())
        return;
    m_awaitingCaches.remove(key);
    if (m_awaitingCaches.empty())
        emit awaitingCachesChanged(false);
}

void DocumentWindow::runCommandsAwaitingCaches()
{
    if (m_awaitingCaches.empty())
        return;
    const quint64 before = m_derivedChange;
    // Said before the last command runs: one that runs a dialog of its own (Print, a file panel)
    // has the window wait on the writer, not on the caches.
    bool told = false;
    const auto emptied = [this, &told] {
        told = true;
        emit awaitingCachesChanged(false);
    };
    m_awaitingCaches.runWhile([this, before](quint64 chosenAt) {
        // A command that changed the script leaves those after it for caches that follow it.
        if (!m_document || m_derivedChange != before)
            return false;
        // Caches made from the script as the command was chosen serve it, however many keys the
        // writer typed since: a writer who keeps typing is not kept waiting on what they asked.
        m_readingAsChosen = hasPendingRebuild();
        return !m_readingAsChosen || m_derivedFrom >= chosenAt;
    }, emptied);
    m_readingAsChosen = false;
    if (m_awaitingCaches.empty()) {
        if (!told)
            emit awaitingCachesChanged(false);
    } else if (!m_rebuildTimer.isActive()) {
        // A command changed the script: the ones after it wait for the caches to follow it.
        m_rebuildTimer.start(0);
    }
}

DocumentWindow::~DocumentWindow()
{
    FocusedState::instance().withdraw(this);
}

Document *DocumentWindow::document() const
{
    return m_document;
}

bool DocumentWindow::documentIsSaved() const
{
    return m_document && !m_document->isUntitled();
}

QTextEdit *DocumentWindow::editor() const
{
    return m_writeView->editor()->textView();
}

double DocumentWindow::zoom() const
{
    return m_editorViewModel->zoom() / 100.0;
}

bool DocumentWindow::systemIsDark()
{
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

void DocumentWindow::applyEditorAppearance()
{
    m_writeView->setAppearance(ThemeManager::instance().currentTheme(), systemIsDark());
}

AppTab DocumentWindow::activeTab() const
{
    return m_editorViewModel->activeTab();
}

void DocumentWindow::setActiveTab(AppTab tab)
{
    m_editorViewModel->setActiveTab(tab);
}

bool DocumentWindow::isSidebarEnabled() const
{
    return m_editorViewModel->showSidebar();
}

bool DocumentWindow::isSidebarVisible() const
{
    return m_editorViewModel->sidebarVisible();
}

void DocumentWindow::activeTabDidChange(AppTab tab)
{
    m_tabBar->setActiveTab(tab);
    m_tabAwaitingCaches = true;
    // A tab that waits for the caches waits for no pause in the keys: its rebuild starts now.
    if (tabAwaitsCaches(tab) && m_rebuildTimer.isActive()) {
        m_rebuildTimer.stop();
        rebuildAfterPause();
    }
    showActiveTab();
    updateSidebarVisibility();
    if (tab == AppTab::write && isVisible())
        editor()->setFocus();
    publishFocusedValues();
}

namespace {

/// The tabs whose views show what the caches derive from the script.
bool readsCaches(AppTab tab)
{
    return tab != AppTab::write && tab != AppTab::notes;
}

} // namespace

bool DocumentWindow::tabAwaitsCaches(AppTab tab) const
{
    return readsCaches(tab) && readingCachesWouldHold();
}

bool DocumentWindow::readingCachesWouldHold() const
{
    return hasPendingRebuild() && (isRebuildingElsewhere() || rebuildGoesElsewhere());
}

void DocumentWindow::showActiveTab()
{
    const AppTab tab = activeTab();
    if (tabAwaitsCaches(tab)) {
        // Built from the caches now, the tab would derive them here first and hold the window
        // for as long as a rebuild elsewhere takes (a second at the largest documents): it shows
        // that it is updating, out of the writer's reach, until they land.
        m_tabHost->showUpdating(tab);
        return;
    }
    m_tabHost->setActiveTab(tab);
    if (std::exchange(m_tabAwaitingCaches, false))
        emit activeTabChanged(tab);
}

void DocumentWindow::setTabView(AppTab tab, QWidget *view)
{
    m_tabHost->setView(tab, view);
}

void DocumentWindow::setTabViewBuilder(AppTab tab, std::function<void()> build)
{
    m_tabHost->setViewBuilder(tab, std::move(build));
}

void DocumentWindow::setSidebar(QWidget *view)
{
    if (m_sidebar == view)
        return;
    delete m_sidebar;
    m_sidebar = view;
    if (view) {
        m_columns->insertWidget(0, view);
        m_columns->setStretchFactor(0, 0);
        m_columns->setStretchFactor(1, 1);
    }
    updateSidebarVisibility();
}

void DocumentWindow::updateSidebarVisibility()
{
    if (m_sidebar)
        m_sidebar->setVisible(isSidebarVisible());
}

QWidget *DocumentWindow::sidePanel(SidePanel panel) const
{
    // Asking for the panel is its first use; the window is otherwise untouched.
    const_cast<DocumentWindow *>(this)->buildSidePanel(panel);
    return m_sidePanels[int(panel)];
}

bool DocumentWindow::hasSidePanel(SidePanel panel) const
{
    return m_sidePanels[int(panel)] || m_sidePanelBuilders[int(panel)];
}

void DocumentWindow::buildSidePanel(SidePanel panel)
{
    // Taken before it runs: the panel it hosts comes back through setSidePanel.
    if (const std::function<void()> build = std::exchange(m_sidePanelBuilders[int(panel)], nullptr))
        build();
}

void DocumentWindow::setSidePanelBuilder(SidePanel panel, std::function<void()> build)
{
    setSidePanel(panel, nullptr);
    m_sidePanelBuilders[int(panel)] = std::move(build);
    updateSidePanels();
}

void DocumentWindow::setSidePanel(SidePanel panel, QWidget *view)
{
    const bool wasWaiting = bool(std::exchange(m_sidePanelBuilders[int(panel)], nullptr));
    QWidget *&slot = m_sidePanels[int(panel)];
    if (slot == view) {
        if (wasWaiting)
            updateSidePanels();
        return;
    }
    delete slot;
    slot = view;
    if (view) {
        // Panels keep their left-to-right order whatever order they are hosted in.
        int index = 1;
        for (int i = 0; i < int(panel); ++i)
            if (m_sidePanels[i])
                ++index;
        m_detail->insertWidget(index, view);
        m_detail->setStretchFactor(index, 0);
    }
    updateSidePanels();
}

bool DocumentWindow::isSidePanelShown(SidePanel panel) const
{
    switch (panel) {
    case SidePanel::reference: return m_showReference;
    case SidePanel::comments: return m_showComments;
    case SidePanel::materials: return m_showMaterials;
    }
    return false;
}

void DocumentWindow::updateSidePanels()
{
    for (SidePanel panel : {SidePanel::reference, SidePanel::comments, SidePanel::materials}) {
        // A panel is built the first time it is switched on.
        if (isSidePanelShown(panel))
            buildSidePanel(panel);
        if (QWidget *view = m_sidePanels[int(panel)])
            view->setVisible(isSidePanelShown(panel));
    }
    // A panel just shown takes its room from the script; the panels give it back first.
    QTimer::singleShot(0, m_detail, &DetailSplitter::keepFirstReadable);
    emit sidePanelsChanged();
}

void DocumentWindow::present(QDialog *sheet)
{
    m_sheets->present(sheet);
}

UserPrompts &DocumentWindow::prompts() const
{
    static DialogPrompts dialogs;
    return m_controller ? m_controller->prompts() : dialogs;
}

void DocumentWindow::addActionGroup(WindowActionGroup *group)
{
    if (!group || m_actionGroups.contains(group))
        return;
    group->setParent(this);
    m_actionGroups << group;
    publishFocusedValues();
}

bool DocumentWindow::carriesOut(const QString &name) const
{
    if (ownCommands().contains(name))
        return true;
    return std::any_of(m_actionGroups.cbegin(), m_actionGroups.cend(),
                       [&name](const WindowActionGroup *group) { return group->commands().contains(name); });
}

QStringList DocumentWindow::ownCommands()
{
    namespace C = Commands;
    QStringList names{QLatin1String(C::toggleSidebar), QLatin1String(C::toggleReference), QLatin1String(C::zoomIn),
                      QLatin1String(C::zoomOut), QLatin1String(C::zoomReset)};
    for (AppTab tab : allAppTabs())
        names << notificationName(tab);
    for (const QString &name : Commands::all())
        if (FormatRouter::isFormatCommand(name))
            names << name;
    return names;
}

std::optional<int> DocumentWindow::cursorSceneIndex() const
{
    const std::vector<qsizetype> starts(m_derived.sceneBoundaries.begin(), m_derived.sceneBoundaries.end());
    return CursorSceneLocator::sceneIndex(editor()->textCursor().position(), starts);
}

FocusedValues DocumentWindow::focusedValues() const
{
    FocusedValues values;
    values.activeDocument = ActiveDocumentInfo{m_document && m_document->isLinkedReadOnly()};
    values.activeTab = activeTab();
    values.sidebarVisible = isSidebarVisible();
    values.activeCursorInfo = ActiveCursorInfo{cursorSceneIndex()};
    values.windowCommands = ownCommands();
    if (m_document) {
        const QUndoStack *history = m_document->undoStack();
        values.undoStep = history->canUndo() ? history->undoText() : QString();
        values.redoStep = history->canRedo() ? history->redoText() : QString();
        values.canUndo = history->canUndo();
        values.canRedo = history->canRedo();
    }
    for (const WindowActionGroup *group : m_actionGroups)
        values.windowCommands << group->commands();
    return values;
}

void DocumentWindow::publishFocusedValues()
{
    if (isActiveWindow())
        FocusedState::instance().publish(this, focusedValues());
}

void DocumentWindow::rebuildDerivedData()
{
    m_rebuildTimer.stop();
    m_waitingSince.invalidate();
    if (!m_document)
        return;
    m_derivedFrom = ++m_derivedChange;
    QElapsedTimer took;
    took.start();
    m_derived.rebuild(m_document->value());
    m_derivedCounts.reset();
    m_stale = false;
    showRebuiltCaches(took.elapsed());
}

bool DocumentWindow::rebuildGoesElsewhere() const
{
    if (!m_document)
        return false;
    if (m_built)
        return m_lastRebuildMs >= RebuildWait::costlyRebuildMs;
    // Nothing has said yet what a rebuild costs but the length of the script the window shows;
    // a window not shown has no writer waiting on it.
    return m_openedText && m_openedText->size() >= RebuildWait::costlyScriptChars;
}

void DocumentWindow::rebuildAfterPause()
{
    // Once a rebuild costs more than the window may be held (a script of megabytes), the one
    // after a pause runs on another thread from a copy of what it reads; the window takes its
    // result only if nothing changed meanwhile. The first one, at the open, derives the script
    // as opened, the baseline the checks compare against.
    if (!rebuildGoesElsewhere()) {
        rebuildDerivedData();
        return;
    }
    m_waitingSince.invalidate();
    if (m_rebuildingFrom) {
        m_rebuildAgain = true;
        return;
    }
    startRebuildElsewhere();
}

namespace {

/// What `parsed` holds as far as the limits ask. They ask only whether a count is near its
/// limit: counts no lower than the real ones answer that as well while they are far from it, and
/// cost a fraction to take.
ScriptCounts countsForLimits(const ParsedFountain &parsed)
{
    const ScriptCounts bound = ScriptCounts::atMost(parsed);
    return DocumentLimits::nearCountLimits(bound) ? ScriptCounts::of(parsed) : bound;
}

struct RebuiltElsewhere
{
    std::shared_ptr<DerivedData> derived;   // shared, so that handing it back copies nothing
    qint64 tookMs = 0;
    ScriptCounts counts;   // countsForLimits of its parse
};

} // namespace

void DocumentWindow::startRebuildElsewhere()
{
    const quint64 from = m_derivedChange;
    m_rebuildingFrom = from;
    // Only what the rebuild reads: the rest of the document (notes, materials) stays here.
    const TolvexDocument &value = m_document->value();
    TolvexDocument input;
    input.text = !m_built && m_openedText ? *m_openedText : value.text;
    // The caches hold nothing until the first rebuild lands: anything reading them meanwhile
    // derives them here.
    if (!m_built)
        m_stale = true;
    input.titlePage = value.titlePage;
    input.breakdownOverrides = value.breakdownOverrides;
    auto next = std::make_shared<DerivedData>(m_derived.carriedForward());
    runOnPool<RebuiltElsewhere>(
        scriptReadPool(), this,
        [next, input]() mutable {
            QElapsedTimer took;
            took.start();
            input.text = ownCopy(input.text);
            next->rebuild(input);
            // Counted here as well: near a limit a count walks the whole script.
            ScriptCounts counts = countsForLimits(next->parsed());
            return RebuiltElsewhere{std::move(next), took.elapsed(), counts};
        },
        [this, from](Outcome<RebuiltElsewhere> outcome) {
            // The caches made are as large as the window's: whether taken or superseded by a
            // later change, what is left of them is freed on the pool, not here.
            const auto letGo = qScopeGuard([&outcome] {
                if (outcome.ok())
                    letGoElsewhere(std::move(outcome.value->derived), scriptReadPool());
            });
            m_rebuildingFrom.reset();
            const bool current = from == m_derivedChange;
            // The first rebuild is kept even when the script changed meanwhile: it derived the
            // script as opened, the baseline the checks compare against; another follows it. So
            // is one that serves a command waiting for it: keys typed since do not hold it back.
            const bool served = m_awaitingCaches.servedBy(from);
            const bool taken = outcome.ok() && m_document && (current || !m_built || served);
            if (taken) {
                m_derivedFrom = from;
                m_derivedCounts = outcome.value->counts;
                // The caches it replaces are freed on the pool as well.
                letGoElsewhere(
                    std::make_shared<DerivedData>(std::exchange(m_derived, std::move(*outcome.value->derived))),
                    scriptReadPool());
            }
            if (taken && current) {
                m_stale = false;
                showRebuiltCaches(outcome.value->tookMs);
            } else {
                if (taken) {
                    m_built = true;
                    m_lastRebuildMs = RebuildWait::feltCost(outcome.value->tookMs);
                    m_openedText.reset();
                }
                if (m_stale && std::exchange(m_rebuildAgain, false) && !m_rebuildTimer.isActive())
                    startRebuildElsewhere();
                if (taken && served)
                    QMetaObject::invokeMethod(this, &DocumentWindow::runCommandsAwaitingCaches, Qt::QueuedConnection);
            }
            m_rebuildAgain = false;
        });
}

void DocumentWindow::showRebuiltCaches(qint64 tookMs)
{
    m_lastRebuildMs = RebuildWait::feltCost(tookMs);
    // Counted in the pause (on the pool when the caches were made there) rather than by the next key.
    m_document->setScriptCounts(derivedCounts());
    m_built = true;
    m_openedText.reset();
    m_writeView->setParsed(m_derived.parsed());
    m_writeView->setSceneBoundaries({m_derived.sceneBoundaries.begin(), m_derived.sceneBoundaries.end()});
    updateStatus();
    publishFocusedValues();
    emit derivedDataRebuilt();
    // A tab waiting for the caches shows now that they are current.
    if (m_tabAwaitingCaches || m_tabHost->isUpdating())
        showActiveTab();
    // On a turn of its own: these caches may have been made for whoever read them just now, and
    // a command (a file panel, a change of the script) is not run inside that read.
    if (!m_awaitingCaches.empty())
        QMetaObject::invokeMethod(this, &DocumentWindow::runCommandsAwaitingCaches, Qt::QueuedConnection);
}

const ScriptCounts &DocumentWindow::derivedCounts()
{
    if (!m_derivedCounts)
        m_derivedCounts = countsForLimits(m_derived.parsed());
    return *m_derivedCounts;
}

void DocumentWindow::documentChanged(unsigned parts)
{
    if ((parts & Document::Text) && !m_built && m_rebuildTimer.isActive() && !isRebuildingElsewhere()) {
        // The text changed before the window first derived its caches (keys typed while it
        // opened): the caches start from the script as the window opened it, which the checks'
        // baseline and "since you opened" compare against; the change is rebuilt as usual.
        m_rebuildTimer.stop();
        if (rebuildGoesElsewhere()) {
            startRebuildElsewhere();
        } else {
            TolvexDocument opened = m_document->value();
            opened.text = m_openedText.value_or(QString());
            m_derived.rebuild(opened);
            m_derivedCounts.reset();
            m_built = true;
            m_openedText.reset();
        }
    }
    if (parts & Document::Text) {
        ++m_derivedChange;
        m_stale = true;
        // Typing may have more keys behind it; any other change (a command, Replace All, Undo,
        // a draft restored) comes alone, and the caches follow it as soon as the window has
        // shown it.
        const bool typed = m_document->isTyping();
        // The editor's own typing is in it already; the document's script is another copy of
        // the same text, and comparing the two would read the whole script at every key.
        if (!(typed && m_takingTyping))
            syncEditorFromDocument();
        // Within a burst of typing the first change starts the wait and the others join it, so
        // the caches are never more than one wait plus a rebuild behind the last key; a rebuild
        // that would hold a key waits for a pause in the typing instead (RebuildWait).
        if (!typed || !m_awaitingCaches.empty()) {
            m_rebuildTimer.start(0);
        } else if (!m_rebuildTimer.isActive() || m_waitingSince.isValid()) {
            const std::optional<qint64> waitingFor =
                m_rebuildTimer.isActive() ? std::optional<qint64>(m_waitingSince.elapsed()) : std::nullopt;
            if (const auto wait = RebuildWait::afterKey(m_lastRebuildMs, waitingFor)) {
                if (!waitingFor)
                    m_waitingSince.start();
                m_rebuildTimer.start(*wait);
            }
        }
        // A tab showing what the caches derive (an Undo in the Breakdown, keys in another window)
        // is out of reach until they follow.
        if (tabAwaitsCaches(activeTab()))
            showActiveTab();
    } else if (hasPendingRebuild()) {
        // The pending full rebuild reads the title page and the overrides as well; one running
        // elsewhere read them before this change and is dropped, and another follows it.
        if (parts & (Document::TitlePage | Document::BreakdownOverrides)) {
            ++m_derivedChange;
            if (!m_rebuildTimer.isActive())
                m_rebuildTimer.start(0);
        }
    } else if ((parts & Document::TitlePage) && rebuildGoesElsewhere()) {
        // A new title page paginates the script again, which at a script of megabytes holds the
        // window as long as a rebuild: the rebuild elsewhere brings the pages current instead, and
        // the views showing them are out of reach until it lands.
        ++m_derivedChange;
        m_stale = true;
        m_rebuildTimer.start(0);
        if (tabAwaitsCaches(activeTab()))
            showActiveTab();
    } else {
        if (parts & Document::TitlePage)
            m_derived.titlePageChanged(m_document->value().titlePage);
        if (parts & Document::BreakdownOverrides)
            m_derived.breakdownOverridesChanged(m_document->value().breakdownOverrides);
        updateStatus();
    }
    m_writeView->setEditable(!m_document->isLinkedReadOnly());
    publishFocusedValues();
}

void DocumentWindow::editorTextChanged(const QString &text, const TextEdit &edit)
{
    if (m_syncingEditor || !m_document)
        return;
    m_takingTyping = true;
    m_document->setTyping(text, edit);
    m_takingTyping = false;
}

void DocumentWindow::syncEditorFromDocument(bool toTheChange)
{
    // Undo, another window or an action wrote the text: the editor shows it, and after Undo or
    // Redo (or a change of its own taken back) with the caret where the step was.
    m_syncingEditor = true;
    m_writeView->setText(m_document->value().text,
                         toTheChange || m_document->isSteppingHistory() ? FountainTextEditor::TextSource::undoOrRedo
                                                                        : FountainTextEditor::TextSource::elsewhere,
                         m_document->steppedEdits());
    m_syncingEditor = false;
}

void DocumentWindow::updateTitle()
{
    if (!m_document)
        return;
    // The file's name first, for telling windows apart; the script's own title after it when
    // it says something more.
    QString title = m_document->displayName() + QStringLiteral("[*]");
    // A title set on several lines reads as one in the title bar, which has room for one.
    QString joined = WindowHeading::title(m_derived);
    for (QChar &c : joined) {
        if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
    }
    QStringList lines = joined.split(u'\n');
    for (QString &line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    const QString scriptTitle = lines.join(u' ');
    if (m_built && scriptTitle != m_document->displayName())
        title += QStringLiteral(" \u2014 ") + scriptTitle;
    setWindowTitle(title);
    setWindowModified(m_document->isModified());
}

void DocumentWindow::updateStatus()
{
    // The counts themselves are the toolbar's (its heading and vitals).
    updateTitle();
}

bool DocumentWindow::isGuardedWhileLinked(const QString &name)
{
    namespace C = Commands;
    return name == QLatin1String(C::addSceneNumbers) || name == QLatin1String(C::removeSceneNumbers)
        || name == QLatin1String(C::editTitlePage) || FormatRouter::isFormatCommand(name);
}

void DocumentWindow::showImportError(const std::optional<QString> &message)
{
    m_importError = message;
    prompts().showError(tr("Import Error"), m_importError.value_or(tr("An unknown error occurred.")));
}

void DocumentWindow::showImportNotice(const QString &message)
{
    m_importError = message;
    prompts().showNotice({tr("Import Error"), message, m_document});
}

void DocumentWindow::showExportError(const std::optional<QString> &message)
{
    m_exportErrorMessage = message;
    prompts().showError(tr("Export Error"), m_exportErrorMessage.value_or(tr("Export failed.")));
    m_exportErrorMessage.reset();
}

bool DocumentWindow::handleCommand(const QString &name)
{
    // A command (a save, an export, a tab switch) sees what was typed, not what was last written.
    FieldCommit::flushWithin(this);
    if (isGuardedWhileLinked(name) && m_document && m_document->isLinkedReadOnly())
        return false;
    if (const auto tab = appTabForNotificationName(name)) {
        setActiveTab(*tab);
        return true;
    }
    if (name == QLatin1String(Commands::toggleSidebar)) {
        m_editorViewModel->toggleSidebar();
        return true;
    }
    if (name == QLatin1String(Commands::toggleReference)) {
        setShowReference(!m_showReference);
        return true;
    }
    if (name == QLatin1String(Commands::zoomIn) || name == QLatin1String(Commands::zoomOut)
        || name == QLatin1String(Commands::zoomReset)) {
        if (name == QLatin1String(Commands::zoomReset)) {
            if (m_editorViewModel->zoom() != 100)
                m_editorViewModel->setZoom(100);
        }
        else if (name == QLatin1String(Commands::zoomIn))
            m_editorViewModel->zoomIn();
        else
            m_editorViewModel->zoomOut();
        return true;
    }
    if (FormatRouter::isFormatCommand(name)) {
        if (!m_document)
            return false;
        // A Format command is an undo step of its own, apart from the typing around it.
        m_document->endTypingStep();
        const bool handled = m_formatRouter->handleCommand(name);
        m_document->endTypingStep();
        return handled;
    }
    for (WindowActionGroup *group : std::as_const(m_actionGroups)) {
        if (!group->commands().contains(name))
            continue;
        if (group->readsCaches(name)) {
            auto command = [group, name] { group->handleCommand(name); };
            if (const QString sheet = group->sheetTitle(name); !sheet.isEmpty())
                openWhenDerivedCurrent(group, name, sheet, std::move(command));
            else
                whenDerivedCurrent(group, name, group->cachesFor(name), std::move(command));
            return true;
        }
        return group->handleCommand(name);
    }
    return handleStandardCommand(name);
}

bool DocumentWindow::handleStandardCommand(const QString &name)
{
    namespace S = StandardCommands;
    if (!m_document)
        return false;
    if (name == QLatin1String(S::save)) {
        if (m_controller)
            m_controller->save(m_document);
        return true;
    }
    if (name == QLatin1String(S::saveAs)) {
        if (m_controller)
            m_controller->saveAs(m_document);
        return true;
    }
    if (name == QLatin1String(S::close)) {
        close();
        return true;
    }
    if (name == QLatin1String(S::undo)) {
        m_document->undoStack()->undo();
        return true;
    }
    if (name == QLatin1String(S::redo)) {
        m_document->undoStack()->redo();
        return true;
    }
    if (handleFindCommand(name))
        return true;
    if (name == QLatin1String(S::cut) || name == QLatin1String(S::copy) || name == QLatin1String(S::paste)
        || name == QLatin1String(S::selectAll)) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() != this)
            focus = editor();
        const QByteArray slot = name.mid(name.indexOf(QLatin1Char('.')) + 1).toLatin1();
        const QScopedValueRollback command(
            m_commandChange, name == QLatin1String(S::cut) ? std::optional(RefusedChange::Kind::cut) : std::nullopt);
        QMetaObject::invokeMethod(focus, slot.constData());
        return true;
    }
    return false;
}

bool DocumentWindow::handleFindCommand(const QString &name)
{
    namespace S = StandardCommands;
    FountainTextEditor *script = m_writeView->editor();
    if (name == QLatin1String(S::find))
        script->openFindBar();
    else if (name == QLatin1String(S::findAndReplace))
        script->openReplaceBar();
    else if (name == QLatin1String(S::findNext))
        script->findNext();
    else if (name == QLatin1String(S::findPrevious))
        script->findPrevious();
    else if (name == QLatin1String(S::useSelectionForFind))
        script->useSelectionForFind();
    else
        return false;
    return true;
}

bool DocumentWindow::refusedPastLimits(const std::optional<QString> &problem, RefusedChange::Kind kind)
{
    if (!problem)
        return false;
    prompts().showError(RefusedChange::message(kind), *problem);
    return true;
}

RefusedChange::Kind DocumentWindow::refusedChangeKind() const
{
    if (m_commandChange)
        return *m_commandChange;
    return m_writeView->editor()->textView()->changeInProgress().value_or(RefusedChange::Kind::change);
}

void DocumentWindow::editorTextReplaced(const QString &text, const QString &actionName)
{
    if (!m_document)
        return;
    FountainTextEditor *script = m_writeView->editor();
    if (!script->isReplacing()) {
        TolvexDocument next = m_document->value();
        next.text = text;
        m_document->setValue(next, actionName);
        return;
    }
    if (!renameMayMatter()) {
        // Nothing to carry along: reading the long script twice for its cues held the window
        // for a quarter of a second after the replacement was already on the page.
        m_document->setText(text, actionName, {}, &script->replacedEdits());
        script->setReplaceNotes({});
        return;
    }
    // A character renamed in every cue takes its profile and pinned casts along, in the same
    // undo step, whether Replace All renamed every cue at once or Replace the last one left;
    // one that still speaks keeps them, and the find bar says so either way.
    ReplaceReadings::Readings readings = m_replaceReadings.take(m_document->value().text, text);
    const ParsedFountain &before = readings.before;
    const ParsedFountain &after = readings.after;
    const std::vector<CharacterRename::Rename> renames = CharacterRename::ofCues(before, after);
    const QSet<QString> speaking = CharacterRename::speakingNames(after);
    QStringList notes;
    m_document->setText(
        text, actionName,
        [&](TolvexDocument records) {
            return CharacterRename::followReplace(std::move(records), renames, before, after, notes);
        },
        &script->replacedEdits());
    script->setReplaceNotes(notes);
    // Two readings of a long script are hundreds of thousands of elements: freed on the pool.
    QThreadPool::globalInstance()->start([spent = std::make_shared<ReplaceReadings::Readings>(std::move(readings))] {});
    // The Cast tab stays on the character it showed, under its new name.
    for (WindowActionGroup *group : m_actionGroups) {
        auto *cast = qobject_cast<CastTab *>(group);
        if (!cast || !cast->viewModel()->selectedCharacter())
            continue;
        const QString selected = *cast->viewModel()->selectedCharacter();
        for (const CharacterRename::Rename &rename : renames) {
            if (selected == rename.from && !speaking.contains(rename.from))
                cast->viewModel()->setSelectedCharacter(rename.to);
        }
    }
}

bool DocumentWindow::renameMayMatter() const
{
    if (CharacterRename::recordsNameAnyone(m_document->value()))
        return true;
    return std::any_of(m_actionGroups.cbegin(), m_actionGroups.cend(), [](WindowActionGroup *group) {
        const auto *cast = qobject_cast<CastTab *>(group);
        return cast && cast->viewModel()->selectedCharacter();
    });
}

QString DocumentWindow::sceneStorageGroup(const QString &path)
{
    // One flat group per document: a path's slashes would otherwise nest groups.
    return QStringLiteral("SceneStorage-") + QString::fromLatin1(QUrl::toPercentEncoding(path));
}

void DocumentWindow::restoreSceneStorage()
{
    if (!documentIsSaved())
        return;
    QSettings settings;
    settings.beginGroup(sceneStorageGroup(m_document->filePath()));
    m_showReference = settings.value(QStringLiteral("showReference"), false).toBool();
    m_showMaterials = settings.value(QStringLiteral("showSupportingMaterials"), false).toBool();
    m_showComments = settings.value(QStringLiteral("showComments"), false).toBool();
    m_panelsByAge.clear();
    for (SidePanel panel : {SidePanel::reference, SidePanel::comments, SidePanel::materials})
        notePanelShown(panel, isSidePanelShown(panel));
}

void DocumentWindow::notePanelShown(SidePanel panel, bool show)
{
    // Switched by the writer (or for room, which notes it after): the window leaves it as set.
    m_panelsClosedForRoom.removeAll(panel);
    m_panelsByAge.removeAll(panel);
    if (show && m_panelGivingWayFirst == panel)
        m_panelsByAge.prepend(panel);
    else if (show)
        m_panelsByAge.append(panel);
}

void DocumentWindow::showPanelGivingWayFirst(SidePanel panel)
{
    // Ranked before it is shown: showing it may already ask a panel to give way.
    m_panelGivingWayFirst = panel;
    if (isSidePanelShown(panel))
        notePanelShown(panel, true);
    else
        setSidePanelShown(panel, true);
    m_panelGivingWayFirst.reset();
}

bool DocumentWindow::closeOldestPanel()
{
    m_panelsByAge.removeIf([this](SidePanel panel) { return !isSidePanelShown(panel); });
    if (m_panelsByAge.size() < 2)
        return false;
    const SidePanel oldest = m_panelsByAge.front();
    setSidePanelShown(oldest, false);
    m_panelsClosedForRoom.append(oldest);
    return true;
}

bool DocumentWindow::reopenPanelClosedForRoom(int spare)
{
    if (m_panelsClosedForRoom.isEmpty())
        return false;
    const SidePanel panel = m_panelsClosedForRoom.back();
    const QWidget *view = m_sidePanels[int(panel)];
    if (!view || spare < std::max(view->minimumWidth(), view->minimumSizeHint().width()) + m_detail->handleWidth())
        return false;
    m_panelsClosedForRoom.removeLast();
    // It comes back as the oldest, the first to give way again should the window narrow.
    m_panelGivingWayFirst = panel;
    setSidePanelShown(panel, true);
    m_panelGivingWayFirst.reset();
    return true;
}

void DocumentWindow::storeSceneStorage(const char *key, bool value) const
{
    if (!documentIsSaved())
        return;
    QSettings settings;
    settings.beginGroup(sceneStorageGroup(m_document->filePath()));
    settings.setValue(QLatin1String(key), value);
}

void DocumentWindow::setShowReference(bool show)
{
    if (show != m_showReference)
        notePanelShown(SidePanel::reference, show);
    m_showReference = show;
    storeSceneStorage("showReference", show);
    updateSidePanels();
}

void DocumentWindow::setShowMaterials(bool show)
{
    if (show != m_showMaterials)
        notePanelShown(SidePanel::materials, show);
    m_showMaterials = show;
    storeSceneStorage("showSupportingMaterials", show);
    updateSidePanels();
}

void DocumentWindow::setShowComments(bool show)
{
    if (show != m_showComments)
        notePanelShown(SidePanel::comments, show);
    m_showComments = show;
    storeSceneStorage("showComments", show);
    updateSidePanels();
}

void DocumentWindow::setFrameAutosaveName(const QString &name)
{
    m_frameAutosaveName = name;
    const QByteArray geometry = QSettings().value(name).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

void DocumentWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The script and the frame paint first; the caches and all that reads them (sidebar,
    // vitals, the title's script name) follow on the turn after that paint. On a long script
    // deriving everything took longer than the rest of opening the window.
    if (!m_built && !m_rebuildTimer.isActive()) {
        m_openedText = m_document ? m_document->value().text : QString();
        m_rebuildTimer.start(firstRebuildDelayMs);
    }
    // Typing right after New or Open goes into the script.
    if (activeTab() == AppTab::write)
        editor()->setFocus();
}

void DocumentWindow::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (!m_built && m_rebuildTimer.isActive()) {
        QTimer::singleShot(0, this, [this] {
            if (!m_built && m_rebuildTimer.isActive()) {
                m_rebuildTimer.stop();
                rebuildAfterPause();
            }
        });
    }
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    // A save waiting on a file read elsewhere runs the window's events; the window stays until
    // it is done, and nothing is asked meanwhile.
    if (m_document && m_document->isSaving()) {
        event->ignore();
        return;
    }
    // Typing that waits for its pause is part of the document the close asks about.
    FieldCommit::flushWithin(this);
    // A command waiting for the caches goes with the window: it would otherwise run behind the
    // questions the close asks, or into a window on its way out.
    if (!m_awaitingCaches.empty()) {
        m_awaitingCaches.clear();
        emit awaitingCachesChanged(false);
    }
    // A deep read runs over the window it was started from and goes with it. Once the document
    // is closed (a quit that already asked, or the controller closing it) nothing is asked again.
    const bool documentOpen = m_controller && m_controller->documents().contains(m_document);
    if (documentOpen && !DeepReadRun::mayBeLost({this}, DeepReadRun::Closing::window, m_controller->prompts())) {
        event->ignore();
        return;
    }
    if (m_document && m_controller) {
        bool lastWindow = true;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *other = qobject_cast<DocumentWindow *>(widget);
            if (other && other != this && other->document() == m_document && other->isVisible())
                lastWindow = false;
        }
        if (lastWindow && !m_controller->closeDocument(m_document)) {
            event->ignore();
            return;
        }
    }
    if (!m_frameAutosaveName.isEmpty())
        QSettings().setValue(m_frameAutosaveName, saveGeometry());
    FocusedState::instance().withdraw(this);
    event->accept();
}

void DocumentWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        publishFocusedValues();
        return;
    }
    FocusedState::instance().withdraw(this);
    // A sheet of this window took the keyboard. Where no window manager hands it back once the
    // sheet closes, no window has it: the window stays in front with its menus grey (the reports,
    // the exports) until the writer clicks into it. It takes the keyboard back itself.
    QWidget *sheet = QApplication::activeWindow();
    if (sheet && sheet != this && sheet->parentWidget() && sheet->parentWidget()->window() == this)
        sheet->installEventFilter(this);
}

bool DocumentWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
        watched->removeEventFilter(this);
        // On the next turn, once a window manager has had its say.
        QTimer::singleShot(0, this, [this] {
            if (!QApplication::activeWindow() && isVisible() && !isMinimized())
                activateWindow();
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tolvex
