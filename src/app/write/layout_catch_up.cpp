// A change spread over a long script laid out again a stretch a turn.
#include "app/write/layout_catch_up.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tolvex {

namespace {
/// Characters laid out in one turn while catching up: some tens of milliseconds of layout.
constexpr qsizetype charactersPerTurn = 128 * 1024;
/// A change whose edits lie further apart than this is laid out over turns.
constexpr qsizetype widestChangeLaidOutAtOnce = 512 * 1024;
} // namespace

LayoutCatchUp::LayoutCatchUp(QTextEdit *view)
    : QObject(view)
    , m_view(view)
{
    // An edit reported while lines still wait leaves them waiting for good: past the edit, Qt
    // takes a line with no layout for one of no height, reaches the end and counts the layout
    // done. Every line is laid out before such a report is taken.
    connect(view->document(), &QTextDocument::contentsChange, this, [this] {
        if (!m_changing)
            finish();
    });
}

bool LayoutCatchUp::spreads(qsizetype first, qsizetype last)
{
    return last - first > widestChangeLaidOutAtOnce;
}

void LayoutCatchUp::change(const std::function<void()> &change)
{
    QTextDocument *document = m_view->document();
    const QSizeF page = document->pageSize();
    if (page.isNull()) {
        change();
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
    m_changing = true;
    document->setPageSize(QSizeF(0, 0));
    change();
    // Caught up from here on: the height the first lines report is not the page's.
    m_catchingUp = true;
    m_laidOutTo = 0;
    document->setPageSize(page);
    m_changing = false;
    if (!m_stepQueued) {
        m_stepQueued = true;
        QTimer::singleShot(0, this, &LayoutCatchUp::step);
    }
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

void LayoutCatchUp::step()
{
    m_stepQueued = false;
    if (!m_catchingUp || !m_view)
        return;
    layOutTo(m_laidOutTo + charactersPerTurn);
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
    QTextDocument *document = m_view->document();
    const int last = std::max(0, document->characterCount() - 1);
    const QTextBlock block = document->findBlock(int(std::clamp<qsizetype>(position, 0, last)));
    // The layout is asked where the block stands, which it finds by laying out every line up to it.
    (void)document->documentLayout()->blockBoundingRect(block);
    m_laidOutTo = std::max<qsizetype>(m_laidOutTo, block.position() + block.length());
    showWhenInSight();
    runReached();
}

void LayoutCatchUp::showWhenInSight()
{
    if (!m_hidden)
        return;
    if (m_catchingUp) {
        const QRect sight = m_view->viewport()->visibleRegion().boundingRect();
        if (!sight.isEmpty()) {
            QTextDocument *document = m_view->document();
            const QTextBlock laid = document->findBlock(int(std::max<qsizetype>(0, m_laidOutTo - 1)));
            const qreal laidBottom = document->documentLayout()->blockBoundingRect(laid).bottom();
            if (laidBottom < sight.bottom() + m_view->verticalScrollBar()->value())
                return;
        }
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

void LayoutCatchUp::done()
{
    m_catchingUp = false;
    showWhenInSight();
    runReached();
    emit caughtUp();
}

} // namespace tolvex
