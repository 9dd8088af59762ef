// A change spread over a long script laid out again a stretch a turn: the text changes at once,
// the page shows it as soon as the lines in sight are laid out.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QTextCursor>

#include <functional>
#include <optional>
#include <vector>

class QTextEdit;

namespace tolvex {

/// Lays out a text view's document again over turns of the event loop after a change spread
/// over much of it. Left to Qt, such a change lays out every line between its first and last
/// edit before the turn that made it ends, which over the longest scripts held the window for
/// most of a second. Here the document takes the change at once and its layout restarts from
/// the top; each turn lays out the next stretch, and the view paints again once the lines in
/// sight are laid out (until then it keeps what it showed). An edit made meanwhile (a key) lays
/// out only its own lines, wherever it falls: the stretches left wait for their turns.
class LayoutCatchUp : public QObject
{
    Q_OBJECT

public:
    explicit LayoutCatchUp(QTextEdit *view);

    /// Whether a change whose edits run from `first` to `last` (offsets of the text after it)
    /// is worth laying out over turns: Qt lays out every line between the two in one go.
    [[nodiscard]] static bool spreads(qsizetype first, qsizetype last);
    /// Runs `change`, which edits the view's document, may place its caret, or changes what
    /// every line is laid out with (a font), with the layout stopped; the layout then restarts
    /// from the top and catches up over the turns that follow. May run inside an edit's report.
    void change(const std::function<void()> &change);
    /// Takes over the layout Qt goes on with a step at a time after a long script is put in (an
    /// open), the lines before `laidOutTo` laid out: the lines that wait are laid out over the
    /// turns that follow, as after a change, and the lines around a place far below them can be
    /// laid out ahead (layOutAround). Qt's own steps stop. Nothing happens while lines wait
    /// after a change already.
    void takeOver(qsizetype laidOutTo);
    /// Whether lines wait to be laid out again after such a change.
    [[nodiscard]] bool isCatchingUp() const { return m_catchingUp; }
    /// Inside `change`: the page the document is given once the change is done (a zoom's new
    /// width). Given inside the change, the page would have the document lay out its first lines
    /// and let go of every line's layout once more before the change is done.
    void givePageAfterChange(const QSizeF &page) { m_pageAfterChange = page; }
    /// Runs `then` once every line up to `position` is laid out again: at once when none waits.
    void whenLaidOutTo(qsizetype position, std::function<void()> then);
    /// Runs `task` in a turn of the catch-up of its own, after the turn under way (the pass that
    /// follows a change): queued beside that pass, the two held the window as one. Dropped when
    /// the catch-up ends first; a later task takes the place of one still waiting.
    void runInATurnOfItsOwn(std::function<void()> task);
    /// Lays out every line that waits, now.
    void finish();
    /// Lays out the lines that wait until those laid out reach `y` on the page.
    void layOutDownTo(qreal y);
    /// Lays out the lines around `position`, from `above` over its line to `below` under it,
    /// so that they stand as they do to one another, and leaves the lines that wait above them
    /// to their turns: laid out under the last line laid out, they stand where the lines
    /// between will push them, and the places between them hold.
    void layOutAround(qsizetype position, qreal above, qreal below);
    /// Whether `position` lies among lines laid out ahead of those above them (layOutAround):
    /// they stand as they do to one another, not yet where they will stand on the page.
    [[nodiscard]] bool isAhead(qsizetype position) const;
    /// Lays out the lines a sight from `top` to `bottom` on the view shows, when it lies within
    /// `reach` of lines laid out: those under the lines laid out in place follow them, and those
    /// next to the lines laid out ahead are laid out with them, above them too (the view is then
    /// lifted by as much, aheadMoved, so that the sight is the one given). False, laying out
    /// nothing, when the sight lies farther from both: laying out every line up to it would hold
    /// the window.
    [[nodiscard]] bool layOutSight(qreal top, qreal bottom, qreal reach);
    /// Lets the lines laid out ahead wait with the others (aheadDropped): the writer went far from
    /// them.
    void leaveAhead();
    /// Shows the view again if the lines in sight are laid out, ahead or in place.
    void showIfInSight();

signals:
    /// The lines above those laid out ahead were laid out, or grew, and pushed them down by `by`.
    void aheadMoved(qreal by);
    /// The lines laid out ahead are no longer kept apart: `placed` when every line above them is
    /// laid out and they stand where they belong; otherwise the writer went elsewhere, or a
    /// change has every line laid out anew.
    void aheadDropped(bool placed);

    /// Every line is laid out again: the page may take the height of the text.
    void caughtUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Waiting
    {
        qsizetype position = 0;
        std::function<void()> then;
    };

    /// Has the layout count itself done, the lines that wait taken for lines of no height.
    void settle();
    /// Keeps edits from being laid out in place while lines wait (InPlaceLineLayout).
    void holdInPlaceEdits(bool hold);
    void followEdit(int position, int removed, int added);
    void step();
    /// Lays out the lines from the first that waits through the one holding `position`.
    void layOutTo(qsizetype position);
    [[nodiscard]] qreal laidOutBottom() const;
    /// Whether the lines ahead reach over `top` to `bottom` on the page.
    [[nodiscard]] bool aheadCovers(qreal top, qreal bottom) const;
    /// Tells how far the lines ahead moved, and drops them once those above are laid out.
    void followAhead();
    void dropAhead(bool placed);
    /// Lays out the lines after those ahead until they reach `y` on the page.
    void extendAheadDownTo(qreal y);
    /// Lays out the lines before those ahead until they reach up to `y` on the page.
    void extendAheadUpTo(qreal y);
    /// Shows the view again once the lines in sight are laid out.
    void showWhenInSight();
    void runReached();
    void done();

    QPointer<QTextEdit> m_view;
    bool m_catchingUp = false;
    /// Set while `change` edits the document with its layout stopped.
    bool m_changing = false;
    std::optional<QSizeF> m_pageAfterChange;
    bool m_stepQueued = false;
    /// Waits for a turn of its own (runInATurnOfItsOwn).
    std::function<void()> m_turnTask;
    bool m_hidden = false;
    /// Whether the layout counts itself done since the change (see settle).
    bool m_settled = true;
    /// Set from an edit's report until the layout has taken the edit.
    bool m_editReported = false;
    /// Whether the stretches are laid out under the lines laid out without Qt's walk over every
    /// line below them (InPlaceLineLayout::layOutWaiting): after an open taken over. After a
    /// change they are left to Qt's walk, as before.
    bool m_stretchesInPlace = false;
    /// Every line before this offset is laid out where it stands.
    qsizetype m_laidOutTo = 0;
    /// Sized by how long the last stretch took.
    qsizetype m_charactersPerTurn;
    std::vector<Waiting> m_waiting;
    /// Lines laid out ahead, past lines that wait (none while m_aheadTo <= m_aheadFrom). The
    /// cursor holds their first line through the edits made meanwhile.
    qsizetype m_aheadFrom = 0;
    qsizetype m_aheadTo = 0;
    QTextCursor m_aheadFirst;
    qreal m_aheadTop = 0;
};

} // namespace tolvex
