// Row heights of a sidebar list kept by what each row shows: every change of a row lays the
// whole list out again, and measuring thousands of wrapped rows each time held the window for
// tens of milliseconds. A height follows from the row's text, the list's width and the font
// alone, so the heights are dropped whole when the font changes. A row of one line is as tall at
// every greater width: its height outlives the width, so that a list dragged wider or narrower
// measures only the rows that wrap. Those are kept for the last few widths: a sidebar shown
// again is laid out at the width it had while hidden and then at its own, by turns.
#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <algorithm>
#include <limits>

namespace tolvex::sidebar {

class KeptHeights
{
public:
    /// A row's height at the width it was measured at, and the least width from which it is the
    /// same at every greater width too (a row of one line); at that width alone when unknown.
    struct Measured
    {
        int height = 0;
        int sameFrom = std::numeric_limits<int>::max();

        /// A row `height` tall at `width`, whose text, `natural` wide on one line, had `room`
        /// there: one line here is one line at every greater width, the room growing with it.
        [[nodiscard]] static Measured row(int height, int width, int room, int natural)
        {
            Measured measured{height};
            if (natural <= room)
                measured.sameFrom = width - room + natural;
            return measured;
        }
    };

    /// The height of the row that shows `shown` at `width` in `font`: the one kept, or
    /// `measure()` (a `Measured`) kept from now on. Past `most` heights kept (rows edited since,
    /// whose texts stay behind), all are dropped and measured afresh.
    template <typename Measure>
    [[nodiscard]] int of(const QString &shown, int width, const QFont &font, qsizetype most, Measure measure)
    {
        if (font != m_font || kept() > most) {
            m_atWidths.clear();
            m_fromWidth.clear();
            m_font = font;
        }
        if (const auto wide = m_fromWidth.constFind(shown); wide != m_fromWidth.constEnd() && width >= wide->sameFrom)
            return wide->height;
        QHash<QString, int> &atWidth = heightsAt(width);
        if (const auto known = atWidth.constFind(shown); known != atWidth.constEnd())
            return *known;
        const Measured measured = measure();
        if (width >= measured.sameFrom)
            m_fromWidth.insert(shown, measured);
        else
            atWidth.insert(shown, measured.height);
        return measured.height;
    }

private:
    /// How many widths the heights of wrapped rows are kept for.
    static constexpr int widthsKept = 4;

    /// The heights kept at `width`, made the last width used; the one used longest ago goes
    /// when there are more.
    QHash<QString, int> &heightsAt(int width)
    {
        const auto at = std::find_if(m_atWidths.cbegin(), m_atWidths.cend(),
                                     [width](const AtWidth &kept) { return kept.width == width; });
        if (at == m_atWidths.cend()) {
            if (m_atWidths.size() >= widthsKept)
                m_atWidths.removeFirst();
            m_atWidths.append(AtWidth{width, {}});
        } else {
            m_atWidths.move(at - m_atWidths.cbegin(), m_atWidths.size() - 1);
        }
        return m_atWidths.last().heights;
    }
    [[nodiscard]] qsizetype kept() const
    {
        qsizetype count = m_fromWidth.size();
        for (const AtWidth &kept : m_atWidths)
            count += kept.heights.size();
        return count;
    }

    struct AtWidth
    {
        int width = 0;
        QHash<QString, int> heights;
    };
    /// Heights at one width only, the width used last at the end.
    QList<AtWidth> m_atWidths;
    /// Heights that hold from a width on.
    QHash<QString, Measured> m_fromWidth;
    QFont m_font;
};

} // namespace tolvex::sidebar
