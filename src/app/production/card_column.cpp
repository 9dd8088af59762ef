/*
 * Lays out a scrolled column in which an entry has either a real card or just an estimated height.
 * `layOut` turns those heights into the tops and total that the band search, the scroll anchors
 * and the size hints read, so it runs again when entries, cards or width change.
 * `placeCardsInView` drives the work: it fits the content, scrolls to the anchor, has `placeCards`
 * make and fill the cards near the view, then fits and scrolls again.
 */
#include "app/production/card_column.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace tolvex {

CardColumn::CardColumn(std::function<QWidget *(int)> make, std::function<void(QWidget *)> inView,
                       std::function<int(int, int)> estimate, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_make(std::move(make))
    , m_inView(std::move(inView))
    , m_estimate(std::move(estimate))
    , m_spacing(spacing)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CardColumn::setEntries(std::vector<int> entries)
{
    m_entries = std::move(entries);
    // Flags indexed by entry spare a search of the list for each card: entries {4, 1} give five
    // flags, with 1 and 4 set.
    std::vector<bool> shown;
    for (int entry : m_entries) {
        if (entry >= 0 && size_t(entry) >= shown.size())
            shown.resize(size_t(entry) + 1, false);
        if (entry >= 0)
            shown[size_t(entry)] = true;
    }
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        it.value()->setVisible(it.key() >= 0 && size_t(it.key()) < shown.size() && shown[size_t(it.key())]);
    layOut();
}

QMap<int, QWidget *> CardColumn::shownCards() const
{
    QMap<int, QWidget *> shown;
    for (int entry : m_entries) {
        if (QWidget *card = m_cards.value(entry))
            shown.insert(entry, card);
    }
    return shown;
}

void CardColumn::dropCards()
{
    for (QWidget *card : std::as_const(m_cards)) {
        // Hidden at once, because `deleteLater` leaves the card alive until the event loop runs.
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    layOut();
}

void CardColumn::dropCards(const std::function<bool(int entry)> &which)
{
    bool dropped = false;
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!which(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        it = m_cards.erase(it);
        dropped = true;
    }
    if (dropped)
        layOut();
}

void CardColumn::moveCards(const std::function<int(int entry, QWidget *card)> &to)
{
    // Collected in a new map so that entries can trade places (2 to 3, 3 to 2) without one
    // overwriting the other. Cards are walked by rising old entry, so the lowest wins a contested
    // one.
    QMap<int, QWidget *> moved;
    bool changed = false;
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        const int entry = to(it.key(), it.value());
        if (entry >= 0 && !moved.contains(entry)) {
            moved.insert(entry, it.value());
            changed = changed || entry != it.key();
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        changed = true;
    }
    m_cards = std::move(moved);
    if (changed)
        layOut();
}

int CardColumn::cardHeight(int entry) const
{
    const QWidget *card = m_cards.value(entry);
    if (!card)
        return m_estimate(entry, m_closedHeight);
    return card->hasHeightForWidth() ? card->heightForWidth(width()) : card->sizeHint().height();
}

void CardColumn::layOut()
{
    m_layingOut = true;
    m_tops.resize(m_entries.size());
    int top = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // With heights 40, 100, 40 and spacing 8 the tops are 0, 48, 156, and the total is 204 - 8
        // = 196.
        m_tops[i] = top;
        const int height = cardHeight(m_entries[i]);
        if (QWidget *card = m_cards.value(m_entries[i]))
            card->setGeometry(0, top, width(), height);
        top += height + m_spacing;
    }
    const int total = m_entries.empty() ? 0 : top - m_spacing;
    m_layingOut = false;
    if (total != m_height) {
        // Stored before `setFixedHeight`, which can come back here through `resizeEvent`; the
        // nested pass then finds the height unchanged and stops.
        m_height = total;
        setFixedHeight(total);
        updateGeometry();
    }
}

QWidget *CardColumn::makeCard(int entry, int top)
{
    QWidget *card = m_make(entry);
    // Inserted before measuring, or `cardHeight` would return the estimate instead of the card's
    // own height.
    m_cards.insert(entry, card);
    const int height = cardHeight(entry);
    if (m_closedHeight == 0 || height < m_closedHeight)
        m_closedHeight = height;
    card->setGeometry(0, top, width(), height);
    card->show();
    return card;
}

void CardColumn::placeCards(const QRect &band)
{
    // Until a card is made, nothing tells how tall the others are.
    if (m_closedHeight == 0 && !m_entries.empty() && !m_cards.contains(m_entries.front())) {
        makeCard(m_entries.front(), 0);
        layOut();
    }
    // Placing a card can grow it (an open card filling in), which can bring further cards in.
    for (int round = 0; round < 8; ++round) {
        // Cards opened or closed since the last pass have moved the ones below them: the band
        // is found among the cards as they now stand, or every card that was in it before
        // Expand all would be filled in.
        layOut();
        const int before = m_height;
        bool made = false;
        // The card before the first one starting below the band's top may reach into it. With tops
        // 0, 48, 156 and a band from 100, the search finds index 2 and the loop starts at 1; a
        // band starting above the column starts at 0.
        const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), band.top());
        for (auto i = size_t(std::max<qsizetype>(0, std::distance(m_tops.begin(), after) - 1));
             i < m_entries.size() && m_tops[i] <= band.bottom(); ++i) {
            QWidget *card = m_cards.value(m_entries[i]);
            if (!card) {
                card = makeCard(m_entries[i], m_tops[i]);
                made = true;
            }
            // Called in every round for new and old cards alike, so the callback must bear
            // repeats.
            m_inView(card);
        }
        layOut();
        // Settled once a round makes no card and leaves the height as it was; the round limit
        // stops cards whose height keeps changing.
        if (!made && m_height == before)
            return;
    }
}

