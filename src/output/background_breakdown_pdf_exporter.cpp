/*
 * Lays out background buckets as cards on US Letter pages and writes them as a PDF. sheetPages()
 * first measures everything: makeHeaderBlock() and makeRows() fix texts and heights, and
 * paginate() turns the heights into pieces per page. drawPage() then repeats the same vertical
 * steps to paint each page. Measuring and drawing share layOut(), the column widths and the gaps;
 * change one side without the other and text leaves its box or is cut in the wrong place.
 */
#include "output/background_breakdown_pdf_exporter.h"

#include "core/platform_fonts.h"
#include "core/point_device.h"
#include "core/text.h"
#include "core/title_page_hidden_text.h"
#include "output/document_lines.h"
#include "output/pdf_page_writer.h"
#include "production/background_breakdown_exporter.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <variant>

namespace tolvex {

namespace {

// All measures are in points on a 612 by 792 page. The content runs from 54 to 54 + 504 = 558
// across and ends at 792 - 54 = 738.
constexpr double kMargin = 54;
constexpr double kContentWidth = 504;
constexpr double kContentRight = 558;
constexpr double kContentBottom = 738;
constexpr double kRowGap = 12;
constexpr double kBadgeHeight = 62;
// Ends at 54 + 320 = 374, short of the badge, which starts at 558 - 168 = 390.
constexpr double kTitleColumnWidth = 320;
// Card text starts at x = 74, so the name ends at 446, where the head count's column begins.
constexpr double kNameWidth = 372;
// Ends at 74 + 468 = 542, the same right edge as the head count's, 446 + 96.
constexpr double kBodyWidth = 468;
// drawCardContents() writes this 13 and the 8 below as plain numbers, so they must change
// together.
constexpr double kCardPadding = 13;   // above the name and below the body
constexpr double kNameToBody = 8;
constexpr double kCountWidth = 96;      // a card's head count, right of its name
// The badge's width of 168 less 12 on either side.
constexpr double kBadgeTextWidth = 144;

QColor accentBlue() { return QColor(10, 132, 255); }
QColor ink() { return QColor(29, 29, 31); }
QColor inkSecondary() { return QColor(107, 107, 112); }
QColor inkTertiary() { return QColor(138, 138, 142); }
QColor cardFill() { return QColor(244, 247, 252); }
QColor hairline() { return QColor(237, 237, 240); }
QColor goldInk() { return QColor(169, 120, 31); }
QColor goldStroke() { return QColor(216, 179, 106); }
QColor goldFill() { return QColor(251, 242, 221); }

QFont systemFont(double size, QFont::Weight weight = QFont::Normal)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

/// A piece of text in one style.
struct Run
{
    QString text;
    QFont font;
    QColor colour;
    // Extra space between letters in points; 0 keeps the font's own spacing.
    double kern = 0;
};

/// Text made of styled runs; "\n" inside a run starts a new paragraph.
struct StyledText
{
    QList<Run> runs;
    Qt::Alignment alignment = Qt::AlignLeft;

