// One window on one document: its own view state and derived caches, the script in the central
// editor, the menu bar, and the menu commands it carries out while it is the key window.
#pragma once

#include "app/document/refused_change.h"
#include "app/document/text_edits.h"
#include "app/kit/menu_commands.h"
#include "app/menus/focused_state.h"
#include "app/window/commands_awaiting_caches.h"
#include "app/window/replace_readings.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/window_context.h"
#include "document/script_counts.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <optional>

class QDialog;
class QLabel;
class QSplitter;
class QTextEdit;
class QToolBar;

namespace tolvex {

class DetailSplitter;
class Document;
class DocumentController;
class EditorViewModel;
class FormatRouter;
class SheetPresenter;
class TabBar;
class TabContent;
class TitlePageActions;
class TabHost;
class UserPrompts;
class WindowActionGroup;
class WriteView;

class DocumentWindow : public QMainWindow, public WindowContext
{
    Q_OBJECT

public:
    /// A window on `document`; `controller` decides about closing the document with its last
    /// window. Nothing is derived until the window is first shown (or `rebuildDerivedData`);
    /// a shown window derives its caches just after its first paint, so that the script is on
    /// the screen first, or as soon as anything reads them (`derived`, `ensureDerivedCurrent`).
    DocumentWindow(Document *document, DocumentController *controller, QWidget *parent = nullptr);
    ~DocumentWindow() override;

    [[nodiscard]] QWidget *widget() override { return this; }
    [[nodiscard]] Document *document() const override;
    /// Opens, imports and closes documents; none once the document has gone.
    [[nodiscard]] DocumentController *controller() const;
    [[nodiscard]] bool documentIsSaved() const override;
    /// The caches, current with the document: a rebuild still waiting is run first.
    [[nodiscard]] const DerivedData &derived() const override;
    /// Runs a pending rebuild now. Text changes rebuild shortly after they happen, off the
    /// keystroke, so a burst of typing costs one rebuild; anything that reads the caches
    /// brings them current first.
    void ensureDerivedCurrent() override;
    [[nodiscard]] bool hasPendingRebuild() const override { return m_rebuildTimer.isActive() || m_stale; }
    QMetaObject::Connection whenDerivedDataRebuilt(QObject *guard, std::function<void()> slot) override;
    void whenDerivedCurrent(QObject *guard, const QString &key, CachesFor caches,
                            std::function<void()> command) override;
    void openWhenDerivedCurrent(QObject *guard, const QString &key, const QString &title,
                                std::function<void()> open) override;
    /// Whether a command waits for the caches (`whenDerivedCurrent`).
    [[nodiscard]] bool hasCommandsAwaitingCaches() const { return !m_awaitingCaches.empty(); }
    /// The Write tab's text view.
    [[nodiscard]] QTextEdit *editor() const override;
    [[nodiscard]] WriteView *writeView() const { return m_writeView; }
    [[nodiscard]] EditorViewModel *editorViewModel() const override { return m_editorViewModel; }

    [[nodiscard]] AppTab activeTab() const override;
    /// Shows `tab` (through the editor view model, the one place the window's tab is kept).
    void setActiveTab(AppTab tab) override;
    QMetaObject::Connection whenActiveTabChanged(QObject *guard, std::function<void(AppTab)> slot) override;
    void showCharacterInCast(const QString &name) override;
    [[nodiscard]] bool isSidebarEnabled() const;
    /// The sidebar shows only beside the write, preview and title-page tabs.
    [[nodiscard]] bool isSidebarVisible() const;

