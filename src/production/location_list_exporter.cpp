/*
 * Renders a finished location list as Markdown or CSV. markdown collects lines, which the helpers
 * append to in report order, and joins them at the end, so an empty string in the list becomes a
 * blank line. The stored groups are resolved against the list once for the summary and once for
 * the groupings. csv writes a row per scene and repeats the location's name and cast on it.
 */
#include "production/location_list_exporter.h"

#include "core/text.h"
#include "production/csv_text.h"
#include "production/location_consolidation_view.h"
#include "production/page_eighths.h"
#include "production/scene_breakdown_exporter.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace tolvex {

namespace {

// QString's own order compares UTF-16 code units, which puts characters above U+FFFF, stored as
// surrogates from D800 on, before those from U+E000 to U+FFFF. Comparing UCS-4 values gives true
// code point order.
bool codePointLess(const QString &a, const QString &b)
{
    return std::ranges::lexicographical_compare(QStringView(a).toUcs4(), QStringView(b).toUcs4());
}

// The form in which times and INT/EXT values are compared: " night" and "Night" both become
// "NIGHT".
QString normalized(const QString &value)
{
    return text::uppercased(value.trimmed());
}

// Suggested groups alone still give the "no grouping confirmed" line. With 10 slugs and one
// confirmed group of 3, the other line reads 10 slug-locations, 1 + 10 - 3 = 8 production
// locations and 1 confirmed grouping.
QString summaryLine(const LocationList &list, const ConsolidationMap<LocationMeta> &locations)
{
    const LocationConsolidationView view = LocationConsolidationBuilder::build(list.entries, locations);
    if (view.confirmed.empty()) {
        return u'*' + QString::number(list.entries.size())
             + QStringLiteral(" script locations (slug groupings; no production-location grouping confirmed yet).*");
    }
    const qsizetype groups = qsizetype(view.confirmed.size());
    return u'*' + QString::number(view.slugCount) + QStringLiteral(" slug-locations \u2192 ")
         + QString::number(view.productionLocationCount()) + QStringLiteral(" production locations (")
         + QString::number(groups) + QStringLiteral(" confirmed grouping") + (groups == 1 ? QString() : QStringLiteral("s"))
         + QStringLiteral("). Slug groupings listed below.*");
}

/// The confirmed groupings the summary speaks of: each production location with the slugs it
/// gathers, its scenes and its pages.
void appendGroupings(QStringList &lines, const LocationList &list, const ConsolidationMap<LocationMeta> &locations)
{
    const LocationConsolidationView view = LocationConsolidationBuilder::build(list.entries, locations);
    // Tested before the heading is written, so a report without confirmed groups has no empty
    // section.
    if (view.confirmed.empty())
        return;
    lines << QStringLiteral("## Slug Groupings");
    for (const ProductionLocationGroup &group : view.confirmed) {
        // A slug the group names twice is one place: listed and counted once.
        QStringList slugs;
        qsizetype scenes = 0;
        int eighths = 0;
        for (const LocationListEntry &member : group.members) {
            if (slugs.contains(member.name))
                continue;
            slugs << member.name;
            // Summed here because the group's own totals would add a repeated member again.
            scenes += member.sceneCount();
            eighths += member.totalEighths();
        }
        lines << QStringLiteral("- **") + group.displayName + QStringLiteral("**: ") + slugs.join(QStringLiteral("; "))
                     + QStringLiteral(" (") + QString::number(scenes)
                     + (scenes == 1 ? QStringLiteral(" scene, ") : QStringLiteral(" scenes, "))
                     + PageEighthsCalculator::displayString(eighths) + QStringLiteral(" pages)");
    }
    lines << QString();
}

void appendEntry(QStringList &lines, const LocationListEntry &entry)
{
    lines << QStringLiteral("## ") + entry.name;
    lines << QStringLiteral("- **Scenes**: ") + QString::number(entry.sceneCount());
    lines << QStringLiteral("- **Pages**: ") + entry.totalEighthsDisplay();
    // A blank time is left out of this line but still makes a setup below: INT scenes at DAY and
    // at a blank time show "DAY" and 2 setups.
    const QStringList times = LocationListExporter::distinctTimesOfDay(entry.scenes);
    if (!times.isEmpty())
        lines << QStringLiteral("- **D/N**: ") + times.join(QStringLiteral(", "));
    lines << QStringLiteral("- **Setups (distinct INT/EXT \u00d7 time-of-day)**: ")
                 + QString::number(LocationListExporter::setupCount(entry.scenes));
    if (!entry.characters.isEmpty())
        lines << QStringLiteral("- **Characters**: ") + entry.characters.join(QStringLiteral(", "));
    lines << QString();
    lines << QStringLiteral("### Scenes");
    for (const LocationListScene &scene : entry.scenes) {
        // The trailing space belongs to the number, so a heading without one follows the dash
        // directly.
        const QString number = scene.sceneNumber ? QStringLiteral("**") + *scene.sceneNumber + QStringLiteral("** ")
                                                 : QString();
        lines << QStringLiteral("- ") + number + scene.distinctHeading();
    }
    // Separates the entry from the next one; after the last entry, the join turns it into the
    // closing line feed.
    lines << QString();
}

} // namespace

