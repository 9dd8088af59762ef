/*
 * Builds a review copy in two passes: the pages are painted into a temporary PDF, then text fields
 * are laid over the boxes drawn on them. For each page the helpers append to two lists, items to
 * draw and named field rectangles, and a box and its field take the same rectangle. Positions run
 * in points from the top left corner until the fields are placed, when y is turned over for PDF.
 * Text is measured with the same layout that draws it, so reserved heights match the painted
 * lines. The page painters run only when the temporary file is written, after all pages have been
 * planned.
 */
#include "output/review_pdf_exporter.h"

#include "core/atomic_file.h"
#include "core/pagination_engine.h"
#include "core/point_device.h"
#include "core/private_temporary_folder.h"
#include "core/text.h"
#include "output/document_lines.h"
#include "output/pdf_backend.h"
#include "output/pdf_exporter.h"
#include "output/pdf_page_writer.h"
#include "output/review_pdf_field_scheme.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

namespace tolvex {

namespace {

// Must equal the page height in reviewGeometry(), because withFields() turns y over against it.
constexpr double kPageHeight = 792;
// The script column ends at 612 - 130 = 482, so the rail starts 14 points to its right and ends at
// 496 + 94 = 590.
constexpr double kRailX = 496;
constexpr double kRailWidth = 94;
constexpr double kRailLabelRoom = 11; ///< one line of a rail label
// The bottom margin's upper edge, 792 - 72. The last scene on a page has no next label to stop at,
// so its span ends here.
constexpr double kLastEntryBottom = 720;
constexpr double kMinimumBoxHeight = 22;
// Fields taller than this take several lines. The name box (18) and the score box (22) stay
// single-line, the other overall answers (54) do not, and a scene's note box goes by the room it
// has.
constexpr double kMultiLineAbove = 30;

using Type = FountainElementType;

struct StyledText
{
    QString text;
    QFont font;
    QColor colour;
    // Extra points between letters; 0 leaves the font's own spacing untouched.
    double kern = 0;
};

// The rectangle's width is the wrapping width. Its height cuts the text only when `clipped` is
// set.
struct TextItem
{
    StyledText text;
    QRectF rect;
    bool clipped = true;
};
struct BoxItem { QRectF rect; };
struct RuleItem { double y = 0; };
struct ScaleItem { double y = 0; };

using DrawItem = std::variant<TextItem, BoxItem, RuleItem, ScaleItem>;

// One scene's span beside the script, in page positions before any first-page push. `top` is level
// with the scene heading; `bottom` can be set only once the next heading on the page is known.
struct RailBox
{
    QString label;
    std::optional<SceneKey> key;
    ReviewField::SceneTrace trace;
    double top = 0;
    double bottom = 0;
};

// A field still to be placed, with y counted down from the top. `page` counts from 0, unlike the
// page number given to the script drawing.
struct FieldRect
{
    QString name;
    int page = 0;
    QRectF rect;
};

QColor grey(double whiteLevel)
{
    return QColor::fromRgbF(float(whiteLevel), float(whiteLevel), float(whiteLevel));
}

QFont systemFont(double size, QFont::Weight weight = QFont::Normal)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

// Capitals are applied here, so measuring and drawing both see the wider uppercase text and
// callers pass ordinary case.
StyledText headingStyle(const QString &text)
{
    return {text::uppercased(text), systemFont(13, QFont::Bold), Qt::black, 0.5};
}

StyledText noteStyle(const QString &text)
{
    return {text, systemFont(9), grey(0.38)};
}

/// The text laid out at `width` exactly as it is drawn.
std::unique_ptr<QTextDocument> laidOut(const StyledText &text, double width)
{
    auto document = std::make_unique<QTextDocument>();
    // Set before any text goes in, so that line breaks and heights come from this device's metrics
    // and not from the screen's.
    document->documentLayout()->setPaintDevice(pointDevice());
    // Qt's default margin would inset the text and add to every measured height.
    document->setDocumentMargin(0);
    QTextOption option(Qt::AlignLeft);
    // Lines break only between words, so a single word wider than `width` runs past it; a clipped
    // item is then cut there.
    option.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(option);
    QTextCharFormat format;
    format.setFont(text.font);
    format.setForeground(text.colour);
    if (text.kern != 0) {
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(text.kern);
    }
    QTextCursor(document.get()).insertText(text.text, format);
    document->setTextWidth(width);
    return document;
}

double laidOutHeight(const StyledText &text, double width)
{
    return laidOut(text, width)->size().height();
}

void drawText(QPainter &painter, const TextItem &item)
{
    const std::unique_ptr<QTextDocument> document = laidOut(item.text, item.rect.width());
    painter.save();
    // A title or label too long for its place is cut at its rectangle rather than drawn over the
    // box or field below it.
    if (item.clipped)
        painter.setClipRect(item.rect, Qt::IntersectClip);
    // Comes after the clip is set, because the clip rectangle is in page coordinates while the
    // document draws from its own origin.
    painter.translate(item.rect.topLeft());
    DocumentLines::drawOnPaper(painter, *document);
    painter.restore();
}

void drawBox(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.fillRect(rect, grey(0.96));
    painter.setPen(QPen(grey(0.73), 0.75));
    painter.setBrush(Qt::NoBrush);
    // Half of the 0.75 pen is 0.375, so an inset of 0.4 keeps the whole outline inside the filled
    // rectangle, which is also the field's rectangle.
    painter.drawRect(rect.adjusted(0.4, 0.4, -0.4, -0.4));
    painter.restore();
}

void drawRule(QPainter &painter, double y)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QPointF(108, y), QPointF(482, y));
    painter.restore();
}

