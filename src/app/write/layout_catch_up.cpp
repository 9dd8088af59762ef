// A change spread over a long script laid out again a stretch a turn.
#include "app/write/layout_catch_up.h"

#include "app/write/in_place_line_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tolvex {

namespace {
/// Characters laid out in the first turn after a change: some tens of milliseconds of layout.
constexpr qsizetype charactersInTheFirstTurn = 64 * 1024;
constexpr qsizetype fewestCharactersPerTurn = 16 * 1024;
constexpr qsizetype mostCharactersPerTurn = 512 * 1024;
/// What a turn of catching up aims to take.
constexpr qint64 millisecondsPerTurn = 40;
/// The same for stretches laid out without Qt's walk after an open: their turns come in the
/// same passes of the event loop as the turns that style the lines, and the two together stay
/// well short of what a key may wait.
constexpr qint64 millisecondsPerTurnInPlace = 20;
/// Characters laid out each way around a place first: several pages of a script, so that one
/// stretch mostly does (each costs a pass over every line below it).
constexpr qsizetype aroundFirstReach = 16 * 1024;
/// A change whose edits lie further apart than this is laid out over turns.
constexpr qsizetype widestChangeLaidOutAtOnce = 512 * 1024;

/// Tells a document's layout of a change itself, as the document does once an edit is made:
/// QTextDocument::markContentsDirty folds a change told while an edit is being reported into
/// that edit, and the layout then lays out every line between the two.
struct LayoutTelling : QAbstractTextDocumentLayout
{
    static void tell(QAbstractTextDocumentLayout *layout, int position, int removed, int added)
    {
        (layout->*&LayoutTelling::documentChanged)(position, removed, added);
    }
};
} // namespace

LayoutCatchUp::LayoutCatchUp(QTextEdit *view)
    : QObject(view)
    , m_view(view)
    , m_charactersPerTurn(charactersInTheFirstTurn)
{
    connect(view->document(), &QTextDocument::contentsChange, this, &LayoutCatchUp::followEdit);
    // Reported after the layout has taken the edit.
    connect(view->document(), &QTextDocument::contentsChanged, this, [this] {
        m_editReported = false;
        if (m_catchingUp && !m_changing)
            followAhead();
    });
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
}

bool LayoutCatchUp::spreads(qsizetype first, qsizetype last)
{
    return last - first > widestChangeLaidOutAtOnce;
}

void LayoutCatchUp::change(const std::function<void()> &change)
{
    QTextDocument *document = m_view->document();
    const QSizeF pageBefore = document->pageSize();
    if (pageBefore.isNull()) {
        change();
        if (const std::optional<QSizeF> page = std::exchange(m_pageAfterChange, std::nullopt))
            document->setPageSize(*page);
        return;
    }
    // With no page the document lays nothing out as it changes; given its page again, it lays
    // itself out lazily from the top, and only as far as it is asked.
    if (!m_hidden) {
        // A paint of lines in the middle of the script would lay out every line above them,
        // and the change asks for one.
        m_hidden = true;
        m_view->setUpdatesEnabled(false);
    }
    // Every line is laid out anew, those laid out ahead too.
    if (m_aheadTo > m_aheadFrom)
        dropAhead(false);
    m_changing = true;
    m_stretchesInPlace = false;
    document->setPageSize(QSizeF(0, 0));
    change();
    // A change of the page's width (a zoom) gives the document its new page, or names it.
    const QSizeF given = document->pageSize();
    const QSizeF page = std::exchange(m_pageAfterChange, std::nullopt).value_or(given.isNull() ? pageBefore : given);
    // Caught up from here on: the height the first lines report is not the page's.
    m_catchingUp = true;
    holdInPlaceEdits(true);
    m_laidOutTo = 0;
    m_charactersPerTurn = charactersInTheFirstTurn;
    document->setPageSize(page);
    m_settled = false;
    // An edit being reported (a key whose letter changed the page's font) is laid out next.
    if (m_editReported)
        settle();
    m_changing = false;
    if (!m_stepQueued) {
        m_stepQueued = true;
        QTimer::singleShot(0, this, &LayoutCatchUp::step);
    }
}

