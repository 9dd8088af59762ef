// The highlighter that styles the editor's text block by block (line look, notes and boneyard, inline emphasis, emphasis markers hidden
// away from the caret). Styling lives in each block's layout, never in the document's own
// formats, so it costs no relayout of untouched lines and never enters an undo history.
#pragma once

#include "app/write/editor_look.h"
#include "app/write/inline_markup.h"
#include "core/fountain_line_classifier.h"
#include "core/line_shapes/boneyard_marks.h"

#include <QColor>
#include <QFont>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace tolvex {

/// Styles the editor's document one block (line) at a time. A keystroke restyles only its own
/// line, and following lines only while a note or boneyard opened or closed above them changes
/// their state; a caret move restyles only the lines whose markers appear or hide. Line types
/// depend on their neighbours, so they are brought up to date by `restyle`, which the editor
/// runs after a pause in typing; it restyles only the lines whose type or zone changed.
class FountainBlockHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    /// Styles `document`, whose characters are those of `text` offset for offset (the editor keeps
    /// `text` current before the document reports a change). Call `restyle` to style it first.
    FountainBlockHighlighter(QTextDocument *document, const QString *text, bool isDark, double fontSize);

    [[nodiscard]] bool isDark() const { return m_isDark; }
    [[nodiscard]] double fontSize() const { return m_fontSize; }
    [[nodiscard]] const TextRange &selection() const { return m_selection; }
    [[nodiscard]] const EditorFonts &fonts() const { return m_fonts; }
    [[nodiscard]] const EditorPalette &palette() const { return m_palette; }

    /// A new appearance or size restyles every line.
    void setAppearance(bool isDark, double fontSize);
    /// Restyles the lines whose markers the move shows or hides.
    void setSelection(const TextRange &selection);
    /// The selection as an edit in progress leaves it; no line is restyled here, the edit's own
    /// line is restyled by the document change that follows.
    void setSelectionQuietly(const TextRange &selection) { m_selection = selection; }
    /// The full restyle: classifies every line again and restyles those whose type, paragraph
    /// look or note/boneyard state differs from what they show. Everything styled is current
    /// afterwards, also formats left from an earlier state of a line.
    void restyle();
    /// As `restyle`, with every line's type found already (FountainLineClassifier::classifyBody
    /// of the script as it stands now), elsewhere.
    void restyle(const std::vector<LineType> &types);
    /// As `restyle` for the lines from `firstLine` on only, as many as `types` holds: their types
    /// as a reading of their own stretch of the script gives them (inside `inOneLayoutPass`, the
    /// lines it turns are restyled in that pass). Nothing before the first styling. Stops before
    /// the line that starts `mostLaidOut` characters or more past the start of the first line it
    /// restyles, less the characters styled since the window last turned to its events, which
    /// bounds the layout pass; returns how many lines took their types (none when the turn has
    /// styled that many already).
    qsizetype retype(qsizetype firstLine, std::span<const LineType> types,
                     qsizetype mostLaidOut = std::numeric_limits<qsizetype>::max());
    /// Restyles the lines from the one holding `from` to the one holding `to` (inside
    /// `inOneLayoutPass`, when the change is done; offsets are those of the changed text).
    void restyleRange(qsizetype from, qsizetype to);
    /// Leaves the lines from the one holding `from` to the one holding `to` with the looks they
    /// show until a later `retype` over them, or a change of their own, restyles them.
    void restyleLater(qsizetype from, qsizetype to);
    /// How many boneyards the styled lines leave open above line `line` (counted from 0).
    [[nodiscard]] int boneyardsOpenAbove(qsizetype line) const;
    /// Runs `change` (edits, paragraph looks, restyled lines) as one edit of the document, laid
    /// out once; the lines it edits are not restyled unless it restyles them itself.
    void inOneLayoutPass(const std::function<void()> &change);

    /// How many lines the first `restyle` styles; the lines after them take their type,
    /// indents and note/boneyard state at once, their character styles from
    /// `styleWaitingLines`. Only for a highlighter made on an empty document that loads its text
    /// through `loadUnheard`.
    void setFirstStylingReach(int lines) { m_firstStylingReach = lines; }
    /// Runs `load` (the document's first text) without restyling anything as it changes.
    void loadUnheard(const std::function<void()> &load);
    /// Whether lines past the first styling's reach still wait for their character styles.
    [[nodiscard]] bool hasUnstyledLines() const { return m_hasUnstyledLines; }
    /// Styles every line still waiting, in one layout pass.
    void styleWaitingLines();

    /// Whether lines far down a long script wait for a later turn of the window to take the
    /// notes or boneyards a change opened or closed above them.
    [[nodiscard]] bool hasLinesWaiting() const { return !m_waitingLines.empty(); }
    /// Styles those lines now, all of them.
    void styleLinesWaiting();

    /// The format a character is drawn with: the block's own format under the highlighter's.
    [[nodiscard]] static QTextCharFormat formatAt(const QTextDocument &document, qsizetype index);
    /// Whether a character is hidden (drawn clear and taking no room).
    [[nodiscard]] static bool isHidden(const QTextCharFormat &format);
    /// The type the last full restyle gave a line; none for a line it has not reached yet (one
    /// just made by a line break).
    [[nodiscard]] static std::optional<LineType> lineType(const QTextBlock &block);

