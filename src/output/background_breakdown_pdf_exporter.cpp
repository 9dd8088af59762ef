#include "output/background_breakdown_pdf_exporter.h"

#include "core/fountain_inline_formatter.h"
#include "core/platform_fonts.h"
#include "core/text.h"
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

constexpr double kMargin = 54;
constexpr double kContentWidth = 504;
constexpr double kContentRight = 558;
constexpr double kContentBottom = 738;
constexpr double kRowGap = 12;
constexpr double kBadgeHeight = 62;
constexpr double kTitleColumnWidth = 320;
constexpr double kNameWidth = 372;
constexpr double kBodyWidth = 468;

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
    double kern = 0;
};

/// Text made of styled runs; "\n" inside a run starts a new paragraph.
struct StyledText
{
    QList<Run> runs;
    Qt::Alignment alignment = Qt::AlignLeft;

    [[nodiscard]] bool isEmpty() const
    {
        return std::all_of(runs.cbegin(), runs.cend(), [](const Run &run) { return run.text.isEmpty(); });
    }
};

StyledText styled(const QString &text, const QFont &font, const QColor &colour, double kern = 0)
{
    return StyledText{{Run{text, font, colour, kern}}};
}

/// Text is laid out against a device of 72 dots per inch, the resolution of the PDF pages, so
/// that a point measured is a point drawn.
QPaintDevice *pointDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

std::unique_ptr<QTextDocument> layOut(const StyledText &text, double width)
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(pointDevice());
    document->setDocumentMargin(0);
    document->setDefaultFont(systemFont(12));
    QTextOption option(text.alignment);
    option.setWrapMode(QTextOption::WordWrap);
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
    if (text.isEmpty())
        return 0;
    return std::ceil(layOut(text, width)->size().height());
}

void drawText(QPainter &painter, const StyledText &text, const QRectF &rect)
{
    if (text.isEmpty())
        return;
    const auto document = layOut(text, rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    document->drawContents(&painter);
    painter.restore();
}

void fillAndStroke(QPainter &painter, const QRectF &rect, double radius, const QColor &fill, const QPen &stroke)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, fill);
    painter.strokePath(path, stroke);
}

void drawLine(QPainter &painter, const QPointF &from, const QPointF &to, const QColor &colour, double width)
{
    painter.save();
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(from, to);
    painter.restore();
}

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
    double height = 0;
};

struct DayHeading
{
    StyledText label;
    double labelHeight = 0;
    double height = 0;
};

struct Card
{
    StyledText name;
    std::optional<StyledText> count;
    StyledText body;
    double nameHeight = 0;
    double bodyHeight = 0;
    double height = 0;

    [[nodiscard]] double nameBlockMinimum() const { return count ? 28 : 22; }
};

using Row = std::variant<Card, DayHeading>;

double rowHeight(const Row &row)
{
    return std::visit([](const auto &r) { return r.height; }, row);
}

QString plural(qsizetype count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

Badge makeHeadcountBadge(const QList<BackgroundBucket> &buckets)
{
    const BackgroundBreakdownExporter::Headcount count = BackgroundBreakdownExporter::headcount(buckets);
    Badge badge;
    badge.label = styled(QStringLiteral("TOTAL BG HEADCOUNT"), systemFont(7.5), goldInk(), 0.8);
    badge.big = styled(count.total + (count.pending > 0 ? QStringLiteral("+") : QString()),
                       systemFont(26, QFont::Bold), ink());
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
    QString production = text::uppercased(FountainInlineFormatter::plainText(titlePage.title));
    if (production.isEmpty())
        production = QStringLiteral("UNTITLED");
    header.production = styled(production, systemFont(11, QFont::Bold), inkSecondary(), 1.2);
    header.subtitle = styled(QStringLiteral("Atmosphere / Extras  \u00b7  prepared for casting  \u00b7  ")
                                 + QLocale().toString(date.toLocalTime().date(), QStringLiteral("d MMM yyyy")),
                             systemFont(9.5), inkTertiary());
    header.badge = makeHeadcountBadge(buckets);
    const double column = measure(header.title, kTitleColumnWidth) + 4 + measure(header.production, kTitleColumnWidth)
                          + 3 + measure(header.subtitle, kTitleColumnWidth);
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
    if (!phrase.isEmpty()) {
        QString detected = QStringLiteral("Detected  \u201c") + phrase + QStringLiteral("\u201d");
        if (!bucket.sceneRefs.isEmpty())
            detected += QStringLiteral("  \u00b7  sc. ") + bucket.sceneRefs.join(QStringLiteral(" \u00b7 "));
        body.runs.append({detected, PlatformFontTraits::font(systemFont(9), false, true), inkTertiary()});
    }
    return body;
}

Card makeCard(const BackgroundBucket &bucket)
{
    Card card;
    card.name = styled(bucket.name.isEmpty() ? QStringLiteral("(unnamed bucket)") : bucket.name,
                       systemFont(13.5, QFont::Bold), ink());
    if (bucket.count) {
        StyledText count = styled(QString::number(*bucket.count), systemFont(24, QFont::Bold), accentBlue());
        count.alignment = Qt::AlignRight;
        card.count = count;
    }
    card.body = cardBody(bucket);
    card.nameHeight = measure(card.name, kNameWidth);
    card.bodyHeight = measure(card.body, kBodyWidth);
    card.height = 13 + std::max(card.nameHeight, card.nameBlockMinimum())
                  + (card.bodyHeight > 0 ? 8 + card.bodyHeight : 0) + 13;
    return card;
}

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
    drawText(painter, badge.label, QRectF(left, top + 9, 144, 11));
    drawText(painter, badge.big, QRectF(left, top + 19, 144, 30));
    drawText(painter, badge.caption, QRectF(left, top + 46, 144, 11));
}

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
    const double ruleY = top + header.height - 14;
    drawLine(painter, QPointF(kMargin, ruleY), QPointF(kContentRight, ruleY), ink(), 2.5);
}

