// The sidebar's Scenes tab: the script's scenes in order, each followed by its inline notes; the
// chosen scene highlighted and kept in view. It only reports clicks; its owner decides.
#pragma once

#include "app/workspace/screenplay_navigator.h"

#include <QWidget>

#include <vector>

class QScrollArea;
class QStackedLayout;

namespace tolvex {

namespace sidebar {
class Row;
struct RowList;
} // namespace sidebar

class SceneListView : public QWidget
{
    Q_OBJECT
public:
    explicit SceneListView(QWidget *parent = nullptr);
    ~SceneListView() override;

    void setEntries(const std::vector<NavigatorEntry> &entries);
    /// Highlights that scene; while shown, a change also scrolls its row to the middle.
    void setActiveSceneIndex(int index);
    [[nodiscard]] int activeSceneIndex() const { return m_activeSceneIndex; }

    /// The row of the entry with this id ("s0", "n120"), or null.
    [[nodiscard]] sidebar::Row *row(const QString &id) const;
    [[nodiscard]] bool showsEmptyState() const;
    [[nodiscard]] QScrollArea *scrollArea() const;

signals:
    void sceneSelected(int sceneIndex);
    void noteSelected(qsizetype sourceLocation);

private:
    struct RowParts;
    void fillRow(std::size_t position);
    void rowClicked(std::size_t position);
    void updateHighlights();
    void scrollToActiveScene();

    std::vector<NavigatorEntry> m_entries;
    std::vector<std::unique_ptr<RowParts>> m_rows;
    int m_activeSceneIndex = 0;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    std::unique_ptr<sidebar::RowList> m_list;
};

} // namespace tolvex