    /// Hosts `view` as the content of `tab`; the window takes it.
    void setTabView(AppTab tab, QWidget *view) override;
    void setTabViewBuilder(AppTab tab, std::function<void()> build) override;
    [[nodiscard]] TabHost *tabHost() const { return m_tabHost; }
    /// The views of the Title, Breakdown, Stripboard, Notes and Schedule tabs.
    [[nodiscard]] TabContent *tabContent() const { return m_tabContent; }
    [[nodiscard]] TitlePageActions *titlePageActions() const { return m_titlePageActions; }
    [[nodiscard]] TabBar *tabBar() const { return m_tabBar; }
    [[nodiscard]] QToolBar *toolBar() const { return m_toolBar; }
    /// Hosts `view` as the sidebar column (shown while the sidebar is visible); the window takes it.
    void setSidebar(QWidget *view) override;
    bool placeReadAloudControls(QWidget *controls) override;
    [[nodiscard]] QWidget *sidebar() const { return m_sidebar; }
    /// Hosts `view` as a right-hand panel, shown while its switch is on; the window takes it.
    void setSidePanel(SidePanel panel, QWidget *view) override;
    void setSidePanelBuilder(SidePanel panel, std::function<void()> build) override;
    /// The panel, built now if it waited for its first use.
    [[nodiscard]] QWidget *sidePanel(SidePanel panel) const;
    /// The panel if it has been built, without building it.
    [[nodiscard]] QWidget *builtSidePanel(SidePanel panel) const { return m_sidePanels[int(panel)]; }
    /// Whether the window has the panel, built or waiting to be.
    [[nodiscard]] bool hasSidePanel(SidePanel panel) const;
    [[nodiscard]] bool isSidePanelShown(SidePanel panel) const override;
    void setSidePanelShown(SidePanel panel, bool show) override;
    QMetaObject::Connection whenSidePanelsChanged(QObject *guard, std::function<void()> slot) override;
    bool setBottomBanner(QWidget *banner) override;
    void setDraftsButtonHandler(std::function<void()> open) override;
    void setDraftsButtonToolTip(const QString &text) override;
    void setScriptStatusHandlers(std::function<void()> viewChanges, ScriptStatusPopoverFactory popover) override;

    /// Shows `sheet` window-modal: one sheet at a time, the next on the next turn of the event
    /// loop after the open one closes. The window takes the sheet and deletes it once closed.
    void present(QDialog *sheet) override;
    [[nodiscard]] SheetPresenter *sheets() const { return m_sheets; }
    /// Who answers the window's questions (file panels, alerts): the controller's, so tests
    /// can script them.
    [[nodiscard]] UserPrompts &prompts() const override;

    /// Adds a group of commands this window carries out; the window takes it and the menu
    /// enables the group's commands.
    void addActionGroup(WindowActionGroup *group);
    [[nodiscard]] const QList<WindowActionGroup *> &actionGroups() const { return m_actionGroups; }
    /// The "tolvex." commands the window carries out itself (tabs, panels, zoom, format).
    [[nodiscard]] static QStringList ownCommands();
    /// Whether the window itself or one of its groups carries out `name`.
    [[nodiscard]] bool carriesOut(const QString &name) const override;
    /// The commands that would change the script text or the title page: ignored while the
    /// document is linked read-only to its source, whoever carries them out.
    [[nodiscard]] static bool isGuardedWhileLinked(const QString &name);

    /// The "Import Error" alert (its title as the message, the text below it), with "An unknown error occurred." when there is no message.
    /// Raised by relinking and by dropped files.
    void showImportError(const std::optional<QString> &message) override;
    /// The same, as a notice that takes no keys: for what the window finds by itself as it opens.
    void showImportNotice(const QString &message);
    /// The "Export Error" alert, with "Export failed." when there is no message; closing it
    /// clears the message.
    void showExportError(const std::optional<QString> &message);
    [[nodiscard]] const std::optional<QString> &importError() const { return m_importError; }
    [[nodiscard]] const std::optional<QString> &exportErrorMessage() const { return m_exportErrorMessage; }
    [[nodiscard]] bool showReference() const { return m_showReference; }
    [[nodiscard]] bool showMaterials() const { return m_showMaterials; }
    [[nodiscard]] bool showComments() const { return m_showComments; }
    void setShowReference(bool show);
    void setShowMaterials(bool show);
    void setShowComments(bool show);
    /// Shows `panel` as the first to close when the script needs its room: a panel the window
    /// opens by itself (the quickstart) gives way to those the writer opened.
    void showPanelGivingWayFirst(SidePanel panel);