// Draws the numbers 1 to 5 in circles as a printed guide only; the answer goes into the box that
// overallPage() sets beside them.
void drawScale(QPainter &painter, double y)
{
    for (int k = 1; k <= 5; ++k) {
        // Left edges fall at 108, 138, 168, 198 and 228, so the last circle ends at 246, well left
        // of the answer box at 358.
        const double x = 108 + 30 * (k - 1);
        painter.save();
        painter.setPen(QPen(Qt::black, 0.8));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(x, y - 2, 18, 18));
        painter.restore();
        drawText(painter, TextItem{{QString::number(k), systemFont(10), Qt::black}, QRectF(x + 5, y + 1, 18, 18), false});
    }
}

// Paints in list order, so a later item covers an earlier one where they meet.
void drawList(QPainter &painter, const QList<DrawItem> &items)
{
    for (const DrawItem &item : items) {
        if (const auto *text = std::get_if<TextItem>(&item))
            drawText(painter, *text);
        else if (const auto *box = std::get_if<BoxItem>(&item))
            drawBox(painter, box->rect);
        else if (const auto *rule = std::get_if<RuleItem>(&item))
            drawRule(painter, rule->y);
        else if (const auto *scale = std::get_if<ScaleItem>(&item))
            drawScale(painter, scale->y);
    }
}

// railEntries() uses this to follow the vertical spacing of the script drawing. If the two
// disagree about a type, every label below such an element drifts away from its heading.
bool takesLineBefore(Type type)
{
    switch (type) {
    case Type::sceneHeading:
    case Type::action:
    case Type::character:
    case Type::transition:
    case Type::centered:
    // The page drawing sets a blank line above a dual-dialogue block, as above its first cue.
    case Type::dualDialogue:
        return true;
    default:
        return false;
    }
}

/// The height the page drawing gives an element: a dual-dialogue block is as tall as its taller
/// column, not as its own (empty) text.
int drawnHeight(const FountainElement &element)
{
    if (element.type == Type::dualDialogue)
        return PaginationEngine::dualDialogueHeight(element);
    return PaginationEngine::measuredHeight(element);
}

