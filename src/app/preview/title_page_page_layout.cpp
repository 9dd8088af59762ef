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

    explicit TitleFonts(const TitlePageLayout &layout)
        : body(PlatformFontResolver::font(layout.bodyFontName, layout.bodyFontSize))
        , bold(PlatformFontResolver::font(layout.bodyFontName + QStringLiteral(" Bold"), layout.bodyFontSize))
        , italic(PlatformFontResolver::font(layout.bodyFontName + QStringLiteral(" Italic"), layout.bodyFontSize))
    {
    }
};

double columnWidth(const TitlePageLayout &layout)
{
    return layout.contentWidth() * 0.5 - 12;
}

/// A line centred in a box one `creditLineSpacing` high spanning the content width.
PlacedText lineInBox(const QString &text, const QFont &font, const TitlePageLayout &layout, double top)
{
    AttributedText styled = InlineEmphasis::attributedString(text, font);
    const double height = measuredSize(styled, layout.contentWidth(), font).height();
    const double y = top + (layout.creditLineSpacing - height) / 2;
    return {QPointF(layout.leftMargin, y), layout.contentWidth(), std::move(styled), Qt::AlignHCenter, {}, {}};
}

} // namespace

double creditBlockBottom(const TitlePageInfo &titlePage, const TitlePageLayout &layout)
{
    double bottom = layout.creditTop;
    for (const QString *field : {&titlePage.credit, &titlePage.author, &titlePage.source, &titlePage.episode})
        if (!field->isEmpty())
            bottom += layout.creditLineSpacing;
    if (!titlePage.source.isEmpty() || !titlePage.episode.isEmpty())
        bottom += layout.sourceTopPadding;
    return bottom;
}

std::vector<PlacedText> layoutTitlePage(const TitlePageInfo &titlePage, const TitlePageLayout &layout)
{
    const TitleFonts fonts(layout);
    const double width = layout.contentWidth();
    std::vector<PlacedText> blocks;

    const QString title = titlePage.title.isEmpty() ? QStringLiteral("Untitled") : titlePage.title;
    blocks.push_back({QPointF(layout.leftMargin, layout.titleTop), width,
                      uppercasedAttributed(InlineEmphasis::attributedString(title, fonts.bold)), Qt::AlignHCenter, {}, {}});

    double y = layout.creditTop;
    for (const QString *field : {&titlePage.credit, &titlePage.author}) {
        if (field->isEmpty())
            continue;
        blocks.push_back(lineInBox(*field, fonts.body, layout, y));
        y += layout.creditLineSpacing;
    }
    if (!titlePage.source.isEmpty()) {
        y += layout.sourceTopPadding;
        blocks.push_back(lineInBox(titlePage.source, fonts.italic, layout, y));
        y += layout.creditLineSpacing;
    }
    if (!titlePage.episode.isEmpty()) {
        if (titlePage.source.isEmpty())
            y += layout.sourceTopPadding;
        blocks.push_back(lineInBox(titlePage.episode, fonts.italic, layout, y));
        y += layout.creditLineSpacing;
    }

    double customY = creditBlockBottom(titlePage, layout) + layout.customFieldsTopPadding;
    for (const TitlePageField &field : titlePage.customFields) {
        blocks.push_back(lineInBox(field.key + QStringLiteral(": ") + field.value, fonts.body, layout, customY));
        customY += layout.creditLineSpacing;
    }

    const double column = columnWidth(layout);
    if (!titlePage.contact.isEmpty()) {
        AttributedText contact = InlineEmphasis::attributedString(titlePage.contact, fonts.body);
        blocks.push_back({QPointF(layout.leftMargin, layout.bottomRowTop), column, std::move(contact), Qt::AlignLeft, {}, {}});
    }
    // The right stack sits against the right end of the content width, each line against its
    // trailing edge; a wrapped line keeps its leading alignment inside its own box.
    std::vector<AttributedText> rightLines;
    for (const QString *field : {&titlePage.draftDate, &titlePage.revision, &titlePage.copyright}) {
        if (field->isEmpty())
            continue;
        rightLines.push_back(InlineEmphasis::attributedString(*field, fonts.body));
    }
    const double rightEdge = layout.leftMargin + width;
    double rightY = layout.bottomRowTop;
    for (AttributedText &line : rightLines) {
        const QSizeF size = measuredSize(line, column, fonts.body);
        const double lineWidth = qMin(column, size.width() + 0.5);
        blocks.push_back({QPointF(rightEdge - lineWidth, rightY), lineWidth, std::move(line), Qt::AlignLeft, {}, {}});
        rightY += size.height() + bottomRowLineSpacing;
    }

    if (!titlePage.notes.isEmpty()) {
        const double notesTop = layout.bottomRowTop + 3 * layout.creditLineSpacing + layout.notesTopPadding;
        blocks.push_back({QPointF(layout.leftMargin, notesTop), width,
                          InlineEmphasis::attributedString(titlePage.notes, fonts.body), Qt::AlignHCenter, {}, {}});
    }
    return blocks;
}

} // namespace tolvex::preview
