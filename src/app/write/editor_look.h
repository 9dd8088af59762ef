// The editor's look of a screenplay: its palette for each appearance, its faces at each size,
// and how each type of line is set.
#pragma once

#include "core/fountain_line_classifier.h"

#include <QColor>
#include <QFont>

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

/// How a line of one type is drawn.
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

/// The colour and the face a line look names, in this palette and these fonts.
[[nodiscard]] QColor lineColour(LineLook::Colour colour, const EditorPalette &palette);
[[nodiscard]] const QFont &lineFont(LineLook::Face face, const EditorFonts &fonts);

} // namespace FountainHighlighter

} // namespace tolvex
