// The script sidebar of a document window: a segmented switch between the four navigators
// (scenes with their notes, characters, locations, all notes) and, at the bottom, a place for the
// read-aloud controls. It shows what it is given and reports clicks; the window decides.
#pragma once

#include "app/workspace/derived_data.h"

#include <QHash>
#include <QSet>
#include <QWidget>

class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tolvex {

class CharactersPanel;
class EditorViewModel;
class LocationsPanel;
class NotesPanel;
class SceneListView;
enum class SidebarTab;

class SidebarView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int minimumWidth = 200;
    static constexpr int idealWidth = 250;
    static constexpr int maximumWidth = 300;

    /// Follows the model's sidebar tab and chosen scene; writes the tab when a segment is chosen.
    explicit SidebarView(EditorViewModel *model, QWidget *parent = nullptr);

    /// The lists of the window's caches: scenes and notes, characters with their scenes,
    /// locations, and every note.
    void setContent(const DerivedData &derived);
    /// Puts `toolbar` (the read-aloud controls) at the bottom, under a divider; the sidebar takes it.
    void setReadAloudToolbar(QWidget *toolbar);
    [[nodiscard]] QWidget *readAloudToolbar() const { return m_readAloud; }

    [[nodiscard]] QToolButton *segment(SidebarTab tab) const { return m_segments.value(tab); }
    [[nodiscard]] QWidget *currentPanel() const;
    [[nodiscard]] SceneListView *sceneList() const { return m_scenes; }
    [[nodiscard]] CharactersPanel *charactersPanel() const { return m_characters; }
    [[nodiscard]] LocationsPanel *locationsPanel() const { return m_locations; }
    [[nodiscard]] NotesPanel *notesPanel() const { return m_notes; }

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void sceneSelected(int sceneIndex);
    void noteSelected(qsizetype sourceLocation);

private:
    void showTab(SidebarTab tab);
    /// Fills the panel in view from the last content, unless it shows it already.
    void fillCurrentPanel();

    /// What the panels show, kept so that a panel is filled only once it is in view: a script
    /// of thousands of scenes would otherwise make a row for each of its locations and notes too.
    struct Content
    {
        std::vector<NavigatorEntry> navigatorEntries;
        std::vector<NameCount> characters;
        QMap<QString, std::vector<CharacterSceneRef>> characterSceneIndex;
        std::vector<NameCount> locations;
        std::vector<NotesPanelView::Note> notes;
    };
    Content m_content;
    /// The panels that do not show m_content yet.
    QSet<QWidget *> m_stalePanels;

    EditorViewModel *m_model = nullptr;
    QHash<SidebarTab, QToolButton *> m_segments;
    QStackedWidget *m_panels = nullptr;
    SceneListView *m_scenes = nullptr;
    CharactersPanel *m_characters = nullptr;
    LocationsPanel *m_locations = nullptr;
    NotesPanel *m_notes = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_readAloud = nullptr;
};

} // namespace tolvex