    // Also true with no runs at all, which is how a card without a body is recognised.
    [[nodiscard]] bool isEmpty() const
    {
        return std::all_of(runs.cbegin(), runs.cend(), [](const Run &run) { return run.text.isEmpty(); });
    }
};

StyledText styled(const QString &text, const QFont &font, const QColor &colour, double kern = 0)
{
    return StyledText{{Run{text, font, colour, kern}}};
}

// The one place where text is wrapped. measure(), lineBottoms() and drawText() all go through it,
// so the lines counted are the lines drawn.
std::unique_ptr<QTextDocument> layOut(const StyledText &text, double width)
{
    auto document = std::make_unique<QTextDocument>();
    // Ties the layout to the same device that fittedOnOneLine() measures with.
    document->documentLayout()->setPaintDevice(pointDevice());
    // Qt's default margin would shift the text and add to its height.
    document->setDocumentMargin(0);
    document->setDefaultFont(systemFont(12));
    QTextOption option(text.alignment);
    // Lines break between words; a word wider than its column breaks inside itself rather than
    // running past the column's edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);

    QTextBlockFormat paragraph;
    paragraph.setAlignment(text.alignment);
    paragraph.setBottomMargin(2);
    QTextCursor cursor(document.get());
    cursor.setBlockFormat(paragraph);
    for (const Run &run : text.runs) {
        QTextCharFormat format;
        format.setFont(run.font);
        format.setForeground(run.colour);
        if (run.kern != 0) {
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(run.kern);
        }
        // A run of just "\n" splits into two empty strings, which inserts one new paragraph and no
        // text.
        const QStringList paragraphs = run.text.split(u'\n');
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            if (i > 0)
                cursor.insertBlock(paragraph, QTextCharFormat());
            cursor.insertText(paragraphs[i], format);
        }
    }
    // Paragraph spacing separates paragraphs; none is added below the last one.
    QTextBlockFormat last = paragraph;
    last.setBottomMargin(0);
    cursor.setBlockFormat(last);
    document->setTextWidth(width);
    return document;
}

/// The height of the text wrapped at `width`, raised to a whole point; 0 for no text.
double measure(const StyledText &text, double width)
{
    // Without this an empty document would still count as one line high.
    if (text.isEmpty())
        return 0;
    // Rounding up keeps the last line from being clipped by a box a fraction too low.
    return std::ceil(layOut(text, width)->size().height());
}

/// The bottoms of the text's lines wrapped at `width`, in points below its top.
QList<double> lineBottoms(const StyledText &text, double width)
{
    if (text.isEmpty())
        return {};
    return DocumentLines::bottoms(*layOut(text, width));
}

/// Draws the text into `rect`. With a `window` (in page coordinates) only the lines that lie
/// inside it are drawn.
void drawText(QPainter &painter, const StyledText &text, const QRectF &rect,
              const std::optional<QRectF> &window = std::nullopt)
{
    if (text.isEmpty())
        return;
    const auto document = layOut(text, rect.width());
    painter.save();
    if (!window) {
        painter.translate(rect.topLeft());
        DocumentLines::drawOnPaper(painter, *document);
    } else {
        // The distance from the text's top to the window's. For text at 100 and a window from 250
        // to 400 it is 150: drawing starts at y = 250 and covers 150 to 300 of the text. It is
        // negative when the text starts inside the window, and then counts as 0.
        const double from = window->top() - rect.top();
        painter.translate(rect.left(), rect.top() + std::max(0.0, from));
        DocumentLines::draw(painter, *document, std::max(0.0, from), window->bottom() - rect.top());
    }
    painter.restore();
}

/// `font` made small enough that `text` fits `width` on one line: a number is never broken.
QFont fittedOnOneLine(QFont font, const QString &text, double width)
{
    // Advances round to whole points, so they do not shrink in proportion to the size: the size
    // is first scaled, then stepped down until the text fits.
    const auto advance = [&] { return QFontMetricsF(font, pointDevice()).horizontalAdvance(text); };
    const double first = advance();
    if (first <= width)
        return font;
    // Scaled, then rounded down to a quarter point: 26 points at an advance of 200 for a width of
    // 144 gives 18.72, so 18.5.
    double size = std::floor(font.pointSizeF() * width / first * 4) / 4;
    font.setPointSizeF(size);
    // The lower bound on the size ends the loop even for text that cannot be made to fit.
    while (advance() > width && size > 1) {
        size -= 0.25;
        font.setPointSizeF(size);
    }
    return font;
}

void fillAndStroke(QPainter &painter, const QRectF &rect, double radius, const QColor &fill, const QPen &stroke)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, fill);
    painter.strokePath(path, stroke);
}

// Flat caps end the line exactly at the given points, and save and restore keep its pen from
// affecting later drawing.
void drawLine(QPainter &painter, const QPointF &from, const QPointF &to, const QColor &colour, double width)
{
    painter.save();
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(from, to);
    painter.restore();
}

// The box at the header's right: a small label, the total in large type and a caption below it.
struct Badge
{
    StyledText big;
    StyledText caption;
    StyledText label;
};

struct HeaderBlock
{
    StyledText title;
    StyledText production;
    StyledText subtitle;
    Badge badge;
    // Includes the rule and the gap below it, so the first row starts right where the header ends.
    double height = 0;
};

// `height` is the label plus 8 points, which hold the rule drawn 2 points above the bottom.
struct DayHeading
{
    StyledText label;
    double labelHeight = 0;
    double height = 0;
};

