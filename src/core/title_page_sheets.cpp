#include "core/title_page_sheets.h"

#include "core/fountain_inline_formatter.h"
#include "core/platform_fonts.h"
#include "core/point_device.h"
#include "core/text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace tolvex {

namespace {

/// Measures text as the title page sets it: the body font (or its `style` face, such as
/// "Bold"), word-wrapped at the content width.
class Measure
{
public:
    explicit Measure(const TitlePageLayout &layout, const QString &style = QString())
        : m_font(PlatformFontResolver::font(style.isEmpty() ? layout.bodyFontName
                                                            : layout.bodyFontName + u' ' + style,
                                            layout.bodyFontSize),
                 pointDevice())
        , m_width(layout.contentWidth())
        , m_lineHeight(QFontMetricsF(m_font, pointDevice()).height())
    {
    }

    /// The lines `text` wraps into (at least one) at the content width, or at `width` when
    /// given, its markup stripped as printing strips it.
    [[nodiscard]] int lines(const QString &text, double width = 0) const
    {
        QString shown = FountainInlineFormatter::plainText(text);
        shown.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(shown, m_font, pointDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width > 0 ? width : m_width);
            ++count;
        }
        layout.endLayout();
        return std::max(1, count);
    }

    [[nodiscard]] double lineHeight() const { return m_lineHeight; }

private:
    QFont m_font;
    double m_width;
    double m_lineHeight;
};

/// One source line of a custom field, as the sheets place them.
struct FieldLine
{
    qsizetype field = 0;
    QString text;
    int lines = 1;
};

double creditBottom(const TitlePageInfo &page, const TitlePageLayout &layout, const Measure &measure)
{
    double bottom = TitlePageSheets::creditTop(page, layout);
    for (const QString *field : {&page.credit, &page.author, &page.source, &page.episode}) {
        if (!field->isEmpty())
            bottom += layout.creditLineSpacing * measure.lines(*field);
    }
    if (!page.source.isEmpty() || !page.episode.isEmpty())
        bottom += layout.sourceTopPadding;
    return bottom;
}

bool hasBottomRow(const TitlePageInfo &page)
{
    return !page.contact.isEmpty() || !page.draftDate.isEmpty() || !page.revision.isEmpty()
           || !page.copyright.isEmpty();
}

double bottomRowHeight(const TitlePageInfo &page, const TitlePageLayout &layout, const Measure &measure)
{
    // The contact and the date stack share the row, each in half the content width less a gap.
    const double column = layout.contentWidth() / 2 - 12;
    double dates = 0;
    for (const QString *field : {&page.draftDate, &page.revision, &page.copyright}) {
        if (!field->isEmpty())
            dates += layout.creditLineSpacing * measure.lines(*field, column);
    }
    const double contact =
        page.contact.isEmpty() ? 0 : layout.creditLineSpacing * measure.lines(page.contact, column);
    return std::max({layout.creditLineSpacing, dates, contact});
}

/// Adds the source lines `from`..`to` of the field lines to a sheet, as fields.
void addFieldLines(TitlePageSheet &sheet, const TitlePageInfo &page, const std::vector<FieldLine> &lines,
                   std::size_t from, std::size_t to, bool continuesFromBefore)
{
    for (std::size_t i = from; i < to; ++i) {
        const FieldLine &line = lines.at(i);
        const bool startsField = i == from || lines.at(i - 1).field != line.field;
        const bool firstLineOfField = i == 0 || lines.at(i - 1).field != line.field;
        if (startsField) {
            if (i == from && !firstLineOfField && continuesFromBefore)
                sheet.continuesField = true;
            const TitlePageField &source = page.customFields.at(std::size_t(line.field));
            sheet.fields.customFields.push_back({source.key, QString()});
        } else {
            sheet.fields.customFields.back().value += u'\n';
        }
        // The first line of a field is measured with its key, so its value is the text after it.
        const qsizetype keyLength = page.customFields.at(std::size_t(line.field)).key.size() + 2;
        sheet.fields.customFields.back().value += firstLineOfField ? line.text.mid(keyLength) : line.text;
    }
}

} // namespace

QString TitlePageSheets::titleText(const TitlePageInfo &titlePage)
{
    return text::uppercased(titlePage.title.isEmpty() ? QStringLiteral("Untitled") : titlePage.title);
}

double TitlePageSheets::creditTop(const TitlePageInfo &titlePage, const TitlePageLayout &layout)
{
    const Measure bold(layout, QStringLiteral("Bold"));
    return layout.creditTop + (bold.lines(titleText(titlePage)) - 1) * bold.lineHeight();
}

