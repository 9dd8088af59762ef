/*
 * Turns casting rows into CSV, a grid table and Markdown, along two paths. The functions that take
 * a report spec get their rows from orderedRows, which collapses aliases and sorts as the spec
 * asks, and then read cells with value() and flatten them with collapseWhitespace. The fixed CSV
 * and the variant Markdown use no spec: they work on the rows as given, grouped by alias where the
 * layout needs it, and pass on the text as stored. Output is gathered as a list of lines joined at
 * the end, so the order of the append calls is the order in the report.
 */
#include "casting/cast_exporter.h"

#include "casting/cast_breakdown_row_builder.h"
#include "core/markdown_list_item.h"
#include "core/report_title_lines.h"
#include "core/text.h"
#include "production/csv_text.h"
#include "production/page_eighths.h"

#include <QCollator>

#include <algorithm>

namespace tolvex {

namespace {

// Keeps the sort key beside the row, so that a group can sort by its merged scene count while the
// row it returns still carries the canonical row's own count.
struct SortableRow
{
    CastBreakdownRow row;
    qint64 sortCount = 0;
};

QString pages(qint64 eighths) { return PageEighthsCalculator::displayString(int(eighths)); }

/// Every value of a role's rows comes from the script or the writer's typing: it prints as typed.
QString bullet(const QString &label, const QString &value)
{
    return MarkdownListItem::typedRow(label, value);
}

QString italic(const QString &text) { return u'*' + text + u'*'; }

// The empty line is added with or without a note, because it separates the title block from the
// first entry or section that follows.
void appendNote(const std::optional<QString> &note, QStringList &lines)
{
    if (note && !note->isEmpty())
        lines.append(italic(*note));
    lines.append(QString());
}

} // namespace

QString CastExporter::collapseWhitespace(const QString &text)
{
    // QChar::isSpace covers the Unicode separators, tab and the line breaks (U+0085 included).
    return text.simplified();
}

QStringList CastExporter::titleLines(const TitlePageInfo &titlePage)
{
    return ReportTitleLines::of(titlePage);
}

std::vector<CastBreakdownRow> CastExporter::orderedRows(const std::vector<CastBreakdownRow> &rows,
                                                        const CastReportSpec &spec)
{
    std::vector<SortableRow> entries;
    if (spec.collapseAliases) {
        for (const CastGrouping::Group &group : CastGrouping(rows).groups) {
            // A group without aliases uses the row's own count; one with aliases ranks by the
            // scenes of the whole group, which may differ from the count the row itself shows.
            const qint64 count = group.aliases.empty() ? group.canonical.sceneCount : group.mergedSceneCount();
            entries.push_back({group.canonical, count});
        }
    } else {
        for (const CastBreakdownRow &row : rows)
            entries.push_back({row, row.sceneCount});
    }

    if (spec.sortByScenesDescending) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Counts of 5, 3 and 5 for "bob", "Al" and "Anna" come out as Anna, bob, Al: the higher
        // count first, then the name regardless of case. The stable sort keeps rows that tie on
        // both in the order they had.
        std::stable_sort(entries.begin(), entries.end(), [&](const SortableRow &a, const SortableRow &b) {
            if (a.sortCount != b.sortCount)
                return a.sortCount > b.sortCount;
            return collator.compare(a.row.name, b.row.name) < 0;
        });
    }

    std::vector<CastBreakdownRow> ordered;
    ordered.reserve(entries.size());
    // The entries are copies made above, so moving out of them leaves the caller's rows as they
    // were.
    for (SortableRow &entry : entries)
        ordered.push_back(std::move(entry.row));
    return ordered;
}