// One bucket, measured once by makeCard(). Pagination and drawing both use these stored heights,
// so a text changed afterwards would need measuring again.
struct Card
{
    StyledText name;
    // Unset when the bucket has no count yet; the card then shows the "enter count" pill.
    std::optional<StyledText> count;
    StyledText body;
    double nameHeight = 0;
    double bodyHeight = 0;
    double height = 0;
    /// Where the card may be cut, in points below the top of its content (see RowExtent).
    QList<double> breaks;

    // Keeps the body clear of what stands right of the name. The count's box covers 11 to 41 below
    // the card's top, and 13 + 28 = 41; the pill ends at 33, within 13 + 22 = 35.
    [[nodiscard]] double nameBlockMinimum() const { return count ? 28 : 22; }
    [[nodiscard]] double nameBlock() const { return std::max(nameHeight, nameBlockMinimum()); }
};

using Row = std::variant<Card, DayHeading>;

// Works for any row type with a `height` member; a type without one does not compile.
double rowHeight(const Row &row)
{
    return std::visit([](const auto &r) { return r.height; }, row);
}

QString plural(qsizetype count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

// With a total of 120 and two buckets lacking a count, the badge reads "120+" and "2 buckets
// pending count". With none pending, the caption gives the number of buckets instead.
Badge makeHeadcountBadge(const QList<BackgroundBucket> &buckets)
{
    const BackgroundBreakdownExporter::Headcount count = BackgroundBreakdownExporter::headcount(buckets);
    Badge badge;
    badge.label = styled(QStringLiteral("TOTAL BG HEADCOUNT"), systemFont(7.5), goldInk(), 0.8);
    const QString total = count.total + (count.pending > 0 ? QStringLiteral("+") : QString());
    // Fitted with the plus sign already attached, so the sign counts towards the width.
    badge.big = styled(total, fittedOnOneLine(systemFont(26, QFont::Bold), total, kBadgeTextWidth), ink());
    const QString caption = count.pending == 0
                                ? QString::number(buckets.size()) + QStringLiteral(" bucket") + plural(buckets.size())
                                      + QStringLiteral(" \u00b7 sum of entered")
                                : QString::number(count.pending) + QStringLiteral(" bucket") + plural(count.pending)
                                      + QStringLiteral(" pending count");
    badge.caption = styled(caption, systemFont(8), inkSecondary());
    return badge;
}

HeaderBlock makeHeaderBlock(const QList<BackgroundBucket> &buckets, const TitlePageInfo &titlePage,
                            const QDateTime &date)
{
    HeaderBlock header;
    header.title = styled(QStringLiteral("Background Breakdown"), systemFont(20, QFont::Bold), ink());
    QString production = text::uppercased(TitlePageHiddenText::plainText(titlePage.title));
    if (production.isEmpty())
        production = QStringLiteral("UNTITLED");
    header.production = styled(production, systemFont(11, QFont::Bold), inkSecondary(), 1.2);
    // The date is turned into local time before the day is taken, as a moment late in the evening
    // may fall on another day in UTC.
    header.subtitle = styled(QStringLiteral("Atmosphere / Extras  \u00b7  prepared for casting  \u00b7  ")
                                 + QLocale().toString(date.toLocalTime().date(), QStringLiteral("d MMM yyyy")),
                             systemFont(9.5), inkTertiary());
    header.badge = makeHeadcountBadge(buckets);
    // The gaps of 4 and 3 are the ones drawHeader() leaves between the three texts.
    const double column = measure(header.title, kTitleColumnWidth) + 4 + measure(header.production, kTitleColumnWidth)
                          + 3 + measure(header.subtitle, kTitleColumnWidth);
    // The taller of text column and badge, plus 31 for the rule and its space. With a column of 50
    // the badge decides: 62 + 31 = 93, and the rule falls at 93 - 14 = 79, which is 17 below the
    // badge.
    header.height = std::max(column, kBadgeHeight) + 31;
    return header;
}

DayHeading makeDayHeading(const QString &label)
{
    DayHeading heading;
    heading.label = styled(text::uppercased(label), systemFont(11, QFont::Bold), accentBlue(), 0.8);
    heading.labelHeight = measure(heading.label, kContentWidth);
    heading.height = heading.labelHeight + 8;
    return heading;
}

// Builds up to three parts: shoot days and union status on one line, the filled-in fields with a
// label each, and the phrase that was detected in the script. Blank values are skipped, so a
// bucket with none of them gives an empty body.
StyledText cardBody(const BackgroundBucket &bucket)
{
    StyledText body;
    QStringList chips;
    const QString shootDays = bucket.shootDays.trimmed();
    if (!shootDays.isEmpty())
        chips.append(shootDays);
    if (bucket.unionStatus)
        chips.append(label(*bucket.unionStatus));
    if (!chips.isEmpty()) {
        body.runs.append({chips.join(QStringLiteral("  \u00b7  ")), systemFont(9.5, QFont::Medium), accentBlue()});
        // The line break is a run of its own, so it carries no visible style.
        body.runs.append({QStringLiteral("\n"), QFont(), QColor()});
    }
    const std::pair<QString, QString> fields[] = {
        {QStringLiteral("Era"), bucket.era},
        {QStringLiteral("Wardrobe"), bucket.wardrobe},
        {QStringLiteral("Special skills"), bucket.specialSkills},
        {QStringLiteral("Rate"), bucket.rate},
    };
    for (const auto &[fieldLabel, value] : fields) {
        const QString trimmed = value.trimmed();
        if (trimmed.isEmpty())
            continue;
        body.runs.append({fieldLabel + QStringLiteral("  "), systemFont(9, QFont::Bold), inkSecondary()});
        body.runs.append({trimmed, systemFont(9.5), ink()});
        body.runs.append({QStringLiteral("\n"), QFont(), QColor()});
    }
    const QString phrase = bucket.sourcePhrase.trimmed();
    // Scene numbers are shown as part of this line, so without a phrase they do not appear.
    if (!phrase.isEmpty()) {
        QString detected = QStringLiteral("Detected  \u201c") + phrase + QStringLiteral("\u201d");
        if (!bucket.sceneRefs.isEmpty())
            detected += QStringLiteral("  \u00b7  sc. ") + bucket.sceneRefs.join(QStringLiteral(" \u00b7 "));
        body.runs.append({detected, PlatformFontTraits::font(systemFont(9), false, true), inkTertiary()});
    }
    return body;
}

// Fixes the card's texts and heights and lists the places where it may be cut. drawCardContents()
// relies on the same widths, padding and name block.
Card makeCard(const BackgroundBucket &bucket)
{
    Card card;
    card.name = styled(bucket.name.isEmpty() ? QStringLiteral("(unnamed bucket)") : bucket.name,
                       systemFont(13.5, QFont::Bold), ink());
    // Tests whether a count was entered, not its value: an entered 0 is printed as 0.
    if (bucket.count) {
        const QString number = QString::number(*bucket.count);
        StyledText count =
            styled(number, fittedOnOneLine(systemFont(24, QFont::Bold), number, kCountWidth), accentBlue());
        count.alignment = Qt::AlignRight;
        card.count = count;
    }
    card.body = cardBody(bucket);
    card.nameHeight = measure(card.name, kNameWidth);
    card.bodyHeight = measure(card.body, kBodyWidth);
    // For example, a counted card with a name 17 high and a body 40 high is 13 + 28 + 8 + 40 + 13
    // = 102 points.
    card.height = kCardPadding + card.nameBlock() + (card.bodyHeight > 0 ? kNameToBody + card.bodyHeight : 0)
                  + kCardPadding;
    // Between lines of the name below the head count or pill, below the name, between lines of
    // the body.
    for (const double bottom : lineBottoms(card.name, kNameWidth)) {
        // With a count and name lines ending at 17, 34 and 51, the first lies beside the count
        // (minimum 28) and would cut through it, so 34 is kept. The last equals the name block's
        // end, which is added below if a body follows.
        if (bottom > card.nameBlockMinimum() && bottom < card.nameBlock())
            card.breaks.append(bottom);
    }
    if (card.bodyHeight > 0) {
        card.breaks.append(card.nameBlock());
        // Body lines come after the name's, so the list stays in ascending order, which paginate()
        // depends on.
        const double bodyTop = card.nameBlock() + kNameToBody;
        const QList<double> body = lineBottoms(card.body, kBodyWidth);
        // The last line's bottom is left out, as a cut there would leave an empty piece.
        for (qsizetype i = 0; i + 1 < body.size(); ++i)
            card.breaks.append(bodyTop + body[i]);
    }
    return card;
}

// The order made here is final: pieces refer to rows by index, and each day heading stands
// directly before its cards, which is how paginate() keeps them together.
QList<Row> makeRows(const QList<BackgroundBucket> &buckets, bool groupByDay)
{
    QList<Row> rows;
    if (!groupByDay) {
        for (const BackgroundBucket &bucket : buckets)
            rows.append(makeCard(bucket));
        return rows;
    }
    for (const BackgroundBreakdownExporter::Day &day : BackgroundBreakdownExporter::days(buckets)) {
        rows.append(makeDayHeading(day.label));
        for (const BackgroundBucket &bucket : day.buckets)
            rows.append(makeCard(bucket));
    }
    return rows;
}

void drawBadge(QPainter &painter, const Badge &badge, double top)
{
    const QRectF box(kContentRight - 168, top, 168, kBadgeHeight);
    fillAndStroke(painter, box, 8, goldFill(), QPen(goldStroke(), 1));
    const double left = box.left() + 12;
    drawText(painter, badge.label, QRectF(left, top + 9, kBadgeTextWidth, 11));
    drawText(painter, badge.big, QRectF(left, top + 19, kBadgeTextWidth, 30));
    drawText(painter, badge.caption, QRectF(left, top + 46, kBadgeTextWidth, 11));
}

// Measures the texts again at the widths makeHeaderBlock() used, so the positions add up to the
// stored height.
void drawHeader(QPainter &painter, const HeaderBlock &header, double top)
{
    double y = top;
    const double titleHeight = measure(header.title, kTitleColumnWidth);
    drawText(painter, header.title, QRectF(kMargin, y, kTitleColumnWidth, titleHeight));
    y += titleHeight + 4;
    const double productionHeight = measure(header.production, kTitleColumnWidth);
    drawText(painter, header.production, QRectF(kMargin, y, kTitleColumnWidth, productionHeight));
    y += productionHeight + 3;
    drawText(painter, header.subtitle,
             QRectF(kMargin, y, kTitleColumnWidth, measure(header.subtitle, kTitleColumnWidth)));
    drawBadge(painter, header.badge, top);
    // 14 of the header's 31 extra points lie below the rule, the rest above it.
    const double ruleY = top + header.height - 14;
    drawLine(painter, QPointF(kMargin, ruleY), QPointF(kContentRight, ruleY), ink(), 2.5);
}

void drawCountPill(QPainter &painter, double top)
{
    QPen dashed(goldStroke(), 1.2, Qt::CustomDashLine, Qt::FlatCap);
    // Qt measures dashes in pen widths.
    dashed.setDashPattern({4 / 1.2, 3 / 1.2});
    // Ends at 450 + 92 = 542, in line with the right edge of an entered count.
    fillAndStroke(painter, QRectF(450, top + 11, 92, 22), 5, goldFill(), dashed);
    drawText(painter, styled(QStringLiteral("\u2014 enter count"), systemFont(9, QFont::Medium), goldInk()),
             QRectF(450, top + 16, 92, 12));
}

/// The card's box and accent bar, `height` points high.
void drawCardBox(QPainter &painter, double top, double height)
{
    fillAndStroke(painter, QRectF(kMargin, top, kContentWidth, height), 6, cardFill(), QPen(hairline(), 1));
    painter.fillRect(QRectF(kMargin, top, 4, height), accentBlue());
}

/// The card's name, count and body for a card whose top is at `top`; with a `window`, only what
/// lies inside it.
void drawCardContents(QPainter &painter, const Card &card, double top,
                      const std::optional<QRectF> &window = std::nullopt)
{
    drawText(painter, card.name, QRectF(74, top + 13, kNameWidth, card.nameHeight), window);
    // The count or pill belongs at the top of the card. For a card in pieces the window reaches up
    // to the card's top in the first piece alone, so later pieces do not repeat it.
    if (!window || window->top() <= top) {
        if (card.count)
            drawText(painter, *card.count, QRectF(446, top + 11, kCountWidth, 30));
        else
            drawCountPill(painter, top);
    }
    if (card.bodyHeight > 0) {
        // Must equal the body position makeCard() used for the breaks; otherwise a cut would run
        // through a line.
        const double bodyTop = top + 13 + std::max(card.nameHeight, card.nameBlockMinimum()) + 8;
        drawText(painter, card.body, QRectF(74, bodyTop, kBodyWidth, card.bodyHeight), window);
    }
}

void drawCard(QPainter &painter, const Card &card, double top)
{
    drawCardBox(painter, top, card.height);
    drawCardContents(painter, card, top);
}

/// The part of a card taller than a page that `piece` holds, in a box of its own at `top`.
void drawCardPiece(QPainter &painter, const Card &card, const BackgroundBreakdownPDFLayout::RowPiece &piece,
                   double top)
{
    // Each piece gets a full box with its own padding above and below.
    drawCardBox(painter, top, piece.height);
    const double contentTop = top + kCardPadding;
    const double shown = piece.height - 2 * kCardPadding;
    // The first piece shows the head count, which stands above the name's top.
    const double windowTop = piece.from == 0 ? top : contentTop;
    // The card is shifted up so that content at `piece.from` lands just inside the padding. With
    // the piece at 54 and `from` at 600, the card's top goes to -546, and -546 + 13 + 600 = 67 =
    // 54 + 13. The window hides the rest.
    drawCardContents(painter, card, top - piece.from,
                     QRectF(kMargin, windowTop, kContentWidth, contentTop + shown - windowTop));
}

// Walks down the page in the steps paginate() counted: the header on the first page, then each
// piece's height plus the row gap.
void drawPage(QPainter &painter, qsizetype pageIndex, const HeaderBlock &header, const QList<Row> &rows,
              const QList<BackgroundBreakdownPDFLayout::RowPiece> &pieces)
{
    double y = kMargin;
    if (pageIndex == 0) {
        drawHeader(painter, header, y);
        y += header.height;
    }
    for (const BackgroundBreakdownPDFLayout::RowPiece &piece : pieces) {
        const Row &row = rows[piece.row];
        if (const auto *day = std::get_if<DayHeading>(&row)) {
            drawText(painter, day->label, QRectF(kMargin, y, kContentWidth, day->labelHeight));
            const double ruleY = y + day->height - 2;
            drawLine(painter, QPointF(kMargin, ruleY), QPointF(kContentRight, ruleY), hairline(), 1);
        } else if (piece.isWhole()) {
            drawCard(painter, std::get<Card>(row), y);
        } else {
            drawCardPiece(painter, std::get<Card>(row), piece, y);
        }
        y += piece.height + kRowGap;
    }
    // paginate() gives one page even without rows, and this message fills it.
    if (rows.isEmpty() && pageIndex == 0) {
        drawText(painter,
                 styled(QStringLiteral("No background buckets yet. Confirm detected atmosphere in the Background "
                                       "Breakdown sheet, then enter counts and details."),
                        systemFont(11), inkSecondary()),
                 QRectF(kMargin, y, kContentWidth, 60));
    }
}

} // namespace

