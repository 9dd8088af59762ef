// Markdown report text to blocks of formatted text, fixed-size pages, then PDF pages.
#include "output/markdown_pdf_renderer.h"

#include "core/markdown_list_item.h"
#include "core/markdown_literal.h"
#include "core/markdown_page_break.h"
#include "core/platform_fonts.h"
#include "core/text.h"
#include "output/inline_emphasis.h"
#include "output/report_theme.h"

#include <QPainter>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextBoundaryFinder>
#include <QTextOption>

#include <memory>
#include <optional>
#include <vector>

namespace tolvex {

namespace {

/// Paragraph measures of one block, in points.
struct Paragraph
{
    double spacingBefore = 0;
    double spacingAfter = 0;
    double lineSpacing = 0;
    double headIndent = 0; ///< indent of every line but the first
    std::optional<double> tabStop;
};

/// One Markdown line turned into formatted text.
struct Block
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    Paragraph paragraph;
    bool sectionRule = false;
    bool heading = false; ///< kept on one page with the start of what follows it
    /// For a section heading ("## "), its line: a page that begins inside the section repeats it.
    QString sectionLine;
    bool pageBreak = false; ///< draws nothing; what follows starts a new page
};

QTextCharFormat charFormat(const QFont &font, const QColor &colour)
{
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(colour);
    return format;
}

void appendText(Block &block, const QString &text, const QTextCharFormat &format)
{
    block.formats.append({int(block.text.size()), int(text.size()), format});
    block.text += text;
}

/// Appends `source` with its inline notes removed and its emphasis markers turned into runs of
/// bold, italic, underline, strikethrough or highlight, all in `colour`. Italic asides that open
/// with "(" or "[" are coloured `gold` instead.
void appendEmphasized(Block &block, const QString &source, const QFont &baseFont,
                      const QColor &colour, const QColor &gold)
{
    const qsizetype firstRange = block.formats.size();
    const AttributedText emphasized = InlineEmphasis::attributedString(source, baseFont);
    const int offset = int(block.text.size());
    block.text += emphasized.text;
    for (QTextLayout::FormatRange range : emphasized.formats) {
        range.start += offset;
        range.format.setForeground(colour);
        block.formats.append(range);
    }

    // Asides are judged per stretch of one font: "*(derived)*" is one italic stretch even when
    // it is split over several ranges by underline or highlight.
    qsizetype stretchStart = firstRange;
    while (stretchStart < block.formats.size()) {
        const QFont font = block.formats.at(stretchStart).format.font();
        qsizetype stretchEnd = stretchStart + 1;
        while (stretchEnd < block.formats.size()
               && block.formats.at(stretchEnd).format.font() == font)
            ++stretchEnd;
        if (font.italic()) {
            const QTextLayout::FormatRange &first = block.formats.at(stretchStart);
            const QTextLayout::FormatRange &last = block.formats.at(stretchEnd - 1);
            const QStringView stretch = QStringView(block.text).mid(
                first.start, last.start + last.length - first.start);
            const QStringView trimmed = text::trimmedView(stretch);
            if (trimmed.startsWith(u'(') || trimmed.startsWith(u'[')) {
                for (qsizetype i = stretchStart; i < stretchEnd; ++i)
                    block.formats[i].format.setForeground(gold);
            }
        }
        stretchStart = stretchEnd;
    }
}

/// Kerning over the whole block, as extra space after every character.
void addLetterSpacing(Block &block, double points)
{
    for (QTextLayout::FormatRange &range : block.formats) {
        QFont font = range.format.font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, points);
        range.format.setFont(font, QTextCharFormat::FontPropertiesAll);
    }
}

struct LabelledValue
{
    QString label;
    QString value;
};

/// "**Label**: value" after the "- "; the label must not be empty, the value may be.
std::optional<LabelledValue> labelledValue(QStringView item)
{
    if (!item.startsWith(u"**"))
        return std::nullopt;
    const qsizetype close = item.indexOf(u"**", 2);
    if (close < 0)
        return std::nullopt;
    const QStringView label = item.mid(2, close - 2);
    const QStringView rest = item.mid(close + 2);
    if (label.isEmpty() || !rest.startsWith(u':'))
        return std::nullopt;
    return LabelledValue{label.toString(), text::trimmed(rest.mid(1))};
}

Paragraph paragraph(double before, double after, double lineSpacing)
{
    Paragraph result;
    result.spacingBefore = before;
    result.spacingAfter = after;
    result.lineSpacing = lineSpacing;
    return result;
}

