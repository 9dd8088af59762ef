// The comments panel's list as rows: each group's heading, then its notes. The list view asks
// only for the rows it shows, so a document with any number of notes, of any length, shows at
// once.
#pragma once

#include "app/comments/comment_groups.h"

#include <QAbstractListModel>

#include <vector>

namespace tolvex {

class CommentListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        headingRole = Qt::UserRole + 1,   ///< bool: a group's heading rather than a note
        positionRole,                     ///< int: a note's position in the list; -1 for a heading
        groupIdRole,                      ///< QString: the group's id (headings and notes)
        jumpsRole,                        ///< bool: a heading that takes the editor to its scene
        promptRole,                       ///< QString: a note's question, empty when it has none
        reviewerRole,                     ///< QString
        resolvedRole,                     ///< bool
        manualRole,                       ///< bool: written by hand, edited in place
        sceneLabelRole,                   ///< QString: what a hand-written note's scene menu reads
    };

    explicit CommentListModel(QObject *parent = nullptr);

    /// Shows `comments` under `groups`. When the rows stay the same (an edit of one note) only
    /// the rows that changed are told; otherwise the list is made anew.
    void setContent(const ReviewComments &comments, const QList<CommentGroup> &groups,
                    const QHash<SceneKey, QString> &labelByKey);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    /// Qt::DisplayRole is a heading's title (with an arrow when it jumps) or a note's whole body.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    [[nodiscard]] QModelIndex noteIndex(int position) const;
    [[nodiscard]] QModelIndex groupIndex(const QString &groupId) const;
    /// The group a row belongs to (its heading's or its note's), or null.
    [[nodiscard]] const CommentGroup *groupOf(const QModelIndex &index) const;

private:
    struct Row
    {
        int group = 0;
        int position = -1;   ///< -1: the group's heading
        friend bool operator==(const Row &, const Row &) = default;
    };

    [[nodiscard]] static std::vector<Row> rowsOf(const QList<CommentGroup> &groups);
    [[nodiscard]] static bool sameHeadings(const QList<CommentGroup> &a, const QList<CommentGroup> &b);

    ReviewComments m_comments;
    QList<CommentGroup> m_groups;
    QHash<SceneKey, QString> m_labels;
    std::vector<Row> m_rows;
    std::vector<int> m_rowOfPosition;
};

} // namespace tolvex
