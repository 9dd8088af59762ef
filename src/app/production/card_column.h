// A column of cards, one per entry of a long list, of which only those near the view are made:
// the others take the height of a closed card until they come into view. A script of thousands
// of scenes thus costs the few dozen cards on screen, whatever its length.
#pragma once

#include <QMap>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

namespace tolvex {

/// A shown entry of a card column and how far its card's top lies below the top of the view.
struct CardAnchor
{
    int entry = -1;
    int offset = 0;
};

class CardColumn : public QWidget
{
    Q_OBJECT

public:
    /// `make` makes the card of an entry, parented to the column; `inView` is told of each card
    /// placed in the band asked for (to fill in what an open card shows only in view);
    /// `estimate` gives the height an entry not made yet is taken to have, from the height of the
    /// shortest card made (a closed one).
    CardColumn(std::function<QWidget *(int entry)> make, std::function<void(QWidget *card)> inView,
               std::function<int(int entry, int closedHeight)> estimate, int spacing, QWidget *parent = nullptr);

    /// The entries shown, in order; cards made for others are hidden and kept.
    void setEntries(std::vector<int> entries);
    [[nodiscard]] const std::vector<int> &entries() const { return m_entries; }
    /// Makes and places the cards of the entries within `band` (the column's own coordinates),
    /// again while cards growing as they are placed bring further entries into it.
    void placeCards(const QRect &band);
    /// Places the cards in view of `scroll`, whose content holds this column, `viewHeight` tall,
    /// with `fitContent` sizing the content to the column before and after. A call while cards
    /// are placed (the column's height changed under the scroll bar, so the band in view moved)
    /// places them again once this placing is done.
    /// With `keep` given, the view follows that entry's card as the cards above it change height.
    void placeCardsInView(QScrollArea *scroll, int viewHeight, const std::function<void()> &fitContent,
                          const CardAnchor &keep = {});
    /// The first shown entry whose card reaches into the view of `scroll` (by the places the
    /// cards were last given, which are those on screen).
    [[nodiscard]] CardAnchor anchorInView(const QScrollArea *scroll) const;
    /// Scrolls `scroll` so that the anchor's card lies where it lay, after the cards above it
    /// opened or closed.
    void keepInView(QScrollArea *scroll, const CardAnchor &anchor) const;
    /// Every card made, shown or hidden, by entry.
    [[nodiscard]] const QMap<int, QWidget *> &cards() const { return m_cards; }
    /// The cards of the entries shown that have been made, by entry.
    [[nodiscard]] QMap<int, QWidget *> shownCards() const;
    /// Deletes every card made.
    void dropCards();
    /// Deletes the cards made of the entries `which` picks; the others are kept as they are.
    void dropCards(const std::function<bool(int entry)> &which);
    /// Gives each card made the entry `to` names for it, when the entries moved: -1, or an
    /// entry another card took already, deletes it.
    void moveCards(const std::function<int(int entry, QWidget *card)> &to);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    /// The column was laid out again (a card grew or shrank): the band in view may hold cards
    /// not made yet.
    void relaidOut();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] int cardHeight(int entry) const;
    /// The top of the view of `scroll` in the column's own coordinates.
    [[nodiscard]] int viewTop(const QScrollArea *scroll) const;
    QWidget *makeCard(int entry, int top);
    /// Places the made cards of the shown entries and takes the column's height.
    void layOut();

    std::function<QWidget *(int)> m_make;
    std::function<void(QWidget *)> m_inView;
    std::function<int(int, int)> m_estimate;
    int m_spacing;
    std::vector<int> m_entries;
    std::vector<int> m_tops;   ///< per shown entry, its card's top
    int m_height = 0;
    int m_closedHeight = 0;   ///< the shortest card made: a closed one
    QMap<int, QWidget *> m_cards;
    bool m_layingOut = false;
    bool m_placing = false;
    bool m_placeAgain = false;
};

} // namespace tolvex