Paragraph hangingParagraph(double after, double headIndent, std::optional<double> tabStop)
{
    Paragraph result;
    result.spacingAfter = after;
    result.headIndent = headIndent;
    result.tabStop = tabStop;
    return result;
}

bool isWholeLineItalic(const QString &line)
{
    return line.size() > 2 && line.startsWith(u'*') && line.endsWith(u'*')
           && !line.startsWith(u"**") && !line.endsWith(u"**");
}

bool isAnnotation(const QString &note)
{
    return note.contains(u"(est.") || note.contains(u"[Analysis]")
           || note.contains(u"Derived values");
}

Block blockForLine(const QString &line, bool inHeader, const ReportTheme &theme)
{
    const ReportTheme::Fonts &fonts = theme.fonts;
    const ReportTheme::Palette &palette = theme.palette;
    const double lineSpacing = theme.geometry.lineSpacing;
    Block block;

    if (MarkdownPageBreak::isBreak(line)) {
        block.pageBreak = true;
        return block;
    }
    if (line.startsWith(u"# ")) {
        appendEmphasized(block, line.mid(2), fonts.h1, palette.ink, palette.gold);
        block.paragraph = paragraph(0, 2, lineSpacing);
    } else if (line.startsWith(u"## ")) {
        appendEmphasized(block, line.mid(3), fonts.h2, palette.accent, palette.gold);
        addLetterSpacing(block, 0.5);
        block.paragraph = paragraph(18, 10, lineSpacing);
        block.sectionRule = true;
    } else if (line.startsWith(u"### ")) {
        if (inHeader) {
            appendEmphasized(block, line.mid(4), fonts.docTitle, palette.ink, palette.gold);
            block.paragraph = paragraph(4, 2, lineSpacing);
        } else {
            appendEmphasized(block, line.mid(4), fonts.h3, palette.ink, palette.gold);
            block.paragraph = paragraph(10, 3, lineSpacing);
        }
    } else if (line.startsWith(u"- ")) {
        const QStringView item = QStringView(line).mid(2);
        if (const std::optional<LabelledValue> row = labelledValue(item)) {
            appendText(block, row->label + u'\t', charFormat(fonts.label, palette.ink));
            appendEmphasized(block, row->value, fonts.body, palette.ink, palette.gold);
            const double column = theme.geometry.valueColumn;
            block.paragraph = hangingParagraph(2, column, column);
        } else {
            appendText(block, QStringLiteral("•  "), charFormat(fonts.body, palette.accent));
            appendEmphasized(block, item.toString(), fonts.body, palette.ink, palette.gold);
            block.paragraph = hangingParagraph(1, 14, std::nullopt);
        }
    } else if (isWholeLineItalic(line)) {
        const QString note = line.mid(1, line.size() - 2);
        const QFont italic = PlatformFontTraits::font(fonts.caption, false, true);
        const QColor colour = isAnnotation(note) ? palette.gold : palette.secondary;
        appendEmphasized(block, note, italic, colour, palette.gold);
        block.paragraph = paragraph(4, 4, lineSpacing);
    } else if (!line.isEmpty()) {
        // The writer's own lines come with their opening mark escaped (MarkdownLiteral).
        appendEmphasized(block, MarkdownLiteral::paragraphText(line), fonts.body, palette.ink, palette.gold);
        block.paragraph = paragraph(0, 0, lineSpacing);
    }

    // A line that holds only a note draws nothing and keeps none of its paragraph measures.
    if (block.text.isEmpty())
        return {};
    block.heading = line.startsWith(u"# ") || line.startsWith(u"## ") || line.startsWith(u"### ");
    if (block.sectionRule)
        block.sectionLine = line;
    return block;
}

struct ReportHeader
{
    QString title;
    QString subtitle;
};

ReportHeader reportHeader(const QStringList &lines)
{
    ReportHeader header;
    bool titleFound = false;
    bool inHeader = true;
    bool subtitleFound = false;
    for (const QString &line : lines) {
        if (!titleFound && line.startsWith(u"# ")) {
            header.title = text::trimmed(QStringView(line).mid(2));
            titleFound = true;
        }
        if (line.startsWith(u"## "))
            inHeader = false;
        if (inHeader && !subtitleFound && line.startsWith(u"### ")) {
            header.subtitle = text::trimmed(QStringView(line).mid(4));
            subtitleFound = true;
        }
    }
    return header;
}

