// The preview sets every type in fixed columns of its own; only the body font and the margins of
// scene-heading numbers come from the geometry.
#include "app/preview/preview_element_layout.h"

#include "core/platform_fonts.h"

namespace tolvex::preview {

namespace {

using Type = FountainElementType;

double textAreaWidth(const PageGeometry &geometry)
{
    return geometry.pageWidth - geometry.leftMargin - geometry.rightMargin;
}

// Builds the text an element shows, which is not always its own: the more kind ignores `text` and
// the note kind wraps it in brackets. The kinds none and dualDialogue give an empty result;
// layoutPreviewElement turns to other paths before it would ask for them.
AttributedText textFor(PreviewTextKind kind, const QString &text, const QFont &font, bool upperCase)
{
    AttributedText result;
    switch (kind) {
    case PreviewTextKind::plain:
        result = plainAttributed(text, font);
        break;
    case PreviewTextKind::styled:
        result = InlineEmphasis::attributedString(text, font);
        break;
    case PreviewTextKind::note:
        result = plainAttributed(QStringLiteral("[[ ") + text + QStringLiteral(" ]]"), font);
        break;
    case PreviewTextKind::more:
        result = plainAttributed(QStringLiteral("(MORE)"), font);
        break;
    case PreviewTextKind::none:
    case PreviewTextKind::dualDialogue:
        break;
    }
    // Upper-casing comes last and works on the attributed result, so inline emphasis is still read
    // from the text as it was written.
    return upperCase ? uppercasedAttributed(result) : result;
}

QColor noteBoxColor()
{
    QColor yellow(Qt::yellow);
    yellow.setAlphaF(0.25f);
    return yellow;
}

/// A text block that hugs its widest line, so it can be pushed right or centred as a block.
PlacedText hugging(AttributedText text, const QFont &font, double maxWidth, double x, double y, double &height)
{
    const QSizeF size = measuredSize(text, maxWidth, font);
    // The block records a width but no height, so the measured height goes back through the
    // reference for the caller to add to its layout.
    height = size.height();
    // A hair of slack keeps the widest line from wrapping again at exactly its own width.
    return {QPointF(x, y), qMin(maxWidth, size.width() + 0.5), std::move(text), Qt::AlignLeft, {}, {}};
}

// Sets the heading and, when it has one, its scene number on both sides in one row. The row is as
// tall as the taller of the two, and each is centred in it: with a gap of 12, a heading 24 high
// and a number 12 high, the heading starts at 12, the number at 18, and the layout is 36 high.
PreviewElementLayout layoutSceneHeading(const FountainElement &element, const PageGeometry &geometry,
                                        const PreviewFonts &fonts, double gap)
{
    PreviewElementLayout layout;
    const double left = geometry.leftMargin;
    const double area = textAreaWidth(geometry);
    const AttributedText heading = textFor(PreviewTextKind::plain, element.text, fonts.bold, true);
    const double headingHeight = measuredSize(heading, area, fonts.bold).height();
    const QString number = element.sceneNumber.value_or(QString());
    const AttributedText numberText = plainAttributed(number, fonts.body);
    const QSizeF numberSize = measuredSize(numberText, qMax(1.0, area), fonts.body);
    const double rowHeight = qMax(headingHeight, numberSize.height());

    layout.texts.push_back({QPointF(left, gap + (rowHeight - headingHeight) / 2), area, heading, Qt::AlignLeft, {}, {}});
    if (!number.isEmpty()) {
        const double numberY = gap + (rowHeight - numberSize.height()) / 2;
        // The left number has the room from its inset to the text margin; the lower bound keeps
        // the width positive when the margin is no wider than the inset.
        const double leftBox = qMax(1.0, geometry.leftMargin - sceneNumberInset);
        layout.texts.push_back({QPointF(sceneNumberInset, numberY), leftBox, numberText, Qt::AlignLeft, {}, {}});
        const double numberRight = geometry.pageWidth - sceneNumberInset;
        // The same half point of slack as in hugging. The origin below subtracts this padded
        // width, so the box, slack included, ends exactly at the inset from the right edge.
        const double width = numberSize.width() + 0.5;
        layout.texts.push_back({QPointF(numberRight - width, numberY), width, numberText, Qt::AlignLeft, {}, {}});
    }
    layout.height = gap + rowHeight;
    return layout;
}

// Stacks the elements of each side in its own column, both starting at the gap, and takes the
// height of the taller one.
PreviewElementLayout layoutDualDialogue(const FountainElement &element, const PageGeometry &geometry,
                                        const PreviewFonts &fonts, double gap)
{
    PreviewElementLayout layout;
    const double columnWidth = (textAreaWidth(geometry) - dualDialogueColumnSpacing) / 2;
    const std::vector<FountainElement> none;
    // An absent side points at the empty vector, so the loop runs over nothing for it and the
    // other side keeps its place.
    const std::vector<FountainElement> *columns[2] = {element.left ? &*element.left : &none,
                                                      element.right ? &*element.right : &none};
    double tallest = 0;
    for (int column = 0; column < 2; ++column) {
        const double columnLeft = geometry.leftMargin + column * (columnWidth + dualDialogueColumnSpacing);
        double y = gap;
        for (const FountainElement &inner : *columns[column]) {
            const auto rule = dualColumnRule(inner.type);
            // Types without a column rule are left out and take up no height.
            if (!rule)
                continue;
            QFont font = rule->bold ? fonts.columnBold : fonts.columnBody;
            if (rule->italicTrait)
                font = PlatformFontTraits::font(font, false, true);
            AttributedText text = textFor(rule->text, inner.text, font, rule->upperCase);
            // The indent comes off the width, so an indented line still ends at the right edge of
            // its column and cannot run into the other one.
            const double width = qMax(1.0, columnWidth - rule->indent);
            // Measured before the next line moves the text away.
            const double height = measuredSize(text, width, font).height();
            layout.texts.push_back({QPointF(columnLeft + rule->indent, y), width, std::move(text), Qt::AlignLeft, {}, {}});
            y += height;
        }
        // y started at the gap, which is added back once below: columns ending at 60 and 48 with a
        // gap of 12 give a tallest of 48 and a height of 60.
        tallest = qMax(tallest, y - gap);
    }
    layout.height = gap + tallest;
    return layout;
}

} // namespace

// The values in each row are text kind, font, upper case, indent, maximum width, gap above and
// placement, with lengths in points. A row without a maximum width may use the whole text area.
PreviewElementRule previewElementRule(FountainElementType type)
{
    using K = PreviewTextKind;
    using F = PreviewFontRole;
    switch (type) {
    case Type::sceneHeading:
        return {K::plain, F::bold, true, 0, std::nullopt, 12, PreviewPlacement::indented};
    case Type::action:
        return {K::styled, F::body, false, 0, std::nullopt, 12, PreviewPlacement::indented};
    case Type::character:
        return {K::plain, F::bold, true, 168, std::nullopt, 12, PreviewPlacement::indented};
    case Type::dialogue:
        // The maximum width includes the indent, which layoutPreviewElement subtracts: dialogue
        // wraps at 336 - 72 = 264 points, a parenthetical at 264 - 120 = 144. The gap of 0 keeps
        // both directly under the line before them.
        return {K::styled, F::body, false, 72, 336, 0, PreviewPlacement::indented};
    case Type::parenthetical:
        return {K::plain, F::body, false, 120, 264, 0, PreviewPlacement::indented};
    case Type::transition:
        return {K::plain, F::bold, true, 0, std::nullopt, 12, PreviewPlacement::flushRight};
    case Type::centered:
        return {K::styled, F::body, false, 0, std::nullopt, 12, PreviewPlacement::centered};
    case Type::lyrics:
        return {K::styled, F::bodyItalicTrait, false, 72, 336, 0, PreviewPlacement::indented};
    case Type::more:
        return {K::more, F::body, true, 168, std::nullopt, 0, PreviewPlacement::indented};
    case Type::note:
        return {K::note, F::italic, false, 0, std::nullopt, 0, PreviewPlacement::indented};
    case Type::dualDialogue:
        return {K::dualDialogue, F::body, false, 0, std::nullopt, 12, PreviewPlacement::indented};
    case Type::section:
    case Type::synopsis:
    case Type::boneyard:
    case Type::pageBreak:
        break;
    }
    return {};
}

// The values are text kind, bold, italic trait, upper case and indent. A column is less than half
// the text area, so its indents are far smaller than those of the full-width rules: 36 instead of
// 168 for a character.
std::optional<DualColumnRule> dualColumnRule(FountainElementType type)
{
    switch (type) {
    case Type::character:
        return DualColumnRule{PreviewTextKind::plain, true, false, true, 36};
    case Type::dialogue:
        return DualColumnRule{PreviewTextKind::styled, false, false, false, 0};
    case Type::parenthetical:
        return DualColumnRule{PreviewTextKind::plain, false, false, false, 24};
    case Type::lyrics:
        return DualColumnRule{PreviewTextKind::styled, false, true, false, 0};
    default:
        return std::nullopt;
    }
}

PreviewFonts PreviewFonts::of(const PageGeometry &geometry)
{
    PreviewFonts fonts;
    fonts.body = PlatformFontResolver::font(geometry.bodyFontName, geometry.bodyFontSize);
    // These two faces are looked up by name, the body font's name plus a suffix, whereas
    // bodyItalicTrait is derived from the body font already resolved.
    fonts.bold = PlatformFontResolver::font(geometry.bodyFontName + QStringLiteral(" Bold"), geometry.bodyFontSize);
    fonts.italic = PlatformFontResolver::font(geometry.bodyFontName + QStringLiteral(" Italic"), geometry.bodyFontSize);
    fonts.bodyItalicTrait = PlatformFontTraits::font(fonts.body, false, true);
    // The column fonts are fixed and do not follow the geometry, so another body font or size
    // leaves dual dialogue as it is.
    fonts.columnBody = PlatformFontResolver::font(QStringLiteral("Courier Prime"), 12);
    fonts.columnBold = PlatformFontResolver::font(QStringLiteral("Courier Prime Bold"), 12);
    return fonts;
}

const QFont &PreviewFonts::font(PreviewFontRole role) const
{
    switch (role) {
    case PreviewFontRole::bold:
        return bold;
    case PreviewFontRole::italic:
        return italic;
    case PreviewFontRole::bodyItalicTrait:
        return bodyItalicTrait;
    case PreviewFontRole::body:
        break;
    }
    return body;
}

// The text has the same form as the keys PageView::anchors builds, "scene-3" for index 3; change
// both together, or an anchor made by one is not found in the other.
std::optional<QString> sceneAnchor(const FountainElement &element, std::optional<int> sceneIndex)
{
    if (element.type != Type::sceneHeading || !sceneIndex)
        return std::nullopt;
    return QStringLiteral("scene-") + QString::number(*sceneIndex);
}

// Lays out one element as if it stood at the top of the page: y counts from the element's own top,
// gap included, and layoutPreviewPage moves the result down. Scene headings and dual dialogue can
// place several blocks and have functions of their own; the other types that show text become a
// single block here.
PreviewElementLayout layoutPreviewElement(const FountainElement &element, std::optional<int> sceneIndex,
                                          const PageGeometry &geometry, const PreviewFonts &fonts)
{
    const PreviewElementRule rule = previewElementRule(element.type);
    if (rule.text == PreviewTextKind::none)
        return {};
    if (element.type == Type::sceneHeading) {
        PreviewElementLayout layout = layoutSceneHeading(element, geometry, fonts, rule.gap);
        layout.anchor = sceneAnchor(element, sceneIndex);
        return layout;
    }
    if (rule.text == PreviewTextKind::dualDialogue)
        return layoutDualDialogue(element, geometry, fonts, rule.gap);

    PreviewElementLayout layout;
    const QFont &font = fonts.font(rule.font);
    AttributedText text = textFor(rule.text, element.text, font, rule.upperCase);
    const double area = textAreaWidth(geometry);
    const double left = geometry.leftMargin;
    // Used by the indented placement alone; notes, flush-right and centred text wrap within the
    // text area instead.
    const double boxWidth = qMax(1.0, rule.maxWidth.value_or(area) - rule.indent);
    double height = 0;

    if (rule.text == PreviewTextKind::note) {
        // The yellow box hugs the text, 4 points wider on each side and 1 taller above and below.
        const double inset = 4;
        PlacedText block = hugging(std::move(text), font, qMax(1.0, area - 2 * inset), left + inset, rule.gap + 1, height);
        block.background = noteBoxColor();
        // hugging has filled in `height` by now. Text measured at 100 by 12 gives a block 100.5
        // wide and a box of 108.5 by 14 that starts on the left margin.
        block.backgroundRect = QRectF(left, rule.gap, block.width + 2 * inset, height + 2);
        layout.texts.push_back(std::move(block));
        layout.height = rule.gap + height + 2;
        return layout;
    }
    switch (rule.placement) {
    case PreviewPlacement::flushRight: {
        PlacedText block = hugging(std::move(text), font, area, 0, rule.gap, height);
        // The x passed to hugging is a placeholder, since the block's width is known only once it
        // has been measured.
        block.origin.setX(left + area - block.width);
        layout.texts.push_back(std::move(block));
        break;
    }
    case PreviewPlacement::centered: {
        PlacedText block = hugging(std::move(text), font, area, 0, rule.gap, height);
        // A block 100.5 wide in an area of 432 starts (432 - 100.5) / 2 = 165.75 points right of
        // the left margin.
        block.origin.setX(left + (area - block.width) / 2);
        layout.texts.push_back(std::move(block));
        break;
    }
    case PreviewPlacement::indented:
        height = measuredSize(text, boxWidth, font).height();
        layout.texts.push_back({QPointF(left + rule.indent, rule.gap), boxWidth, std::move(text), Qt::AlignLeft, {}, {}});
        break;
    }
    layout.height = rule.gap + height;
    return layout;
}

// Stacks the page's elements from the top margin down. Nothing is wrapped onto another page or cut
// off here; the items are taken as pagination grouped them.
PreviewPageLayout layoutPreviewPage(const PaginatedPage &page, int pageNumber, const PageGeometry &geometry)
{
    const PreviewFonts fonts = PreviewFonts::of(geometry);
    PreviewPageLayout layout;
    double y = geometry.topMargin;
    for (const PaginatedItem &item : page.items) {
        PreviewElementLayout element = layoutPreviewElement(item.element, item.sceneIndex, geometry, fonts);
        for (PlacedText &text : element.texts) {
            text.origin.ry() += y;
            // The background is held in page coordinates of its own, so it has to move along with
            // the origin, or a note's box would stay behind at the top of the page.
            text.backgroundRect.translate(0, y);
            layout.texts.push_back(std::move(text));
        }
        if (element.anchor)
            layout.anchors.insert(*element.anchor, y);
        y += element.height;
    }
    const AttributedText number = plainAttributed(QString::number(pageNumber) + u'.', fonts.body);
    const double width = measuredSize(number, geometry.pageWidth, fonts.body).width() + 0.5;
    // Placed from the paper's edges alone, so the number stays put whatever the page holds, its
    // box ending on the right margin.
    layout.pageNumber = {QPointF(geometry.pageWidth - geometry.rightMargin - width, pageNumberTop), width, number,
                         Qt::AlignLeft, {}, {}};
    return layout;
}

} // namespace tolvex::preview
