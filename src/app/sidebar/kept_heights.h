// Row heights of a sidebar list kept by what each row shows: every change of a row lays the
// whole list out again, and measuring thousands of wrapped rows each time held the window for
// tens of milliseconds. A height follows from the row's text, the list's width and the font
// alone, so the heights are dropped whole when the font changes, and those measured for one
// width when the width changes. A row of one line is as tall at every greater width: its height
// outlives the width, so that a list dragged wider or narrower measures only the rows that wrap.
#pragma once

#include <QFont>
#include <QHash>
#include <QString>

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
        if (font != m_font || m_atWidth.size() + m_fromWidth.size() > most) {
            m_atWidth.clear();
            m_fromWidth.clear();
            m_font = font;
        }
        if (width != m_width) {
            m_atWidth.clear();
            m_width = width;
        }
        if (const auto wide = m_fromWidth.constFind(shown); wide != m_fromWidth.constEnd() && width >= wide->sameFrom)
            return wide->height;
        if (const auto known = m_atWidth.constFind(shown); known != m_atWidth.constEnd())
            return *known;
        const Measured measured = measure();
        if (width >= measured.sameFrom)
            m_fromWidth.insert(shown, measured);
        else
            m_atWidth.insert(shown, measured.height);
        return measured.height;
    }

private:
    /// Heights at `m_width` only.
    QHash<QString, int> m_atWidth;
    /// Heights that hold from a width on.
    QHash<QString, Measured> m_fromWidth;
    int m_width = -1;
    QFont m_font;
};

} // namespace tolvex::sidebar
