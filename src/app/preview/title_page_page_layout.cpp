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

/// The number of lines `height` holds in `font`: a field of several lines, or one that wraps,
/// takes a line box for each.
int linesIn(double height, const QFont &font)
{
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

BoxedField lineInBox(const QString &text, const QFont &font, const TitlePageLayout &layout, double top)
{
    AttributedText styled = InlineEmphasis::attributedString(text, font);
    const double height = measuredSize(styled, layout.contentWidth(), font).height();
    const int lines = linesIn(height, font);
    const double y = top + (layout.creditLineSpacing - height / lines) / 2;
    return {{QPointF(layout.leftMargin, y), layout.contentWidth(), std::move(styled), Qt::AlignHCenter, {}, {}}, lines};
}

} // namespace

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
    return layoutTitleSheet({titlePage, false, false}, layout);
}

std::vector<PlacedText> layoutTitleSheet(const TitlePageSheet &sheet, const TitlePageLayout &layout)
{
    const TitlePageInfo &titlePage = sheet.fields;
    const TitleFonts fonts(layout);
    const double width = layout.contentWidth();
    std::vector<PlacedText> blocks;

    if (sheet.continuation) {
        double y = layout.topMargin;
        for (std::size_t i = 0; i < titlePage.customFields.size(); ++i) {
            const bool continued = i == 0 && sheet.continuesField;
            for (const QString &line : TitlePageSheets::customFieldLines(titlePage.customFields.at(i), continued)) {
                BoxedField placed = lineInBox(line, fonts.body, layout, y);
                blocks.push_back(std::move(placed.block));
                y += layout.creditLineSpacing * placed.lines;
            }
        }
        if (!titlePage.notes.isEmpty()) {
            const double top = titlePage.customFields.empty() ? y : y + layout.notesTopPadding;
            blocks.push_back({QPointF(layout.leftMargin, top), width,
                              InlineEmphasis::attributedString(titlePage.notes, fonts.body), Qt::AlignHCenter, {}, {}});
        }
        return blocks;
    }

    const QString title = titlePage.title.isEmpty() ? QStringLiteral("Untitled") : titlePage.title;
    blocks.push_back({QPointF(layout.leftMargin, layout.titleTop), width,
                      uppercasedAttributed(InlineEmphasis::attributedString(title, fonts.bold)), Qt::AlignHCenter, {}, {}});

    // A title of several lines moves the credit block down below it.
    double y = TitlePageSheets::creditTop(titlePage, layout);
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
        if (titlePage.source.isEmpty())
            y += layout.sourceTopPadding;
        y += boxed(titlePage.episode, fonts.italic, y);
    }

    double customY = creditBlockBottom(titlePage, layout) + layout.customFieldsTopPadding;
    for (const TitlePageField &field : titlePage.customFields) {
        for (const QString &line : TitlePageSheets::customFieldLines(field, false))
            customY += boxed(line, fonts.body, customY);
    }
    const double upperBottom = titlePage.customFields.empty() ? y : customY;

    // The bottom row and the notes below it move up together when long notes would run past the
    // bottom margin, as far as the blocks above leave room, so that the notes stay on the page.
    const double column = columnWidth(layout);
    const double notesTop = layout.bottomRowTop + 3 * layout.creditLineSpacing + layout.notesTopPadding;
    double shift = 0;
    if (!titlePage.notes.isEmpty()) {
        const double notesHeight =
            measuredSize(InlineEmphasis::attributedString(titlePage.notes, fonts.body), width, fonts.body).height();
        const double limit = layout.pageHeight - layout.bottomMargin;
        const double room = layout.bottomRowTop - (upperBottom + layout.creditLineSpacing);
        shift = qBound(0.0, notesTop + notesHeight - limit, qMax(0.0, room));
    }
    const double rowTop = layout.bottomRowTop - shift;
    if (!titlePage.contact.isEmpty()) {
        AttributedText contact = InlineEmphasis::attributedString(titlePage.contact, fonts.body);
        blocks.push_back({QPointF(layout.leftMargin, rowTop), column, std::move(contact), Qt::AlignLeft, {}, {}});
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
    double rightY = rowTop;
    for (AttributedText &line : rightLines) {
        const QSizeF size = measuredSize(line, column, fonts.body);
        const double lineWidth = qMin(column, size.width() + 0.5);
        blocks.push_back({QPointF(rightEdge - lineWidth, rightY), lineWidth, std::move(line), Qt::AlignLeft, {}, {}});
        rightY += size.height() + bottomRowLineSpacing;
    }

    if (!titlePage.notes.isEmpty()) {
        blocks.push_back({QPointF(layout.leftMargin, notesTop - shift), width,
                          InlineEmphasis::attributedString(titlePage.notes, fonts.body), Qt::AlignHCenter, {}, {}});
    }
    return blocks;
}

} // namespace tolvex::preview
