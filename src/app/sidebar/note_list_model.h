// The sidebar's Notes list as rows of one list: a model of the script's notes and boneyard
// blocks and a delegate that paints each as its mark beside its text wrapped to as many lines as
// it needs, so that a script of thousands of notes makes no widget per note.
#pragma once

#include "app/sidebar/kept_heights.h"
#include "app/sidebar/value_list_model.h"
#include "app/workspace/notes_extraction.h"

#include <QStyledItemDelegate>

#include <vector>

namespace tolvex {

/// One row of the Notes list. Notes get new ids at every extraction: a row is its kind and text.
struct NoteRow
{
    NotesPanelView::NoteKind kind = NotesPanelView::NoteKind::inline_;
    QString text;
    friend bool operator==(const NoteRow &, const NoteRow &) = default;
};

class NoteListModel : public sidebar::ValueListModel<NoteRow>
{
    Q_OBJECT

public:
    enum Role {
        IsBlockRole = Qt::UserRole,   ///< a boneyard block, not an inline note
    };

    using ValueListModel::ValueListModel;

    void setRows(const std::vector<NoteRow> &rows) { replaceValues(rows); }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
};

/// Paints a row of the Notes list: an inline note's pencil or a block's orange bars, and the text
/// beside it on as many lines as it needs at the list's width.
class NoteRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    /// The height of a row of `text` at `width`, measured once per text while the width and the
    /// font stay as they were.
    [[nodiscard]] int rowHeight(const QString &text, int width, int rows) const;

    mutable sidebar::KeptHeights m_heights;
};

} // namespace tolvex
