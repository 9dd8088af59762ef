// The editor's document layout: an edit that leaves its line as tall as it was is laid out on
// that line alone, and the lines below it are not gone over.
#pragma once

#include <QtGui/private/qtextdocumentlayout_p.h>

class QTextBlock;

namespace tolvex {

/// Qt's document layout, which after every edit goes over each line below it to move it, even
/// when the edited line kept its height and nothing below it moves: on a script of a hundred
/// thousand lines that walk held each keystroke for tens of milliseconds. Here an edit within
/// one line (most keys) lays that line out again where it stands, as Qt would; when it comes out
/// as tall as it was, the lines below stay where they are and Qt's walk is left out. Anything
/// else goes to Qt's own layout: a line made or joined, a line grown or shrunk, an edit over
/// several lines, a layout still under way, or one held (holdInPlaceEdits).
class InPlaceLineLayout final : public QTextDocumentLayout
{
public:
    explicit InPlaceLineLayout(QTextDocument *document);

    /// While held, every edit goes to Qt's own layout: lines laid out away from their places
    /// (a long change laid out over turns) are put back in place only by its walk.
    void holdInPlaceEdits(bool hold) { m_held = hold; }

protected:
    void documentChanged(int from, int oldLength, int length) override;

private:
    /// Lays out the one line the edit of `from`, `length` characters long, falls on again where
    /// it stands; true when it kept its height, so that no line below it moves.
    bool layOutInPlace(int from, int length);
    /// Whether the line is laid out the way layOutInPlace lays lines out: no line-height rule,
    /// indent, list, margin above or below, or room kept for line separators.
    [[nodiscard]] bool laidOutPlainly(const QTextBlock &block) const;

    int m_blockCount = 0;
    bool m_held = false;
    /// The first offset an edit laid out here moved the text after, since Qt's layout last
    /// walked the lines; -1 when none did.
    qsizetype m_movedFrom = -1;
};

} // namespace tolvex
