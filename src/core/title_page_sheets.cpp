#include "core/title_page_sheets.h"

#include "core/fountain_inline_formatter.h"
#include "core/platform_fonts.h"
#include "core/title_page_hidden_text.h"
#include "core/point_device.h"
#include "core/text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>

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
        , m_lineHeight(std::max(QFontMetricsF(m_font, pointDevice()).height(), screenLineHeight(m_font)))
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

    /// The height of a line as the tallest drawing of the page sets it.
    [[nodiscard]] double lineHeight() const { return m_lineHeight; }

private:
    /// The preview draws the page on screen in fonts sized in pixels, where hinting can make a
    /// line a little taller than on paper; the sheets must hold its lines too.
    static double screenLineHeight(QFont font)
    {
        font.setPixelSize(std::max(1, qRound(font.pointSizeF())));
        QTextLayout layout(QStringLiteral("X"), font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        return line.isValid() ? line.height() : 0;
    }

    QFont m_font;
    double m_width;
    double m_lineHeight;
};

/// Which field a line of the title page comes from.
enum class Part { title, credit, author, source, episode, custom, contact, draftDate, revision, copyright, notes };

/// One source line of a field, as the sheets place them, with the height it takes.
struct Line
{
    Part part = Part::title;
    qsizetype field = 0;          ///< the custom field it belongs to
    bool firstOfField = false;    ///< the custom field's first line, which holds its key
    QString text;
    double height = 0;
};

/// The lines of a field still to be placed, in order.
struct Queue
{
    std::vector<Line> lines;
    std::size_t next = 0;

    [[nodiscard]] bool done() const { return next == lines.size(); }
    [[nodiscard]] const Line &peek() const { return lines.at(next); }
};

