// Full restyle, inline emphasis pass and marker hiding over a QTextDocument.
#include "app/write/fountain_highlighter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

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
    double dpi = 96.0;
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->logicalDotsPerInchY() > 0)
        dpi = screen->logicalDotsPerInchY();
    return fontSize * 72.0 / dpi;
}

QTextCursor selecting(QTextDocument &document, const TextRange &range)
{
    QTextCursor cursor(&document);
    cursor.setPosition(int(range.location));
    cursor.setPosition(int(range.end()), QTextCursor::KeepAnchor);
    return cursor;
}

qsizetype characterCount(const QTextDocument &document)
{
    // The document counts a closing paragraph separator the text does not have.
    return std::max(0, document.characterCount() - 1);
}

TextRange clamped(const TextRange &range, qsizetype length)
{
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, length);
    return {location, std::clamp<qsizetype>(range.length, 0, length - location)};
}

void mergeFormat(QTextDocument &document, const TextRange &range, const QTextCharFormat &format)
{
    const TextRange inside = clamped(range, characterCount(document));
    if (inside.length == 0)
        return;
    selecting(document, inside).mergeCharFormat(format);
}

QTextCharFormat fontFormat(const QFont &font)
{
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    // A face swap must not undo a marker hidden by letter spacing on the same character.
    format.clearProperty(QTextFormat::FontLetterSpacing);
    format.clearProperty(QTextFormat::FontLetterSpacingType);
    return format;
}