void LayoutCatchUp::takeOver(qsizetype laidOutTo)
{
    if (m_catchingUp || m_changing || !m_view)
        return;
    m_catchingUp = true;
    holdInPlaceEdits(true);
    m_stretchesInPlace = true;
    m_laidOutTo = laidOutTo;
    // Taken over in the turn that asks for a place far down (a key, a jump): its first stretch
    // comes in a turn of its own but may be run with it, and a short one keeps the two short.
    m_charactersPerTurn = fewestCharactersPerTurn;
    // The lines laid out stay where they stand and the page shows them as it did: only the lines
    // that wait are now this catch-up's, taken for lines of no height until their turn. The
    // layout counts itself done at once, so that the place asked for next is not found by a walk
    // over every line above it; and without a walk of its own where its marks read as expected.
    auto *layout = dynamic_cast<InPlaceLineLayout *>(m_view->document()->documentLayout());
    m_settled = layout && layout->countWaitingAsLaidOut();
    settle();
    if (!m_stepQueued) {
        m_stepQueued = true;
        QTimer::singleShot(0, this, &LayoutCatchUp::step);
    }
}

void LayoutCatchUp::holdInPlaceEdits(bool hold)
{
    // Lines laid out ahead of those above them stand away from their places, and lines that
    // wait have no height yet: an edit among them is laid out by Qt's walk, which puts them back.
    if (auto *layout = dynamic_cast<InPlaceLineLayout *>(m_view->document()->documentLayout()))
        layout->holdInPlaceEdits(hold);
}

void LayoutCatchUp::whenLaidOutTo(qsizetype position, std::function<void()> then)
{
    if (!m_catchingUp || position < m_laidOutTo) {
        then();
        return;
    }
    m_waiting.push_back({position, std::move(then)});
}

void LayoutCatchUp::finish()
{
    if (!m_catchingUp)
        return;
    layOutTo(m_view->document()->characterCount());
    done();
}

bool LayoutCatchUp::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_catchingUp || m_changing || !m_view)
        return QObject::eventFilter(watched, event);
    if (watched == m_view) {
        // Given the focus, the view asks where its caret stands: a layout still counting the
        // lines that wait would lay out every line above the caret to answer.
        if (event->type() == QEvent::FocusIn)
            settle();
        return QObject::eventFilter(watched, event);
    }
    if (watched != m_view->viewport())
        return QObject::eventFilter(watched, event);
    const bool clicked = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const bool dragged = event->type() == QEvent::MouseMove && static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
    if (clicked || dragged) {
        // A click finds its line by its place on the page: the lines down to it must stand
        // where the writer sees them.
        const qreal y = static_cast<QMouseEvent *>(event)->position().y() + m_view->verticalScrollBar()->value();
        if (!aheadCovers(y, y))
            layOutDownTo(y);
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    // Hidden, the view keeps what it showed: a paint that comes through all the same (the
    // caret's blink) would draw lines that are not laid out yet.
    if (m_hidden)
        return true;
    // Lines below those laid out stand at the foot of the last one, of no height: a paint that
    // reaches them (the writer scrolled down) lays them out first, as Qt would.
    const QRect painted = static_cast<QPaintEvent *>(event)->rect();
    const int scrolled = m_view->verticalScrollBar()->value();
    if (m_aheadTo > m_aheadFrom && painted.bottom() + scrolled > laidOutBottom()) {
        // In sight of the lines laid out ahead: those below them are laid out after them, and
        // those above wait their turn (laid out now, they would push the lines in sight away).
        extendAheadDownTo(painted.bottom() + scrolled);
        return false;
    }
    layOutDownTo(painted.bottom() + scrolled);
    return false;
}

void LayoutCatchUp::settle()
{
    if (m_settled)
        return;
    m_settled = true;
    // Told of an edit at the top, the layout goes on past the few lines it has laid out, takes
    // each line with no layout for one of no height, reaches the end and counts itself done.
    // Left counting the lines that wait, it would lay out every line up to the next edit (a
    // key in the middle of the script) before taking it; done, it lays out only the edited
    // lines and leaves the rest to the turns that follow, which mark each stretch changed.
    LayoutTelling::tell(m_view->document()->documentLayout(), 0, 1, 1);
}

void LayoutCatchUp::followEdit(int position, int removed, int added)
{
    m_editReported = true;
    if (m_changing || !m_catchingUp)
        return;
    settle();
    if (m_aheadTo > m_aheadFrom && position < m_aheadTo) {
        if (position + removed <= m_aheadFrom)
            m_aheadFrom += added - removed;
        m_aheadTo = std::max<qsizetype>(m_aheadFrom, m_aheadTo + added - removed);
        // The edit took every line laid out ahead (the whole script cut): the view lifted for
        // them would stay lifted over a page that no longer reaches there.
        if (m_aheadTo <= m_aheadFrom)
            dropAhead(false);
    }
    if (position >= m_laidOutTo)
        return;
    // The layout lays out the edited lines as it takes the edit and moves those below.
    if (position + removed <= m_laidOutTo)
        m_laidOutTo += added - removed;
    else
        m_laidOutTo = position + added;
}

