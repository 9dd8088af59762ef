/*
 * Flattens the groups into one row per heading and note, and answers the view from that table.
 * setContent() is the only way in: it builds the new rows, compares them with the old and picks
 * the smallest signal that covers the difference. Rows hold numbers into m_groups and m_comments,
 * so the three are always replaced together. m_rowOfPosition is the way back, from a note's
 * position to its row.
 */
#include "app/comments/comment_list_model.h"

#include <optional>
#include <utility>

namespace tolvex {

CommentListModel::CommentListModel(QObject *parent) : QAbstractListModel(parent)
{
}

// Two groups holding notes 0, 2 and 1 give five rows, as group and position: (0,-1), (0,0), (0,2),
// (1,-1), (1,1).
std::vector<CommentListModel::Row> CommentListModel::rowsOf(const QList<CommentGroup> &groups)
{
    std::vector<Row> rows;
    qsizetype count = groups.size();
    for (const CommentGroup &group : groups)
        count += group.indices.size();
    rows.reserve(size_t(count));
    for (int group = 0; group < groups.size(); ++group) {
        rows.push_back({group, -1});
        for (const int position : groups[group].indices)
            rows.push_back({group, position});
    }
    return rows;
}

// Leaves the groups' indices out, since setContent() already compares those through the rows.
bool CommentListModel::sameHeadings(const QList<CommentGroup> &a, const QList<CommentGroup> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype group = 0; group < a.size(); ++group) {
        if (a[group].id != b[group].id || a[group].title != b[group].title || a[group].key != b[group].key)
            return false;
    }
    return true;
}

void CommentListModel::setContent(const ReviewComments &comments, const QList<CommentGroup> &groups,
                                  const QHash<SceneKey, QString> &labelByKey)
{
    std::vector<Row> rows = rowsOf(groups);
    // Rows know a group only by its number, so a renamed scene leaves them equal; the headings
    // have to be compared as well.
    if (rows != m_rows || !sameHeadings(groups, m_groups)) {
        beginResetModel();
        m_comments = comments;
        m_groups = groups;
        m_labels = labelByKey;
        m_rows = std::move(rows);
        // A position that no group names keeps -1, for which noteIndex() gives an invalid index.
        m_rowOfPosition.assign(size_t(m_comments.items.size()), -1);
        for (size_t row = 0; row < m_rows.size(); ++row) {
            if (m_rows[row].position >= 0)
                m_rowOfPosition[size_t(m_rows[row].position)] = int(row);
        }
        endResetModel();
        return;
    }
    // The same rows: tell the view which notes read differently now. One note changed (an edit)
    // is that row; more (new scene labels on the first opening, an undo of many notes) are a new
    // layout, which the view measures again only as far as it shows: a change over every row
    // would have it measure all of them at once, seconds over a hundred thousand notes.
    const bool labelsChanged = labelByKey != m_labels;
    // The old notes are kept for the comparison below. Equal rows mean the same positions, so both
    // lists can be read at one position as long as every note is in a group.
    const ReviewComments previous = std::exchange(m_comments, comments);
    m_groups = groups;
    m_labels = labelByKey;
    std::optional<qsizetype> changed;
    bool many = labelsChanged;
    // Stops at the second difference: if notes 3 and 7 changed, 3 is remembered and 7 sets `many`.
    // With no difference at all, no signal goes out.
    for (qsizetype position = 0; position < m_comments.items.size() && !many; ++position) {
        if (m_comments.items[position] == previous.items[position])
            continue;
        many = changed.has_value();
        changed = position;
    }
    if (many) {
        // No persistent index needs moving between the two signals, because every row stays where
        // it was.
        emit layoutAboutToBeChanged();
        emit layoutChanged();
        return;
    }
    if (changed) {
        const QModelIndex row = index(m_rowOfPosition[size_t(*changed)]);
        emit dataChanged(row, row);
    }
}

int CommentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CommentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    const CommentGroup &group = m_groups[row.group];
    if (role == headingRole)
        return row.position < 0;
    if (role == positionRole)
        return row.position;
    if (role == groupIdRole)
        return group.id;
    // Headings have to be answered before the note is looked up: their position is -1, which is no
    // index into the notes.
    if (row.position < 0) {
        switch (role) {
        case Qt::DisplayRole: return group.key ? group.title + QStringLiteral("  →") : group.title;
        case Qt::ToolTipRole: return group.key ? QVariant(tr("Go to this scene")) : QVariant();
        case jumpsRole: return group.key.has_value();
        default: return {};
        }
    }
    const ReviewComment &note = m_comments.items[row.position];
    switch (role) {
    case Qt::DisplayRole: return note.body;
    case promptRole: return note.prompt.value_or(QString());
    case reviewerRole: return note.reviewer;
    case resolvedRole: return note.resolved;
    case manualRole: return note.source == ReviewComment::Source::manual;
    case sceneLabelRole: return CommentGrouping::sceneMenuLabel(note, m_labels);
    case jumpsRole: return false;
    default: return {};
    }
}

QModelIndex CommentListModel::noteIndex(int position) const
{
    if (position < 0 || position >= int(m_rowOfPosition.size()))
        return {};
    return index(m_rowOfPosition[size_t(position)]);
}

QModelIndex CommentListModel::groupIndex(const QString &groupId) const
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].position < 0 && m_groups[m_rows[row].group].id == groupId)
            return index(int(row));
    }
    return {};
}

const CommentGroup *CommentListModel::groupOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return nullptr;
    // Points into m_groups, so it must not be kept past the next setContent().
    return &m_groups[m_rows[size_t(index.row())].group];
}

} // namespace tolvex
