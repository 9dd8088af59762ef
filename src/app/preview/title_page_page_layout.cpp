/*
 * Turns the fields of a title sheet into styled text blocks with positions in page points. The
 * sheet supplies the top of each group, and the code here adds fonts, widths and alignment and
 * stacks the lines of a group downwards from that top. The credit lines are stacked in boxes of
 * fixed height, and creditBlockBottom adds up the same boxes without placing them, so a change to
 * the stacking in layoutTitleSheet has to be made there too.
 */
#include "app/preview/title_page_page_layout.h"

#include "core/platform_fonts.h"

namespace tolvex::preview {

namespace {

constexpr double bottomRowLineSpacing = 4;

struct TitleFonts
{
    QFont body;
    QFont bold;
    QFont italic;

    // Bold and italic are requested as faces of their own, by a suffix on the body font's name,
    // and not by changing the weight or style of the body font.
    explicit TitleFonts(const TitlePageLayout &layout)
        : body(PlatformFontResolver::font(layout.bodyFontName, layout.bodyFontSize))
        , bold(PlatformFontResolver::font(layout.bodyFontName + QStringLiteral(" Bold"), layout.bodyFontSize))
        , italic(PlatformFontResolver::font(layout.bodyFontName + QStringLiteral(" Italic"), layout.bodyFontSize))
    {
    }
};

// Half the content width less 12 keeps 24 points between the contact and the right stack: a
// content width of 432 gives columns of 204.
double columnWidth(const TitlePageLayout &layout)
{
    return layout.contentWidth() * 0.5 - 12;
}

/// The number of lines `height` holds in `font`: a field of several lines, or one that wraps,
/// takes a line box for each.
int linesIn(double height, const QFont &font)
{
    // A single letter in a width of 1000 cannot wrap, so this is the height of one line. A text 36
    // high over lines of 12 gives 3; rounding absorbs small differences in measuring, and the
    // result is at least 1.
    const double line = measuredSize(plainAttributed(QStringLiteral("X"), font), 1000, font).height();
    return line > 0 ? qMax(1, qRound(height / line)) : 1;
}

/// A field centred in line boxes `creditLineSpacing` high spanning the content width, one box for
/// each of its lines, the first line centred in the first box.
struct BoxedField
{
    PlacedText block;
    int lines = 1;
};

// With boxes of 24 and a text that wraps to two lines of 12, the block starts 6 below `top` and
// the count of 2 makes the caller move on by 48.
BoxedField lineInBox(const QString &text, const QFont &font, const TitlePageLayout &layout, double top)
{
    AttributedText styled = InlineEmphasis::attributedString(text, font);
    const double height = measuredSize(styled, layout.contentWidth(), font).height();
    const int lines = linesIn(height, font);
    const double y = top + (layout.creditLineSpacing - height / lines) / 2;
    return {{QPointF(layout.leftMargin, y), layout.contentWidth(), std::move(styled), Qt::AlignHCenter, {}, {}}, lines};
}

} // namespace

// Only the line counts matter here, so the boxes are measured at top 0. Credit, author and source
// of one line each, with boxes of 24 and a padding of 12, end 84 below the credit top; source and
// episode share one padding.
double creditBlockBottom(const TitlePageInfo &titlePage, const TitlePageLayout &layout)
{
    const TitleFonts fonts(layout);
    double bottom = TitlePageSheets::creditTop(titlePage, layout);
    for (const QString *field : {&titlePage.credit, &titlePage.author})
        if (!field->isEmpty())
            bottom += layout.creditLineSpacing * lineInBox(*field, fonts.body, layout, 0).lines;
    for (const QString *field : {&titlePage.source, &titlePage.episode})
        if (!field->isEmpty())
            bottom += layout.creditLineSpacing * lineInBox(*field, fonts.italic, layout, 0).lines;
    if (!titlePage.source.isEmpty() || !titlePage.episode.isEmpty())
        bottom += layout.sourceTopPadding;
    return bottom;
}

std::vector<PlacedText> layoutTitlePage(const TitlePageInfo &titlePage, const TitlePageLayout &layout)
{
    return layoutTitleSheet(TitlePageSheets::split(titlePage, layout).front(), layout);
}

std::vector<PlacedText> layoutTitleSheet(const TitlePageSheet &sheet, const TitlePageLayout &layout)
{
    const TitlePageInfo &titlePage = sheet.fields;
    const TitleFonts fonts(layout);
    const double width = layout.contentWidth();
    std::vector<PlacedText> blocks;

    // Every block starts where the sheet puts it, as on paper.
    const QString title = sheet.continuation ? titlePage.title
                                             : (titlePage.title.isEmpty() ? QStringLiteral("Untitled") : titlePage.title);
    // Only a continuation sheet can have no title at this point, as the first sheet falls back to
    // "Untitled".
    if (!title.isEmpty()) {
        blocks.push_back({QPointF(layout.leftMargin, sheet.titleTop), width,
                          uppercasedAttributed(InlineEmphasis::attributedString(title, fonts.bold)), Qt::AlignHCenter,
                          {}, {}});
    }

    double y = sheet.creditTop;
    // Adds the block and returns the height it takes, so that the credit lines and the custom
    // fields can each advance their own running y.
    auto boxed = [&](const QString &field, const QFont &font, double top) {
        BoxedField placed = lineInBox(field, font, layout, top);
        blocks.push_back(std::move(placed.block));
        return layout.creditLineSpacing * placed.lines;
    };
    for (const QString *field : {&titlePage.credit, &titlePage.author}) {
        if (field->isEmpty())
            continue;
        y += boxed(*field, fonts.body, y);
    }
    if (!titlePage.source.isEmpty()) {
        y += layout.sourceTopPadding;
        y += boxed(titlePage.source, fonts.italic, y);
    }
    if (!titlePage.episode.isEmpty()) {
        // The padding stands once above the pair: the source has already taken it when there is
        // one.
        if (titlePage.source.isEmpty())
            y += layout.sourceTopPadding;
        y += boxed(titlePage.episode, fonts.italic, y);
    }

    double customY = sheet.customFieldsTop;
    for (std::size_t i = 0; i < titlePage.customFields.size(); ++i) {
        // Only the first custom field of a sheet can be the rest of one begun on an earlier sheet.
        const bool continued = i == 0 && sheet.continuesField;
        for (const QString &line : TitlePageSheets::customFieldLines(titlePage.customFields.at(i), continued))
            customY += boxed(line, fonts.body, customY);
    }

    const double column = columnWidth(layout);
    if (!titlePage.contact.isEmpty()) {
        AttributedText contact = InlineEmphasis::attributedString(titlePage.contact, fonts.body);
        blocks.push_back({QPointF(layout.leftMargin, sheet.bottomRowTop), column, std::move(contact), Qt::AlignLeft, {}, {}});
    }
    // The right stack sits against the right end of the content width, each line against its
    // trailing edge; a wrapped line keeps its leading alignment inside its own box.
    const double rightEdge = layout.leftMargin + width;
    double rightY = sheet.bottomRowTop;
    for (const QString *field : {&titlePage.draftDate, &titlePage.revision, &titlePage.copyright}) {
        if (field->isEmpty())
            continue;
        AttributedText line = InlineEmphasis::attributedString(*field, fonts.body);
        const QSizeF size = measuredSize(line, column, fonts.body);
        const double lineWidth = qMin(column, size.width() + 0.5);
        blocks.push_back({QPointF(rightEdge - lineWidth, rightY), lineWidth, std::move(line), Qt::AlignLeft, {}, {}});
        rightY += size.height() + bottomRowLineSpacing;
    }

    if (!titlePage.notes.isEmpty()) {
        blocks.push_back({QPointF(layout.leftMargin, sheet.notesTop), width,
                          InlineEmphasis::attributedString(titlePage.notes, fonts.body), Qt::AlignHCenter, {}, {}});
    }
    return blocks;
}

} // namespace tolvex::preview
