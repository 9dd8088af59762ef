// Every menu action of the application, made once with its id, title, shortcut and enablement
// rule, and the menu bar that every top-level window builds from them.
#pragma once

#include "app/kit/markdown_theme_setting.h"
#include "app/menus/focused_state.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

namespace tolvex {

/// Ids of the standard items the platform's document machinery would otherwise provide. They
/// are posted on the command bus like the application's own commands.
namespace StandardCommands {
inline constexpr auto newDocument = "app.newDocument";
inline constexpr auto openDocument = "app.openDocument";
inline constexpr auto importScreenplay = "app.importScreenplay";
inline constexpr auto save = "app.save";
inline constexpr auto saveAs = "app.saveAs";
inline constexpr auto close = "app.close";
inline constexpr auto quit = "app.quit";
inline constexpr auto undo = "app.undo";
inline constexpr auto redo = "app.redo";
inline constexpr auto cut = "app.cut";
inline constexpr auto copy = "app.copy";
inline constexpr auto paste = "app.paste";
inline constexpr auto selectAll = "app.selectAll";
inline constexpr auto find = "app.find";
inline constexpr auto findAndReplace = "app.findAndReplace";
inline constexpr auto findNext = "app.findNext";
inline constexpr auto findPrevious = "app.findPrevious";
inline constexpr auto useSelectionForFind = "app.useSelectionForFind";
inline constexpr auto settings = "app.settings";
} // namespace StandardCommands

/// When an item is disabled, read from the focused values.
enum class EnablementRule {
    always,
    needsDocument,           ///< disabled with no document window in front
    needsEditableDocument,   ///< also disabled when the document is linked read-only
    needsWriteTab,           ///< the Format items: an editable document showing the write tab
    needsScriptView,         ///< the find items: a document showing the write tab, read-only or not
    needsDeepRead,           ///< a document and the cloud features switched on
};

/// True when the Format items may act: a document, not linked read-only, on the write tab.
[[nodiscard]] bool canFormat(const FocusedValues &values);
/// Whether an item with `rule` is enabled for `values`; `deepReadEnabled` is the settings switch.
[[nodiscard]] bool isEnabled(EnablementRule rule, const FocusedValues &values, bool deepReadEnabled);
/// Whether the item `id` with `rule` is enabled: its rule allows it and, for a "tolvex." command
/// that needs a document, the key window says it carries the command out, so the menu never
/// offers an item that does nothing.
[[nodiscard]] bool isEnabled(const QString &id, EnablementRule rule, const FocusedValues &values, bool deepReadEnabled);

class ActionRegistry : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *markdownThemeKey = MarkdownThemeSetting::key;
    static constexpr const char *deepReadEnabledKey = "claude.deepRead.enabled";

    /// The one registry of the process; made on first use on the main thread.
    [[nodiscard]] static ActionRegistry &instance();

    /// The action with this id (a command name, a standard id, "theme.<raw>" or
    /// "markdownTheme.<id>"); nullptr for an unknown id.
    [[nodiscard]] QAction *action(const QString &id) const;
    [[nodiscard]] QStringList ids() const { return m_order; }

    /// Fills `bar` with the application's menus: File, Edit, View, Format, Tools, Reports.
    void populate(QMenuBar *bar) const;

    /// Re-reads the focused values and the settings the items depend on.
    void refresh();

private:
    ActionRegistry();
    QAction *add(const QString &id, const QString &title, const QString &shortcut, EnablementRule rule);
    void addCommand(const char *id, const QString &title, const QString &shortcut = {},
                    EnablementRule rule = EnablementRule::needsDocument);

    QHash<QString, QAction *> m_actions;
    QHash<QString, EnablementRule> m_rules;
    QStringList m_order;
    QActionGroup *m_themeGroup = nullptr;
    QActionGroup *m_markdownThemeGroup = nullptr;
};

} // namespace tolvex