QTextCharFormat foregroundFormat(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

QColor lineColour(LineLook::Colour colour, const EditorPalette &palette)
{
    switch (colour) {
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

bool isBoldFormat(const QTextCharFormat &format)
{
    return format.fontWeight() >= QFont::DemiBold;
}

} // namespace

EditorPalette EditorPalette::forAppearance(bool isDark)
{
    // The secondary label colour reads on both pages, so boneyard shares it between appearances.
    const QColor boneyard = rgb(0.5, 0.5, 0.5, 0.85);
    if (isDark) {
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

LineLook lineLook(LineType type, double fontSize)
{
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
        return wrapped(Face::base, Colour::base);
    }
    return {};
}

void applyFullStyle(QTextDocument &document, bool isDark, const TextRange &selection, double fontSize)
{
    const EditorPalette palette = EditorPalette::forAppearance(isDark);
    const EditorFonts fonts = EditorFonts::forSize(fontSize);
    const QString text = document.toPlainText();

    QTextCursor bracket(&document);
    bracket.beginEditBlock();

    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat base;
    base.setFont(fonts.regular);
    base.setForeground(palette.text);
    all.setCharFormat(base);
    all.setBlockFormat(QTextBlockFormat());

    const std::vector<LineType> types = FountainLineClassifier::classifyBody(text);
    std::size_t line = 0;
    for (QTextBlock block = document.begin(); block.isValid() && line < types.size(); block = block.next(), ++line) {
        const LineType type = types[line];
        const LineLook look = lineLook(type, fontSize);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        if (block.length() > 1 && look.hasParagraphStyle) {
            QTextBlockFormat paragraph;
            paragraph.setLeftMargin(look.leftIndent);
            paragraph.setRightMargin(look.rightIndent);
            paragraph.setAlignment(look.alignment);
            cursor.setBlockFormat(paragraph);
        }
        if (block.length() <= 1)
            continue;
        if (look.face != LineLook::Face::base)
            cursor.mergeCharFormat(fontFormat(lineFont(look.face, fonts)));
        if (look.colour != LineLook::Colour::base)
            cursor.mergeCharFormat(foregroundFormat(lineColour(look.colour, palette)));
    }

    for (const InlineZoneRun &zone : InlineZoneRun::find(text)) {
        if (zone.kind == InlineZoneRun::Kind::note) {
            QTextCharFormat highlight;
            highlight.setBackground(palette.noteHighlight);
            mergeFormat(document, zone.runRange, highlight);
            if (zone.contentRange.length > 0)
                mergeFormat(document, zone.contentRange, fontFormat(fonts.italic));
            continue;
        }
        QTextCharFormat boneyard = fontFormat(fonts.italic);
        boneyard.setForeground(palette.boneyard);
        boneyard.setFontStrikeOut(true);
        mergeFormat(document, zone.runRange, boneyard);
    }

    applyInlineMarkup(document, InlineMarkupRun::find(text), isDark, selection, fontSize);
    bracket.endEditBlock();
}

void applyInlineMarkup(QTextDocument &document, const std::vector<InlineMarkupRun> &runs, bool isDark,
                       const TextRange &selection, double fontSize)
{
    if (runs.empty())
        return;
    const EditorPalette palette = EditorPalette::forAppearance(isDark);
    const EditorFonts fonts = EditorFonts::forSize(fontSize);
    const qsizetype length = characterCount(document);

    QTextCursor bracket(&document);
    bracket.beginEditBlock();
    for (const InlineMarkupRun &run : runs) {
        if (run.runRange.end() > length)
            continue;
        // The format of the content's first character is the one left of a cursor just after it.
        QTextCursor probe(&document);
        probe.setPosition(int(run.contentRange.location + 1));
        const QTextCharFormat present = probe.charFormat();
        const bool hasFont = present.hasProperty(QTextFormat::FontFamilies)
                             || present.hasProperty(QTextFormat::FontWeight)
                             || present.hasProperty(QTextFormat::FontItalic);
        const bool presentItalic = hasFont ? present.fontItalic() : fonts.regular.italic();
        const bool presentBold = hasFont ? isBoldFormat(present) : fonts.regular.bold();

        QTextCharFormat emphasis;
        switch (run.kind) {
        case InlineMarkupRun::Kind::bold:
            emphasis = fontFormat(presentItalic ? fonts.boldItalic : fonts.bold);
            break;
        case InlineMarkupRun::Kind::italic:
            emphasis = fontFormat(presentBold ? fonts.boldItalic : fonts.italic);
            break;
        case InlineMarkupRun::Kind::underline:
            emphasis.setFontUnderline(true);
            break;
        case InlineMarkupRun::Kind::highlight:
            emphasis.setBackground(palette.emphasisHighlight);
            break;
        case InlineMarkupRun::Kind::strikethrough:
            emphasis.setFontStrikeOut(true);
            break;
        }
        mergeFormat(document, run.contentRange, emphasis);

        if (InlineMarkup::touches(selection, run.runRange)) {
            mergeFormat(document, run.runRange, foregroundFormat(palette.text));
            continue;
        }
        const QTextCharFormat clear = foregroundFormat(Qt::transparent);
        mergeFormat(document, run.openMarkerRange, clear);
        mergeFormat(document, run.closeMarkerRange, clear);
    }
    bracket.endEditBlock();
}

} // namespace FountainHighlighter

void MarkupGlyphHider::updateHiddenRanges(const std::vector<TextRange> &ranges, QTextDocument *document)
{
    const std::vector<TextRange> old = std::exchange(m_hiddenRanges, ranges);
    if (!document)
        return;
    const qsizetype length = characterCount(*document);
    QTextCursor bracket(document);
    bracket.beginEditBlock();
    // Every character is set on its own: the room a marker gives up is its own advance, which
    // depends on the face it is drawn in.
    const auto forEachCharacter = [&](const TextRange &range, auto &&change) {
        if (range.location >= length)
            return;
        const TextRange inside = clamped(range, length);
        for (qsizetype index = inside.location; index < inside.end(); ++index) {
            QTextCursor cursor = selecting(*document, {index, 1});
            QTextCharFormat format = cursor.charFormat();
            change(format, document->characterAt(int(index)));
            cursor.setCharFormat(format);
        }
    };
    for (const TextRange &range : old) {
        forEachCharacter(range, [](QTextCharFormat &format, QChar) {
            format.clearProperty(QTextFormat::FontLetterSpacing);
            format.clearProperty(QTextFormat::FontLetterSpacingType);
        });
    }
    for (const TextRange &range : m_hiddenRanges) {
        forEachCharacter(range, [&](QTextCharFormat &format, QChar character) {
            const QFont font = format.font().resolve(document->defaultFont());
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(-QFontMetricsF(font).horizontalAdvance(character));
            format.setForeground(Qt::transparent);
        });
    }
    bracket.endEditBlock();
}

} // namespace tolvex
