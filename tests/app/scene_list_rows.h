// The sidebar scene list's rows as a test reads and clicks them: through the list's model and a
// real mouse click where the row is painted.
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

/// Scrolls the row into view and clicks it where it is painted.
inline void clickSceneRow(const SceneListView &list, const QString &id)
{
    const QModelIndex index = list.entryIndex(id);
    if (!index.isValid())
        return;
    QListView *view = list.listView();
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

} // namespace tolvex::testing
