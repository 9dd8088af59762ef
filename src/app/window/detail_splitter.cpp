#include "app/window/detail_splitter.h"

#include <QTimer>

#include <algorithm>

namespace tolvex {

DetailSplitter::DetailSplitter(QWidget *parent)
    : QSplitter(Qt::Horizontal, parent)
{
}

void DetailSplitter::setReadableWidth(std::function<int()> width)
{
    m_readableWidth = std::move(width);
}

void DetailSplitter::setCrowdedHandler(std::function<bool()> crowded)
{
    m_crowded = std::move(crowded);
}

void DetailSplitter::setRoomyHandler(std::function<bool(int spare)> roomy)
{
    m_roomy = std::move(roomy);
}

QList<int> DetailSplitter::balanced(QList<int> sizes, const QList<int> &minimums, int wanted)
{
    if (sizes.size() < 2 || sizes.front() >= wanted)
        return sizes;
    int spare = 0;
    for (qsizetype i = 1; i < sizes.size(); ++i) {
        if (sizes[i] > 0)
            spare += std::max(0, sizes[i] - minimums.value(i));
    }
    const int deficit = std::min(wanted - sizes.front(), spare);
    if (deficit <= 0)
        return sizes;
    int given = 0;
    for (qsizetype i = 1; i < sizes.size(); ++i) {
        if (sizes[i] <= 0)
            continue;
        const int room = std::max(0, sizes[i] - minimums.value(i));
        const int share = std::min(room, int(qint64(deficit) * room / spare));
        sizes[i] -= share;
        given += share;
    }
    // What rounding left over comes from the first panels with room still to give.
    for (qsizetype i = 1; i < sizes.size() && given < deficit; ++i) {
        if (sizes[i] <= 0)
            continue;
        const int more = std::min(deficit - given, std::max(0, sizes[i] - minimums.value(i)));
        sizes[i] -= more;
        given += more;
    }
    sizes.front() += given;
    return sizes;
}

void DetailSplitter::keepFirstReadable()
{
    if (!m_readableWidth || count() < 2)
        return;
    QList<int> minimums{0};
    for (int i = 1; i < count(); ++i) {
        const QWidget *panel = widget(i);
        minimums << std::max(panel->minimumWidth(), panel->minimumSizeHint().width());
    }
    // A panel just hidden keeps its old width in sizes() until the splitter lays out again; that
    // width is the first pane's by then.
    QList<int> now = sizes();
    for (int i = 1; i < count(); ++i) {
        if (widget(i)->isHidden() && now[i] > 0) {
            now.front() += now[i];
            now[i] = 0;
        }
    }
    const int readable = m_readableWidth();
    const QList<int> wanted = balanced(now, minimums, readable);
    if (wanted != sizes())
        setSizes(wanted);
    // Past their minimums the panels would leave the script a sliver (no cue in view on a
    // laptop with three open): one closes, and the room is shared out again once it has gone.
    // Only a splitter on screen judges, with the width it really has.
    if (wanted.front() < readable) {
        if (m_crowded && isVisible() && m_crowded())
            QTimer::singleShot(0, this, &DetailSplitter::keepFirstReadable);
        return;
    }
    // Widened again, the window has room for a panel that gave way: it comes back once the
    // script keeps its page column beside it, so it is not closed again at once.
    int spare = wanted.front() - readable;
    for (int i = 1; i < count(); ++i) {
        if (wanted[i] > 0)
            spare += std::max(0, wanted[i] - minimums[i]);
    }
    if (spare > 0 && m_roomy && isVisible() && m_roomy(spare))
        QTimer::singleShot(0, this, &DetailSplitter::keepFirstReadable);
}

void DetailSplitter::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    keepFirstReadable();
}

} // namespace tolvex
