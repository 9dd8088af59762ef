// Finds a two-character mark ("[[", "/*") in the lines of one text, asked in text order: one
// forward search over the text serves every line, where marks are rare and lines are many.
#pragma once

#include <QStringView>

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    /// Where the first mark in `text` at or after `from` starts, or the text's size. The first
    /// character is looked for sixteen units at a time and the second checked where it stands:
    /// first characters are rare in a script, so a search rarely stops.
    [[nodiscard]] qsizetype next(QStringView text, qsizetype from) const
    {
        const char16_t *data = text.utf16();
        const qsizetype size = text.size();
        qsizetype at = from;
#if defined(__SSE2__)
        const __m128i first = _mm_set1_epi16(short(m_first.unicode()));
        for (; at + 16 <= size; at += 16) {
            const __m128i low = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at)), first);
            const __m128i high = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + 8)), first);
            // Bit k: unit at + k is the first character.
            for (auto hits = unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high))); hits != 0; hits &= hits - 1) {
                const qsizetype candidate = at + std::countr_zero(hits);
                if (candidate + 1 < size && data[candidate + 1] == m_second)
                    return candidate;
            }
        }
#endif
        for (; at + 1 < size; ++at) {
            if (data[at] == m_first && data[at + 1] == m_second)
                return at;
        }
        return size;
    }

    QStringView m_text;
    QChar m_first;
    QChar m_second;
    qsizetype m_searchedFrom = 0;
    qsizetype m_next = -1;
};

} // namespace tolvex
