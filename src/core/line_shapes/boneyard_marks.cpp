#include "core/line_shapes/boneyard_marks.h"

#include "core/line_shapes/boneyard_shape.h"

#include <algorithm>

namespace tolvex::line_shapes {

BoneyardMarks::BoneyardMarks(QStringView text)
{
    int balance = 0;
    for (qsizetype at = nextBoneyardMark(text, 0); at >= 0; at = nextBoneyardMark(text, at + 2)) {
        balance += text[at] == u'*' ? 1 : -1;
        m_starts.push_back(at);
        m_balance.push_back(balance);
    }
    m_highestOnward.resize(m_balance.size());
    int highest = 0;
    for (size_t i = m_balance.size(); i-- > 0;) {
        highest = i + 1 == m_balance.size() ? m_balance[i] : std::max(highest, m_balance[i]);
        m_highestOnward[i] = highest;
    }
}

bool BoneyardMarks::close(qsizetype from, int depth) const
{
    // Boneyards `depth` deep close where the closing marks after `from` first outnumber the
    // opening ones by `depth`: where the balance first climbs that far above its value at `from`.
    const auto first = std::lower_bound(m_starts.begin(), m_starts.end(), from);
    if (first == m_starts.end())
        return false;
    const size_t index = size_t(first - m_starts.begin());
    const int before = index == 0 ? 0 : m_balance[index - 1];
    return m_highestOnward[index] - before >= depth;
}

} // namespace tolvex::line_shapes