    /// Where the window's own panel switches ("showReference", "showSupportingMaterials",
    /// "showComments") are kept for a document saved at `path`.
    [[nodiscard]] static QString sceneStorageGroup(const QString &path);
    [[nodiscard]] double zoom() const;
    [[nodiscard]] std::optional<int> cursorSceneIndex() const override;

    /// What this window publishes to the menu bar while it is key.
    [[nodiscard]] FocusedValues focusedValues() const;

    /// Re-derives every cache from the document (the full rebuild), here and now.
    void rebuildDerivedData();
    /// Whether a rebuild of the caches is running on another thread.
    [[nodiscard]] bool isRebuildingElsewhere() const { return m_rebuildingFrom.has_value(); }
    /// A rebuild is due that runs, or is running, elsewhere.
    [[nodiscard]] bool readingCachesWouldHold() const override;

    /// Acts on a menu command when this is the key window; returns whether it acted.
    bool handleCommand(const QString &name);

    /// Remembers the frame under `name` and restores the one stored there, if any.
    void setFrameAutosaveName(const QString &name);
    [[nodiscard]] const QString &frameAutosaveName() const { return m_frameAutosaveName; }

signals:
    void derivedDataRebuilt();
    /// Commands began or ended waiting for the caches.
    void awaitingCachesChanged(bool awaiting);
    void activeTabChanged(tolvex::AppTab tab);
    void sidePanelsChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The counts of the caches' parse that the limits of a keystroke are asked with.
    const ScriptCounts &derivedCounts();
    /// The rebuild due after a pause in the changes: here when it costs little, else elsewhere.
    void rebuildAfterPause();
    /// Whether the next rebuild runs elsewhere: one costs more than the window may be held.
    [[nodiscard]] bool rebuildGoesElsewhere() const;
    void startRebuildElsewhere();
    /// Whether `tab` shows only once a rebuild running (or due) elsewhere has brought the
    /// caches it reads current.
    [[nodiscard]] bool tabAwaitsCaches(AppTab tab) const;
    /// Shows the active tab, waiting for the caches while `tabAwaitsCaches`.
    void showActiveTab();
    /// Shows caches just derived, which took `tookMs`, in the window.
    void showRebuiltCaches(qint64 tookMs);
    /// Whether the caches are current, or cheap enough to bring current here, for a command to
    /// read them at once.
    [[nodiscard]] bool cachesAtHand() const;
    /// Runs the commands that waited for the caches, now current.
    void runCommandsAwaitingCaches();
    /// Gives up the command waiting for the caches under `key`.
    void dropCommandAwaitingCaches(const QString &key);
    void documentChanged(unsigned parts);
    void editorTextChanged(const QString &text, const TextEdit &edit);
    void applyEditorAppearance();
    [[nodiscard]] static bool systemIsDark();
    /// `toTheChange`: the caret goes to where the editor and the document differed.
    void syncEditorFromDocument(bool toTheChange = false);
    void updateTitle();
    void updateStatus();
    void publishFocusedValues();
    void buildFrame();
    void activeTabDidChange(AppTab tab);
    void updateSidebarVisibility();
    void updateSidePanels();
    /// Records that `panel` was shown or closed.
    void notePanelShown(SidePanel panel, bool show);
    /// Closes the panel shown longest ago when more than one is shown; false when none closes.
    bool closeOldestPanel();
    /// Shows again the panel last closed for room when `spare` pixels hold it; false when none.
    bool reopenPanelClosedForRoom(int spare);
    void buildSidePanel(SidePanel panel);
    bool handleStandardCommand(const QString &name);
    /// Find, Find and Replace, Find Next, Find Previous and Use Selection for Find.
    bool handleFindCommand(const QString &name);
    /// A command of the editor replaced parts of the script: an undo step of its own.
    void editorTextReplaced(const QString &text, const QString &actionName);
    /// Whether a Replace that renames a character could carry anything along: a record keeps a
    /// name, or the Cast tab shows a character.
    [[nodiscard]] bool renameMayMatter() const;
    /// Tells the writer that the change `kind` was kept out, and why, when `problem` says it
    /// would take the script past a limit; true then.
    bool refusedPastLimits(const std::optional<QString> &problem, RefusedChange::Kind kind);
    /// What the change of the script the document just refused was, as far as this window
    /// knows: a command of its own, else the writer's key or drop on its page.
    [[nodiscard]] RefusedChange::Kind refusedChangeKind() const;

