// Row heights of a sidebar list kept by what each row shows: every change of a row lays the
// whole list out again, and measuring thousands of wrapped rows each time held the window for
// tens of milliseconds. A height follows from the row's text, the list's width and the font
// alone, so the heights are dropped whole when the width or the font changes.
#pragma once

#include <QFont>
#include <QHash>
#include <QString>

namespace tolvex::sidebar {

class KeptHeights
{
public:
    /// The height of the row that shows `shown` at `width` in `font`: the one kept, or
    /// `measure()` kept from now on. Past `most` heights kept (rows edited since, whose texts
    /// stay behind), all are dropped and measured afresh.
    template <typename Measure>
    [[nodiscard]] int of(const QString &shown, int width, const QFont &font, qsizetype most, Measure measure)
    {
        if (width != m_width || font != m_font || m_heights.size() > most) {
            m_heights.clear();
            m_width = width;
            m_font = font;
        }
        auto known = m_heights.constFind(shown);
        if (known == m_heights.constEnd())
            known = m_heights.insert(shown, measure());
        return *known;
    }

private:
    QHash<QString, int> m_heights;
    int m_width = -1;
    QFont m_font;
};

} // namespace tolvex::sidebar
