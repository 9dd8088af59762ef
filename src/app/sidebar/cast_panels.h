// The sidebar's Cast and Loc tabs: the script's characters, each unfolding to the scenes it is
// in, and its locations with their scene counts.
#pragma once

#include "app/workspace/derived_data.h"

#include <QMap>
#include <QModelIndex>
#include <QSet>
#include <QWidget>

#include <vector>

class QListView;
class QStackedLayout;

namespace tolvex {

class CharacterListModel;
class LocationListModel;

class CharactersPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CharactersPanel(QWidget *parent = nullptr);
    ~CharactersPanel() override;

    /// The characters in the given order; the number beside each is the length of its scene
    /// list in `sceneIndex`. Unfolded names stay unfolded while they are still listed.
    void setCharacters(const std::vector<NameCount> &characters,
                       const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex);
    /// Folds every character (the panel shown afresh).
    void collapseAll();
    void setExpanded(const QString &name, bool expanded);
    [[nodiscard]] const QSet<QString> &expandedNames() const;
    [[nodiscard]] bool showsEmptyState() const;
    [[nodiscard]] QListView *listView() const { return m_list; }
    /// The row of the character `name`; invalid when it is not listed.
    [[nodiscard]] QModelIndex characterIndex(const QString &name) const;
    /// The rows under `name` while it is unfolded, in order: its scenes, or the line that says it
    /// has none.
    [[nodiscard]] QList<QModelIndex> rowsUnder(const QString &name) const;

signals:
    void sceneSelected(int sceneIndex);

private:
    void rowClicked(const QModelIndex &index);

    CharacterListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    /// Whether the panel has been given characters once.
    bool m_filled = false;
};

class LocationsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LocationsPanel(QWidget *parent = nullptr);
    ~LocationsPanel() override;

    void setLocations(const std::vector<NameCount> &locations);
    [[nodiscard]] bool showsEmptyState() const;
    [[nodiscard]] QListView *listView() const { return m_list; }
    /// Each shown row as its name and its count text.
    [[nodiscard]] QList<std::pair<QString, QString>> rows() const;

private:
    LocationListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    /// Whether the panel has been given locations once.
    bool m_filled = false;
};

} // namespace tolvex
