// The marks Qt's document layout keeps besides each line's place: where its walks may resume, the
// page's height and the height it last reported. Lines moved by hand must move these with them.
#pragma once

#include <QtGui/private/qfixed_p.h>

#include <optional>
#include <vector>

class QTextDocumentLayout;

namespace tolvex {

/// Qt's document layout finds where to start drawing, where a click falls and where its next walk
/// resumes by marks it sets every couple of thousand points of the page as it walks the lines
/// (each a line's offset and where it stands), and takes the page's height from its own record.
/// None of these is reachable through Qt's interface, and a line moved without its walk left
/// them behind: drawing, clicks and the next walk would read the old places. They are read here
/// as Qt 6.4 lays them out, and only once they check against what the layout tells through its
/// interface (its reported size, the document's length, its caret width); otherwise `of` gives
/// none and the edit goes to Qt's own walk.
class LayoutMarks
{
public:
    /// How far down the page Qt's walk goes past a mark before it sets the next, at the start of
    /// the line it reaches then.
    static constexpr int spacing = 2000;

    /// A mark to set at the start of a line laid out again: its offset and where it stands.
    struct Place
    {
        int position;
        QFixed y;
    };

    /// The marks of `layout`, whose document is now `length` characters long after an edit that
    /// made it `grownBy` characters longer; none when they do not read as expected.
    [[nodiscard]] static std::optional<LayoutMarks> of(QTextDocumentLayout *layout, int length, int grownBy);

    /// After the lines from `editedFrom` to `editedTo` (offsets of the text before the edit, the
    /// start of the first edited line and of the line after the last, or the text's length when
    /// the last line was edited) were laid out again and every line below moved by `moved`: the
    /// marks below move with them, by `grownBy` characters, those among the edited lines go
    /// (their lines may be gone) and `placed` (offsets of the text after the edit, in order) are
    /// set among them instead, and the page grows.
    void follow(int editedFrom, int editedTo, int grownBy, QFixed moved, const std::vector<Place> &placed);
    /// Has the layout count itself done while lines still wait for their first layout, as its walk
    /// over them would leave it, without that walk (which moves every line laid out and goes
    /// over every line that waits): each line that waits taken for one of no height under the
    /// last line laid out, a last mark set at the end of the text, and the layout's steps stopped.
    void countWaitingAsLaidOut();
    /// Sets a mark at `linePosition`, the start of a line, where the lines above it leave the walk
    /// when every line between it and the mark above it is one of no height (a line that waits):
    /// a layout of the lines below it then starts there, without going over those. False, setting
    /// none, when a line between has a height.
    bool markLineOfNoHeightAbove(int linePosition);
    /// Where the lines still waiting for their first layout start (an offset of the text before
    /// the edit), while the layout goes on a step a turn; none once every line is laid out.
    [[nodiscard]] std::optional<int> waitingFrom() const;
    /// Where the first line stands: the first mark is set at it.
    [[nodiscard]] QFixed pageTop() const;
    /// The last mark at or above `position` (an offset of the text before the edit).
    [[nodiscard]] Place markAtOrAbove(int position) const;
    /// Where the walk stood after the last line it laid out: its last mark, set at the end of the
    /// text or where a step stopped short of it; none when the page's height does not read as
    /// that place and the page's margin below it.
    [[nodiscard]] std::optional<QFixed> linesFoot() const;

private:
    explicit LayoutMarks(QTextDocumentLayout *layout)
        : m_layout(layout)
    {
    }

    QTextDocumentLayout *m_layout;
};

} // namespace tolvex