/// The scenes that start on the page, each with the span of the rail beside it.
QList<RailBox> railEntries(const PaginatedPage &page, const QList<SceneKey> &sceneKeys,
                           const QList<ReviewField::SceneTrace> &sceneTraces, const PageGeometry &geometry)
{
    QList<RailBox> entries;
    const int lineHeight = geometry.lineHeight();
    double y = geometry.topMargin;
    for (const PaginatedItem &item : page.items) {
        const FountainElement &element = item.element;
        // Takes no height and no blank line, so the running position stays unchanged.
        if (element.type == Type::boneyard)
            continue;
        // Added for the first element on the page too, so a scene heading that opens a page has
        // its label one line below the top margin.
        if (takesLineBefore(element.type))
            y += lineHeight;
        if (element.type == Type::sceneHeading) {
            RailBox entry;
            // The 0 serves only the label. The key is looked up only when the item really has an
            // index, so a heading without one is not tied to the first scene's notes.
            const int index = item.sceneIndex.value_or(0);
            if (item.sceneIndex && index >= 0 && index < sceneKeys.size())
                entry.key = sceneKeys[index];
            // Having a key already proves that the index is not negative. The trace list may be
            // shorter than the key list, and then the trace stays empty.
            if (entry.key && index < sceneTraces.size())
                entry.trace = sceneTraces[index];
            entry.label = ReviewLabel::label(element.text, element.sceneNumber, index);
            entry.top = y;
            entries.append(entry);
        }
        y += drawnHeight(element);
    }
    // Needs the finished list, since each span ends 6 points above the next label. With tops at
    // 120 and 300, the first span ends at 294 and the second at 720.
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].bottom = i + 1 < entries.size() ? entries[i + 1].top - 6 : kLastEntryBottom;
    return entries;
}

// Turns each span into a label, a box and, for a scene with a key, a field. The entries are taken
// by value because they are shifted here by the first page's push.
void addRail(QList<RailBox> entries, int pageIndex, double push, QList<DrawItem> &draw, QList<FieldRect> &fields)
{
    for (RailBox &entry : entries) {
        entry.top += push;
        entry.bottom += push;
        // A label too long for one line of the rail wraps, and its box starts below its last line.
        const StyledText label{text::uppercased(entry.label), systemFont(8), grey(0.38)};
        // Measured with the label's own font, so `extra` counts only the height added by wrapping.
        // If one line rounds to 10 and the label to 20, `extra` is 10: the label gets 21 points
        // and the box starts 23 below the entry's top.
        const double oneLine = std::ceil(laidOutHeight({QStringLiteral("X"), label.font, label.colour}, kRailWidth));
        const double extra = std::max(0.0, std::ceil(laidOutHeight(label, kRailWidth)) - oneLine);
        draw.append(TextItem{label, QRectF(kRailX, entry.top, kRailWidth, kRailLabelRoom + extra)});
        // The box normally ends 3 points above `bottom`, however far the label wraps. The minimum
        // takes over for close scenes: with tops 36 apart the span is 30, 30 - 16 gives 14, and
        // the box is 22 high, ending 1 point above the next label.
        const double height = std::max(kMinimumBoxHeight, entry.bottom - entry.top - 16 - extra);
        const QRectF box(kRailX, entry.top + 13 + extra, kRailWidth, height);
        draw.append(BoxItem{box});
        if (entry.key)
            fields.append({ReviewField::noteName(*entry.key, entry.trace), pageIndex, box});
    }
}

constexpr double kHeadingTop = 30;
// Runs from 108 to 590, over the rail as well, because the rail starts lower down.
constexpr double kHeadingWidth = 482;
constexpr double kHeadingLineRoom = 20;
constexpr int kHeadingMostLines = 3;

/// The first page's heading, laid out over as many lines as it needs, up to three. A title that
/// would need more is shortened with "…" so that "— REVIEW COPY" is always shown whole.
StyledText firstPageHeading(const QString &title)
{
    // An empty title gives the bare words without a leading dash.
    const auto headingOf = [](const QString &name) {
        return headingStyle(name.isEmpty() ? QStringLiteral("Review Copy") : name + QStringLiteral(" \u2014 Review Copy"));
    };
    StyledText heading = headingOf(title);
    const double oneLine = laidOutHeight(headingStyle(QStringLiteral("X")), kHeadingWidth);
    // The half point absorbs fractions in the measured height, so that exactly three lines still
    // count as fitting.
    const double most = oneLine * kHeadingMostLines + 0.5;
    if (laidOutHeight(heading, kHeadingWidth) <= most)
        return heading;
    // The longest start of the title that still fits, found by halving.
    qsizetype fits = 0;
    qsizetype tooLong = title.size();
    // Throughout, the start of length `tooLong` is taken not to fit and the one of length `fits`
    // to fit, with 0 assumed. The loop ends when they are neighbours. For 100 characters it tries
    // 50 first, then 75 or 25.
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        // Trimming drops a space left at the cut, so the ellipsis follows a word directly. The
        // whole heading is measured, suffix included.
        if (laidOutHeight(headingOf(title.left(middle).trimmed() + u'\u2026'), kHeadingWidth) <= most)
            fits = middle;
        else
            tooLong = middle;
    }
    return headingOf(title.left(fits).trimmed() + u'\u2026');
}

