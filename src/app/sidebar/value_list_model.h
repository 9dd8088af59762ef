// A list model whose rows are a vector of plain values: the sidebar's painted lists keep theirs
// in one, so that a refresh after a keystroke tells the list only of the rows that changed.
#pragma once

#include <QAbstractListModel>

#include <algorithm>
#include <vector>

namespace tolvex::sidebar {

template <typename Value>
class ValueListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] const std::vector<Value> &values() const { return m_values; }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_values.size());
    }

    /// The first row whose value `matches`, or -1.
    template <typename Predicate>
    [[nodiscard]] int rowWhere(Predicate matches) const
    {
        const auto found = std::find_if(m_values.begin(), m_values.end(), matches);
        return found == m_values.end() ? -1 : int(found - m_values.begin());
    }

protected:
    /// The value of a valid row of this model; null for any other index.
    [[nodiscard]] const Value *valueAt(const QModelIndex &index) const
    {
        if (!index.isValid() || index.model() != this || std::size_t(index.row()) >= m_values.size())
            return nullptr;
        return &m_values[std::size_t(index.row())];
    }

    /// Takes `next`: the rows alike at both ends stay, those between are replaced, removed or
    /// inserted, so a list keeps its scroll and lays out again only what changed.
    void replaceValues(const std::vector<Value> &next)
    {
        std::size_t head = 0;
        const std::size_t shorter = std::min(next.size(), m_values.size());
        while (head < shorter && next[head] == m_values[head])
            ++head;
        std::size_t tail = 0;
        while (tail < shorter - head && next[next.size() - 1 - tail] == m_values[m_values.size() - 1 - tail])
            ++tail;
        const int oldMiddle = int(m_values.size() - head - tail);
        const int newMiddle = int(next.size() - head - tail);
        const int changed = std::min(oldMiddle, newMiddle);
        const auto at = [](auto &values, std::size_t row) { return values.begin() + qsizetype(row); };
        if (oldMiddle > newMiddle) {
            beginRemoveRows({}, int(head) + changed, int(head) + oldMiddle - 1);
            m_values.erase(at(m_values, head + changed), at(m_values, head + oldMiddle));
            endRemoveRows();
        } else if (newMiddle > oldMiddle) {
            beginInsertRows({}, int(head) + changed, int(head) + newMiddle - 1);
            m_values.insert(at(m_values, head + changed), at(next, head + changed), at(next, head + newMiddle));
            endInsertRows();
        }
        if (changed > 0) {
            std::copy(at(next, head), at(next, head + changed), at(m_values, head));
            // A changed row may take another number of lines: the list lays its rows out again.
            emit layoutAboutToBeChanged();
            emit dataChanged(index(int(head)), index(int(head) + changed - 1));
            emit layoutChanged();
        }
    }

    /// Tells the views that `row` changed in `roles` without changing its height.
    void valueChanged(int row, const QList<int> &roles)
    {
        emit dataChanged(index(row), index(row), roles);
    }

    std::vector<Value> m_values;
};

} // namespace tolvex::sidebar