// Fills pages from top to bottom using heights alone, without any text or painter. Rows keep their
// order. A row that does not fit moves to the next page, and one taller than a page is split at
// its breaks. The result has at least one page.
QList<QList<BackgroundBreakdownPDFLayout::RowPiece>> BackgroundBreakdownPDFLayout::paginate(const QList<RowExtent> &rows,
                                                                                             double headerHeight)
{
    QList<QList<RowPiece>> pages;
    QList<RowPiece> page;
    double y = kMargin + headerHeight;
    // Later pages carry no header, so they start at the margin.
    auto closePage = [&] {
        pages.append(page);
        page.clear();
        y = kMargin;
    };
    // 738 - 54 = 684 points.
    const double emptyPageRoom = kContentBottom - kMargin;
    // Cards up to 684 points stay in one piece, as do taller rows with no place to cut.
    auto isCut = [&](const RowExtent &row) { return row.height > emptyPageRoom && !row.breaks.isEmpty(); };
    // A card that will be cut needs only its first piece on the page it starts.
    auto leastRoom = [&](const RowExtent &row) {
        // A first piece runs to the first break and has padding above and below, as every piece
        // does.
        return isCut(row) ? row.breaks.first() + 2 * kCardPadding : row.height;
    };
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const RowExtent &row = rows[k];
        double needed = row.height;
        // A heading must have room for the start of the row after it, so it does not end a page
        // alone.
        if (row.isDayHeading && k + 1 < rows.size())
            needed += kRowGap + leastRoom(rows[k + 1]);
        if (!isCut(row)) {
            // A row is not moved off a page that holds nothing yet; a row too tall for any page
            // would otherwise leave a blank one behind.
            if (y + needed > kContentBottom && !page.isEmpty())
                closePage();
            // No end is given, so the piece runs to the end of the row.
            page.append({k, 0, std::nullopt, row.height});
            y += row.height + kRowGap;
            continue;
        }
        // A card taller than any page starts where it stands, which keeps it under its day
        // heading, and each page takes as much of it as fits, cut between two lines.
        const double end = row.height - 2 * kCardPadding;
        // From here on, positions count from the top of the card's content, as the breaks do, so
        // the outer padding is taken off `end`.
        double from = 0;
        for (;;) {
            const double room = kContentBottom - y - 2 * kCardPadding;
            std::optional<double> cut;
            for (const double at : row.breaks) {
                // The last match wins, which is the lowest break that fits because the breaks
                // ascend. Requiring more than `from` means each cut makes progress, so the loop
                // ends.
                if (at > from && at - from <= room)
                    cut = at;
            }
            if (end - from <= room || (!cut && page.isEmpty())) {
                // The rest fits, or not even one line fits on an empty page and the rest is
                // placed as it is.
                const double height = end - from + 2 * kCardPadding;
                page.append({k, from, std::nullopt, height});
                y += height + kRowGap;
                break;
            }
            // Nothing fits below the rows already here; the same stretch is tried again on a fresh
            // page, where the room is larger.
            if (!cut) {
                closePage();
                continue;
            }
            // With 1500 points of content, breaks every 100 and a fresh page, the room is 738 - 54
            // - 26 = 658. The pieces run from 0 to 600, 600 to 1200 and 1200 to the end, with
            // heights of 626, 626 and 326.
            page.append({k, from, *cut, *cut - from + 2 * kCardPadding});
            // What is left did not fit in this page's room, so it goes on at the top of the next.
            closePage();
            from = *cut;
        }
    }
    // Added even when empty, which gives the one page of a sheet without rows.
    pages.append(page);
    return pages;
}