/// Adds the heading, the instruction and the name field; returns how far everything below the
/// heading moves down because the heading needs more than its one line.
double addFirstPageHeader(const QString &title, QList<DrawItem> &draw, QList<FieldRect> &fields)
{
    const StyledText heading = firstPageHeading(title);
    // A one-line heading keeps its fixed 20 points, so the push is never negative. A heading of 48
    // points gives a push of 28: the name box moves from 72 to 100 and the rule from 98 to 126.
    const double headingHeight = std::max(kHeadingLineRoom, std::ceil(laidOutHeight(heading, kHeadingWidth)));
    const double push = headingHeight - kHeadingLineRoom;
    draw.append(TextItem{heading, QRectF(108, kHeadingTop, kHeadingWidth, headingHeight)});
    draw.append(TextItem{noteStyle(QStringLiteral("Add a note beside any scene in the right column. "
                                                  "Then save (or print & pen) and send it back.")),
                         QRectF(108, 52 + push, 482, 14)});
    draw.append(TextItem{noteStyle(QStringLiteral("Your name:")), QRectF(108, 75 + push, 60, 14)});
    const QRectF nameBox(172, 72 + push, 220, 18);
    draw.append(BoxItem{nameBox});
    // Page 0 is right because this is called for the first page only.
    fields.append({ReviewField::reviewerName(), 0, nameBox});
    draw.append(RuleItem{98 + push});
    return push;
}

constexpr double kPromptWidth = 452;
constexpr double kPromptLineRoom = 22; ///< from a one-line prompt's top to its answer

/// The Overall page. A prompt that wraps moves its answer, and every question below it, down by
/// the lines it adds, so that no box is drawn over a prompt's words.
QList<DrawItem> overallPage(int pageIndex, QList<FieldRect> &fields)
{
    QList<DrawItem> draw;
    draw.append(TextItem{headingStyle(QStringLiteral("Overall")), QRectF(108, 96, 300, 18)});
    const QFont promptFont = systemFont(11, QFont::DemiBold);
    const double oneLine = laidOutHeight({QStringLiteral("X"), promptFont, Qt::black}, kPromptWidth);
    double y = 126;
    for (const ReviewField::OverallPrompt &question : ReviewField::overallPrompts()) {
        const StyledText prompt{question.prompt, promptFont, Qt::black};
        const double height = std::ceil(laidOutHeight(prompt, kPromptWidth));
        const double push = std::max(0.0, height - std::ceil(oneLine));
        // Placed before `y` moves, so the prompt keeps its top and only its answer goes down. With
        // 14 points for one line and 28 for two, the push is 14 and an ordinary answer box starts
        // 36 below the prompt's top.
        draw.append(TextItem{prompt, QRectF(108, y, kPromptWidth, std::max(28.0, height))});
        y += push;
        const QString name = ReviewField::overallName(question.slug);
        // The one question answered by a number: it gets the scale and a small box beside it
        // instead of a wide box below.
        if (question.slug == QLatin1String("lands")) {
            draw.append(ScaleItem{y + kPromptLineRoom});
            const QRectF box(358, y + 18, 60, 22);
            draw.append(BoxItem{box});
            fields.append({name, pageIndex, box});
            y += 58;
        } else {
            const QRectF box(108, y + kPromptLineRoom, kPromptWidth, 54);
            draw.append(BoxItem{box});
            fields.append({name, pageIndex, box});
            // The box ends 22 + 54 = 76 below the prompt line, which leaves 12 points before the
            // next prompt. With one-line prompts the four questions start at 126, 184, 272 and
            // 360.
            y += 88;
        }
    }
    return draw;
}

/// The drawn pages with the fields added.
std::optional<QByteArray> withFields(const pdf::Backend &module, const QString &basePath, const QList<FieldRect> &fields)
{
    std::vector<pdf::TextField> placed;
    placed.reserve(size_t(fields.size()));
    for (const FieldRect &field : fields) {
        // PDF pages count y up from the bottom edge.
        const QRectF &r = field.rect;
        // The rectangle's bottom edge becomes its origin. The name box, from 72 down to 90, lands
        // at y = 792 - 90 = 702 with its height of 18 unchanged.
        placed.push_back({field.name, field.page, QRectF(r.left(), kPageHeight - r.bottom(), r.width(), r.height()),
                          r.height() > kMultiLineAbove});
    }
    return module.withTextFields(basePath, placed);
}

} // namespace