/// One laid-out line; its position is relative to the top-left corner of its page's text area.
struct PlacedLine
{
    const QTextLayout *layout;
    int lineIndex;
};

/// Where a section heading's lines end on one page, for the rule drawn under them.
struct SectionRule
{
    const QTextLayout *heading;
    double bottom;
};

struct ReportPage
{
    std::vector<PlacedLine> lines;
    std::vector<SectionRule> rules;
};

/// The whole report laid out: kept alive by the page drawers until the PDF is written.
struct ReportLayout
{
    ReportTheme theme;
    ReportHeader header;
    std::vector<std::unique_ptr<QTextLayout>> layouts;   ///< one per block
    std::vector<std::unique_ptr<QTextLayout>> continuedHeadings;
    std::vector<ReportPage> pages;
};

std::unique_ptr<QTextLayout> layoutBlock(const Block &block, const QFont &bodyFont, double width)
{
    auto layout = std::make_unique<QTextLayout>(block.text, bodyFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (block.paragraph.tabStop)
        option.setTabs({QTextOption::Tab(*block.paragraph.tabStop, QTextOption::LeftTab)});
    layout->setTextOption(option);
    layout->setFormats(block.formats);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    for (int index = 0;; ++index) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        const double indent = index == 0 ? 0.0 : block.paragraph.headIndent;
        line.setLeadingIncluded(true);
        line.setLineWidth(qMax(1.0, width - indent));
        line.setPosition(QPointF(indent, 0));
    }
    layout->endLayout();
    return layout;
}

/// How many lines of what follows a heading stay on the heading's page.
constexpr int kLinesKeptWithHeading = 2;

/// Where the lowest of the lines that must share a page with the heading `first` ends, when the
/// heading starts at `y` on a page that already holds text. The group is the heading and what
/// follows it down to the second line of text after the last heading met on the way; blank
/// lines belong to the group but are not counted as text. A page break ends the group: what
/// follows it goes to a page of its own, whatever room is left on this one.
double keptGroupBottom(const std::vector<Block> &blocks,
                       const std::vector<std::unique_ptr<QTextLayout>> &layouts, std::size_t first,
                       double y)
{
    double bottom = y;
    int textLines = 0;
    for (std::size_t b = first; b < layouts.size() && textLines < kLinesKeptWithHeading; ++b) {
        const Block &block = blocks.at(b);
        if (block.pageBreak)
            break;
        // A heading inside the group keeps its own two lines, so it must not be pushed on to
        // the next page and leave this one's heading with fewer.
        if (block.heading)
            textLines = 0;
        y += block.paragraph.spacingBefore;
        const QTextLayout &layout = *layouts.at(b);
        for (int index = 0; index < layout.lineCount(); ++index) {
            const double lineHeight = layout.lineAt(index).height();
            bottom = y + lineHeight;
            y = bottom + block.paragraph.lineSpacing;
            if (!block.heading && !block.text.isEmpty()
                && ++textLines == kLinesKeptWithHeading)
                break;
        }
        y += block.paragraph.spacingAfter;
    }
    return bottom;
}

