// The sidebar's Cast and Loc tabs: the script's characters, each unfolding to the scenes it is
// in, and its locations with their scene counts.
#pragma once

#include "app/workspace/derived_data.h"

#include <QHash>
#include <QLabel>
#include <QMap>
#include <QSet>
#include <QWidget>

#include <vector>

class QStackedLayout;
class QVBoxLayout;

namespace tolvex {

namespace sidebar {
class Row;
} // namespace sidebar

class CharactersPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CharactersPanel(QWidget *parent = nullptr);

    /// The characters in the given order; the number beside each is the length of its scene
    /// list in `sceneIndex`. Unfolded names stay unfolded while they are still listed.
    void setCharacters(const std::vector<NameCount> &characters,
                       const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex);
    /// Folds every character (the panel shown afresh).
    void collapseAll();
    void setExpanded(const QString &name, bool expanded);
    [[nodiscard]] const QSet<QString> &expandedNames() const { return m_expanded; }
    [[nodiscard]] bool showsEmptyState() const;
    /// The disclosure row of `name`, or null.
    [[nodiscard]] sidebar::Row *characterRow(const QString &name) const;
    /// The scene rows shown under an unfolded `name`, in order.
    [[nodiscard]] QList<sidebar::Row *> sceneRows(const QString &name) const;

signals:
    void sceneSelected(int sceneIndex);

private:
    struct Block
    {
        sidebar::Row *row = nullptr;
        QLabel *arrow = nullptr;
        QWidget *scenes = nullptr;   ///< made when first unfolded
    };
    void rebuild();
    void showFold(const QString &name);
    [[nodiscard]] QWidget *makeSceneList(const QString &name, QWidget *parent);

    QHash<QString, Block> m_blocks;
    std::vector<NameCount> m_characters;
    QMap<QString, std::vector<CharacterSceneRef>> m_sceneIndex;
    QSet<QString> m_expanded;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_listArea = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

class LocationsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LocationsPanel(QWidget *parent = nullptr);

    void setLocations(const std::vector<NameCount> &locations);
    [[nodiscard]] bool showsEmptyState() const;
    /// Each shown row as its name and its count text.
    [[nodiscard]] QList<std::pair<QString, QString>> rows() const;

private:
    std::vector<NameCount> m_locations;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_listArea = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

} // namespace tolvex