QStringList linesOf(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

/// Gathers the lines placed on one sheet back into the fields it prints.
class SheetFields
{
public:
    explicit SheetFields(const TitlePageInfo &page, bool continuation)
        : m_page(page)
    {
        m_sheet.continuation = continuation;
    }

    void add(const Line &line)
    {
        if (line.part == Part::custom) {
            addCustomLine(line);
            return;
        }
        QString &field = fieldOf(line.part);
        if (holds(line.part))
            field += u'\n' + line.text;
        else
            field = line.text;
        m_started.at(std::size_t(line.part)) = true;
    }

    [[nodiscard]] bool holds(Part part) const { return m_started.at(std::size_t(part)); }
    [[nodiscard]] TitlePageSheet &sheet() { return m_sheet; }

private:
    QString &fieldOf(Part part)
    {
        TitlePageInfo &fields = m_sheet.fields;
        switch (part) {
        case Part::title: return fields.title;
        case Part::credit: return fields.credit;
        case Part::author: return fields.author;
        case Part::source: return fields.source;
        case Part::episode: return fields.episode;
        case Part::contact: return fields.contact;
        case Part::draftDate: return fields.draftDate;
        case Part::revision: return fields.revision;
        case Part::copyright: return fields.copyright;
        case Part::custom:
        case Part::notes: break;
        }
        return fields.notes;
    }

    void addCustomLine(const Line &line)
    {
        std::vector<TitlePageField> &fields = m_sheet.fields.customFields;
        // The first line of a field is measured with its key, so its value is the text after it.
        const TitlePageField &source = m_page.customFields.at(std::size_t(line.field));
        const QString value = line.firstOfField ? line.text.mid(source.key.size() + 2) : line.text;
        if (fields.empty() || m_lastField != line.field) {
            if (fields.empty() && !line.firstOfField)
                m_sheet.continuesField = true;
            fields.push_back({source.key, value});
            m_lastField = line.field;
            return;
        }
        fields.back().value += u'\n' + value;
    }

    const TitlePageInfo &m_page;
    TitlePageSheet m_sheet;
    std::array<bool, std::size_t(Part::notes) + 1> m_started{};
    qsizetype m_lastField = -1;
};

/// Lays the lines of a title page out over sheets.
class Flow
{
public:
    Flow(const TitlePageInfo &page, const TitlePageLayout &layout)
        : m_page(page)
        , m_layout(layout)
        , m_body(layout)
        , m_bold(layout, QStringLiteral("Bold"))
        , m_limit(layout.pageHeight - layout.bottomMargin)
        // Contact and date lines are drawn at the font's line height or the layout's spacing,
        // whichever is taller; counting the taller keeps the row inside its sheet.
        , m_rowLine(std::max(layout.creditLineSpacing, m_body.lineHeight()))
    {
        const double column = layout.contentWidth() / 2 - 12;
        for (const QString &line : linesOf(page.title))
            m_upper.lines.push_back({Part::title, 0, false, line, m_bold.lines(text::uppercased(line)) * m_bold.lineHeight()});
        const std::pair<Part, const QString *> credits[] = {
            {Part::credit, &page.credit}, {Part::author, &page.author}, {Part::source, &page.source}, {Part::episode, &page.episode}};
        for (const auto &[part, field] : credits) {
            for (const QString &line : linesOf(*field))
                m_upper.lines.push_back({part, 0, false, line, layout.creditLineSpacing * m_body.lines(line)});
        }
        for (qsizetype i = 0; i < qsizetype(page.customFields.size()); ++i) {
            const QStringList lines = TitlePageSheets::customFieldLines(page.customFields.at(std::size_t(i)), false);
            for (qsizetype j = 0; j < lines.size(); ++j)
                m_upper.lines.push_back({Part::custom, i, j == 0, lines.at(j), layout.creditLineSpacing * m_body.lines(lines.at(j))});
        }
        for (const QString &line : linesOf(page.contact))
            m_contact.lines.push_back({Part::contact, 0, false, line, m_rowLine * m_body.lines(line, column)});
        const std::pair<Part, const QString *> dates[] = {
            {Part::draftDate, &page.draftDate}, {Part::revision, &page.revision}, {Part::copyright, &page.copyright}};
        for (const auto &[part, field] : dates) {
            for (const QString &line : linesOf(*field))
                m_dates.lines.push_back({part, 0, false, line, m_rowLine * m_body.lines(line, column)});
        }
        for (const QString &line : linesOf(page.notes))
            m_notes.lines.push_back({Part::notes, 0, false, line, m_body.lineHeight() * m_body.lines(line)});
    }

    [[nodiscard]] std::vector<TitlePageSheet> sheets()
    {
        std::vector<TitlePageSheet> sheets{firstSheet()};
        if (done()) {
            // The whole page on one sheet: its fields exactly as they came.
            sheets.front().fields = m_page;
            return sheets;
        }
        while (!done())
            sheets.push_back(continuationSheet());
        return sheets;
    }

private:
    /// Where the upper blocks (title, credit block, custom fields) of a sheet ended.
    struct Upper
    {
        double bottom = 0;
        bool placed = false;
    };

    [[nodiscard]] bool done() const { return m_upper.done() && m_contact.done() && m_dates.done() && m_notes.done(); }

    /// Places the title, credit block and custom fields from `top` down to `bottomLimit`, a line
    /// at a time and in order; a sheet that holds nothing yet takes at least one line.
    Upper placeUpper(SheetFields &sheet, double top, double bottomLimit, bool first)
    {
        TitlePageSheet &placed = sheet.sheet();
        const double titleGap = m_layout.creditTop - m_layout.titleTop - m_bold.lineHeight();
        placed.titleTop = top;
        double y = top;
        bool anything = false;
        // The first sheet always prints a title: "UNTITLED" when there is none.
        if (first && m_page.title.isEmpty()) {
            y += m_bold.lineHeight();
            anything = true;
        }
        auto titleOnSheet = [&] { return first || sheet.holds(Part::title); };
        auto creditBlockStart = [&] { return titleOnSheet() ? y + titleGap : y; };
        bool creditStarted = false;
        bool customStarted = false;
        while (!m_upper.done()) {
            const Line &line = m_upper.peek();
            double lineTop = y;
            const bool creditLine = line.part != Part::title && line.part != Part::custom;
            if (creditLine) {
                if (!creditStarted)
                    lineTop = creditBlockStart();
                const bool sourcePadding = (line.part == Part::source && !sheet.holds(Part::source))
                    || (line.part == Part::episode && !sheet.holds(Part::episode) && !sheet.holds(Part::source));
                if (sourcePadding)
                    lineTop += m_layout.sourceTopPadding;
            } else if (line.part == Part::custom && !customStarted) {
                const double base = creditStarted ? y : creditBlockStart();
                lineTop = base + (first || anything ? m_layout.customFieldsTopPadding : 0);
            }
            if (anything && lineTop + line.height > bottomLimit + 0.5)
                break;
            if (creditLine && !creditStarted) {
                placed.creditTop = creditBlockStart();
                creditStarted = true;
            }
            if (line.part == Part::custom && !customStarted) {
                placed.customFieldsTop = lineTop;
                customStarted = true;
            }
            sheet.add(line);
            y = lineTop + line.height;
            anything = true;
            ++m_upper.next;
        }
        if (!creditStarted)
            placed.creditTop = creditBlockStart();
        if (!customStarted)
            placed.customFieldsTop = (creditStarted ? y : placed.creditTop) + (first ? m_layout.customFieldsTopPadding : 0);
        // The first sheet's credit block starts below the title even when it is empty.
        return {first ? std::max(y, placed.creditTop) : y, anything};
    }

    /// The height the lines of a column take, the date stack's fields 4 points apart.
    [[nodiscard]] static double columnHeight(const Queue &queue, std::size_t from, std::size_t to)
    {
        double height = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (i > from && queue.lines.at(i).part != queue.lines.at(i - 1).part)
                height += 4;
            height += queue.lines.at(i).height;
        }
        return height;
    }

    /// Places the lines of one column of the bottom row that fit between `top` and the bottom
    /// margin; returns the height they take. With `force` it takes at least one line.
    double placeColumn(SheetFields &sheet, Queue &queue, double top, bool force)
    {
        const std::size_t from = queue.next;
        while (!queue.done()) {
            const bool fits = top + columnHeight(queue, from, queue.next + 1) <= m_limit + 0.5;
            if (!fits && !(force && queue.next == from))
                break;
            sheet.add(queue.peek());
            ++queue.next;
        }
        return columnHeight(queue, from, queue.next);
    }

    void placeNotes(SheetFields &sheet, double top, bool force)
    {
        double y = top;
        while (!m_notes.done()) {
            const Line &line = m_notes.peek();
            if (y + line.height > m_limit + 0.5 && !force)
                break;
            sheet.add(line);
            y += line.height;
            force = false;
            ++m_notes.next;
        }
    }

    TitlePageSheet firstSheet()
    {
        SheetFields sheet(m_page, false);
        TitlePageSheet &placed = sheet.sheet();
        const bool reservesBottom = !m_contact.lines.empty() || !m_dates.lines.empty() || !m_notes.lines.empty();
        const double upperLimit = reservesBottom ? m_layout.bottomRowTop - m_layout.creditLineSpacing : m_limit;
        const Upper upper = placeUpper(sheet, m_layout.titleTop, upperLimit, true);

        // The bottom row, and the notes below it, move up together when they would run past the
        // bottom margin, as far as the blocks above leave room.
        const double room = std::max(0.0, m_layout.bottomRowTop - (upper.bottom + m_layout.creditLineSpacing));
        const double below = m_limit - m_layout.bottomRowTop;
        const double rowHeight = std::max({m_layout.creditLineSpacing, columnHeight(m_contact, 0, m_contact.lines.size()),
                                           columnHeight(m_dates, 0, m_dates.lines.size())});
        const double notesOffset = std::max(rowHeight, 3 * m_layout.creditLineSpacing) + m_layout.notesTopPadding;
        double notesHeight = 0;
        for (const Line &line : m_notes.lines)
            notesHeight += line.height;
        const bool rowFits = rowHeight <= below + room + 0.5;
        const bool notesFit = rowFits && !m_notes.lines.empty() && notesOffset + notesHeight <= below + room + 0.5;
        const double needed = notesFit ? notesOffset + notesHeight : rowHeight;
        const double lift = std::clamp(needed - below, 0.0, room);

        placed.bottomRowTop = m_layout.bottomRowTop - lift;
        const double contact = placeColumn(sheet, m_contact, placed.bottomRowTop, false);
        const double dates = placeColumn(sheet, m_dates, placed.bottomRowTop, false);
        placed.notesTop = placed.bottomRowTop
            + std::max({m_layout.creditLineSpacing, contact, dates, 3 * m_layout.creditLineSpacing})
            + m_layout.notesTopPadding;
        if (notesFit)
            placeNotes(sheet, placed.notesTop, false);
        return placed;
    }

    TitlePageSheet continuationSheet()
    {
        SheetFields sheet(m_page, true);
        TitlePageSheet &placed = sheet.sheet();
        const Upper upper = placeUpper(sheet, m_layout.topMargin, m_limit, false);
        bool anything = upper.placed;
        double y = upper.placed ? upper.bottom : m_layout.topMargin;

        placed.bottomRowTop = anything ? y + m_layout.creditLineSpacing : y;
        if (m_upper.done() && (!m_contact.done() || !m_dates.done())) {
            const double contact = placeColumn(sheet, m_contact, placed.bottomRowTop, !anything);
            const double dates = placeColumn(sheet, m_dates, placed.bottomRowTop, !anything && contact == 0);
            y = placed.bottomRowTop + std::max(contact, dates);
            anything = true;
        }
        placed.notesTop = anything ? y + m_layout.notesTopPadding : y;
        if (m_upper.done() && m_contact.done() && m_dates.done())
            placeNotes(sheet, placed.notesTop, !anything);
        return placed;
    }

    const TitlePageInfo &m_page;
    const TitlePageLayout &m_layout;
    Measure m_body;
    Measure m_bold;
    double m_limit;
    double m_rowLine;
    Queue m_upper;
    Queue m_contact;
    Queue m_dates;
    Queue m_notes;
};

} // namespace

QString TitlePageSheets::titleText(const TitlePageInfo &titlePage)
{
    return text::uppercased(titlePage.title.isEmpty() ? QStringLiteral("Untitled") : titlePage.title);
}

QString TitlePageSheets::titleText(const TitlePageSheet &sheet)
{
    return sheet.continuation ? text::uppercased(sheet.fields.title) : titleText(sheet.fields);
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
    // The writer's hidden text is no part of what the sheets print.
    const TitlePageInfo printed = TitlePageHiddenText::withoutHiddenText(titlePage);
    return Flow(printed, layout).sheets();
}

} // namespace tolvex