/// Fills pages of the theme's text area line by line. A line goes to the next page when it
/// would cross the bottom edge; a line taller than a whole page still gets a page of its own, so
/// no text is ever dropped. A heading never ends a page: when it and the first two lines below
/// it do not fit in the room left, it starts the next page.
void paginate(ReportLayout &report, const std::vector<Block> &blocks)
{
    const ReportTheme::Geometry &geometry = report.theme.geometry;
    const double width = geometry.pageSize.width() - 2 * geometry.margin;
    const double height = geometry.pageSize.height() - 2 * geometry.margin;

    // A final empty line holds no character (the line break before it belongs to the line
    // above) and so never starts a page of its own.
    std::size_t count = blocks.size();
    if (count > 0 && blocks.back().text.isEmpty())
        --count;
    for (std::size_t b = 0; b < count; ++b)
        report.layouts.push_back(layoutBlock(blocks.at(b), report.theme.fonts.body, width));
    if (count > 0)
        report.pages.emplace_back();

    double y = 0;
    // The section the text being placed belongs to, until a page break ends it.
    const Block *section = nullptr;
    // A page that begins inside a section opens with its heading again, marked as continued, so
    // that what it lists is never read under no name (a master schedule's scenes under no day).
    // The heading waits for a line of the section's own text: the blank line after a finished
    // entry that crosses the bottom has nothing to continue, and the next section may follow.
    bool continuedDue = false;
    const auto startPage = [&](bool insideSection) {
        report.pages.emplace_back();
        y = 0;
        continuedDue = insideSection && section && report.theme.furniture.continuedSectionHeadings;
    };
    const auto placeContinuedHeading = [&] {
        continuedDue = false;
        const Block continued = blockForLine(section->sectionLine + QStringLiteral(" (continued)"), false, report.theme);
        report.continuedHeadings.push_back(layoutBlock(continued, report.theme.fonts.body, width));
        QTextLayout &heading = *report.continuedHeadings.back();
        ReportPage &page = report.pages.back();
        for (int index = 0; index < heading.lineCount(); ++index) {
            QTextLine line = heading.lineAt(index);
            line.setPosition(QPointF(line.position().x(), y));
            page.lines.push_back({&heading, index});
            y += line.height() + continued.paragraph.lineSpacing;
        }
        page.rules.push_back({&heading, y - continued.paragraph.lineSpacing});
        y += continued.paragraph.spacingAfter;
    };
    for (std::size_t b = 0; b < count; ++b) {
        const Block &block = blocks.at(b);
        QTextLayout &layout = *report.layouts.at(b);
        if (block.pageBreak) {
            section = nullptr;
            continuedDue = false;
            // A break at the top of a page would only leave that page empty.
            if (y > 0 || !report.pages.back().lines.empty()) {
                report.pages.emplace_back();
                y = 0;
            }
            continue;
        }
        if (block.sectionRule) {
            section = nullptr;
            continuedDue = false;
        }
        if (block.heading && y > 0 && keptGroupBottom(blocks, report.layouts, b, y) > height)
            startPage(true);
        if (block.sectionRule)
            section = &block;
        // Space before a paragraph is left out at the top of a page, where it would only push
        // the text below the margin line.
        if (y > 0)
            y += block.paragraph.spacingBefore;
        for (int index = 0; index < layout.lineCount(); ++index) {
            QTextLine line = layout.lineAt(index);
            const double lineHeight = line.height();
            if (y > 0 && y + lineHeight > height)
                startPage(true);
            if (continuedDue) {
                // A blank line carried over would only stand between the heading and its text.
                if (block.text.isEmpty())
                    continue;
                placeContinuedHeading();
            }
            line.setPosition(QPointF(line.position().x(), y));
            ReportPage &page = report.pages.back();
            page.lines.push_back({&layout, index});
            if (block.sectionRule) {
                // A heading that wraps gets one rule under its last line on each page.
                if (!page.rules.empty() && page.rules.back().heading == &layout)
                    page.rules.back().bottom = y + lineHeight;
                else
                    page.rules.push_back({&layout, y + lineHeight});
            }
            y += lineHeight + block.paragraph.lineSpacing;
        }
        y += block.paragraph.spacingAfter;
    }
    // A last page begun for nothing but blank lines has nothing to show.
    if (report.pages.size() > 1 && report.pages.back().lines.empty())
        report.pages.pop_back();
}

double furnitureWidth(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0.0;
}

/// `text` as it fits on one line of `width`: whole when it fits, otherwise its longest start
/// (whole characters, trailing blanks dropped) followed by "…".
QString fittedToWidth(const QString &text, const QFont &font, double width)
{
    if (furnitureWidth(text, font) <= width)
        return text;
    QList<qsizetype> cuts; // grapheme boundaries, so no character is split
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size();
         at = finder.toNextBoundary())
        cuts.append(at);
    const auto shortened = [&](qsizetype cut) {
        return text.left(cuts.at(cut)).trimmed() + u'\u2026';
    };
    // The longest start that still fits, found by halving; none fits means the ellipsis alone.
    qsizetype fits = -1;
    qsizetype tooLong = cuts.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (furnitureWidth(shortened(middle), font) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return fits < 0 ? QStringLiteral("\u2026") : shortened(fits);
}

/// Draws one line of furniture text with its top-left corner at `topLeft`.
void drawFurnitureText(QPainter &painter, const QString &text, const QFont &font,
                       const QColor &colour, const QPointF &topLeft)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    QTextCharFormat format;
    format.setForeground(colour);
    layout.setFormats({{0, int(text.size()), format}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    layout.draw(&painter, topLeft);
}

QFont spaced(QFont font, double points)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, points);
    return font;
}

