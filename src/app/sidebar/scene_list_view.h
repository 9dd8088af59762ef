// The sidebar's Scenes tab: the script's scenes in order, each followed by its inline notes; the
// chosen scene highlighted and kept in view. It only reports clicks; its owner decides.
#pragma once

#include "app/workspace/screenplay_navigator.h"

#include <QWidget>

#include <vector>

class QListView;
class QModelIndex;
class QStackedLayout;

namespace tolvex {

class SceneListModel;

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

    /// The row of the entry with this id ("s0", "n120"); invalid when there is none.
    [[nodiscard]] QModelIndex entryIndex(const QString &id) const;
    [[nodiscard]] bool showsEmptyState() const;
    [[nodiscard]] QListView *listView() const { return m_list; }

signals:
    void sceneSelected(int sceneIndex);
    void noteSelected(qsizetype sourceLocation);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Lays the list out whole again from now on once the rows that arrived have their places.
    void followArrivingRows();
    void rowClicked(const QModelIndex &index);
    void scrollToActiveScene();

    int m_activeSceneIndex = 0;
    /// Set while the rows that arrived in an empty list are laid out a batch a turn.
    bool m_rowsArriving = false;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    SceneListModel *m_model = nullptr;
    QListView *m_list = nullptr;
};

} // namespace tolvex
