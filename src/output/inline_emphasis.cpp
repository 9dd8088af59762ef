// Maps the inline formatter's runs onto character formats with Courier Prime faces.
#include "output/inline_emphasis.h"

#include "core/fountain_inline_formatter.h"
#include "core/platform_fonts.h"

#include <optional>

namespace tolvex {

namespace {

struct Faces
{
    QFont regular;
    QFont bold;
    QFont italic;
    QFont boldItalic;

    explicit Faces(const QFont &base)
        : regular(base)
        , bold(PlatformFontTraits::font(base, true, false))
        , italic(PlatformFontTraits::font(base, false, true))
        , boldItalic(PlatformFontTraits::font(base, true, true))
    {
    }
};

QTextCharFormat formatFor(InlineStyle style, const Faces &faces)
{
    QTextCharFormat format;
    switch (style) {
    case InlineStyle::BoldItalic:
        format.setFont(faces.boldItalic);
        break;
    case InlineStyle::Bold:
        format.setFont(faces.bold);
        break;
    case InlineStyle::Italic:
        format.setFont(faces.italic);
        break;
    case InlineStyle::Underline:
        format.setFont(faces.regular);
        format.setFontUnderline(true);
        break;
    case InlineStyle::Strikethrough:
        format.setFont(faces.regular);
        format.setFontStrikeOut(true);
        break;
    case InlineStyle::Highlight:
        format.setFont(faces.regular);
        format.setBackground(InlineEmphasis::highlightColor());
        break;
    case InlineStyle::Plain:
        format.setFont(faces.regular);
        break;
    }
    return format;
}

} // namespace

QColor InlineEmphasis::highlightColor()
{
    QColor yellow(255, 204, 0);
    yellow.setAlphaF(0.4f);
    return yellow;
}

AttributedText InlineEmphasis::attributedString(const QString &text, const QFont &baseFont)
{
    AttributedText result;
    if (text.isEmpty())
        return result;
    const Faces faces(baseFont);
    std::optional<InlineStyle> lastStyle;
    for (const InlineRun &run : FountainInlineFormatter::runs(text)) {
        if (run.text.isEmpty())
            continue;
        const qsizetype start = result.text.size();
        result.text += run.text;
        // Runs of one style side by side are one styled stretch, as a reader of the formats
        // expects; the formatter may hand plain characters over one at a time.
        if (lastStyle == run.style) {
            result.formats.last().length += run.text.size();
            continue;
        }
        result.formats.append({int(start), int(run.text.size()), formatFor(run.style, faces)});
        lastStyle = run.style;
    }
    return result;
}

} // namespace tolvex