// Goes through makeCard(), so the result is the height the export itself uses.
double BackgroundBreakdownPDFLayout::cardHeight(const BackgroundBucket &bucket)
{
    return makeCard(bucket).height;
}

double BackgroundBreakdownPDFLayout::headerHeight(const QList<BackgroundBucket> &buckets,
                                                  const TitlePageInfo &titlePage, const QDateTime &date)
{
    return makeHeaderBlock(buckets, titlePage, date).height;
}

namespace {

// Measures once and returns one drawing function per page. Header and rows are held by shared
// pointers that the functions capture, so they stay alive after this call returns, however late
// the writer paints.
QList<PDFContextWriter::Page> sheetPages(const QList<BackgroundBucket> &buckets, const TitlePageInfo &titlePage,
                                         const QDateTime &date, bool groupByDay)
{
    const auto header = std::make_shared<HeaderBlock>(makeHeaderBlock(buckets, titlePage, date));
    const auto rows = std::make_shared<QList<Row>>(makeRows(buckets, groupByDay));
    QList<BackgroundBreakdownPDFLayout::RowExtent> extents;
    for (const Row &row : *rows) {
        const auto *card = std::get_if<Card>(&row);
        // Extents keep the order of `rows`, since the pieces index into that list. A row that is
        // not a card is a day heading and has no breaks.
        extents.append({rowHeight(row), !card, card ? card->breaks : QList<double>()});
    }

    QList<PDFContextWriter::Page> pages;
    const auto pieces = BackgroundBreakdownPDFLayout::paginate(extents, header->height);
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        // US Letter at 72 points to the inch. Each function takes its own copy of the page's
        // pieces.
        pages.append({QRectF(0, 0, 612, 792), [index, header, rows, page = pieces[index]](QPainter &painter) {
                          drawPage(painter, index, *header, *rows, page);
                      }});
    }
    return pages;
}

} // namespace

bool BackgroundBreakdownPDFExporter::exportPDF(const QList<BackgroundBucket> &buckets, const TitlePageInfo &titlePage,
                                               const QDateTime &date, bool groupByDay, const QString &filePath)
{
    return PDFContextWriter::write(filePath, sheetPages(buckets, titlePage, date, groupByDay));
}

// Builds the same pages as exportPDF(), but returns the document in memory instead of writing a
// file.
std::optional<QByteArray> BackgroundBreakdownPDFExporter::pdfBytes(const QList<BackgroundBucket> &buckets,
                                                                   const TitlePageInfo &titlePage,
                                                                   const QDateTime &date, bool groupByDay)
{
    return PDFContextWriter::bytes(sheetPages(buckets, titlePage, date, groupByDay));
}

} // namespace tolvex
