/*
 * Builds the sidebar's column and fills its panels from one kept copy of the content. A click on a
 * segment only writes the tab to the model; the model's change signal then reaches showTab, which
 * checks the segment, brings up the panel and has it filled. setContent stores the new lists and
 * marks the four panels stale, and fillCurrentPanel fills the one in view, leaving the others
 * until their tab is shown. Scene clicks from the scene list and the characters panel leave
 * through the same signal.
 */
#include "app/sidebar/sidebar_view.h"

#include "app/sidebar/cast_panels.h"
#include "app/sidebar/notes_panel_view.h"
#include "app/sidebar/scene_list_view.h"
#include "app/workspace/editor_view_model.h"
#include "app/kit/form_kit.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

QString segmentTitle(SidebarTab tab)
{
    switch (tab) {
    case SidebarTab::scenes: return QStringLiteral("Scenes");
    case SidebarTab::characters: return QStringLiteral("Cast");
    case SidebarTab::locations: return QStringLiteral("Loc");
    case SidebarTab::inlineNotes: return QStringLiteral("Notes");
    }
    return {};
}

} // namespace

SidebarView::SidebarView(EditorViewModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("scriptSidebar"));
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // The segmented switch: one exclusive button per navigator, in the model's tab order.
    auto *switchRow = new QWidget(this);
    switchRow->setToolTip(QStringLiteral("Switch the navigator between scenes, characters, locations, and notes"));
    auto *segments = new QHBoxLayout(switchRow);
    segments->setContentsMargins(8, 8, 8, 8);
    segments->setSpacing(0);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (SidebarTab tab : allSidebarTabs()) {
        auto *button = new QToolButton(switchRow);
        button->setText(segmentTitle(tab));
        button->setObjectName(QStringLiteral("segment-") + rawValue(tab));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(button);
        segments->addWidget(button);
        m_segments.insert(tab, button);
        // clicked comes from a click and not from setChecked, so showTab can check a segment
        // without writing the tab back to the model.
        connect(button, &QToolButton::clicked, this, [this, tab] { m_model->setSidebarTab(tab); });
    }
    m_column->addWidget(switchRow);
    m_column->addWidget(sectionDivider(this));

    m_panels = new QStackedWidget(this);
    m_scenes = new SceneListView(m_panels);
    m_characters = new CharactersPanel(m_panels);
    m_locations = new LocationsPanel(m_panels);
    m_notes = new NotesPanel(m_panels);
    for (QWidget *panel : {static_cast<QWidget *>(m_scenes), static_cast<QWidget *>(m_characters),
                           static_cast<QWidget *>(m_locations), static_cast<QWidget *>(m_notes)})
        m_panels->addWidget(panel);
    // The stretch gives the spare height to the panels, so a toolbar added later sits at the
    // bottom.
    m_column->addWidget(m_panels, 1);

    connect(m_scenes, &SceneListView::sceneSelected, this, &SidebarView::sceneSelected);
    connect(m_scenes, &SceneListView::noteSelected, this, &SidebarView::noteSelected);
    connect(m_characters, &CharactersPanel::sceneSelected, this, &SidebarView::sceneSelected);
    connect(model, &EditorViewModel::sidebarTabChanged, this, &SidebarView::showTab);
    connect(model, &EditorViewModel::activeSceneIndexChanged, m_scenes, &SceneListView::setActiveSceneIndex);
    // The signals tell only of later changes, so the present scene and tab are read once here. No
    // panel is stale yet, so showTab fills nothing.
    m_scenes->setActiveSceneIndex(model->activeSceneIndex());
    showTab(model->sidebarTab());
}

QSize SidebarView::sizeHint() const
{
    return {idealWidth, QWidget::sizeHint().height()};
}

void SidebarView::showTab(SidebarTab tab)
{
    // Needs a segment for the tab, as value() gives null without one; the exclusive group unchecks
    // the previous segment.
    m_segments.value(tab)->setChecked(true);
    QWidget *panel = currentPanel();
    switch (tab) {
    case SidebarTab::scenes: panel = m_scenes; break;
    case SidebarTab::characters: panel = m_characters; break;
    case SidebarTab::locations: panel = m_locations; break;
    case SidebarTab::inlineNotes: panel = m_notes; break;
    }
    // The characters panel is shown afresh each time: every character folded.
    if (panel == m_characters && m_panels->currentWidget() != m_characters)
        m_characters->collapseAll();
    // The fold above compares with the panel still in view, so the switch follows it;
    // fillCurrentPanel reads the current widget, so it comes last.
    m_panels->setCurrentWidget(panel);
    fillCurrentPanel();
}

QWidget *SidebarView::currentPanel() const
{
    return m_panels->currentWidget();
}

void SidebarView::setContent(const DerivedData &derived)
{
    m_content = Content{derived.navigatorEntries, derived.characters, derived.characterSceneIndex,
                        derived.locations, derived.sidebarInlineNotes};
    // With the cast in view, only its panel is filled now; locations are filled once when their
    // tab is next shown, however many contents came in between.
    m_stalePanels = {m_scenes, m_characters, m_locations, m_notes};
    fillCurrentPanel();
}

void SidebarView::fillCurrentPanel()
{
    QWidget *panel = m_panels->currentWidget();
    // remove() is true only if the panel was in the set, so this both tests the mark and clears
    // it.
    if (!m_stalePanels.remove(panel))
        return;
    if (panel == m_scenes)
        m_scenes->setEntries(m_content.navigatorEntries);
    else if (panel == m_characters)
        m_characters->setCharacters(m_content.characters, m_content.characterSceneIndex);
    else if (panel == m_locations)
        m_locations->setLocations(m_content.locations);
    else if (panel == m_notes)
        m_notes->setNotes(m_content.notes);
}

void SidebarView::setReadAloudToolbar(QWidget *toolbar)
{
    // Without this, a toolbar given twice would be deleted and then added again.
    if (toolbar == m_readAloud)
        return;
    if (m_readAloud) {
        // The divider above it goes with it.
        const int at = m_column->indexOf(m_readAloud);
        // The divider was added just before its toolbar: with the toolbar at 4, the line is at 3.
        // Deleting the widget also takes its item out of the layout.
        if (QLayoutItem *line = m_column->itemAt(at - 1))
            delete line->widget();
        delete m_readAloud;
    }
    m_readAloud = toolbar;
    if (!toolbar)
        return;
    m_column->addWidget(sectionDivider(this));
    m_column->addWidget(toolbar);
}

} // namespace tolvex