QStringList LocationListExporter::distinctTimesOfDay(const std::vector<LocationListScene> &scenes)
{
    QSet<QString> seen;
    QStringList times;
    for (const LocationListScene &scene : scenes) {
        // Normalized before the check, so spellings that differ in case or outer spaces are listed
        // once.
        const QString time = normalized(scene.timeOfDay);
        if (time.isEmpty() || seen.contains(time))
            continue;
        seen.insert(time);
        times.append(time);
    }
    std::sort(times.begin(), times.end(), codePointLess);
    return times;
}

qsizetype LocationListExporter::setupCount(const std::vector<LocationListScene> &scenes)
{
    // The set drops repeated pairs: INT/DAY, "int"/"Day " and EXT/DAY make 2 setups.
    QSet<std::pair<QString, QString>> setups;
    for (const LocationListScene &scene : scenes)
        setups.insert({normalized(scene.intExt), normalized(scene.timeOfDay)});
    return setups.size();
}

QString LocationListExporter::markdown(const LocationList &list, const TitlePageInfo &titlePage,
                                       const ConsolidationMap<LocationMeta> &locations)
{
    QStringList lines{QStringLiteral("# Location List")};
    lines << SceneBreakdownExporter::titleHeader(titlePage);
    // Returns before the groups are looked at, since no member key could match an empty list.
    if (list.isEmpty()) {
        lines << QStringLiteral("*No locations to report.*");
        return lines.join(u'\n');
    }
    lines << summaryLine(list, locations);
    lines << QString();
    appendGroupings(lines, list, locations);
    for (const LocationListEntry &entry : list.entries)
        appendEntry(lines, entry);
    return lines.join(u'\n');
}

QString LocationListExporter::csv(const LocationList &list)
{
    // The page headers sit between Time and Cast, and the rows below must put their page cells in
    // the same place.
    QList<QStringList> rows{QStringList{QStringLiteral("Location"), QStringLiteral("Scene Number"),
                                        QStringLiteral("Heading"), QStringLiteral("INT/EXT"), QStringLiteral("Time")}
                            + CsvText::pageHeaders() + QStringList{QStringLiteral("Cast")}};
    for (const LocationListEntry &entry : list.entries) {
        // This is the cast of the whole location, so all its rows carry the same names, whoever
        // appears in the row's own scene.
        const QString cast = entry.characters.join(QStringLiteral(", "));
        for (const LocationListScene &scene : entry.scenes) {
            // A scene without a number gets an empty cell, which keeps the later columns in place.
            rows.append(QStringList{entry.name, scene.sceneNumber.value_or(QString()), scene.distinctHeading(),
                                    scene.intExt, scene.timeOfDay}
                        + CsvText::pageCells(scene.eighths) + QStringList{cast});
        }
    }
    return CsvText::table(rows);
}

} // namespace tolvex
