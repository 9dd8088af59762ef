// The highlighter that styles the editor's text block by block (line look, notes and boneyard, inline emphasis, emphasis markers hidden
// away from the caret). Styling lives in each block's layout, never in the document's own
// formats, so it costs no relayout of untouched lines and never enters an undo history.
#pragma once

#include "app/write/editor_look.h"
#include "app/write/inline_markup.h"
#include "core/fountain_line_classifier.h"

#include <QColor>
#include <QFont>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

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
    /// lines it turns are restyled in that pass). Nothing before the first styling.
    void retype(qsizetype firstLine, std::span<const LineType> types);
    /// Restyles the lines from the one holding `from` to the one holding `to` (inside
    /// `inOneLayoutPass`, when the change is done; offsets are those of the changed text).
    void restyleRange(qsizetype from, qsizetype to);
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

    /// Gives the lines from `first` up to `end` (the end of the document when none) the `types`
    /// from the first on, and restyles those whose type, paragraph look or zones changed.
    void restyleLines(const QTextBlock &first, const QTextBlock &end, std::span<const LineType> types);
    void restyleQueuedLines();
    /// Styles the lines from `first` to `last` in one layout pass.
    void styleLines(const QTextBlock &first, const QTextBlock &last);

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
};

} // namespace tolvex
