// Writing the master schedule as Markdown and CSV.
#include "production/master_schedule_exporter.h"

#include "core/inline_literals.h"
#include "core/markdown_literal.h"
#include "core/text.h"
#include "core/title_page_hidden_text.h"
#include "production/csv_text.h"
#include "production/page_eighths.h"
#include "production/report_provenance.h"

#include <QSet>

#include <algorithm>
#include <charconv>

namespace tolvex {

namespace {

// appendSummary puts this one wording into both the legend's fact and the shoot-day figure, so a
// change here keeps the two in step.
const QString &shootDaysNote()
{
    static const QString note = QStringLiteral("setup-grouped count, not a shoot-day estimate");
    return note;
}

/// One decimal with a point whatever the locale, rounded as printf's "%.1f" rounds.
QString oneDecimal(double value)
{
    char buffer[64];
    // to_chars writes no terminating null, so the string's length has to come from result.ptr. The
    // value is at most a qint64 count of eighths divided by eight, about 19 digits before the
    // point, so 64 characters hold it.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString pageText(qint64 eighths)
{
    return PageEighthsCalculator::displayString(int(eighths));
}

QString sceneLine(const MasterScheduleScene &scene)
{
    QString line;
    if (scene.sceneNumber)
        line += QStringLiteral("**") + *scene.sceneNumber + QStringLiteral("** ");
    line += scene.distinctHeading();
    // A slot whose scene was cut stays on its day until someone moves or drops it, but it must
    // not read as a scene to shoot.
    if (!scene.inScript)
        return QStringLiteral("- ~~") + line + QStringLiteral("~~ \u2014 *") + MasterScheduleScene::notInScriptText() + u'*';
    return QStringLiteral("- ") + line + QStringLiteral(" (") + scene.pageText() + u')';
}

bool hasScenes(const std::optional<MasterScheduleUnscheduledSection> &unscheduled)
{
    return unscheduled && !unscheduled->scenes.empty();
}

// Title and author lines are left out when empty. The closing empty entry becomes a blank line
// when markdown joins the lines with line feeds; the summary, day and unscheduled blocks end the
// same way, which keeps the blocks apart.
void appendHeader(QStringList &lines, const TitlePageInfo &titlePage)
{
    lines << QStringLiteral("# Shooting Schedule");
    // The title page's words without its looks: a mark the writer escaped there prints as typed.
    if (!titlePage.title.isEmpty())
        lines << QStringLiteral("### ") + InlineLiterals::escaped(TitlePageHiddenText::plainText(titlePage.title));
    if (!titlePage.author.isEmpty())
        lines << QStringLiteral("*by ") + InlineLiterals::escaped(TitlePageHiddenText::plainText(titlePage.author))
                     + u'*';
    lines << QString();
}

void appendSummary(QStringList &lines, const std::vector<MasterScheduleDay> &days,
                   const std::optional<MasterScheduleUnscheduledSection> &unscheduled)
{
    // Using MasterSchedule's own totals keeps the counting rules in one place, such as unscheduled
    // scenes staying out of the scene total.
    MasterSchedule schedule{days, unscheduled};
    const qint64 dayCount = qint64(days.size());
    const qint64 totalEighths = schedule.totalEighths();
    // 0.125 is exact in binary, so no error enters before oneDecimal rounds: 11 eighths are 1.375
    // and print as 1.4, while 2 eighths are 0.25, an exact tie, and print as 0.2.
    const double totalPages = double(totalEighths) * 0.125;
    const QString method = oneDecimal(totalPages) + QStringLiteral(" pp \u00F7 ") + QString::number(dayCount)
                         + QStringLiteral(" grouped days");

    std::vector<Provenance> provenances{Provenance::fact(shootDaysNote())};
    // A schedule may hold unscheduled scenes and no days. Pages per day would then divide by zero,
    // so both the estimate in the legend and its line below depend on at least one day.
    if (dayCount >= 1)
        provenances.push_back(Provenance::estimate(method));
    if (const auto legend = ReportProvenanceLegend::markdown(provenances))
        lines << *legend << QString();

    lines << QStringLiteral("## Summary");
    lines << QStringLiteral("- **Shoot days (grouped)**: ")
                 + ReportValue{QString::number(dayCount), Provenance::fact(shootDaysNote())}.markdown();
    lines << QStringLiteral("- **Scenes scheduled**: ") + QString::number(schedule.totalScenes());
    lines << QStringLiteral("- **Total pages**: ") + pageText(totalEighths);
    if (dayCount >= 1) {
        // Divides the unrounded pages, not the printed figure: 100 eighths over 4 days are 12.5 /
        // 4 = 3.125, printed as 3.1 with the method "12.5 pp ÷ 4 grouped days".
        const QString perDay = oneDecimal(totalPages / double(dayCount));
        lines << QStringLiteral("- **Pages/day**: ") + ReportValue{perDay, Provenance::estimate(method)}.markdown();
    }
    lines << QStringLiteral("- **Locations**: ") + QString::number(schedule.locationCount());
    lines << QStringLiteral("- **Cast (performers)**: ") + QString::number(schedule.castCount());
    if (hasScenes(unscheduled))
        lines << QStringLiteral("- **Unscheduled scenes**: ") + QString::number(schedule.unscheduledCount());
    lines << QString();
    lines << QStringLiteral("*Setups per day: real counts shown where every scene on the day has at least one shot "
                            "planned; days with un-planned coverage show \"TBD\".*");
    lines << QString();
}

void appendDay(QStringList &lines, const MasterScheduleDay &day)
{
    // An unlabelled day already carries "Day N" as its label, so the comparison avoids "Day 3 —
    // Day 3"; a day 3 labelled "Night shoot" reads "Day 3 — Night shoot".
    const QString shortHeading = QStringLiteral("Day ") + QString::number(day.dayNumber);
    // The label is typed on the schedule: a mark in it prints as typed.
    lines << (day.label == shortHeading
                  ? QStringLiteral("## ") + shortHeading
                  : QStringLiteral("## ") + shortHeading + QStringLiteral(" \u2014 ") + MarkdownLiteral::inlineText(day.label));
    // Slots whose scene was cut are left out of this count but still listed under Scenes below:
    // three slots with one cut give a count of 2 above three lines.
    lines << QStringLiteral("- **Scenes**: ") + QString::number(day.sceneCount());
    lines << QStringLiteral("- **Pages**: ") + day.pageText();
    const QStringList times = MasterScheduleExporter::timeOfDayList(day.scenes);
    if (!times.isEmpty())
        lines << QStringLiteral("- **D/N**: ") + times.join(QStringLiteral(", "));
    if (!day.locations.isEmpty())
        lines << QStringLiteral("- **Locations**: ") + day.locations.join(QStringLiteral(", "));
    if (!day.cast.isEmpty())
        lines << QStringLiteral("- **Cast**: ") + MarkdownLiteral::names(day.cast);
    lines << QStringLiteral("- **Setups**: ") + day.setups.displayText();
    lines << QString() << QStringLiteral("### Scenes");
    for (const MasterScheduleScene &scene : day.scenes)
        lines << sceneLine(scene);
    lines << QString();
}

// The caller must have checked hasScenes. Setups read TBD whatever shots are planned, whereas csv
// gives each unscheduled scene its own shot count.
void appendUnscheduled(QStringList &lines, const MasterScheduleUnscheduledSection &section)
{
    lines << QStringLiteral("## Unscheduled");
    lines << QStringLiteral("- **Scenes**: ") + QString::number(section.sceneCount());
    lines << QStringLiteral("- **Pages**: ") + section.pageText();
    lines << QStringLiteral("- **Setups**: TBD");
    lines << QString()
          << QStringLiteral("*These scenes aren't yet assigned to a shoot day. Use the Schedule tab to assign them.*")
          << QString() << QStringLiteral("### Scenes");
    for (const MasterScheduleScene &scene : section.scenes)
        lines << sceneLine(scene);
    lines << QString();
}

} // namespace

QString MasterScheduleExporter::markdown(const std::vector<MasterScheduleDay> &days,
                                         const std::optional<MasterScheduleUnscheduledSection> &unscheduled,
                                         const TitlePageInfo &titlePage)
{
    QStringList lines;
    appendHeader(lines, titlePage);
    // A section without scenes is never built, but one handed in reports as nothing to schedule.
    if (days.empty() && !hasScenes(unscheduled)) {
        lines << QStringLiteral("*No scheduled scenes to report.*");
        return lines.join(u'\n');
    }
    appendSummary(lines, days, unscheduled);
    for (const MasterScheduleDay &day : days)
        appendDay(lines, day);
    if (hasScenes(unscheduled))
        appendUnscheduled(lines, *unscheduled);
    // The last block ended with an empty entry, so the joined text ends with a line feed; the
    // early return above ends with its sentence and has none.
    return lines.join(u'\n');
}

QString MasterScheduleExporter::csv(const std::vector<MasterScheduleDay> &days,
                                    const std::optional<MasterScheduleUnscheduledSection> &unscheduled)
{
    // csvRow must fill these columns in this order, with pageCells matching pageHeaders. Rows come
    // from scenes, so a day without scenes has a block in the Markdown report but no row here, and
    // a schedule without scenes gives the header row alone.
    QStringList rows{CsvText::row(QStringList{QStringLiteral("Day"), QStringLiteral("Day Label"),
                                              QStringLiteral("Scene Number"), QStringLiteral("Heading"),
                                              QStringLiteral("Location"), QStringLiteral("INT/EXT"), QStringLiteral("Time")}
                                  + CsvText::pageHeaders()
                                  + QStringList{QStringLiteral("Cast"), QStringLiteral("Setups")})};
    for (const MasterScheduleDay &day : days) {
        for (const MasterScheduleScene &scene : day.scenes)
            rows << csvRow(scene, QString::number(day.dayNumber), day.label);
    }
    if (unscheduled) {
        const QString unscheduledText = QStringLiteral("Unscheduled");
        for (const MasterScheduleScene &scene : unscheduled->scenes)
            rows << csvRow(scene, unscheduledText, unscheduledText);
    }
    return rows.join(u'\n');
}

QStringList MasterScheduleExporter::timeOfDayList(const std::vector<MasterScheduleScene> &scenes)
{
    QStringList times;
    QSet<QString> seen;
    for (const MasterScheduleScene &scene : scenes) {
        const QString time = text::uppercased(scene.timeOfDay.trimmed());
        if (time.isEmpty() || seen.contains(time))
            continue;
        seen.insert(time);
        times << time;
    }
    // QString's own order compares UTF-16 units, which puts characters beyond U+FFFF before those
    // from U+E000 to U+FFFF; comparing the UCS-4 forms gives code point order.
    std::sort(times.begin(), times.end(), [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    return times;
}

QString MasterScheduleExporter::csvRow(const MasterScheduleScene &scene, const QString &dayText,
                                       const QString &labelText)
{
    // The not-in-script text stands in the first of the two page columns, and the three empty
    // cells after it fill the second one, Cast and Setups, so the row stays as wide as the others.
    if (!scene.inScript) {
        // No length, cast or setups a total could take in: the Pages cell says why.
        return CsvText::row(QStringList{dayText, labelText, scene.sceneNumber.value_or(QString()), scene.heading,
                                        QString(), QString(), QString(), MasterScheduleScene::notInScriptText(), QString(), QString(),
                                        QString()});
    }
    // Location, INT/EXT and time go in as the scene holds them, while the Markdown D/N line trims
    // and upper-cases the time. Setups are this scene's shots, not the day's figure, so a scene
    // may show 4 on a day that is TBD.
    return CsvText::row(QStringList{dayText, labelText, scene.sceneNumber.value_or(QString()), scene.distinctHeading(),
                                    scene.location, scene.intExt, scene.timeOfDay}
                        + CsvText::pageCells(scene.eighths)
                        + QStringList{scene.cast.join(QStringLiteral(", ")),
                                      scene.shotCount >= 1 ? QString::number(scene.shotCount) : QStringLiteral("TBD")});
}

} // namespace tolvex
