#include "app/sidebar/cast_panels.h"
#include "app/kit/symbol_icon.h"

#include "app/sidebar/sidebar_row.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace tolvex {

namespace {

void clearRows(QVBoxLayout *rows)
{
    // The last item is the stretch that keeps the rows at the top.
    while (rows->count() > 1) {
        QLayoutItem *item = rows->takeAt(0);
        delete item->widget();
        delete item;
    }
}

} // namespace

CharactersPanel::CharactersPanel(QWidget *parent)
    : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_empty = sidebar::emptyState(QStringLiteral("No characters yet"), QString(), this);
    m_stack->addWidget(m_empty);
    const sidebar::RowList list = sidebar::rowList(this);
    m_listArea = list.scrollArea;
    m_rows = list.rows;
    m_stack->addWidget(m_listArea);
}

bool CharactersPanel::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void CharactersPanel::setCharacters(const std::vector<NameCount> &characters,
                                    const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex)
{
    if (characters == m_characters && sceneIndex == m_sceneIndex && m_rows->count() > 1)
        return;
    m_characters = characters;
    m_sceneIndex = sceneIndex;
    // A name that is gone (or renamed) loses its unfolded state.
    QSet<QString> listed;
    for (const auto &[name, count] : m_characters)
        listed.insert(name);
    m_expanded.intersect(listed);
    rebuild();
}

void CharactersPanel::collapseAll()
{
    for (const QString &name : QSet<QString>(m_expanded))
        setExpanded(name, false);
}

void CharactersPanel::setExpanded(const QString &name, bool expanded)
{
    if (m_expanded.contains(name) == expanded)
        return;
    if (expanded)
        m_expanded.insert(name);
    else
        m_expanded.remove(name);
    // Only this character's block changes; rows are never deleted while one of them is clicked.
    if (m_blocks.contains(name))
        showFold(name);
}

