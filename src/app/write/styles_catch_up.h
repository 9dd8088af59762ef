// A long script's lines past its first pages styled a stretch a turn once it has painted, the
// lines in sight first.
#pragma once

#include <QObject>

#include <functional>
#include <utility>
#include <vector>

class QTextBlock;

namespace tolvex {

class FountainBlockHighlighter;
class FountainTextEditor;
class LayoutCatchUp;

/// Styles the lines a highlighter left waiting for their character styles (those past its first
/// styling's reach) over turns of the event loop, starting once the editor's page first paints:
/// styled all in one turn, the largest scripts held the window for over a second. Each turn
/// styles the waiting lines on screen, then the next stretch from the top, sized to take a few
/// tens of milliseconds. A scroll styles the lines it brings in sight before they are drawn.
/// Hidden emphasis marks may take a row off a line; as lines above the writer's take their
/// styles, the page scrolls by as much, so that the writer's line stays where it is on screen.
class StylesCatchUp : public QObject
{
    Q_OBJECT

public:
    /// Runs a styling of the editor's lines so that the editor does not take it for an edit.
    using QuietStyling = std::function<void(const std::function<void()> &styling)>;

    /// The lines from `firstWaitingLine` on wait (the highlighter's hasUnstyledLines).
    StylesCatchUp(FountainTextEditor *editor, FountainBlockHighlighter *highlighter, LayoutCatchUp *layoutCatchUp,
                  int firstWaitingLine, QuietStyling quietly);

signals:
    /// Every line has its styles: the open's own work on the window's thread is done.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void turn();
    /// Styles the lines a scroll brought in sight, in a turn of their own.
    void followSight();
    void styleSightMoved();
    /// Styles the waiting lines on screen and a screen either side of it; returns the characters
    /// of the lines it styled.
    qsizetype styleInSight();
    /// Styles the lines from `first` to `last` in one layout pass, keeping the writer's line in
    /// place; returns their characters.
    qsizetype styleLines(const QTextBlock &first, const QTextBlock &last);
    /// Whether every line from `first` to `last` has its styles already.
    [[nodiscard]] bool styled(const QTextBlock &first, const QTextBlock &last) const;
    /// Where the top of the page's sight stands on the text view.
    [[nodiscard]] qreal sightTop() const;
    void stop();

    FountainTextEditor *m_editor;
    FountainBlockHighlighter *m_highlighter;
    LayoutCatchUp *m_layoutCatchUp;
    QuietStyling m_quietly;
    /// Every waiting line above the one starting here is styled; -1 once every line is.
    int m_reached = -1;
    /// Stretches below m_reached styled already (the lines in sight): each from the start of
    /// its first line to the end of its last.
    std::vector<std::pair<int, int>> m_styledAhead;
    qsizetype m_charactersPerTurn;
    bool m_started = false;
    /// A scroll brought lines in sight that may wait for their styles.
    bool m_sightMoved = false;
    bool m_turnQueued = false;
    bool m_stopped = false;
};

} // namespace tolvex