protected:
    void highlightBlock(const QString &text) override;

private:
    /// Sets each typed line's indents and alignment for the current size.
    void applyParagraphLooks();
    /// The script the document shows (shared with the editor, no copy while it has one).
    [[nodiscard]] QString scriptText() const;
    /// Whether a zone of `kind` open just before `from` closes in `text`, the script: a note by
    /// the notes rule (before another "[[" or a blank line), boneyards `depth` deep where as many
    /// "*/" follow as they need.
    [[nodiscard]] bool zoneCloses(QStringView text, InlineZoneRun::Kind kind, qsizetype from, int depth) const;

    /// Gives the lines from `first` up to `end` (the end of the document when none) the `types`
    /// from the first on, and restyles those whose type, paragraph look or zones changed.
    /// Stops before the line that starts `mostLaidOut` characters or more past the first line to
    /// restyle; returns how many lines it went through.
    qsizetype restyleLines(const QTextBlock &first, const QTextBlock &end, std::span<const LineType> types,
                           qsizetype mostLaidOut = std::numeric_limits<qsizetype>::max());
    void restyleQueuedLines();
    /// Styles the lines from `first` to `last` in one layout pass.
    void styleLines(const QTextBlock &first, const QTextBlock &last);
    /// The state line `block` hands down, `state`, unless the lines styled since the window last
    /// turned to its events are past their share: then the line keeps the state it had, which
    /// stops the highlighter after it, and the lines from it on go on in a later turn.
    [[nodiscard]] int stateHandedDown(const QTextBlock &block, int state, qsizetype length);
    /// Goes on with the first of the lines left waiting by `stateHandedDown`, in a turn of its own.
    void goOnStyling();
    /// Styles the first line left waiting, and the lines below it its new state turns.
    void styleFirstWaiting();

    const QString *m_text = nullptr;
    /// Lines to restyle once the change in progress is done.
    std::vector<std::pair<qsizetype, qsizetype>> m_queuedRanges;
    bool m_inLayoutPass = false;
    bool m_isDark = false;
    double m_fontSize = 14;
    EditorPalette m_palette;
    EditorFonts m_fonts;
    TextRange m_selection;
    bool m_styledOnce = false;
    bool m_attachedEmpty = false;
    bool m_hasUnstyledLines = false;
    int m_firstStylingReach = std::numeric_limits<int>::max();
    /// Characters styled since the window last turned to its events (-1: none yet).
    qsizetype m_styledThisTurn = -1;
    /// Where a change of zones running down the script stopped for a later turn, in the order
    /// it stopped: each line's start, kept through the edits made meanwhile.
    std::vector<QTextCursor> m_waitingLines;
    /// Styling runs down the script to its end in this turn, whatever it costs.
    bool m_styleWholeRun = false;
    /// The script's boneyard marks, gathered at the first question after a change.
    mutable std::optional<line_shapes::BoneyardMarks> m_boneyardMarks;
};

} // namespace tolvex