void CharactersPanel::showFold(const QString &name)
{
    Block &block = m_blocks[name];
    const bool unfolded = m_expanded.contains(name);
    showSymbol(block.arrow, unfolded ? Symbol::chevronDown : Symbol::chevronRight, {},
               unfolded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    if (unfolded && !block.scenes)
        block.scenes = makeSceneList(name, block.row->parentWidget());
    if (block.scenes)
        block.scenes->setVisible(unfolded);
}

QWidget *CharactersPanel::makeSceneList(const QString &name, QWidget *parent)
{
    auto *list = new QWidget(parent);
    list->setObjectName(QStringLiteral("scenesOf:") + name);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const std::vector<CharacterSceneRef> scenes = m_sceneIndex.value(name);
    if (scenes.empty()) {
        QLabel *none = sidebar::label(QStringLiteral("No scenes detected"), sidebar::TextStyle::caption2, list, true,
                                      true);
        none->setContentsMargins(22, 2, 4, 2);
        column->addWidget(none);
    }
    for (const CharacterSceneRef &scene : scenes) {
        auto *sceneRow = new sidebar::Row(list);
        sceneRow->setToolTip(QStringLiteral("Jump to this scene in the editor"));
        sceneRow->rowLayout()->setSpacing(8);
        sceneRow->rowLayout()->setContentsMargins(14, 1, 4, 1);
        QLabel *label = sidebar::label(scene.sceneNumber.value_or(QString::number(scene.sceneIdx + 1)),
                                       sidebar::TextStyle::caption2Mono, sceneRow, true);
        label->setObjectName(QStringLiteral("sceneLabel"));
        label->setMinimumWidth(22);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sceneRow->add(label);
        QLabel *heading = sidebar::limitedLabel(scene.heading, 1, sidebar::TextStyle::caption2, sceneRow);
        sceneRow->add(heading, 1);
        sceneRow->setAccessibleName(scene.heading);
        connect(sceneRow, &QAbstractButton::clicked, this, [this, index = scene.sceneIdx] { emit sceneSelected(index); });
        column->addWidget(sceneRow);
    }
    // The list goes right under its character's row.
    const int at = m_rows->indexOf(m_blocks[name].row);
    m_rows->insertWidget(at + 1, list);
    return list;
}

void CharactersPanel::rebuild()
{
    m_stack->setCurrentWidget(m_characters.empty() ? m_empty : m_listArea);
    const sidebar::RowBatch batch(static_cast<QScrollArea *>(m_listArea)->widget());
    clearRows(m_rows);
    m_blocks.clear();
    QWidget *content = static_cast<QScrollArea *>(m_listArea)->widget();
    int position = 0;
    for (const auto &[name, count] : m_characters) {
        const qsizetype sceneCount = qsizetype(m_sceneIndex.value(name).size());
        auto *row = new sidebar::Row(content);
        row->setObjectName(QStringLiteral("character:") + name);
        row->setAccessibleName(name);
        auto *arrow = sidebar::label(QString(), sidebar::TextStyle::caption2, row, true);
        arrow->setFixedWidth(10);
        row->add(arrow);
        row->add(sidebar::limitedLabel(name, 1, sidebar::TextStyle::caption, row), 1);
        QLabel *number = sidebar::label(QString::number(sceneCount), sidebar::TextStyle::caption2Mono, row, true);
        number->setObjectName(QStringLiteral("sceneCount"));
        row->add(number);
        connect(row, &QAbstractButton::clicked, this, [this, name = name] {
            setExpanded(name, !m_expanded.contains(name));
        });
        m_rows->insertWidget(position++, row);
        m_blocks.insert(name, Block{row, arrow, nullptr});
        showFold(name);
        if (m_blocks[name].scenes)
            ++position;
    }
}

sidebar::Row *CharactersPanel::characterRow(const QString &name) const
{
    return m_blocks.value(name).row;
}

QList<sidebar::Row *> CharactersPanel::sceneRows(const QString &name) const
{
    const Block block = m_blocks.value(name);
    if (!block.scenes || !m_expanded.contains(name))
        return {};
    return block.scenes->findChildren<sidebar::Row *>();
}

LocationsPanel::LocationsPanel(QWidget *parent)
    : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_empty = sidebar::emptyState(QStringLiteral("No locations yet"), QString(), this);
    m_stack->addWidget(m_empty);
    const sidebar::RowList list = sidebar::rowList(this);
    m_listArea = list.scrollArea;
    m_rows = list.rows;
    m_stack->addWidget(m_listArea);
}

bool LocationsPanel::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void LocationsPanel::setLocations(const std::vector<NameCount> &locations)
{
    if (locations == m_locations && m_rows->count() > 1)
        return;
    m_locations = locations;
    m_stack->setCurrentWidget(m_locations.empty() ? m_empty : m_listArea);
    const sidebar::RowBatch batch(static_cast<QScrollArea *>(m_listArea)->widget());
    clearRows(m_rows);
    QWidget *content = static_cast<QScrollArea *>(m_listArea)->widget();
    int position = 0;
    for (const auto &[name, count] : m_locations) {
        auto *row = new QWidget(content);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(4, 2, 4, 2);
        QLabel *title = sidebar::limitedLabel(name, 1, sidebar::TextStyle::caption, row);
        title->setObjectName(QStringLiteral("name"));
        layout->addWidget(title, 1);
        QLabel *number = sidebar::label(QString::number(count), sidebar::TextStyle::caption2Mono, row, true);
        number->setObjectName(QStringLiteral("count"));
        layout->addWidget(number);
        m_rows->insertWidget(position++, row);
    }
}

QList<std::pair<QString, QString>> LocationsPanel::rows() const
{
    QList<std::pair<QString, QString>> shown;
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget *row = m_rows->itemAt(i)->widget())
            shown.append({row->findChild<sidebar::LimitedLabel *>(QStringLiteral("name"))->fullText(),
                          row->findChild<QLabel *>(QStringLiteral("count"))->text()});
    return shown;
}

} // namespace tolvex
