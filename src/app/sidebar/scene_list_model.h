// The sidebar's scene list as rows of one list: a model of the script's scenes and their notes,
// and a delegate that paints each row as a number (or a note's pencil) beside its text, so that a
// script of thousands of scenes makes no widget per scene.
#pragma once

#include "app/sidebar/kept_heights.h"
#include "app/sidebar/value_list_model.h"
#include "app/workspace/screenplay_navigator.h"

#include <QStyledItemDelegate>

#include <vector>

namespace tolvex {

class SceneListModel : public sidebar::ValueListModel<NavigatorEntry>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole,  ///< the entry's id: "s0", "n120"
        MarkerRole,             ///< the scene number shown; empty for a note
        IsNoteRole,
        IndentRole,             ///< the row's left inset in pixels
        HighlightedRole,        ///< the active scene's row
    };
    /// The left inset of a row, and of a note under a scene.
    static constexpr int rowInset = 4;
    static constexpr int noteIndent = 24;

    using ValueListModel::ValueListModel;

    /// Takes the new entries, telling views only of the rows that changed: a keystroke renames
    /// one row, it does not make the list again.
    void setEntries(const std::vector<NavigatorEntry> &entries);
    [[nodiscard]] const std::vector<NavigatorEntry> &entries() const { return values(); }
    void setActiveSceneIndex(int index);
    /// The row of the entry with this id, or -1.
    [[nodiscard]] int rowOf(const QString &id) const;
    /// The row of the scene with this index, or -1.
    [[nodiscard]] int rowOfScene(int sceneIndex) const;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

private:
    int m_activeSceneIndex = 0;
};

/// Paints a row of the scene list: the scene's number right-aligned in a narrow column and its
/// heading cut to two lines, or a note's pencil and its italic text on as many lines as it needs;
/// the active scene on the highlight colour.
class SceneRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    struct Layout
    {
        QRect marker;
        QRect text;
        QStringList lines;
    };
    [[nodiscard]] static Layout layout(const QRect &rect, const QModelIndex &index);
    [[nodiscard]] sidebar::KeptHeights::Measured measuredHeight(int width, const QModelIndex &index) const;

    mutable sidebar::KeptHeights m_heights;
};

} // namespace tolvex
