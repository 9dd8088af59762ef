// A window's observable editor state: which tab and sidebar tab show, the zoom, the chosen scene,
// where the caret is, and a one-shot request to scroll the editor.
#pragma once

#include "app/kit/menu_commands.h"
#include "app/kit/text_range.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace tolvex {

/// "write", "preview", "titlepage", … (the case names; "titlepage" is all lower case).
[[nodiscard]] QString rawValue(AppTab tab);
/// Exact, case-sensitive match against the nine raw values.
[[nodiscard]] std::optional<AppTab> appTabFromRaw(const QString &raw);

enum class SidebarTab { scenes, characters, locations, inlineNotes };

[[nodiscard]] const QList<SidebarTab> &allSidebarTabs();
/// The case names: "scenes", "characters", "locations", "inlineNotes".
[[nodiscard]] QString rawValue(SidebarTab tab);
[[nodiscard]] std::optional<SidebarTab> sidebarTabFromRaw(const QString &raw);

/// Every write notifies only when the value changes; nothing of it is saved.
class EditorViewModel : public QObject
{
    Q_OBJECT

public:
    static constexpr std::array<int, 9> zoomSteps{60, 75, 90, 100, 110, 125, 150, 175, 200};

    explicit EditorViewModel(QObject *parent = nullptr);

    [[nodiscard]] AppTab activeTab() const { return m_activeTab; }
    [[nodiscard]] SidebarTab sidebarTab() const { return m_sidebarTab; }
    [[nodiscard]] bool showSidebar() const { return m_showSidebar; }
    [[nodiscard]] int zoom() const { return m_zoom; }
    [[nodiscard]] int activeSceneIndex() const { return m_activeSceneIndex; }
    [[nodiscard]] std::optional<int> cursorSceneIndex() const { return m_cursorSceneIndex; }
    [[nodiscard]] std::optional<qsizetype> cursorLocation() const { return m_cursorLocation; }
    [[nodiscard]] bool prefersDarkMode() const { return m_prefersDarkMode; }
    [[nodiscard]] std::optional<TextRange> pendingNavigatorScroll() const { return m_pendingNavigatorScroll; }

    void setActiveTab(AppTab tab);
    void setSidebarTab(SidebarTab tab);
    void setShowSidebar(bool show);
    /// Flips the sidebar switch; always a change.
    void toggleSidebar() { setShowSidebar(!m_showSidebar); }
    /// Any integer; zoomIn and zoomOut bring it back onto the steps.
    void setZoom(int zoom);
    void setActiveSceneIndex(int index);
    /// The navigator's pick of a scene: makes it the active one, and when it already was, tells
    /// the views again so that an editor scrolled away from it returns.
    void selectScene(int index);
    void setCursorSceneIndex(std::optional<int> index);
    void setCursorLocation(std::optional<qsizetype> location);
    void setPrefersDarkMode(bool dark);
    void setPendingNavigatorScroll(std::optional<TextRange> range);

    /// The sidebar shows beside the write, preview and title-page tabs only, and only while wanted.
    [[nodiscard]] bool sidebarVisible() const;
    /// The next larger step; from above the steps, 200.
    void zoomIn();
    /// The next smaller step; from below the steps, 60.
    void zoomOut();
    /// Shows the tab whose notification name this is (exact text); anything else does nothing.
    void showTab(const QString &notificationName);

signals:
    void activeTabChanged(tolvex::AppTab tab);
    void sidebarTabChanged(tolvex::SidebarTab tab);
    void showSidebarChanged(bool show);
    void zoomChanged(int zoom);
    void activeSceneIndexChanged(int index);
    void cursorSceneIndexChanged(std::optional<int> index);
    void cursorLocationChanged(std::optional<qsizetype> location);
    void prefersDarkModeChanged(bool dark);
    void pendingNavigatorScrollChanged(std::optional<tolvex::TextRange> range);

private:
    AppTab m_activeTab = AppTab::write;
    SidebarTab m_sidebarTab = SidebarTab::scenes;
    bool m_showSidebar = true;
    int m_zoom = 100;
    int m_activeSceneIndex = 0;
    std::optional<int> m_cursorSceneIndex;
    std::optional<qsizetype> m_cursorLocation;
    bool m_prefersDarkMode = false;
    std::optional<TextRange> m_pendingNavigatorScroll;
};

} // namespace tolvex
