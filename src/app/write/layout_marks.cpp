// Qt's document layout's marks, read and moved along with lines moved by hand.
#include "app/write/layout_marks.h"

// The public layout first: the private header of its data leans on it.
#include <QtGui/private/qtextdocumentlayout_p.h>
#include <QAbstractTextDocumentLayout>
#include <QtGui/private/qabstracttextdocumentlayout_p.h>

#include <QBasicTimer>
#include <QLibraryInfo>
#include <QList>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>

#include <algorithm>

namespace tolvex {

namespace {

/// One of the layout's marks: a line's offset and where the walk stood when it reached it.
struct Mark
{
    QFixed y;
    QFixed frameY;
    int positionInFrame;
    QFixed minimumWidth;
    QFixed maximumWidth;
    QFixed contentsWidth;
};

/// Qt 6.4's document layout's own data, as its source declares it, up to its marks.
struct LayoutData : QAbstractTextDocumentLayoutPrivate
{
    QTextOption::WrapMode wordWrapMode;
    int fixedColumnWidth;
    int cursorWidth;
    QSizeF lastReportedSize;
    QRectF viewportRect;
    QRectF clipRect;
    int currentLazyLayoutPosition;
    int lazyLayoutStepSize;
    QBasicTimer layoutTimer;
    QBasicTimer sizeChangedTimer;
    uint showLayoutProgress : 1;
    uint insideDocumentChange : 1;
    int lastPageCount;
    qreal idealWidth;
    bool contentHasAlignment;
    QList<Mark> checkPoints;
};

/// The layout's record of a frame, up to its size.
struct FrameData : QTextFrameLayoutData
{
    QFixedPoint position;
    QFixedSize size;
};

LayoutData &dataOf(QTextDocumentLayout *layout)
{
    return *static_cast<LayoutData *>(QObjectPrivate::get(layout));
}

FrameData *rootDataOf(QTextDocumentLayout *layout)
{
    return static_cast<FrameData *>(layout->document()->rootFrame()->layoutData());
}

/// The most marks a script within the limits can have, with room to spare: one every couple of
/// thousand points of its page.
constexpr qsizetype mostMarks = 1 << 22;

} // namespace

std::optional<LayoutMarks> LayoutMarks::of(QTextDocumentLayout *layout, int length, int grownBy)
{
    // Read only from the Qt whose source they are read as: the build's, and the one running.
    static const bool sameQt = QT_VERSION_MAJOR == 6 && QT_VERSION_MINOR == 4
                               && QLibraryInfo::version().majorVersion() == 6
                               && QLibraryInfo::version().minorVersion() == 4;
    if (!layout || !sameQt)
        return std::nullopt;
    const LayoutData &data = dataOf(layout);
    // Checked first: plain values the interface tells as well, before any of the marks is read.
    // While the lines are still being laid out a step a turn, the layout tells how far it came.
    const int waiting = data.currentLazyLayoutPosition;
    const int status = waiting == -1 ? 100 : int(qint64(waiting) * 100 / std::max(1, length));
    if (data.document != layout->document() || data.cursorWidth != layout->cursorWidth()
        || waiting < -1 || layout->layoutStatus() != status || data.fixedColumnWidth != -1
        || data.lazyLayoutStepSize < 1000 || data.lazyLayoutStepSize > 200000)
        return std::nullopt;
    const FrameData *root = rootDataOf(layout);
    if (!root || root->size.toSizeF() != layout->dynamicDocumentSize())
        return std::nullopt;
    const QList<Mark> &marks = data.checkPoints;
    if (marks.size() < 2 || marks.size() > mostMarks || !marks.constData())
        return std::nullopt;
    // The last mark stands at the end of the text, or where the step that stopped short of it
    // stopped: the next step resumes from it.
    if (marks.constFirst().positionInFrame != 0
        || marks.constLast().positionInFrame != (waiting == -1 ? length - grownBy : waiting)
        || (waiting != -1 && waiting >= length - grownBy) || marks.constLast().y > root->size.height)
        return std::nullopt;
    const bool ordered = std::adjacent_find(marks.begin(), marks.end(), [](const Mark &above, const Mark &below) {
                             return below.positionInFrame <= above.positionInFrame || below.y < above.y;
                         }) == marks.end();
    if (!ordered)
        return std::nullopt;
    return LayoutMarks(layout);
}

void LayoutMarks::countWaitingAsLaidOut()
{
    LayoutData &data = dataOf(m_layout);
    if (data.currentLazyLayoutPosition == -1)
        return;
    // The last mark stands at the first line that waits, where the lines laid out end: the walk
    // over lines of no height sets no mark until the end of the text, where it sets one there.
    Mark end = data.checkPoints.constLast();
    end.positionInFrame = m_layout->document()->characterCount();
    data.checkPoints.append(end);
    data.currentLazyLayoutPosition = -1;
    data.layoutTimer.stop();
    data.showLayoutProgress = true;
}

bool LayoutMarks::markLineOfNoHeightAbove(int linePosition)
{
    QList<Mark> &marks = dataOf(m_layout).checkPoints;
    const auto below = std::lower_bound(marks.begin(), marks.end(), linePosition,
                                        [](const Mark &mark, int at) { return mark.positionInFrame < at; });
    if (below == marks.end() || below == marks.begin())
        return false;
    if (below->positionInFrame == linePosition)
        return true;
    // Two marks at one height: no line between them has any, and the walk stands at that height,
    // its widths unchanged, at every line between.
    const Mark above = *std::prev(below);
    if (below->y != above.y)
        return false;
    Mark mark = above;
    mark.positionInFrame = linePosition;
    marks.insert(below, mark);
    return true;
}

std::optional<int> LayoutMarks::waitingFrom() const
{
    const int waiting = dataOf(m_layout).currentLazyLayoutPosition;
    if (waiting == -1)
        return std::nullopt;
    return waiting;
}

QFixed LayoutMarks::pageTop() const
{
    return dataOf(m_layout).checkPoints.constFirst().y;
}

LayoutMarks::Place LayoutMarks::markAtOrAbove(int position) const
{
    const QList<Mark> &marks = dataOf(m_layout).checkPoints;
    // The first mark stands at offset 0, so one always stands at or above any offset.
    auto below = std::upper_bound(marks.begin(), marks.end(), position,
                                  [](int at, const Mark &mark) { return at < mark.positionInFrame; });
    const Mark &mark = *std::prev(below);
    return {mark.positionInFrame, mark.y};
}

std::optional<QFixed> LayoutMarks::linesFoot() const
{
    const QFixed foot = dataOf(m_layout).checkPoints.constLast().y;
    const QFixed margin = QFixed::fromReal(m_layout->document()->rootFrame()->frameFormat().bottomMargin());
    if (rootDataOf(m_layout)->size.height != foot + margin)
        return std::nullopt;
    return foot;
}

void LayoutMarks::follow(int editedFrom, int editedTo, int grownBy, QFixed moved, const std::vector<Place> &placed)
{
    LayoutData &data = dataOf(m_layout);
    QList<Mark> &marks = data.checkPoints;
    // A mark among the edited lines may stand on a line taken out or moved: it goes. Drawing and
    // walks then start from the mark above it, a little earlier.
    marks.removeIf([&](const Mark &mark) {
        return mark.positionInFrame > editedFrom && mark.positionInFrame < editedTo;
    });
    for (Mark &mark : marks) {
        if (mark.positionInFrame < editedTo)
            continue;
        mark.positionInFrame += grownBy;
        mark.y += moved;
    }
    // The next step resumes at its mark, moved along with it.
    if (data.currentLazyLayoutPosition >= editedTo)
        data.currentLazyLayoutPosition += grownBy;
    // Set as Qt's walk sets them over lines it lays out, so that drawing and clicks among many
    // lines laid out again start near them; the widths the walk carries along are those of the
    // mark above, as for the marks moved below.
    if (!placed.empty()) {
        const qsizetype at = std::upper_bound(marks.begin(), marks.end(), editedFrom,
                                              [](int from, const Mark &mark) { return from < mark.positionInFrame; })
                             - marks.begin();
        const Mark above = marks.at(at - 1);
        marks.insert(at, qsizetype(placed.size()), above);
        for (qsizetype i = 0; i < qsizetype(placed.size()); ++i) {
            marks[at + i].positionInFrame = placed[size_t(i)].position;
            marks[at + i].y = placed[size_t(i)].y;
        }
    }
    FrameData *root = rootDataOf(m_layout);
    root->size.height += moved;
    // The size is told as Qt tells it after its own walk; its record of the last size told must
    // follow, or a later walk that comes back to that size would keep quiet about it.
    const QSizeF size = root->size.toSizeF();
    if (size != data.lastReportedSize) {
        data.lastReportedSize = size;
        emit m_layout->documentSizeChanged(size);
    }
}

} // namespace tolvex