QString CastExporter::csv(const std::vector<CastBreakdownRow> &rows)
{
    // These 13 headings must stay in step with the cells that append builds below: three leading
    // cells, the two from pageCells, then eight profile cells.
    QStringList lines{QStringLiteral(
        "Name,Tier,Scenes,Pages,Eighths,Age Min,Age Max,Gender,Ethnicity,Description,Speaks,Notes,Union")};
    const auto append = [&](const CastBreakdownRow &row) {
        lines.append(CsvText::row(QStringList{row.name, displayName(row.tier), QString::number(row.sceneCount)}
                                  + CsvText::pageCells(row.pageEighths)
                                  + QStringList{row.ageMin, row.ageMax, genderLabel(row.gender), row.ethnicity,
                                                row.characterDescription, row.speaks, row.castingNotes,
                                                row.unionStatus}));
    };
    // The rows come out group by group, so an alias stands directly under its canonical row even
    // when the input had them far apart. No counts are merged here; each line carries its own
    // row's figures.
    for (const CastGrouping::Group &group : CastGrouping(rows).groups) {
        append(group.canonical);
        for (const CastBreakdownRow &alias : group.aliases)
            append(alias);
    }
    return lines.join(u'\n');
}

QString CastExporter::csv(const std::vector<CastBreakdownRow> &rows, const CastReportSpec &spec)
{
    // Pages go out as numbers a spreadsheet can total, in two cells where the other layouts
    // print one.
    QStringList header;
    // The pages column widens to two here and again in the row loop below. Both loops must make
    // the same exception, or the cells after it would slide out from under their headings.
    for (CastReportColumn column : spec.columns) {
        if (column == CastReportColumn::pages)
            header.append(CsvText::pageHeaders(spec.header(column)));
        else
            header.append(spec.header(column));
    }
    header.append(spec.trailingBlankColumns);

    QStringList lines{CsvText::row(header)};
    for (const CastBreakdownRow &row : orderedRows(rows, spec)) {
        QStringList fields;
        for (CastReportColumn column : spec.columns) {
            if (column == CastReportColumn::pages)
                fields.append(CsvText::pageCells(row.pageEighths));
            else
                fields.append(collapseWhitespace(value(column, row)));
        }
        // One empty cell per blank column keeps each line as wide as the header.
        for (qsizetype i = 0; i < spec.trailingBlankColumns.size(); ++i)
            fields.append(QString());
        lines.append(CsvText::row(fields));
    }
    return lines.join(u'\n');
}

// Unlike the CSV, the grid keeps pages in a single cell, so a column's position in the spec is
// also its index in the headers and in each row. The flex column search below relies on that.
CastReportTable CastExporter::table(const std::vector<CastBreakdownRow> &rows, const CastReportSpec &spec)
{
    CastReportTable table;
    for (CastReportColumn column : spec.columns)
        table.headers.append(spec.header(column));
    table.headers.append(spec.trailingBlankColumns);

    for (const CastBreakdownRow &row : orderedRows(rows, spec)) {
        QStringList cells;
        for (CastReportColumn column : spec.columns)
            cells.append(collapseWhitespace(value(column, row)));
        for (qsizetype i = 0; i < spec.trailingBlankColumns.size(); ++i)
            cells.append(QString());
        table.rows.push_back(cells);
    }

    // The first description column takes the flex width whatever its contents; the text is
    // measured only when the spec has none.
    const auto description = std::find(spec.columns.begin(), spec.columns.end(), CastReportColumn::description);
    if (description != spec.columns.end()) {
        table.flexColumnIndex = description - spec.columns.begin();
    } else {
        // Starting at -1 lets the first column win even when there are no rows and each total is
        // 0. The strict comparison below gives ties to the leftmost column: totals of 12, 40 and
        // 40 choose index 1. Blank columns lie beyond the spec's columns and are not considered.
        qint64 most = -1;
        for (qsizetype column = 0; column < qsizetype(spec.columns.size()); ++column) {
            qint64 characters = 0;
            // Graphemes are counted rather than UTF-16 units, so an accented letter or an emoji
            // made of several code units weighs as one character.
            for (const QStringList &cells : table.rows)
                characters += text::graphemeCount(cells.at(column));
            if (characters > most) {
                most = characters;
                table.flexColumnIndex = column;
            }
        }
    }
    // The emptiness test must come first, since front() on an empty list is undefined.
    table.boldsFirstColumn = !spec.columns.empty() && spec.columns.front() == CastReportColumn::name;
    return table;
}