void LayoutCatchUp::step()
{
    m_stepQueued = false;
    if (!m_catchingUp || !m_view)
        return;
    if (!m_settled) {
        // A pass over every line: the turn's work, out of the turn of the change itself.
        settle();
        m_stepQueued = true;
        QTimer::singleShot(0, this, &LayoutCatchUp::step);
        return;
    }
    if (m_turnTask) {
        const std::function<void()> task = std::exchange(m_turnTask, {});
        task();
        if (m_catchingUp && !m_stepQueued) {
            m_stepQueued = true;
            QTimer::singleShot(0, this, &LayoutCatchUp::step);
        }
        return;
    }
    QElapsedTimer timer;
    timer.start();
    const qsizetype from = m_laidOutTo;
    layOutTo(m_laidOutTo + m_charactersPerTurn);
    const qint64 took = timer.elapsed();
    // Lines a font shapes take several times longer than plain ones, and each stretch costs a
    // pass over every line below it as well: the next stretch is sized by how long this one took.
    const qint64 aim = m_stretchesInPlace ? millisecondsPerTurnInPlace : millisecondsPerTurn;
    const qsizetype fitting = (m_laidOutTo - from) * aim / std::max<qint64>(1, took);
    m_charactersPerTurn = std::clamp<qsizetype>((m_charactersPerTurn + fitting) / 2, fewestCharactersPerTurn,
                                                mostCharactersPerTurn);
    followAhead();
    showWhenInSight();
    runReached();
    if (!m_catchingUp)
        return;
    if (m_laidOutTo >= m_view->document()->characterCount()) {
        done();
        return;
    }
    m_stepQueued = true;
    QTimer::singleShot(0, this, &LayoutCatchUp::step);
}

void LayoutCatchUp::layOutTo(qsizetype position)
{
    settle();
    QTextDocument *document = m_view->document();
    const int last = std::max(0, document->characterCount() - 1);
    const QTextBlock block = document->findBlock(int(std::clamp<qsizetype>(position, 0, last)));
    const int to = block.position() + block.length();
    auto *inPlace = dynamic_cast<InPlaceLineLayout *>(document->documentLayout());
    if (!m_stretchesInPlace || !inPlace) {
        const int from = document->findBlock(int(std::clamp<qsizetype>(m_laidOutTo, 0, last))).position();
        if (to > from)
            document->markContentsDirty(from, to - from);
        m_laidOutTo = std::max<qsizetype>(m_laidOutTo, to);
        return;
    }
    while (m_laidOutTo < to) {
        QTextBlock first = document->findBlock(int(std::clamp<qsizetype>(m_laidOutTo, 0, last)));
        // An edit that reached over the lines laid out laid its own line out.
        if (first.position() < m_laidOutTo && first.layout()->lineCount() > 0 && first.next().isValid())
            first = first.next();
        const int from = first.position();
        if (from >= to) {
            m_laidOutTo = to;
            return;
        }
        // Lines laid out ahead already stand as they do to one another: the lines up to them are
        // laid out, and they move down with them to where they belong.
        const bool reachesAhead = m_aheadTo > m_aheadFrom && from < m_aheadFrom && to > m_aheadFrom;
        const int end = reachesAhead ? int(m_aheadFrom) : to;
        if (!inPlace->layOutWaiting(from, end - 1)) {
            document->markContentsDirty(from, to - from);
            m_laidOutTo = std::max<qsizetype>(m_laidOutTo, to);
            return;
        }
        m_laidOutTo = std::max<qsizetype>(m_laidOutTo, reachesAhead ? m_aheadTo : end);
    }
}

void LayoutCatchUp::layOutDownTo(qreal y)
{
    if (!m_catchingUp || m_changing)
        return;
    QTextDocument *document = m_view->document();
    while (laidOutBottom() < y && m_laidOutTo < document->characterCount())
        layOutTo(m_laidOutTo + m_charactersPerTurn);
    followAhead();
}