bool CardColumn::event(QEvent *event)
{
    // A card whose contents changed asks its parent, which has no layout, to lay it out again.
    if (event->type() == QEvent::LayoutRequest && !m_layingOut) {
        layOut();
        emit relaidOut();
    }
    return QWidget::event(event);
}

void CardColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Heights can depend on the width, so the tops are stale after a resize.
    layOut();
}

QSize CardColumn::sizeHint() const
{
    return {0, m_height};
}

QSize CardColumn::minimumSizeHint() const
{
    return {0, m_height};
}

int CardColumn::viewTop(const QScrollArea *scroll) const
{
    // Negative while the column starts below the view's top; scrolled to 500 with the column at
    // 120 in the content, it is 380.
    return scroll->verticalScrollBar()->value() - mapTo(scroll->widget(), QPoint(0, 0)).y();
}

CardAnchor CardColumn::anchorInView(const QScrollArea *scroll) const
{
    const int top = viewTop(scroll);
    for (size_t i = 0; i < m_entries.size() && i < m_tops.size(); ++i) {
        const int bottom = i + 1 < m_tops.size() ? m_tops[i + 1] - m_spacing : m_height;
        // The gap below a card does not count as the card. With tops 0, 48, 156, spacing 8 and the
        // view at 100, the second card (bottom 148) is the anchor, at offset -52.
        if (bottom > top)
            return {m_entries[i], m_tops[i] - top};
    }
    return {};
}

void CardColumn::keepInView(QScrollArea *scroll, const CardAnchor &anchor) const
{
    const auto at = std::find(m_entries.begin(), m_entries.end(), anchor.entry);
    if (at == m_entries.end() || size_t(at - m_entries.begin()) >= m_tops.size())
        return;
    const size_t i = size_t(at - m_entries.begin());
    const int height = (i + 1 < m_tops.size() ? m_tops[i + 1] - m_spacing : m_height) - m_tops[i];
    // A card that closed while its top lay above the view would leave the view past it: it
    // comes to the top of the view instead.
    const int offset = anchor.offset + height > 0 ? anchor.offset : 0;
    // If that card's top has moved from 48 to 248 and the view is still at 100, the shift is 248 +
    // 52 - 100 = 200.
    const int shift = m_tops[i] - offset - viewTop(scroll);
    if (shift != 0)
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + shift);
}

void CardColumn::placeCardsInView(QScrollArea *scroll, int viewHeight, const std::function<void()> &fitContent,
                                  const CardAnchor &keep)
{
    if (m_placing) {
        // Fitting or scrolling below can lead back here; the nested call only asks for another
        // round, which uses the outer call's `keep`.
        m_placeAgain = true;
        return;
    }
    m_placing = true;
    const auto keepAnchor = [&] {
        if (keep.entry >= 0)
            keepInView(scroll, keep);
    };
    for (int round = 0; round < 4; ++round) {
        m_placeAgain = false;
        layOut();
        // Fitted before scrolling, since the scroll bar clamps its value to a range that follows
        // the content's height.
        fitContent();
        // The band is found where the kept card now lies, not where the view stood.
        keepAnchor();
        const int top = viewTop(scroll);
        // A margin of 200 on both sides has cards ready before they scroll in: a 600 tall view at
        // 1000 gives a band from 800 to 1799.
        placeCards(QRect(0, top - 200, width(), viewHeight + 400));
        // Cards just made or filled in may have changed the heights above the anchor, so both
        // steps are repeated.
        fitContent();
        keepAnchor();
        if (!m_placeAgain)
            break;
    }
    m_placing = false;
}

} // namespace tolvex