QString CastExporter::markdown(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage,
                               const CastReportSpec &spec, const std::optional<QString> &note)
{
    QStringList lines{QStringLiteral("# Casting Breakdown")};
    lines.append(titleLines(titlePage));
    // The names Standard and Custom are matched exactly, including case; another preset name is
    // printed in italics under the title.
    if (spec.presetName != u"Standard" && spec.presetName != u"Custom")
        lines.append(italic(spec.presetName));

    // The count in the line below is taken after ordering, so with collapsed aliases it is the
    // number of groups rather than of input rows.
    const std::vector<CastBreakdownRow> ordered = orderedRows(rows, spec);
    const QString count = QString::number(ordered.size());
    lines.append(spec.collapseAliases
                     ? QStringLiteral("*Showing %1 speaking roles — one row per actor (aliases collapsed).*").arg(count)
                     : QStringLiteral("*Showing %1 speaking cues — one row per cue label.*").arg(count));
    appendNote(note, lines);

    const bool hasName = std::find(spec.columns.begin(), spec.columns.end(), CastReportColumn::name)
                         != spec.columns.end();
    // Without a name column the spec's first column supplies the heading. That column is still
    // printed as a bullet below, because the loop skips only the name column. A spec with no
    // columns is headed by the name.
    const CastReportColumn headingColumn = hasName || spec.columns.empty() ? CastReportColumn::name
                                                                             : spec.columns.front();
    for (const CastBreakdownRow &row : ordered) {
        lines.append(QStringLiteral("### ") + collapseWhitespace(value(headingColumn, row)));
        for (CastReportColumn column : spec.columns) {
            if (column != CastReportColumn::name)
                lines.append(bullet(spec.header(column), collapseWhitespace(value(column, row))));
        }
        // A blank column prints its label with nothing after the colon.
        for (const QString &blank : spec.trailingBlankColumns)
            lines.append(QStringLiteral("- **") + blank + QStringLiteral(":**"));
        lines.append(QString());
    }
    return lines.join(u'\n');
}

// Prints one of the three fixed layouts. The cue variant walks the rows themselves; the other two
// walk the alias groups and leave each block to appendGroupBlock. Both pass through the tiers in
// the order of allCastingTiers and keep the input's order within a tier.
QString CastExporter::markdown(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage,
                               CastingBreakdownVariant variant, const std::optional<QString> &note)
{
    QStringList lines{QStringLiteral("# Casting Breakdown")};
    lines.append(titleLines(titlePage));
    const CastGrouping grouping(rows);
    // This counts cue rows, not roles: five rows in three groups read as 3 speaking roles and 5
    // cue labels.
    const QString rowCount = QString::number(rows.size());
    switch (variant) {
    case CastingBreakdownVariant::castAsMarkdown:
        lines.append(QStringLiteral("*Showing %1 speaking cues — one row per cue label; aliases not collapsed.*").arg(rowCount));
        break;
    case CastingBreakdownVariant::submission:
    case CastingBreakdownVariant::production:
        lines.append(italic(variant == CastingBreakdownVariant::submission ? QStringLiteral("Casting Submission")
                                                                             : QStringLiteral("Production Planning")));
        lines.append(QStringLiteral("*Showing %1 speaking roles — %2 cue labels collapsed by alias.*")
                         .arg(QString::number(grouping.groups.size()), rowCount));
        break;
    }
    appendNote(note, lines);

    for (CastingTier tier : allCastingTiers()) {
        const QString section = QStringLiteral("## ") + displayName(tier);
        if (variant == CastingBreakdownVariant::castAsMarkdown) {
            bool opened = false;
            for (const CastBreakdownRow &row : rows) {
                if (row.tier != tier)
                    continue;
                // The exchange returns the old flag while setting it, so the section heading is
                // written just before the first row of the tier, and a tier without rows leaves no
                // empty section.
                if (!std::exchange(opened, true))
                    lines << section << QString();
                lines.append(QStringLiteral("### ") + row.name);
                lines.append(bullet(QStringLiteral("Scenes"), QString::number(row.sceneCount)));
                lines.append(bullet(QStringLiteral("Pages"), CastBreakdownRowBuilder::pagesText(row)));
                appendProfileLines(row, lines);
                lines.append(QString());
            }
            continue;
        }
        bool opened = false;
        for (const CastGrouping::Group &group : grouping.groups) {
            // The canonical row's tier places the whole group. An alias with a different tier
            // stays in its group's block and opens no section of its own.
            if (group.canonical.tier != tier)
                continue;
            if (!std::exchange(opened, true))
                lines << section << QString();
            appendGroupBlock(group, variant == CastingBreakdownVariant::production, lines);
        }
    }
    return lines.join(u'\n');
}