void LayoutCatchUp::layOutAround(qsizetype position, qreal above, qreal below)
{
    if (!m_catchingUp || m_changing)
        return;
    settle();
    QTextDocument *document = m_view->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const qsizetype last = std::max(0, document->characterCount() - 1);
    position = std::clamp<qsizetype>(position, 0, last);
    const QTextBlock line = document->findBlock(int(position));
    if (isAhead(position)) {
        const QRectF at = layout->blockBoundingRect(line);
        if (aheadCovers(at.top() - above, at.bottom() + below))
            return;
    } else if (position < m_laidOutTo && laidOutBottom() >= layout->blockBoundingRect(line).bottom() + below) {
        // Lines laid out in place are shown only on a view that is not lifted for lines ahead
        // (the writer went from the foot of a script back to its top): kept, those would hold
        // the view lifted and the page would show the room below the lines it scrolled to.
        if (m_aheadTo > m_aheadFrom)
            dropAhead(false);
        return;
    }
    // Grown until the lines laid out reach far enough each way: their height is known only once
    // they are laid out, and each stretch costs a pass over every line below it.
    for (qsizetype reach = aroundFirstReach;; reach *= 2) {
        const qsizetype from = std::max<qsizetype>(0, position - reach);
        const qsizetype to = std::min(last, position + reach);
        if (from <= m_laidOutTo) {
            if (m_aheadTo > m_aheadFrom && to < m_aheadFrom)
                dropAhead(false);
            layOutTo(to);
        } else {
            const bool joins = m_aheadTo > m_aheadFrom && from <= m_aheadTo && to >= m_aheadFrom;
            if (!joins) {
                if (m_aheadTo > m_aheadFrom)
                    dropAhead(false);
                m_aheadFrom = from;
                m_aheadTo = from;
                m_aheadFirst = QTextCursor(document);
            }
            const int start = document->findBlock(int(std::min(from, m_aheadTo))).position();
            const QTextBlock end = document->findBlock(int(to));
            // Laid out from the last line laid out, the lines that wait above would each be gone
            // over first: on the longest scripts as long as laying out the lines ahead themselves.
            if (!joins) {
                if (auto *inPlace = dynamic_cast<InPlaceLineLayout *>(layout))
                    inPlace->startAheadLayoutAt(start);
            }
            document->markContentsDirty(start, end.position() + end.length() - start);
            if (!joins) {
                m_aheadFirst.setPosition(start);
                m_aheadTop = layout->blockBoundingRect(m_aheadFirst.block()).top();
            }
            m_aheadFrom = std::min<qsizetype>(m_aheadFrom, start);
            m_aheadTo = std::max<qsizetype>(m_aheadTo, end.position() + end.length());
        }
        followAhead();
        const QRectF at = layout->blockBoundingRect(line);
        const qreal top = layout->blockBoundingRect(document->findBlock(int(from))).top();
        const qreal bottom = layout->blockBoundingRect(document->findBlock(int(to))).bottom();
        if ((from == 0 || at.top() - top >= above) && (to == last || bottom - at.bottom() >= below))
            return;
    }
}

void LayoutCatchUp::extendAheadDownTo(qreal y)
{
    QTextDocument *document = m_view->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const qsizetype end = document->characterCount();
    while (m_aheadTo < end
           && layout->blockBoundingRect(document->findBlock(int(m_aheadTo - 1))).bottom() < y) {
        const int start = document->findBlock(int(m_aheadTo)).position();
        const QTextBlock last = document->findBlock(int(std::min(end - 1, m_aheadTo + aroundFirstReach)));
        document->markContentsDirty(start, last.position() + last.length() - start);
        m_aheadTo = last.position() + last.length();
    }
}

void LayoutCatchUp::extendAheadUpTo(qreal y)
{
    QTextDocument *document = m_view->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    // Measured from the line whose place the view keeps: each line laid out above pushes it down,
    // and the view is lifted back by as much.
    const qreal height = layout->blockBoundingRect(m_aheadFirst.block()).top() - y;
    const auto reached = [&] {
        return layout->blockBoundingRect(m_aheadFirst.block()).top()
                   - layout->blockBoundingRect(document->findBlock(int(m_aheadFrom))).top()
               >= height;
    };
    while (m_aheadFrom > m_laidOutTo && !reached()) {
        const int start = document->findBlock(int(std::max(m_laidOutTo, m_aheadFrom - aroundFirstReach))).position();
        if (start >= m_aheadFrom)
            break;
        document->markContentsDirty(start, int(m_aheadFrom - start));
        m_aheadFrom = start;
    }
    followAhead();
}

