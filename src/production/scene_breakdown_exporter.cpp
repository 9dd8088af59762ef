/*
 * Turns a finished SceneBreakdownReport into text without changing it: three Markdown documents
 * and two CSV tables. Each Markdown writer gathers lines in a list, starts with its own title and
 * titleHeader, returns early with a short notice when it has nothing to show, and joins the lines
 * at the end. The CSV writers gather rows under a header row and leave the cell format to CsvText.
 * The order of scenes, departments and items is the report's own; nothing is sorted or merged
 * here.
 */
#include "production/scene_breakdown_exporter.h"

#include "core/fountain_inline_formatter.h"
#include "core/report_title_lines.h"
#include "core/text.h"
#include "production/csv_text.h"
#include "production/page_eighths.h"
#include "production/repeated_headings.h"

namespace tolvex {

namespace {

/// "1 scene", "0 scenes", "2 scenes".
QString counted(qsizetype count, const QString &word)
{
    // The plural is a plain "s", so this suits only words that form it that way, such as the
    // scene, department and item used below.
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

/// "- **Bottle** — 3 scenes (1, 2, 3)"
QString pullItemLine(const DepartmentPullItem &item)
{
    // The count is the number of refs, so it agrees with the list in brackets as long as the
    // builder has put each scene in once.
    return QStringLiteral("- **") + item.name + QStringLiteral("** \u2014 ")
           + counted(item.sceneRefs.size(), QStringLiteral("scene")) + QStringLiteral(" (")
           + item.sceneRefs.join(QStringLiteral(", ")) + u')';
}

/// A heading's part as the page prints it: a note the writer left in the heading is for the
/// writer, and a report of the scenes prints it no more than the page does.
QString shownText(const QString &part)
{
    return FountainInlineFormatter::removeNotes(part);
}

} // namespace

QStringList SceneBreakdownExporter::titleHeader(const TitlePageInfo &titlePage)
{
    QStringList lines = ReportTitleLines::of(titlePage);
    // The empty line is added even when neither title nor author is set, so the callers can go
    // straight on with their first paragraph.
    lines << QString();
    return lines;
}

QString SceneBreakdownExporter::sceneLine(const QString &ref, const QString &intExt,
                                          const std::optional<QString> &location, const QString &timeOfDay,
                                          const QString &heading)
{
    const QString separator = QStringLiteral(" \u00b7 ");
    const QString place = text::trimmed(intExt);
    // With ref "4", "INT.", "HOUSE" and "DAY" the result is "4 · INT. HOUSE - DAY"; without a
    // location it is "4 · INT. - DAY", and without a time "4 · INT. HOUSE".
    const QString where = location ? text::trimmed(shownText(*location)) : QString();
    const QString when = text::trimmed(timeOfDay);
    // Notes are taken out before this test, so a location that was nothing but a note counts as
    // empty. The heading then stands in for the whole line and the time isn't added to it. A
    // heading without a note is printed untouched, outer spaces included; only one that holds a
    // note is trimmed, since removing the note can leave a space at its end.
    if (place.isEmpty() && where.isEmpty())
        return ref + separator + (FountainInlineFormatter::holdsNote(heading) ? text::trimmed(shownText(heading)) : heading);
    // At least one of the two has text here, so the space is put in only when it stands between
    // both.
    QString body = place.isEmpty() ? where : where.isEmpty() ? place : place + u' ' + where;
    if (!when.isEmpty())
        body += QStringLiteral(" - ") + when;
    return ref + separator + body;
}

QString SceneBreakdownExporter::breakdownSheetMarkdown(const SceneBreakdownReport &report,
                                                       const TitlePageInfo &titlePage)
{
    QStringList lines{QStringLiteral("# Scene Breakdown Sheet")};
    lines << titleHeader(titlePage);
    if (report.scenes.empty()) {
        lines << QStringLiteral("*No scenes to report.*");
        return lines.join(u'\n');
    }
    lines << u'*' + counted(qsizetype(report.scenes.size()), QStringLiteral("scene")) + QStringLiteral(".*");
    lines << QString();
    for (const SceneBreakdownEntry &entry : report.scenes) {
        // The marker tells apart scenes that would otherwise print the same line: with two of
        // them, occurrences 0 and 1 end in " (1 of 2)" and " (2 of 2)". It comes after the whole
        // line, so it follows the time of day too.
        lines << QStringLiteral("## ")
                     + sceneLine(entry.ref, entry.intExt, entry.location, entry.timeOfDay, entry.heading)
                     + RepeatedHeadings::marker(entry.occurrence, entry.sameHeadingCount);
        // A scene whose length isn't known gets no Pages line, which keeps it from reading as a
        // scene of no length.
        if (entry.eighths)
            lines << QStringLiteral("- **Pages**: ") + PageEighthsCalculator::displayString(*entry.eighths);
        if (!entry.cast.isEmpty())
            lines << QStringLiteral("- **Cast**: ") + entry.cast.join(QStringLiteral(", "));
        for (const SceneBreakdownCategoryItems &category : entry.categories)
            lines << QStringLiteral("- **") + category.label + QStringLiteral("**: ")
                         + category.items.join(QStringLiteral(", "));
        // This sets the next "##" apart. After the last scene it makes the joined text end in a
        // line break.
        lines << QString();
    }
    return lines.join(u'\n');
}

QString SceneBreakdownExporter::departmentPullListsMarkdown(const SceneBreakdownReport &report,
                                                            const TitlePageInfo &titlePage)
{
    QStringList lines{QStringLiteral("# Department Pull Lists")};
    lines << titleHeader(titlePage);
    // The builder adds a department only when it has items, so an empty list covers a script whose
    // categories are all blank, and no section below stands without items. Cast and extras are not
    // among the departments and don't count here.
    if (report.departments.empty()) {
        lines << QStringLiteral("*No department elements to report.*");
        return lines.join(u'\n');
    }
    lines << u'*' + counted(qsizetype(report.departments.size()), QStringLiteral("department"))
                 + QStringLiteral(" with elements. Items de-duplicated case-insensitively; near-duplicates are "
                                  "intentionally left for editing.*");
    lines << QString();
    for (const DepartmentPullList &department : report.departments) {
        lines << QStringLiteral("## ") + department.label;
        lines << u'*' + counted(qsizetype(department.items.size()), QStringLiteral("item")) + QStringLiteral(".*");
        lines << QString();
        for (const DepartmentPullItem &item : department.items)
            lines << pullItemLine(item);
        lines << QString();
    }
    return lines.join(u'\n');
}

QString SceneBreakdownExporter::backgroundReportMarkdown(const SceneBreakdownReport &report,
                                                         const TitlePageInfo &titlePage)
{
    QStringList lines{QStringLiteral("# Background / Extras Report")};
    lines << titleHeader(titlePage);
    // The scenes alone decide this: the builder draws the background types from the same non-blank
    // extras items, so without scenes there are no types to list either.
    if (report.background.scenes.empty()) {
        lines << QStringLiteral("*No background / extras called for in this script.*");
        return lines.join(u'\n');
    }
    lines << QStringLiteral("## By Scene") << QString();
    for (const BackgroundSceneEntry &scene : report.background.scenes) {
        // No location is passed, so the line is made of INT/EXT and time, as in "4 · EXT. -
        // NIGHT"; when INT/EXT is empty the full heading takes its place.
        lines << QStringLiteral("### ")
                     + sceneLine(scene.ref, scene.intExt, std::nullopt, scene.timeOfDay, scene.heading)
                     + RepeatedHeadings::marker(scene.occurrence, scene.sameHeadingCount);
        for (const QString &item : scene.items)
            lines << QStringLiteral("- ") + item;
        lines << QString();
    }
    lines << QStringLiteral("## Background Types (whole script)") << QString();
    for (const DepartmentPullItem &type : report.background.types)
        lines << pullItemLine(type);
    return lines.join(u'\n');
}

QString SceneBreakdownExporter::departmentPullListsCSV(const SceneBreakdownReport &report)
{
    // The header row is there from the start, so a report without departments still gives a table
    // with its column names.
    QList<QStringList> rows{
        {QStringLiteral("Department"), QStringLiteral("Item"), QStringLiteral("Scene Count"), QStringLiteral("Scenes")}};
    for (const DepartmentPullList &department : report.departments) {
        for (const DepartmentPullItem &item : department.items) {
            rows.append({department.label, item.name, QString::number(item.sceneRefs.size()),
                         item.sceneRefs.join(QStringLiteral(", "))});
        }
    }
    return CsvText::table(rows);
}

QString SceneBreakdownExporter::sceneBreakdownCSV(const SceneBreakdownReport &report)
{
    QList<QStringList> rows{{QStringLiteral("Scene"), QStringLiteral("Heading"), QStringLiteral("INT/EXT"),
                             QStringLiteral("Time"), QStringLiteral("Category"), QStringLiteral("Item")}};
    for (const SceneBreakdownEntry &entry : report.scenes) {
        // These four cells open every row of the scene, so a row still tells its scene once the
        // table is sorted or filtered. The heading goes in as the script has it, notes included,
        // unlike in the Markdown lines; the marker is added to the heading while the ref stays
        // bare.
        const QStringList scene{entry.ref,
                                RepeatedHeadings::distinct(entry.heading, entry.occurrence, entry.sameHeadingCount),
                                entry.intExt, entry.timeOfDay};
        // Rows come from cast names and items alone, so a scene with neither leaves no row in the
        // table.
        for (const QString &name : entry.cast)
            rows.append(scene + QStringList{QStringLiteral("Cast"), name});
        for (const SceneBreakdownCategoryItems &category : entry.categories) {
            for (const QString &item : category.items)
                rows.append(scene + QStringList{category.label, item});
        }
    }
    return CsvText::table(rows);
}

} // namespace tolvex