// Fields that are not set are skipped, so a row with the empty profile adds no lines. Both the cue
// entries and the group blocks use this, so a change shows in all three variants.
void CastExporter::appendProfileLines(const CastBreakdownRow &row, QStringList &lines)
{
    if (!row.ageMin.isEmpty() || !row.ageMax.isEmpty())
        lines.append(bullet(QStringLiteral("Age"), row.ageMin + u'-' + row.ageMax));
    if (row.gender != GenderOption::unspecified)
        lines.append(bullet(QStringLiteral("Gender"), genderLabel(row.gender)));
    // The order of this table is the order of the bullets. It holds pointers to the row's own
    // strings, which is sound because the row outlives the loop.
    const std::pair<const char *, const QString *> texts[] = {
        {"Ethnicity", &row.ethnicity}, {"Physical", &row.physical}, {"Description", &row.characterDescription},
        {"Speaks", &row.speaks},       {"Notes", &row.castingNotes}, {"Union", &row.unionStatus},
    };
    for (const auto &[label, text] : texts) {
        if (!text->isEmpty())
            lines.append(bullet(QString::fromLatin1(label), *text));
    }
}

// Writes one role: the heading, the production figures when asked for, the canonical row's
// profile, then what the aliases add, and a closing empty line that sets it apart from the next
// block.
void CastExporter::appendGroupBlock(const CastGrouping::Group &group, bool production, QStringList &lines)
{
    const CastBreakdownRow &canonical = group.canonical;
    lines.append(QStringLiteral("### ") + canonical.name);
    if (production) {
        if (!canonical.performer.isEmpty())
            lines.append(bullet(QStringLiteral("Performer"), canonical.performer));
        // With aliases, the scenes and pages shown are those of the merged group; without them,
        // the canonical row's own figures stand.
        const bool merged = !group.aliases.empty();
        lines.append(bullet(QStringLiteral("Scenes"),
                            QString::number(merged ? group.mergedSceneCount() : canonical.sceneCount)));
        lines.append(bullet(QStringLiteral("Pages"), pages(merged ? group.mergedPageEighths() : canonical.pageEighths)));
    }
    appendProfileLines(canonical, lines);
    // Of an alias only the description and the casting notes are printed, each labelled with the
    // alias name. Its age, gender and other profile fields do not appear, in either grouped
    // variant.
    for (const CastBreakdownRow &alias : group.aliases) {
        if (!alias.characterDescription.isEmpty())
            lines.append(QStringLiteral("- **As ") + alias.name + QStringLiteral(":** ")
                         + MarkdownListItem::continued(alias.characterDescription));
        if (!alias.castingNotes.isEmpty())
            lines.append(QStringLiteral("- **") + alias.name + QStringLiteral(" — Notes:** ")
                         + MarkdownListItem::continued(alias.castingNotes));
    }
    lines.append(QString());
}

} // namespace tolvex