    QPointer<Document> m_document;
    QPointer<DocumentController> m_controller;
    EditorViewModel *m_editorViewModel = nullptr;
    FormatRouter *m_formatRouter = nullptr;
    WriteView *m_writeView = nullptr;
    QToolBar *m_toolBar = nullptr;
    TabBar *m_tabBar = nullptr;
    TabHost *m_tabHost = nullptr;
    QSplitter *m_columns = nullptr;
    DetailSplitter *m_detail = nullptr;
    QWidget *m_sidebar = nullptr;
    QWidget *m_sidePanels[3] = {nullptr, nullptr, nullptr};
    std::function<void()> m_sidePanelBuilders[3];
    SheetPresenter *m_sheets = nullptr;
    QList<WindowActionGroup *> m_actionGroups;
    /// The scripts a Replace renames characters by, read while the editor lays the new one out.
    ReplaceReadings m_replaceReadings;
    TitlePageActions *m_titlePageActions = nullptr;
    TabContent *m_tabContent = nullptr;
    DerivedData m_derived;
    void restoreSceneStorage();
    void storeSceneStorage(const char *key, bool value) const;

    bool m_built = false;
    /// What the caches' parse holds as far as the limits ask, counted once per rebuild: typing
    /// asks at every key.
    std::optional<ScriptCounts> m_derivedCounts;
    QTimer m_rebuildTimer;
    /// The document changed since the caches were derived (a rebuild waits or runs elsewhere).
    bool m_stale = false;
    /// Counts the changes the caches derive from and the rebuilds run here: a rebuild made
    /// elsewhere is taken only when nothing was counted since it started.
    quint64 m_derivedChange = 0;
    /// The count a rebuild running elsewhere started at, and whether the caches went stale
    /// again while it ran: another follows it then.
    std::optional<quint64> m_rebuildingFrom;
    bool m_rebuildAgain = false;
    /// The count the caches were derived at: a command chosen at that count or before reads
    /// them, current or not.
    quint64 m_derivedFrom = 0;
    /// Set while commands read caches made from the script as they were chosen at, not current
    /// with the keys typed since: reading them derives nothing here.
    bool m_readingAsChosen = false;
    /// What the last rebuild of the caches took, and since when they wait for the keys typed
    /// since: how long the next burst of typing lets them wait (RebuildWait).
    qint64 m_lastRebuildMs = 0;
    QElapsedTimer m_waitingSince;
    /// The script as the window was first shown, until its caches are first derived.
    std::optional<QString> m_openedText;
    /// The commands chosen while the caches were being rebuilt elsewhere.
    CommandsAwaitingCaches m_awaitingCaches;
    /// The active tab waits for the caches: the tab host shows it updating.
    bool m_tabAwaitingCaches = false;
    bool m_syncingEditor = false;
    /// Set while the document takes in what this window's editor typed: the editor holds that
    /// text already, and is not handed it back to compare.
    bool m_takingTyping = false;
    /// The change a command of the Edit menu makes while it acts (Cut).
    std::optional<RefusedChange::Kind> m_commandChange;

    // Scene storage of the window; the tab and sidebar live in the editor view model.
    bool m_showReference = false;
    bool m_showMaterials = false;
    bool m_showComments = false;
    /// The panels shown, the one shown longest ago first: where the script cannot keep its page
    /// column beside them all, the oldest give way.
    QList<SidePanel> m_panelsByAge;
    /// The panels closed for room and not switched since, the last closed last: the window,
    /// widened again, shows them again.
    QList<SidePanel> m_panelsClosedForRoom;
    std::optional<SidePanel> m_panelGivingWayFirst;
    QString m_frameAutosaveName;

    // The last messages of the window's two alerts; the import message stays after the alert closes.
    std::optional<QString> m_importError;
    std::optional<QString> m_exportErrorMessage;
};

} // namespace tolvex