QString TitlePageSheets::customFieldText(const TitlePageField &field, bool continued)
{
    return continued ? field.value : field.key + QStringLiteral(": ") + field.value;
}

QStringList TitlePageSheets::customFieldLines(const TitlePageField &field, bool continued)
{
    return customFieldText(field, continued).split(u'\n');
}

std::vector<TitlePageSheet> TitlePageSheets::split(const TitlePageInfo &titlePage, const TitlePageLayout &layout)
{
    const Measure measure(layout);
    const double limit = layout.pageHeight - layout.bottomMargin;

    std::vector<FieldLine> fieldLines;
    for (qsizetype i = 0; i < qsizetype(titlePage.customFields.size()); ++i) {
        for (const QString &line : customFieldLines(titlePage.customFields.at(std::size_t(i)), false))
            fieldLines.push_back({i, line, measure.lines(line)});
    }
    const QStringList noteLines = titlePage.notes.isEmpty() ? QStringList() : titlePage.notes.split(u'\n');
    auto notesHeight = [&](qsizetype from, qsizetype to) {
        int lines = 0;
        for (qsizetype i = from; i < to; ++i)
            lines += measure.lines(noteLines.at(i));
        return lines * measure.lineHeight();
    };

    // The first sheet: custom fields down to a line above the bottom row (or the bottom margin
    // when neither the row nor notes are printed).
    const double credit = creditBottom(titlePage, layout, measure);
    const bool reservesBottom = hasBottomRow(titlePage) || !titlePage.notes.isEmpty();
    const double customLimit = reservesBottom ? layout.bottomRowTop - layout.creditLineSpacing : limit;
    double y = credit + layout.customFieldsTopPadding;
    std::size_t placed = 0;
    while (placed < fieldLines.size()
           && y + layout.creditLineSpacing * fieldLines.at(placed).lines <= customLimit + 0.5) {
        y += layout.creditLineSpacing * fieldLines.at(placed).lines;
        ++placed;
    }
    const double upperBottom = fieldLines.empty() ? credit : y;

    // The notes stay below the bottom row when they fit there, the row and notes moving up
    // together as far as the blocks above leave room.
    bool notesOnFirst = true;
    if (!noteLines.isEmpty()) {
        const double rowBottom = layout.bottomRowTop + bottomRowHeight(titlePage, layout, measure);
        const double notesTop = std::max(rowBottom, layout.bottomRowTop + 3 * layout.creditLineSpacing)
                                + layout.notesTopPadding;
        const double room = std::max(0.0, layout.bottomRowTop - (upperBottom + layout.creditLineSpacing));
        notesOnFirst = notesTop + notesHeight(0, noteLines.size()) - room <= limit + 0.5;
    }
    if (placed == fieldLines.size() && notesOnFirst)
        return {{titlePage, false, false}};

    std::vector<TitlePageSheet> sheets;
    TitlePageSheet first{titlePage, false, false};
    first.fields.customFields.clear();
    addFieldLines(first, titlePage, fieldLines, 0, placed, false);
    if (!notesOnFirst)
        first.fields.notes.clear();
    sheets.push_back(std::move(first));

    // Continuation sheets: the rest of the fields, then the notes that did not fit, a line at a
    // time; a line taller than a whole sheet still gets a sheet of its own.
    qsizetype note = notesOnFirst ? noteLines.size() : 0;
    while (placed < fieldLines.size() || note < noteLines.size()) {
        TitlePageSheet sheet;
        sheet.continuation = true;
        double top = layout.topMargin;
        const std::size_t from = placed;
        while (placed < fieldLines.size()) {
            const double height = layout.creditLineSpacing * fieldLines.at(placed).lines;
            if (top + height > limit + 0.5 && placed > from)
                break;
            top += height;
            ++placed;
        }
        addFieldLines(sheet, titlePage, fieldLines, from, placed, true);
        if (placed == fieldLines.size() && note < noteLines.size()) {
            if (placed > from)
                top += layout.notesTopPadding;
            const qsizetype firstNote = note;
            while (note < noteLines.size()) {
                const double height = notesHeight(note, note + 1);
                if (top + height > limit + 0.5 && (note > firstNote || placed > from))
                    break;
                top += height;
                ++note;
            }
            sheet.fields.notes = noteLines.mid(firstNote, note - firstNote).join(u'\n');
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace tolvex
