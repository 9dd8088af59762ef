// Finds a two-character mark ("[[", "/*") in the lines of one text, asked in text order: one
// forward search over the text serves every line, where marks are rare and lines are many.
#pragma once

#include <QStringView>

namespace tolvex {

class MarkScan
{
public:
    MarkScan(QStringView text, QChar first, QChar second) : m_text(text), m_first(first), m_second(second) {}

    /// Whether a whole mark stands in `part`, a view into the text. A part asked out of order, or
    /// of another text, is searched on its own.
    [[nodiscard]] bool holds(QStringView part)
    {
        const qsizetype start = part.data() - m_text.data();
        if (start < m_searchedFrom || start > m_text.size())
            return next(part, 0) < part.size();
        if (m_next < start) {
            // No mark stands between where the last search started and the mark it found.
            m_searchedFrom = start;
            m_next = next(m_text, start);
        }
        return m_next + 2 <= start + part.size();
    }

private:
    /// Where the first mark in `text` at or after `from` starts, or the text's size. A search
    /// for the first character runs many characters to a step; the second is checked by hand.
    [[nodiscard]] qsizetype next(QStringView text, qsizetype from) const
    {
        for (qsizetype at = text.indexOf(m_first, from); at >= 0; at = text.indexOf(m_first, at + 1)) {
            if (at + 1 < text.size() && text[at + 1] == m_second)
                return at;
        }
        return text.size();
    }

    QStringView m_text;
    QChar m_first;
    QChar m_second;
    qsizetype m_searchedFrom = 0;
    qsizetype m_next = -1;
};

} // namespace tolvex
