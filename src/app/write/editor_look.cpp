/*
 * Turns an appearance, a font size and a line type into the values the editor draws with. For a
 * line, lineLook gives its indents, alignment and the names of a face and a colour; lineFont and
 * lineColour then look those names up in the fonts and palette the caller passes. Nothing is kept
 * between calls, so a new size needs both new fonts and new line looks, or the indents no longer
 * match the text.
 */
#include "app/write/editor_look.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace tolvex {

namespace {

constexpr auto editorFamily = "Courier Prime";

QColor grey(double white, double alpha = 1.0)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

QColor rgb(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

QColor systemYellow(double alpha)
{
    return rgb(1.0, 0.8, 0.0, alpha);
}

// Text layout counts in logical pixels while fonts are sized in points; the editor's sizes are
// layout units, so a face is scaled by the screen's logical resolution.
double pointSizeFor(double fontSize)
{
    // Stands when there is no primary screen or it reports no usable resolution, which also keeps
    // the division below from dividing by zero.
    double dpi = 96.0;
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->logicalDotsPerInchY() > 0)
        dpi = screen->logicalDotsPerInchY();
    // A point is 1/72 inch: at 96 dpi, size 12 becomes 9 points, which is 12 logical pixels again.
    return fontSize * 72.0 / dpi;
}

} // namespace

EditorPalette EditorPalette::forAppearance(bool isDark)
{
    // The secondary label colour reads on both pages, so boneyard shares it between appearances.
    const QColor boneyard = rgb(0.5, 0.5, 0.5, 0.85);
    if (isDark) {
        // Values go by position, in the order EditorPalette declares its fields; all are QColor,
        // so two swapped ones would still compile.
        return {grey(0.91), rgb(0.17, 0.16, 0.15), rgb(0.83, 0.65, 0.45), grey(0.53),
                systemYellow(0.25), boneyard, systemYellow(0.4)};
    }
    return {rgb(0.1, 0.09, 0.09), rgb(0.98, 0.97, 0.95), rgb(0.66, 0.36, 0.23), rgb(0.48, 0.45, 0.41),
            systemYellow(0.18), boneyard, systemYellow(0.4)};
}

EditorFonts EditorFonts::forSize(double fontSize)
{
    QFont regular;
    if (QFontDatabase::hasFamily(QString::fromLatin1(editorFamily))) {
        regular = QFont(QString::fromLatin1(editorFamily));
    } else {
        regular = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        regular.setWeight(QFont::Normal);
    }
    // Size and weight are set before the copies below, so all four faces share them whichever
    // family was found.
    regular.setPointSizeF(pointSizeFor(fontSize));
    regular.setItalic(false);
    regular.setWeight(QFont::Normal);
    // With the family's own faces installed, asking for the traits picks them ("Courier Prime
    // Bold" …); without them the font system derives the closest face.
    QFont bold = regular;
    bold.setWeight(QFont::Bold);
    QFont italic = regular;
    italic.setItalic(true);
    QFont boldItalic = bold;
    boldItalic.setItalic(true);
    return {regular, bold, italic, boldItalic};
}

namespace FountainHighlighter {

QColor lineColour(LineLook::Colour colour, const EditorPalette &palette)
{
    switch (colour) {
    // Both names give one colour, but LineLook's equality still tells them apart.
    case LineLook::Colour::base:
    case LineLook::Colour::text:
        return palette.text;
    case LineLook::Colour::accent:
        return palette.accent;
    case LineLook::Colour::muted:
        return palette.muted;
    }
    return palette.text;
}

// The result refers into `fonts`, so it must not outlive them: a temporary EditorFonts would leave
// it dangling.
const QFont &lineFont(LineLook::Face face, const EditorFonts &fonts)
{
    switch (face) {
    case LineLook::Face::base:
        return fonts.regular;
    case LineLook::Face::bold:
        return fonts.bold;
    case LineLook::Face::italic:
        return fonts.italic;
    }
    return fonts.regular;
}

LineLook lineLook(LineType type, double fontSize)
{
    // Indents below are written for size 12: at size 18 the scale is 1.5, and a cue's 158 becomes
    // 237.
    const double scale = fontSize / 12.0;
    using Face = LineLook::Face;
    using Colour = LineLook::Colour;
    const auto wrapped = [](Face face, Colour colour) { return LineLook{true, 0, 0, Qt::AlignLeft, face, colour}; };
    const auto indented = [&](double left, double right, Face face) {
        return LineLook{true, left * scale, right * scale, Qt::AlignLeft, face, Colour::text};
    };
    switch (type) {
    case LineType::blank:
        return {};
    case LineType::title:
        return {false, 0, 0, Qt::AlignLeft, Face::base, Colour::accent};
    case LineType::scene:
        return wrapped(Face::bold, Colour::text);
    case LineType::character:
        return indented(158, 0, Face::bold);
    case LineType::dialogue:
        // On the 432-unit page this leaves 252 units, or 35 characters of 7.2 each.
        return indented(72, 108, Face::base);
    case LineType::parenthetical:
        return indented(115, 0, Face::base);
    case LineType::transition:
        return {true, 0, 0, Qt::AlignRight, Face::bold, Colour::text};
    case LineType::centered:
        return {true, 0, 0, Qt::AlignHCenter, Face::base, Colour::text};
    case LineType::lyrics:
        return indented(72, 0, Face::italic);
    case LineType::section:
        return wrapped(Face::bold, Colour::accent);
    case LineType::synopsis:
        return wrapped(Face::italic, Colour::muted);
    case LineType::pagebreak:
        return wrapped(Face::base, Colour::muted);
    case LineType::action:
    case LineType::boneyard:
    case LineType::note:
        // Boneyard and notes look like action here; the palette's boneyard and note colours are
        // not reached through a line look.
        return wrapped(Face::base, Colour::base);
    }
    return {};
}

} // namespace FountainHighlighter

} // namespace tolvex
