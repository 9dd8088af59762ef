// The sidebar lists' rows as a test reads and clicks them: through a list's model and a real
// mouse click where the row is painted.
#pragma once

#include "app/sidebar/scene_list_model.h"
#include "app/sidebar/scene_list_view.h"

#include <QListView>
#include <QTest>

namespace tolvex::testing {

/// The row's value of `role` (SceneListModel's roles or Qt's); invalid when no row has that id.
inline QVariant sceneRowData(const SceneListView &list, const QString &id, int role)
{
    return list.entryIndex(id).data(role);
}

inline bool sceneRowHighlighted(const SceneListView &list, const QString &id)
{
    return sceneRowData(list, id, SceneListModel::HighlightedRole).toBool();
}

/// Scrolls the row into view and clicks it where it is painted; nothing for an invalid row.
inline void clickListRow(QListView *view, const QModelIndex &index)
{
    if (!index.isValid())
        return;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

inline void clickSceneRow(const SceneListView &list, const QString &id)
{
    clickListRow(list.listView(), list.entryIndex(id));
}

} // namespace tolvex::testing
