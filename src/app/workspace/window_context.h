// What a feature area may use of the document window it works in: the document and the caches
// derived from it, the view state, sheets and alerts, and the few places of the window's frame an
// area fills. The document window implements it and is the one place that knows every area.
#pragma once

#include "app/kit/menu_commands.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class QObject;
class QTextEdit;

namespace tolvex {

class Document;
class EditorViewModel;
class UserPrompts;
struct DerivedData;

namespace ScriptCI {
struct BuildReport;
}

/// The panels that can stand to the right of the tab content, in their left-to-right order.
enum class SidePanel { reference, comments, materials };

/// Makes the script status popover for the window's vitals: the checks' report, the number of
/// scenes, and what "View changes" in the popover does.
using ScriptStatusPopoverFactory =
    std::function<QWidget *(const ScriptCI::BuildReport &report, int sceneCount, std::function<void()> viewChanges)>;

/// Which script the caches a waiting command reads were made from.
enum class CachesFor {
    /// The script as it stood when the writer chose the command, or newer: what the writer
    /// asked for happens promptly, whatever is typed meanwhile.
    theChoice,
    /// The script as it stands when the command runs: a command that changes the script, or
    /// moves in it, where the caches say.
    theLatestKey,
};

class WindowContext
{
public:
    virtual ~WindowContext() = default;

    /// The window as a widget: the parent of what an area makes for it, and what it watches.
    [[nodiscard]] virtual QWidget *widget() = 0;

    // The document and what is derived from it.
    [[nodiscard]] virtual Document *document() const = 0;
    [[nodiscard]] virtual bool documentIsSaved() const = 0;
    /// The caches, current with the document: a rebuild still waiting is run first.
    [[nodiscard]] virtual const DerivedData &derived() const = 0;
    /// Runs a pending rebuild now.
    virtual void ensureDerivedCurrent() = 0;
    /// A text change has happened whose rebuild is still to run.
    [[nodiscard]] virtual bool hasPendingRebuild() const = 0;
    /// Reading the caches now would rebuild them here at a cost the window may not be held for:
    /// what reads them then waits for `whenDerivedDataRebuilt` or `whenDerivedCurrent`.
    [[nodiscard]] virtual bool readingCachesWouldHold() const = 0;
    /// Calls `slot` after each full rebuild of the caches, while `guard` lives.
    virtual QMetaObject::Connection whenDerivedDataRebuilt(QObject *guard, std::function<void()> slot) = 0;
    /// Runs `command`, something the writer chose that reads the caches, once they are current
    /// with the script: at once when they are, or when the rebuild due is cheap enough to run
    /// here; else when the rebuild elsewhere lands, started now rather than after a pause in the
    /// keys, while the window shows that it is updating. With `CachesFor::theChoice` the command
    /// reads the caches of the script as the writer chose it, or newer, and keys typed while it
    /// waits do not hold it back; with `CachesFor::theLatestKey` it reads the caches of the
    /// script as it stands when it runs. The same `key` chosen again while it waits runs once,
    /// as chosen last; nothing waiting runs once the window closes or `guard` is gone.
    virtual void whenDerivedCurrent(QObject *guard, const QString &key, CachesFor caches,
                                    std::function<void()> command) = 0;
    /// As `whenDerivedCurrent` with `CachesFor::theChoice`, for a command that opens a sheet or a
    /// window titled `title`. When it must wait, a sheet of that title opens at the command in its
    /// place, saying that it is being prepared: it takes the writer's keys then, as the sheet would
    /// have, and gives way to what `open` presents once the caches are current, so that nothing
    /// opens by itself while the writer types. Cancelling it gives up the command.
    virtual void openWhenDerivedCurrent(QObject *guard, const QString &key, const QString &title,
                                        std::function<void()> open) = 0;