void drawCountPill(QPainter &painter, double top)
{
    QPen dashed(goldStroke(), 1.2, Qt::CustomDashLine, Qt::FlatCap);
    // Qt measures dashes in pen widths.
    dashed.setDashPattern({4 / 1.2, 3 / 1.2});
    fillAndStroke(painter, QRectF(450, top + 11, 92, 22), 5, goldFill(), dashed);
    drawText(painter, styled(QStringLiteral("\u2014 enter count"), systemFont(9, QFont::Medium), goldInk()),
             QRectF(450, top + 16, 92, 12));
}

void drawCard(QPainter &painter, const Card &card, double top)
{
    const double h = card.height;
    fillAndStroke(painter, QRectF(kMargin, top, kContentWidth, h), 6, cardFill(), QPen(hairline(), 1));
    painter.fillRect(QRectF(kMargin, top, 4, h), accentBlue());
    drawText(painter, card.name, QRectF(74, top + 13, kNameWidth, card.nameHeight));
    if (card.count)
        drawText(painter, *card.count, QRectF(446, top + 11, 96, 30));
    else
        drawCountPill(painter, top);
    if (card.bodyHeight > 0) {
        const double bodyTop = top + 13 + std::max(card.nameHeight, card.nameBlockMinimum()) + 8;
        drawText(painter, card.body, QRectF(74, bodyTop, kBodyWidth, card.bodyHeight));
    }
}

void drawPage(QPainter &painter, qsizetype pageIndex, const HeaderBlock &header, const QList<Row> &rows,
              std::pair<qsizetype, qsizetype> range)
{
    double y = kMargin;
    if (pageIndex == 0) {
        drawHeader(painter, header, y);
        y += header.height;
    }
    for (qsizetype i = range.first; i < range.second; ++i) {
        const Row &row = rows[i];
        if (const auto *day = std::get_if<DayHeading>(&row)) {
            drawText(painter, day->label, QRectF(kMargin, y, kContentWidth, day->labelHeight));
            const double ruleY = y + day->height - 2;
            drawLine(painter, QPointF(kMargin, ruleY), QPointF(kContentRight, ruleY), hairline(), 1);
        } else {
            drawCard(painter, std::get<Card>(row), y);
        }
        y += rowHeight(row) + kRowGap;
    }
    if (rows.isEmpty() && pageIndex == 0) {
        drawText(painter,
                 styled(QStringLiteral("No background buckets yet. Confirm detected atmosphere in the Background "
                                       "Breakdown sheet, then enter counts and details."),
                        systemFont(11), inkSecondary()),
                 QRectF(kMargin, y, kContentWidth, 60));
    }
}

} // namespace

QList<std::pair<qsizetype, qsizetype>> BackgroundBreakdownPDFLayout::paginate(const QList<RowExtent> &rows,
                                                                               double headerHeight)
{
    QList<std::pair<qsizetype, qsizetype>> pages;
    if (rows.isEmpty()) {
        pages.append({0, 0});
        return pages;
    }
    qsizetype pageStart = 0;
    double y = kMargin + headerHeight;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        double needed = rows[k].height;
        if (rows[k].isDayHeading && k + 1 < rows.size())
            needed += kRowGap + rows[k + 1].height;
        if (y + needed > kContentBottom && k != pageStart) {
            pages.append({pageStart, k});
            pageStart = k;
            y = kMargin;
        }
        y += rows[k].height + kRowGap;
    }
    pages.append({pageStart, rows.size()});
    return pages;
}

double BackgroundBreakdownPDFLayout::cardHeight(const BackgroundBucket &bucket)
{
    return makeCard(bucket).height;
}

double BackgroundBreakdownPDFLayout::headerHeight(const QList<BackgroundBucket> &buckets,
                                                  const TitlePageInfo &titlePage, const QDateTime &date)
{
    return makeHeaderBlock(buckets, titlePage, date).height;
}

bool BackgroundBreakdownPDFExporter::exportPDF(const QList<BackgroundBucket> &buckets, const TitlePageInfo &titlePage,
                                               const QDateTime &date, bool groupByDay, const QString &filePath)
{
    const auto header = std::make_shared<HeaderBlock>(makeHeaderBlock(buckets, titlePage, date));
    const auto rows = std::make_shared<QList<Row>>(makeRows(buckets, groupByDay));
    QList<BackgroundBreakdownPDFLayout::RowExtent> extents;
    for (const Row &row : *rows)
        extents.append({rowHeight(row), std::holds_alternative<DayHeading>(row)});

    QList<PDFContextWriter::Page> pages;
    const auto ranges = BackgroundBreakdownPDFLayout::paginate(extents, header->height);
    for (qsizetype index = 0; index < ranges.size(); ++index) {
        const auto range = ranges[index];
        pages.append({QRectF(0, 0, 612, 792),
                      [index, header, rows, range](QPainter &painter) { drawPage(painter, index, *header, *rows, range); }});
    }
    return PDFContextWriter::write(filePath, pages);
}

} // namespace tolvex
