#include "app/sidebar/cast_panels.h"

#include "app/sidebar/character_list_model.h"
#include "app/sidebar/location_list_model.h"
#include "app/sidebar/sidebar_row.h"

#include <QListView>
#include <QStackedLayout>

namespace tolvex {

CharactersPanel::CharactersPanel(QWidget *parent)
    : QWidget(parent)
    , m_model(new CharacterListModel(this))
    , m_list(sidebar::paintedList(m_model, QStringLiteral("Cast"), this))
{
    // One list whose rows are painted: a character in thousands of scenes unfolds without a
    // widget per scene, and a refresh tells the list only of the rows that changed.
    m_list->setItemDelegate(new CastRowDelegate(m_list));
    // The hand shows over the rows a click acts on.
    m_list->setMouseTracking(true);
    connect(m_list, &QListView::entered, this, [this](const QModelIndex &index) {
        const auto kind = CastRow::Kind(index.data(CharacterListModel::KindRole).toInt());
        if (kind == CastRow::Kind::noScenes)
            m_list->viewport()->unsetCursor();
        else
            m_list->viewport()->setCursor(Qt::PointingHandCursor);
    });
    connect(m_list, &QListView::viewportEntered, this, [this] { m_list->viewport()->unsetCursor(); });
    connect(m_list, &QListView::clicked, this, &CharactersPanel::rowClicked);
    // A double click is two clicks, as on any button: a character folds back, a scene is jumped to.
    connect(m_list, &QListView::doubleClicked, this, &CharactersPanel::rowClicked);

    m_stack = new QStackedLayout(this);
    m_empty = sidebar::emptyState(QStringLiteral("No characters yet"), QString(), this);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_list);
}

CharactersPanel::~CharactersPanel() = default;

bool CharactersPanel::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void CharactersPanel::setCharacters(const std::vector<NameCount> &characters,
                                    const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex)
{
    if (m_filled && m_model->shows(characters, sceneIndex))
        return;
    m_filled = true;
    m_stack->setCurrentWidget(characters.empty() ? m_empty : static_cast<QWidget *>(m_list));
    m_model->setCharacters(characters, sceneIndex);
}

void CharactersPanel::collapseAll()
{
    for (const QString &name : QSet<QString>(m_model->expandedNames()))
        setExpanded(name, false);
}

void CharactersPanel::setExpanded(const QString &name, bool expanded)
{
    m_model->setExpanded(name, expanded);
}

const QSet<QString> &CharactersPanel::expandedNames() const
{
    return m_model->expandedNames();
}

void CharactersPanel::rowClicked(const QModelIndex &index)
{
    const QString name = index.data(CharacterListModel::NameRole).toString();
    switch (CastRow::Kind(index.data(CharacterListModel::KindRole).toInt())) {
    case CastRow::Kind::character: setExpanded(name, !expandedNames().contains(name)); return;
    case CastRow::Kind::scene: emit sceneSelected(index.data(CharacterListModel::SceneIndexRole).toInt()); return;
    case CastRow::Kind::noScenes: return;
    }
}

QModelIndex CharactersPanel::characterIndex(const QString &name) const
{
    const int row = m_model->rowOfCharacter(name);
    return row < 0 ? QModelIndex() : m_model->index(row);
}

QList<QModelIndex> CharactersPanel::rowsUnder(const QString &name) const
{
    QList<QModelIndex> rows;
    const int character = m_model->rowOfCharacter(name);
    if (character < 0)
        return rows;
    for (int row = character + 1; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        if (CastRow::Kind(index.data(CharacterListModel::KindRole).toInt()) == CastRow::Kind::character)
            break;
        rows << index;
    }
    return rows;
}

LocationsPanel::LocationsPanel(QWidget *parent)
    : QWidget(parent)
    , m_model(new LocationListModel(this))
    , m_list(sidebar::paintedList(m_model, QStringLiteral("Locations"), this))
{
    // One list whose rows are painted: a script of thousands of locations makes no widget per
    // location, and a refresh tells the list only of the rows that changed. Every row is one
    // line, so the list lays them out without asking each its height.
    m_list->setItemDelegate(new LocationRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_stack = new QStackedLayout(this);
    m_empty = sidebar::emptyState(QStringLiteral("No locations yet"), QString(), this);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_list);
}

LocationsPanel::~LocationsPanel() = default;

bool LocationsPanel::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void LocationsPanel::setLocations(const std::vector<NameCount> &locations)
{
    if (m_filled && locations == m_model->values())
        return;
    m_filled = true;
    m_stack->setCurrentWidget(locations.empty() ? m_empty : static_cast<QWidget *>(m_list));
    m_model->setLocations(locations);
}

QList<std::pair<QString, QString>> LocationsPanel::rows() const
{
    QList<std::pair<QString, QString>> shown;
    for (const auto &[name, count] : m_model->values())
        shown.append({name, QString::number(count)});
    return shown;
}

} // namespace tolvex