void drawPage(QPainter &painter, const ReportLayout &report, std::size_t pageIndex)
{
    const ReportTheme &theme = report.theme;
    const double margin = theme.geometry.margin;
    const double pageWidth = theme.geometry.pageSize.width();
    const double pageHeight = theme.geometry.pageSize.height();
    const double textWidth = pageWidth - 2 * margin;
    const ReportPage &page = report.pages.at(pageIndex);

    painter.setRenderHint(QPainter::Antialiasing);
    for (const PlacedLine &placed : page.lines)
        placed.layout->lineAt(placed.lineIndex).draw(&painter, QPointF(margin, margin));

    if (theme.furniture.sectionRules) {
        for (const SectionRule &rule : page.rules)
            painter.fillRect(QRectF(margin, margin + rule.bottom + 3, textWidth, 0.75),
                             theme.palette.hairline);
    }

    if (theme.furniture.mastheadBar) {
        painter.fillRect(QRectF(margin, margin - 16, textWidth, 2.5), theme.palette.accent);
        QStringList parts;
        for (const QString &part : {report.header.title, report.header.subtitle}) {
            if (!part.isEmpty())
                parts.append(text::uppercased(part));
        }
        // A header longer than the text is wide ends in "…" at the right margin.
        const QFont font = spaced(theme.fonts.furniture, 0.8);
        if (pageIndex > 0 && !parts.isEmpty())
            drawFurnitureText(painter,
                              fittedToWidth(parts.join(QStringLiteral("  ·  ")), font, textWidth),
                              font, theme.palette.secondary, QPointF(margin, margin - 36));
    }

    if (!theme.furniture.footerText && !theme.furniture.pageNumberOnly)
        return;
    QString footer = QStringLiteral("Page %1 of %2").arg(pageIndex + 1).arg(report.pages.size());
    if (theme.furniture.footerText)
        footer += QStringLiteral("   ✦   ") + *theme.furniture.footerText;
    const QFont font = spaced(theme.fonts.furniture, 0.5);
    footer = fittedToWidth(footer, font, textWidth);
    const double width = furnitureWidth(footer, font);
    drawFurnitureText(painter, footer, font, theme.palette.secondary,
                      QPointF(pageWidth - margin - width, pageHeight - margin + 22));
}

/// The Markdown's lines, with every line that continues a list item joined to that item by a
/// line separator: it is drawn as a further line of the item, and what it starts with ("## ",
/// "- ", "**Label**:") is the writer's text, never a heading, an item or a row of its own.
QStringList reportLines(const QString &markdown)
{
    QStringList lines;
    bool inItem = false;
    for (const QString &line : markdown.split(u'\n')) {
        if (inItem && MarkdownListItem::isContinuation(line)) {
            lines.last() += QChar::LineSeparator + line.mid(MarkdownListItem::kContinuationIndent);
            continue;
        }
        inItem = line.startsWith(u"- ");
        lines.append(line);
    }
    return lines;
}

} // namespace

QList<PDFContextWriter::Page> MarkdownPDFRenderer::pages(const QString &markdown,
                                                         const ReportTheme &theme)
{
    auto report = std::make_shared<ReportLayout>();
    report->theme = theme;
    const QStringList lines = reportLines(markdown);
    report->header = reportHeader(lines);

    std::vector<Block> blocks;
    blocks.reserve(std::size_t(lines.size()));
    bool inHeader = true;
    for (const QString &line : lines) {
        if (line.startsWith(u"## "))
            inHeader = false;
        blocks.push_back(blockForLine(line, inHeader, theme));
    }
    // A body that holds no character at all (no text, a single note) has no page.
    const bool emptyBody = blocks.size() == 1 && blocks.front().text.isEmpty();
    if (!emptyBody)
        paginate(*report, blocks);

    QList<PDFContextWriter::Page> result;
    result.reserve(qsizetype(report->pages.size()));
    const QRectF mediaBox(QPointF(0, 0), theme.geometry.pageSize);
    for (std::size_t index = 0; index < report->pages.size(); ++index) {
        result.append({mediaBox, [report, index](QPainter &painter) {
                           drawPage(painter, *report, index);
                       }});
    }
    return result;
}

bool MarkdownPDFRenderer::render(const QString &markdown, const QString &filePath,
                                 const ReportTheme &theme)
{
    return PDFContextWriter::write(filePath, pages(markdown, theme));
}

std::optional<QByteArray> MarkdownPDFRenderer::pdfBytes(const QString &markdown, const ReportTheme &theme)
{
    return PDFContextWriter::bytes(pages(markdown, theme));
}

} // namespace tolvex