bool LayoutCatchUp::layOutSight(qreal top, qreal bottom, qreal reach)
{
    if (!m_catchingUp || m_changing || !m_view)
        return true;
    settle();
    if (m_aheadTo <= m_aheadFrom) {
        if (top > laidOutBottom() + reach)
            return false;
        layOutDownTo(bottom);
        return true;
    }
    if (aheadCovers(top, bottom))
        return true;
    QTextDocument *document = m_view->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const qreal first = layout->blockBoundingRect(document->findBlock(int(m_aheadFrom))).top();
    const qreal last = layout->blockBoundingRect(document->findBlock(int(m_aheadTo - 1))).bottom();
    if (bottom < first - reach || top > last + reach)
        return false;
    if (bottom > last)
        extendAheadDownTo(bottom);
    // Last: the lines laid out above move the view.
    if (top < first)
        extendAheadUpTo(top);
    return true;
}

void LayoutCatchUp::leaveAhead()
{
    if (m_aheadTo > m_aheadFrom)
        dropAhead(false);
}

bool LayoutCatchUp::isAhead(qsizetype position) const
{
    return m_catchingUp && m_aheadTo > m_aheadFrom && position >= m_aheadFrom && position < m_aheadTo;
}

void LayoutCatchUp::showIfInSight()
{
    showWhenInSight();
}

bool LayoutCatchUp::aheadCovers(qreal top, qreal bottom) const
{
    if (m_aheadTo <= m_aheadFrom)
        return false;
    QTextDocument *document = m_view->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const qreal first = layout->blockBoundingRect(document->findBlock(int(m_aheadFrom))).top();
    const QTextBlock end = document->findBlock(int(std::max<qsizetype>(0, m_aheadTo - 1)));
    const qreal last = end.layout()->lineCount() > 0 ? layout->blockBoundingRect(end).bottom() : first;
    return top >= first && (bottom <= last || m_aheadTo >= document->characterCount());
}

void LayoutCatchUp::followAhead()
{
    if (m_aheadTo <= m_aheadFrom)
        return;
    if (!m_catchingUp || m_laidOutTo > m_aheadFrom) {
        // The lines above are laid out: the first line ahead stands where it will stand.
        const qreal top = m_view->document()->documentLayout()->blockBoundingRect(m_aheadFirst.block()).top();
        if (top != m_aheadTop)
            emit aheadMoved(top - std::exchange(m_aheadTop, top));
        // They are laid out as well as those above them now: the turns go on below them. Left
        // behind, the page would take the lines in sight, which the lines reached fall short
        // of, for lines that wait and lay them out ahead once more, where they were guessed.
        m_laidOutTo = std::max(m_laidOutTo, m_aheadTo);
        dropAhead(true);
        return;
    }
    const qreal top = m_view->document()->documentLayout()->blockBoundingRect(m_aheadFirst.block()).top();
    if (top != m_aheadTop)
        emit aheadMoved(top - std::exchange(m_aheadTop, top));
}

void LayoutCatchUp::dropAhead(bool placed)
{
    m_aheadFrom = 0;
    m_aheadTo = 0;
    m_aheadFirst = QTextCursor();
    emit aheadDropped(placed);
}

qreal LayoutCatchUp::laidOutBottom() const
{
    QTextDocument *document = m_view->document();
    const QTextBlock laid = document->findBlock(int(std::max<qsizetype>(0, m_laidOutTo - 1)));
    return document->documentLayout()->blockBoundingRect(laid).bottom();
}

void LayoutCatchUp::showWhenInSight()
{
    if (!m_hidden)
        return;
    if (m_catchingUp) {
        const QRect sight = m_view->viewport()->visibleRegion().boundingRect();
        const int scrolled = m_view->verticalScrollBar()->value();
        if (!sight.isEmpty() && laidOutBottom() < sight.bottom() + scrolled
            && !aheadCovers(sight.top() + scrolled, sight.bottom() + scrolled))
            return;
    }
    m_hidden = false;
    m_view->setUpdatesEnabled(true);
}

void LayoutCatchUp::runReached()
{
    std::vector<Waiting> reached;
    const auto isReached = [this](const Waiting &waiting) { return !m_catchingUp || waiting.position < m_laidOutTo; };
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (isReached(*it)) {
            reached.push_back(std::move(*it));
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    for (Waiting &waiting : reached)
        waiting.then();
}

void LayoutCatchUp::runInATurnOfItsOwn(std::function<void()> task)
{
    if (!m_catchingUp)
        return;
    m_turnTask = std::move(task);
    if (!m_stepQueued) {
        m_stepQueued = true;
        QTimer::singleShot(0, this, &LayoutCatchUp::step);
    }
}

void LayoutCatchUp::done()
{
    m_turnTask = {};
    m_catchingUp = false;
    holdInPlaceEdits(false);
    followAhead();
    showWhenInSight();
    runReached();
    emit caughtUp();
}

} // namespace tolvex
