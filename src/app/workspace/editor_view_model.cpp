// The editor view model's change-only writes and zoom steps.
#include "app/workspace/editor_view_model.h"

#include <algorithm>

namespace tolvex {

namespace {

template <typename Value, typename Signal>
void store(EditorViewModel *model, Value &field, const Value &value, Signal signal)
{
    if (field == value)
        return;
    field = value;
    emit(model->*signal)(value);
}

} // namespace

QString rawValue(AppTab tab)
{
    switch (tab) {
    case AppTab::write: return u"write"_qs;
    case AppTab::preview: return u"preview"_qs;
    case AppTab::titlepage: return u"titlepage"_qs;
    case AppTab::cast: return u"cast"_qs;
    case AppTab::breakdown: return u"breakdown"_qs;
    case AppTab::stripboard: return u"stripboard"_qs;
    case AppTab::notes: return u"notes"_qs;
    case AppTab::schedule: return u"schedule"_qs;
    case AppTab::checkup: return u"checkup"_qs;
    }
    return {};
}

std::optional<AppTab> appTabFromRaw(const QString &raw)
{
    for (AppTab tab : allAppTabs()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

const QList<SidebarTab> &allSidebarTabs()
{
    static const QList<SidebarTab> tabs{SidebarTab::scenes, SidebarTab::characters, SidebarTab::locations,
                                        SidebarTab::inlineNotes};
    return tabs;
}

QString rawValue(SidebarTab tab)
{
    switch (tab) {
    case SidebarTab::scenes: return u"scenes"_qs;
    case SidebarTab::characters: return u"characters"_qs;
    case SidebarTab::locations: return u"locations"_qs;
    case SidebarTab::inlineNotes: return u"inlineNotes"_qs;
    }
    return {};
}

std::optional<SidebarTab> sidebarTabFromRaw(const QString &raw)
{
    for (SidebarTab tab : allSidebarTabs()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

EditorViewModel::EditorViewModel(QObject *parent)
    : QObject(parent)
{
}

void EditorViewModel::setActiveTab(AppTab tab) { store(this, m_activeTab, tab, &EditorViewModel::activeTabChanged); }
void EditorViewModel::setSidebarTab(SidebarTab tab) { store(this, m_sidebarTab, tab, &EditorViewModel::sidebarTabChanged); }
void EditorViewModel::setShowSidebar(bool show) { store(this, m_showSidebar, show, &EditorViewModel::showSidebarChanged); }
void EditorViewModel::setZoom(int zoom) { store(this, m_zoom, zoom, &EditorViewModel::zoomChanged); }
void EditorViewModel::setActiveSceneIndex(int index)
{
    store(this, m_activeSceneIndex, index, &EditorViewModel::activeSceneIndexChanged);
}
void EditorViewModel::selectScene(int index)
{
    if (m_activeSceneIndex == index)
        emit activeSceneIndexChanged(index);
    else
        setActiveSceneIndex(index);
}
void EditorViewModel::setCursorSceneIndex(std::optional<int> index)
{
    store(this, m_cursorSceneIndex, index, &EditorViewModel::cursorSceneIndexChanged);
}
void EditorViewModel::setCursorLocation(std::optional<qsizetype> location)
{
    store(this, m_cursorLocation, location, &EditorViewModel::cursorLocationChanged);
}
void EditorViewModel::setPrefersDarkMode(bool dark)
{
    store(this, m_prefersDarkMode, dark, &EditorViewModel::prefersDarkModeChanged);
}
void EditorViewModel::setPendingNavigatorScroll(std::optional<TextRange> range)
{
    store(this, m_pendingNavigatorScroll, range, &EditorViewModel::pendingNavigatorScrollChanged);
}

bool EditorViewModel::sidebarVisible() const
{
    if (!m_showSidebar)
        return false;
    return m_activeTab == AppTab::write || m_activeTab == AppTab::preview || m_activeTab == AppTab::titlepage;
}

void EditorViewModel::zoomIn()
{
    const auto next = std::upper_bound(zoomSteps.begin(), zoomSteps.end(), m_zoom);
    setZoom(next == zoomSteps.end() ? zoomSteps.back() : *next);
}

void EditorViewModel::zoomOut()
{
    const auto atOrAbove = std::lower_bound(zoomSteps.begin(), zoomSteps.end(), m_zoom);
    setZoom(atOrAbove == zoomSteps.begin() ? zoomSteps.front() : *std::prev(atOrAbove));
}

void EditorViewModel::showTab(const QString &notificationName)
{
    if (const std::optional<AppTab> tab = appTabForNotificationName(notificationName))
        setActiveTab(*tab);
}

} // namespace tolvex
