/*
 * Turns a finished shot list report into text, either a Markdown document or a CSV table, taking
 * scenes, counts and lengths from the report as they are. For Markdown, the helpers append to one
 * shared list of lines, so the order of the calls is the order of the document, and a single join
 * at the end sets the line breaks. For CSV, rows of cells are gathered under a header row and
 * handed to CsvText::table. Both forms name a shot's size and camera move through label().
 */
#include "production/shot_list_exporter.h"

#include "core/markdown_list_item.h"
#include "core/text.h"
#include "production/csv_text.h"
#include "production/report_provenance.h"
#include "production/scene_breakdown_exporter.h"

namespace tolvex {

namespace {

/// "INT. · DAY — KITCHEN": the known parts, trimmed of spaces and tabs; empty when none is known.
QString settingText(const ShotListReportScene &scene)
{
    // Scene kind and time of day form one group and the location another, each with its own
    // separator, so a missing part takes its separator with it: "INT.", no time and "KITCHEN" give
    // "INT. — KITCHEN".
    QStringList when;
    for (const QString &part : {text::trimmed(scene.intExt), text::trimmed(scene.timeOfDay)}) {
        if (!part.isEmpty())
            when.append(part);
    }
    QStringList parts;
    if (!when.isEmpty())
        parts.append(when.join(QStringLiteral(" \u00b7 ")));
    const QString where = text::trimmed(scene.location);
    if (!where.isEmpty())
        parts.append(where);
    return parts.join(QStringLiteral(" \u2014 "));
}

void appendSummary(QStringList &lines, const ShotListReport &report)
{
    const ReportValue pages{report.totalEighthsDisplay(),
                            Provenance::fact(QStringLiteral("measured \u2014 not an estimate"))};
    lines << QStringLiteral("## Summary");
    lines << QStringLiteral("- **Total scenes**: ") + QString::number(report.scenes.size());
    lines << QStringLiteral("- **Total pages**: ") + pages.markdown();
    lines << QStringLiteral("- **Scenes with shots planned**: ") + QString::number(report.scenesWithShotsCount());
    // Left out when no scene lacks shots, so a fully planned script shows no zero here.
    if (report.scenesWithoutShotsCount() > 0)
        lines << QStringLiteral("- **Scenes without shots yet**: ") + QString::number(report.scenesWithoutShotsCount());
    lines << QStringLiteral("- **Total shots**: ") + QString::number(report.totalShotCount());
    lines << QString();
}

void appendScene(QStringList &lines, const ShotListReportScene &scene)
{
    // A scene without a number is titled just "Scene", giving "## Scene: " and the heading.
    const QString title = scene.sceneNumber ? QStringLiteral("Scene ") + *scene.sceneNumber : QStringLiteral("Scene");
    lines << QStringLiteral("## ") + title + QStringLiteral(": ") + scene.distinctHeading();
    const QString setting = settingText(scene);
    if (!setting.isEmpty())
        lines << QStringLiteral("- **Scene**: ") + setting;
    lines << QStringLiteral("- **Pages**: ") + scene.pagesDisplay();
    if (!scene.cast.isEmpty())
        lines << QStringLiteral("- **Cast**: ") + scene.cast.join(QStringLiteral(", "));
    if (scene.hasShots()) {
        lines << QStringLiteral("- **Shots**: ") + QString::number(scene.shotCount());
        lines << QString();
        lines << QStringLiteral("### Shots");
        for (const Shot &shot : scene.shots)
            lines << ShotListExporter::shotLine(shot);
    } else {
        lines << QString();
        lines << QStringLiteral("*No shots planned yet.*");
    }
    // This empty entry becomes the blank line before the next scene; after the last scene the join
    // turns it into the document's closing line feed.
    lines << QString();
}

// In the CSV an unspecified move is an empty cell, because the column has to stay; shotLine drops
// the whole suffix instead.
QString moveText(CameraMove move)
{
    return move == CameraMove::unspecified ? QString() : label(move);
}

} // namespace

// Each optional part brings its own lead-in, so leaving one out leaves no stray marks: shot "3"
// with no description and no move, but marked must-have, ends in its size followed by " ★".
QString ShotListExporter::shotLine(const Shot &shot)
{
    QString line = QStringLiteral("- **") + shot.number + QStringLiteral("** \u2014 ") + label(shot.size);
    if (!shot.description.isEmpty())
        line += QStringLiteral(": ") + MarkdownListItem::continued(shot.description);
    if (shot.cameraMove != CameraMove::unspecified)
        line += QStringLiteral(" *(") + label(shot.cameraMove) + QStringLiteral(")*");
    if (shot.isMustHave)
        line += QStringLiteral(" \u2605");
    return line;
}

QString ShotListExporter::markdown(const ShotListReport &report, const TitlePageInfo &titlePage)
{
    QStringList lines{QStringLiteral("# Shot List")};
    lines << SceneBreakdownExporter::titleHeader(titlePage);
    // An empty report stops here, before the note on scene numbers and a summary that would hold
    // only zeros.
    if (report.scenes.empty()) {
        lines << QStringLiteral("*No scenes in script.*");
        return lines.join(u'\n');
    }
    lines << QStringLiteral("*Scene numbers are the script's #N# slug markers; scenes without a marker appear "
                            "unnumbered.*");
    lines << QString();
    appendSummary(lines, report);
    for (const ShotListReportScene &scene : report.scenes)
        appendScene(lines, scene);
    return lines.join(u'\n');
}

QString ShotListExporter::csv(const ShotListReport &report)
{
    // The header and the data rows are built in the same order: six scene cells, the page cells,
    // then five shot cells. A column added to one must be added at the same place in the others.
    QList<QStringList> rows{QStringList{QStringLiteral("Scene # (#N# slug)"), QStringLiteral("Heading"),
                                        QStringLiteral("INT/EXT"), QStringLiteral("Time"), QStringLiteral("Location"),
                                        QStringLiteral("Cast")}
                            + CsvText::pageHeaders()
                            + QStringList{QStringLiteral("Shot Number"), QStringLiteral("Size"),
                                          QStringLiteral("Description"), QStringLiteral("Camera Move"),
                                          QStringLiteral("Must-Have")}};
    for (const ShotListReportScene &scene : report.scenes) {
        // Built once per scene and repeated on each of its shot rows, so a row still names its
        // scene after sorting or filtering.
        const QStringList sceneCells = QStringList{scene.sceneNumber.value_or(QString()), scene.distinctHeading(),
                                                   scene.intExt, scene.timeOfDay, scene.location,
                                                   scene.cast.join(QStringLiteral(", "))}
                                       + CsvText::pageCells(scene.eighths);
        if (!scene.hasShots()) {
            // Five empty cells stand in for the shot columns and keep the row as wide as the
            // others.
            rows.append(sceneCells + QStringList{QString(), QString(), QString(), QString(), QString()});
            continue;
        }
        for (const Shot &shot : scene.shots) {
            rows.append(sceneCells + QStringList{shot.number, label(shot.size), shot.description,
                                                 moveText(shot.cameraMove),
                                                 shot.isMustHave ? QStringLiteral("Yes") : QString()});
        }
    }
    return CsvText::table(rows);
}

} // namespace tolvex
