// A long script's waiting lines styled a stretch a turn.
#include "app/write/styles_catch_up.h"

#include "app/write/fountain_highlighter.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/fountain_text_view.h"
#include "app/write/layout_catch_up.h"
#include "app/write/page_container_view.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tolvex {

namespace {
/// Characters styled in the first turn after the first paint; later stretches are sized by how
/// long the last one took.
constexpr qsizetype charactersInTheFirstTurn = 32 * 1024;
constexpr qsizetype fewestCharactersPerTurn = 4 * 1024;
constexpr qsizetype mostCharactersPerTurn = 256 * 1024;
/// What a turn of styling aims to take.
constexpr qint64 millisecondsPerTurn = 30;
/// How long the styling waits while a change is laid out again over turns: it places the lines
/// itself, and the styles would lay them out once more.
constexpr int waitForLayoutMs = 20;

/// The position just past `block`.
int endOf(const QTextBlock &block)
{
    return block.position() + block.length();
}
} // namespace

StylesCatchUp::StylesCatchUp(FountainTextEditor *editor, FountainBlockHighlighter *highlighter,
                             LayoutCatchUp *layoutCatchUp, int firstWaitingLine, QuietStyling quietly)
    : QObject(editor)
    , m_editor(editor)
    , m_highlighter(highlighter)
    , m_layoutCatchUp(layoutCatchUp)
    , m_quietly(std::move(quietly))
    , m_charactersPerTurn(charactersInTheFirstTurn)
{
    QTextDocument *document = editor->textView()->document();
    m_reached = QTextCursor(document);
    m_reached.setPosition(document->findBlockByNumber(firstWaitingLine).position());
    editor->textView()->viewport()->installEventFilter(this);
    // A scroll (to a remembered place, say) styles the lines it brings in sight before they are
    // drawn, also before the first paint.
    for (QScrollBar *bar : {editor->scrollArea()->verticalScrollBar(), editor->textView()->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { (void)styleInSight(); });
}

bool StylesCatchUp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_started && !m_stopped) {
        m_started = true;
        m_turnQueued = true;
        QTimer::singleShot(0, this, &StylesCatchUp::turn);
    }
    return QObject::eventFilter(watched, event);
}

