// The editor's look of a screenplay: its palette and fonts, the full restyle of every line, the
// quick inline emphasis pass and the hiding of emphasis markers away from the caret. Styling is
// written as document formats; the editor keeps no undo history of its own, so none of it can
// be undone as if it were an edit.
#pragma once

#include "app/write/inline_markup.h"
#include "core/fountain_line_classifier.h"

#include <QColor>
#include <QFont>

#include <vector>

class QTextDocument;

namespace tolvex {

/// The editor's colours for one appearance.
struct EditorPalette
{
    QColor text;
    QColor page;
    QColor accent;
    QColor muted;
    QColor noteHighlight;
    QColor boneyard;
    QColor emphasisHighlight;

    [[nodiscard]] static EditorPalette forAppearance(bool isDark);
};

/// The editor's four faces at one size. `fontSize` is in layout units (the page is 432 of them
/// wide at size 12), so a face of size 12 sets 60 characters across the page on every screen.
struct EditorFonts
{
    QFont regular;
    QFont bold;
    QFont italic;
    QFont boldItalic;

    [[nodiscard]] static EditorFonts forSize(double fontSize);
};

/// How the full restyle draws a line of one type.
struct LineLook
{
    enum class Face { base, bold, italic };
    enum class Colour { base, text, accent, muted };

    bool hasParagraphStyle = false;
    double leftIndent = 0;    ///< first-line and head indent
    double rightIndent = 0;   ///< measured in from the trailing edge
    Qt::Alignment alignment = Qt::AlignLeft;
    Face face = Face::base;
    Colour colour = Colour::base;

    friend bool operator==(const LineLook &, const LineLook &) = default;
};

namespace FountainHighlighter {

/// The look of a non-empty line of `type` at `fontSize` (indents scale with fontSize / 12).
[[nodiscard]] LineLook lineLook(LineType type, double fontSize);

/// Restyles the whole document: resets every format, then styles each line by its type, the
/// notes and boneyard, and the inline emphasis. Changes formats only, never characters.
void applyFullStyle(QTextDocument &document, bool isDark, const TextRange &selection, double fontSize);

/// The quick pass run after each keystroke and selection move: adds the emphasis of `runs` and
/// colours their markers (visible when the selection touches the run, clear otherwise). It only
/// adds formats; what no longer applies stays until the next full restyle.
void applyInlineMarkup(QTextDocument &document, const std::vector<InlineMarkupRun> &runs, bool isDark,
                       const TextRange &selection, double fontSize);

} // namespace FountainHighlighter

/// Takes emphasis markers out of the line: a hidden character keeps its place in the text but
/// draws nothing and takes no room.
class MarkupGlyphHider
{
public:
    [[nodiscard]] const std::vector<TextRange> &hiddenRanges() const { return m_hiddenRanges; }

    /// Shows again what was hidden and hides the new ranges. Without a document the ranges are
    /// only stored. Ranges past the end of a shortened text are skipped or cut at its end.
    void updateHiddenRanges(const std::vector<TextRange> &ranges, QTextDocument *document);

private:
    std::vector<TextRange> m_hiddenRanges;
};

} // namespace tolvex