// The fixed positions in this file depend on these numbers: the top margin of 108 leaves room for
// the first page's header, whose rule is at 98, and the right margin of 130 holds the rail.
PageGeometry ReviewPDFExporter::reviewGeometry()
{
    PageGeometry geometry;
    geometry.pageWidth = 612;
    geometry.pageHeight = 792;
    geometry.leftMargin = 52;
    geometry.topMargin = 108;
    geometry.rightMargin = 130;
    geometry.bottomMargin = 72;
    geometry.bodyFontName = QStringLiteral("Courier Prime");
    geometry.bodyFontSize = 12;
    geometry.revisionGutter.reset();
    geometry.pageColor.reset();
    return geometry;
}

bool ReviewPDFExporter::export_(const std::vector<FountainElement> &elements, const QList<SceneKey> &sceneKeys,
                                const QString &title, const QString &filePath,
                                const QList<ReviewField::SceneTrace> &sceneTraces)
{
    // All bytes exist before the destination is touched, so a failure while making them leaves
    // `filePath` alone.
    const std::optional<QByteArray> bytes = reviewCopy(elements, sceneKeys, title, sceneTraces);
    return bytes && writeFileAtomically(filePath, *bytes);
}

std::optional<QByteArray> ReviewPDFExporter::reviewCopy(const std::vector<FountainElement> &elements,
                                                        const QList<SceneKey> &sceneKeys, const QString &title,
                                                        const QList<ReviewField::SceneTrace> &sceneTraces)
{
    // The fields are added by the PDF module; without it there is no review copy to draw.
    const pdf::Backend *module = pdf::backend();
    if (!module)
        return std::nullopt;
    const PageGeometry geometry = reviewGeometry();
    // The same geometry must go to pagination, railEntries() and the page drawing, or the labels
    // no longer stand beside their headings.
    const std::vector<PaginatedPage> pages = PaginationEngine::paginate(elements, std::nullopt, geometry, false);
    const QRectF pageRect(0, 0, geometry.pageWidth, geometry.pageHeight);
    const HeaderFooterStyle headerFooter = HeaderFooterStyle::standard();

    QList<PDFContextWriter::Page> pdfPages;
    QList<FieldRect> fields;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int pageIndex = int(i);
        QList<DrawItem> draw;
        // A heading of several lines pushes the first page's script down with its rail, into
        // the bottom margin, rather than over the heading.
        const double push = pageIndex == 0 ? addFirstPageHeader(title, draw, fields) : 0;
        addRail(railEntries(pages[i], sceneKeys, sceneTraces, geometry), pageIndex, push, draw, fields);
        // Everything is captured by value because the painter function runs later, inside
        // PDFContextWriter::write, when this round's locals are gone.
        pdfPages.append({pageRect, [page = pages[i], pageIndex, geometry, headerFooter, pageRect, draw, push](QPainter &painter) {
                             painter.save();
                             painter.translate(0, push);
                             PDFExporter::drawBodyPage(painter, page, pageIndex + 1, geometry, headerFooter,
                                                       std::nullopt, pageRect, {});
                             painter.restore();
                             // Drawn after the shift is undone, because these positions already
                             // include the push; inside the translation they would move twice.
                             drawList(painter, draw);
                         }});
    }
    // The Overall page follows the script pages, so the number of script pages is its zero-based
    // index.
    const QList<DrawItem> overall = overallPage(int(pages.size()), fields);
    pdfPages.append({pageRect, [overall](QPainter &painter) { drawList(painter, overall); }});

    const QString basePath = PrivateTemporaryFolder::newFilePath(QStringLiteral("review-base-"), QStringLiteral(".pdf"));
    if (basePath.isEmpty() || !PDFContextWriter::write(basePath, pdfPages))
        return std::nullopt;
    std::optional<QByteArray> bytes = withFields(*module, basePath, fields);
    // Removed whether or not adding the fields worked; the result is already in memory.
    QFile::remove(basePath);
    return bytes;
}

} // namespace tolvex