void StylesCatchUp::turn()
{
    m_turnQueued = false;
    if (m_stopped)
        return;
    if (!m_highlighter->hasUnstyledLines()) {
        stop();
        return;
    }
    if (m_layoutCatchUp->isCatchingUp()) {
        m_turnQueued = true;
        QTimer::singleShot(waitForLayoutMs, this, &StylesCatchUp::turn);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    const qsizetype inSight = styleInSight();
    QTextDocument *document = m_editor->textView()->document();
    const QTextBlock first = m_reached.block();
    qsizetype swept = 0;
    if (first.isValid()) {
        const qsizetype stretch = std::max(fewestCharactersPerTurn, m_charactersPerTurn - inSight);
        QTextBlock last = first;
        while (last.next().isValid() && endOf(last) - first.position() < stretch)
            last = last.next();
        // The lines in sight styled ahead of the stretch are not styled again: the stretch ends
        // before them, and the next goes on after them.
        int goOnFrom = endOf(last);
        for (auto it = m_styledAhead.begin(); it != m_styledAhead.end();) {
            const int from = it->first.position();
            const int to = it->second.position();
            if (to <= first.position()) {
                it = m_styledAhead.erase(it);
                continue;
            }
            if (from <= first.position()) {
                last = QTextBlock();
                goOnFrom = to;
                it = m_styledAhead.erase(it);
                break;
            }
            if (from < endOf(last)) {
                last = document->findBlock(from).previous();
                goOnFrom = to;
                it = m_styledAhead.erase(it);
                break;
            }
            ++it;
        }
        if (last.isValid() && last.blockNumber() >= first.blockNumber())
            swept = styleLines(first, last);
        const bool atEnd = goOnFrom >= document->characterCount();
        if (atEnd)
            m_reached = QTextCursor();
        else
            m_reached.setPosition(document->findBlock(goOnFrom).position());
    }
    if (m_reached.isNull()) {
        // Every line has taken its styles; the highlighter finds none waiting and says so.
        m_quietly([this] { m_highlighter->styleWaitingLines(); });
        stop();
        return;
    }
    const qint64 took = timer.elapsed();
    // Lines far down cost more than those near the top (the layout moves every line below a
    // stretch): the next stretch is sized by how long this one took.
    const qsizetype fitting = (inSight + swept) * millisecondsPerTurn / std::max<qint64>(1, took);
    m_charactersPerTurn = std::clamp((m_charactersPerTurn + fitting) / 2, fewestCharactersPerTurn, mostCharactersPerTurn);
    m_turnQueued = true;
    QTimer::singleShot(0, this, &StylesCatchUp::turn);
}

qreal StylesCatchUp::sightTop() const
{
    const QWidget *page = m_editor->textView()->viewport();
    return m_editor->scrollArea()->verticalScrollBar()->value() - page->mapTo(m_editor->pageContainer(), QPoint()).y()
           + m_editor->textView()->verticalScrollBar()->value();
}

qsizetype StylesCatchUp::styleInSight()
{
    if (m_stopped || m_reached.isNull() || !m_highlighter->hasUnstyledLines() || m_layoutCatchUp->isCatchingUp()
        || !m_editor->textView()->isVisible())
        return 0;
    QTextDocument *document = m_editor->textView()->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const int sight = m_editor->scrollArea()->viewport()->height();
    const qreal top = sightTop();
    // A screen either way, so that a small scroll finds its lines styled too. Asking where they
    // stand lays out the lines above them, as drawing them would.
    const int toPosition = layout->hitTest(QPointF(0, top + 2.0 * sight), Qt::FuzzyHit);
    if (toPosition < 0 || toPosition < m_reached.position())
        return 0;
    const int fromPosition = std::max(m_reached.position(), layout->hitTest(QPointF(0, std::max<qreal>(0, top - sight)), Qt::FuzzyHit));
    const QTextBlock first = document->findBlock(fromPosition);
    const QTextBlock last = document->findBlock(toPosition);
    if (!first.isValid() || !last.isValid() || styled(first, last))
        return 0;
    const qsizetype styledHere = styleLines(first, last);
    QTextCursor from(document);
    from.setPosition(first.position());
    QTextCursor to(document);
    to.setPosition(std::min(endOf(last), document->characterCount() - 1));
    m_styledAhead.emplace_back(from, to);
    std::sort(m_styledAhead.begin(), m_styledAhead.end(),
              [](const auto &a, const auto &b) { return a.first.position() < b.first.position(); });
    return styledHere;
}

bool StylesCatchUp::styled(const QTextBlock &first, const QTextBlock &last) const
{
    if (first.position() < m_reached.position())
        return endOf(last) <= m_reached.position();
    return std::any_of(m_styledAhead.begin(), m_styledAhead.end(), [&](const auto &stretch) {
        return stretch.first.position() <= first.position() && endOf(last) <= stretch.second.position() + 1;
    });
}

qsizetype StylesCatchUp::styleLines(const QTextBlock &first, const QTextBlock &last)
{
    // Hidden emphasis marks give a line back their room and may take a row off it: the line the
    // writer looks at (the caret's when on screen, else the top one) stays where it is on screen
    // while lines above it take their styles.
    QTextEdit *view = m_editor->textView();
    QTextDocument *document = view->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    QScrollBar *bar = m_editor->scrollArea()->verticalScrollBar();
    QTextBlock kept;
    qreal keptTop = 0;
    if (view->isVisible() && bar->value() > 0) {
        const int sight = m_editor->scrollArea()->viewport()->height();
        const qreal top = sightTop();
        const QTextBlock caretLine = view->textCursor().block();
        const QRectF caret = caretLine.layout()->lineCount() > 0 ? layout->blockBoundingRect(caretLine) : QRectF();
        kept = caret.isValid() && caret.bottom() > top && caret.top() < top + sight
                   ? caretLine
                   : document->findBlock(layout->hitTest(QPointF(0, top), Qt::FuzzyHit));
        if (kept.isValid() && kept.blockNumber() < first.blockNumber())
            kept = QTextBlock();   // nothing above it changes
        if (kept.isValid())
            keptTop = layout->blockBoundingRect(kept).top();
    }
    const qsizetype characters = endOf(last) - first.position();
    m_quietly([&] {
        // The two ends set as they are make the document report the span between them once;
        // the lines are styled while it reports, in one layout pass.
        m_highlighter->inOneLayoutPass([&] {
            for (const QTextBlock &end : {first, last})
                QTextCursor(end).setBlockFormat(end.blockFormat());
            m_highlighter->restyleRange(first.position(), last.position());
        });
    });
    if (!kept.isValid())
        return characters;
    const qreal moved = layout->blockBoundingRect(kept).top() - keptTop;
    if (moved != 0)
        bar->setValue(bar->value() + int(std::lround(moved)));
    return characters;
}

void StylesCatchUp::stop()
{
    m_stopped = true;
    m_styledAhead.clear();
    m_editor->textView()->viewport()->removeEventFilter(this);
    for (QScrollBar *bar : {m_editor->scrollArea()->verticalScrollBar(), m_editor->textView()->verticalScrollBar()})
        disconnect(bar, nullptr, this, nullptr);
}

} // namespace tolvex