    // View state: tab, chosen scene, caret and the Write tab's text view.
    [[nodiscard]] virtual EditorViewModel *editorViewModel() const = 0;
    [[nodiscard]] virtual QTextEdit *editor() const = 0;
    [[nodiscard]] virtual AppTab activeTab() const = 0;
    virtual void setActiveTab(AppTab tab) = 0;
    virtual QMetaObject::Connection whenActiveTabChanged(QObject *guard, std::function<void(AppTab)> slot) = 0;
    [[nodiscard]] virtual std::optional<int> cursorSceneIndex() const = 0;
    /// Shows the Cast tab with `name` chosen and no filter hiding it.
    virtual void showCharacterInCast(const QString &name) = 0;

    // Sheets, alerts and questions.
    /// Shows `sheet` window-modal, one at a time; the window takes it and deletes it once closed.
    virtual void present(QDialog *sheet) = 0;
    /// Who answers the window's questions (file panels, alerts); tests script them.
    [[nodiscard]] virtual UserPrompts &prompts() const = 0;
    /// The "Import Error" alert, with "An unknown error occurred." when there is no message.
    virtual void showImportError(const std::optional<QString> &message) = 0;

    // Commands.
    /// Whether the window itself or one of its action groups carries out `name`.
    [[nodiscard]] virtual bool carriesOut(const QString &name) const = 0;

    // The places of the window's frame an area fills; the window takes each widget handed over.
    /// Hosts `view` as the content of `tab`.
    virtual void setTabView(AppTab tab, QWidget *view) = 0;
    /// Leaves the tab's view unbuilt until the tab is first shown; then `build` makes it and
    /// hosts it with `setTabView`. Runs at once when the tab already shows.
    virtual void setTabViewBuilder(AppTab tab, std::function<void()> build) = 0;
    /// Hosts `view` as the sidebar column (shown while the sidebar is visible).
    virtual void setSidebar(QWidget *view) = 0;
    /// Puts `controls` at the end of the sidebar's column; false when the window has no sidebar
    /// to hold them.
    virtual bool placeReadAloudControls(QWidget *controls) = 0;
    /// Hosts `view` as a right-hand panel, shown while its switch is on.
    virtual void setSidePanel(SidePanel panel, QWidget *view) = 0;
    /// Leaves the panel unbuilt until it is first switched on (or asked for); then `build` makes
    /// it and hosts it with `setSidePanel`. Runs at once when the panel is already on.
    virtual void setSidePanelBuilder(SidePanel panel, std::function<void()> build) = 0;
    [[nodiscard]] virtual bool isSidePanelShown(SidePanel panel) const = 0;
    virtual void setSidePanelShown(SidePanel panel, bool show) = 0;
    virtual QMetaObject::Connection whenSidePanelsChanged(QObject *guard, std::function<void()> slot) = 0;
    /// Puts `banner` along the bottom of the window; false when the window has no place for it.
    virtual bool setBottomBanner(QWidget *banner) = 0;
    /// What the toolbar's Drafts button opens; the button stays disabled until it has one.
    virtual void setDraftsButtonHandler(std::function<void()> open) = 0;
    virtual void setDraftsButtonToolTip(const QString &text) = 0;
    /// What the script vitals' "View changes" does and how their status popover is made.
    virtual void setScriptStatusHandlers(std::function<void()> viewChanges, ScriptStatusPopoverFactory popover) = 0;

protected:
    WindowContext() = default;
    WindowContext(const WindowContext &) = delete;
    WindowContext &operator=(const WindowContext &) = delete;
};

/// A window's context that reads as null once the window is gone, as a QPointer does for a QObject.
class WindowContextPointer
{
public:
    WindowContextPointer() = default;
    WindowContextPointer(WindowContext *context) : m_context(context), m_widget(context ? context->widget() : nullptr) {}

    [[nodiscard]] WindowContext *get() const { return m_widget ? m_context : nullptr; }
    operator WindowContext *() const { return get(); }
    WindowContext *operator->() const { return get(); }

private:
    WindowContext *m_context = nullptr;
    QPointer<QWidget> m_widget;
};

} // namespace tolvex
