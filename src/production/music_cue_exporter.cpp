/*
 * Turns a list of cues into two texts, a Markdown sheet to read and a CSV table to import. The
 * sheet is gathered as a list of lines and joined at the end; its intro is the count summary that
 * can also be asked for alone. The table leaves an unset diegetic value blank where the sheet asks
 * for it to be entered. Both follow the order of the list they are given.
 */
#include "production/music_cue_exporter.h"

#include "core/markdown_list_item.h"
#include "core/report_title_lines.h"
#include "core/text.h"
#include "production/background_breakdown_exporter.h"
#include "production/csv_text.h"

#include <QStringList>

namespace tolvex {

namespace {

QString plural(qsizetype count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

// Unset gives an empty string, so the CSV never shows an unknown as "No".
QString diegeticText(const std::optional<bool> &diegetic)
{
    if (!diegetic)
        return {};
    return *diegetic ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Type, artist, diegetic and clearance rows are written for every cue, so that gaps show; notes,
// scenes and the detected phrase appear only when they hold something.
void cueSection(const MusicCue &cue, QStringList &lines)
{
    const QString kindLabel = label(cue.kind);
    lines.append(QStringLiteral("## ")
                 + (cue.title.isEmpty() ? QStringLiteral("(untitled ") + text::lowercased(kindLabel) + u')' : cue.title));
    lines.append(QStringLiteral("- **Type**: ") + kindLabel);
    lines.append(MarkdownListItem::labelledRow(QStringLiteral("Artist"), valueOrEnterPrompt(cue.artist)));
    // Unset is tested here because `diegeticText` would give an empty string and leave the row
    // bare.
    lines.append(QStringLiteral("- **Diegetic**: ")
                 + (cue.diegetic ? diegeticText(cue.diegetic) : QStringLiteral("\u2014 (enter)")));
    lines.append(MarkdownListItem::labelledRow(QStringLiteral("Clearance"), valueOrEnterPrompt(cue.clearanceStatus)));
    // Notes of white space alone count as none; other notes are passed on untrimmed.
    if (!cue.notes.trimmed().isEmpty())
        lines.append(MarkdownListItem::labelledRow(QStringLiteral("Notes"), cue.notes));
    if (!cue.sceneRefs.isEmpty())
        lines.append(QStringLiteral("- **Scenes**: ") + cue.sceneRefs.join(QStringLiteral(", ")));
    if (!cue.sourcePhrase.isEmpty())
        lines.append(QStringLiteral("- *Detected: \u201c") + cue.sourcePhrase + QStringLiteral("\u201d*"));
    // The empty line parts this section from the next heading, and after the last cue it ends the
    // sheet with a newline.
    lines.append(QString());
}

} // namespace

QString MusicCueExporter::summary(const QList<MusicCue> &cues)
{
    qsizetype named = 0;
    qsizetype lyrics = 0;
    qsizetype genreCues = 0;
    for (const MusicCue &cue : cues) {
        switch (cue.kind) {
        case MusicCueKind::named: ++named; break;
        case MusicCueKind::lyric: ++lyrics; break;
        case MusicCueKind::genreCue: ++genreCues; break;
        }
    }
    QString text = QString::number(cues.size()) + QStringLiteral(" cue") + plural(cues.size());
    QStringList parts;
    // Kinds without cues are left out: two genre cues alone give "2 cues — 2 genre cues".
    if (named > 0)
        parts.append(QString::number(named) + QStringLiteral(" named"));
    if (lyrics > 0)
        parts.append(QString::number(lyrics) + QStringLiteral(" lyric") + plural(lyrics));
    if (genreCues > 0)
        parts.append(QString::number(genreCues) + QStringLiteral(" genre cue") + plural(genreCues));
    if (!parts.isEmpty())
        text += QStringLiteral(" \u2014 ") + parts.join(QStringLiteral(" \u00b7 "));
    return text;
}

QString MusicCueExporter::markdown(const QList<MusicCue> &cues, const TitlePageInfo &titlePage)
{
    QStringList lines{QStringLiteral("# Music Cues")};
    lines.append(ReportTitleLines::of(titlePage));
    lines.append(QString());
    // An empty register still gets its title block, then a hint in place of the summary.
    if (cues.isEmpty()) {
        lines.append(QStringLiteral(
            "*No music cues yet. Confirm detected cues from the Music Cues scan, then add clearance details.*"));
        return lines.join(u'\n');
    }
    lines.append(u'*' + summary(cues)
                 + QStringLiteral(". Clearance status is yours to fill; no sync costs are estimated (rates are "
                                  "negotiated per project).*"));
    lines.append(QString());
    for (const MusicCue &cue : cues)
        cueSection(cue, lines);
    return lines.join(u'\n');
}

QString MusicCueExporter::csv(const QList<MusicCue> &cues)
{
    QList<QStringList> rows{{QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Type"),
                             QStringLiteral("Diegetic"), QStringLiteral("Scenes"), QStringLiteral("Clearance Status"),
                             QStringLiteral("Notes"), QStringLiteral("Detected Phrase")}};
    for (const MusicCue &cue : cues) {
        // The values must stand in the order of the header row above. Scenes are joined with
        // semicolons, so the list adds no commas of its own.
        rows.append({cue.title, cue.artist, label(cue.kind), diegeticText(cue.diegetic),
                     cue.sceneRefs.join(QStringLiteral("; ")), cue.clearanceStatus, cue.notes, cue.sourcePhrase});
    }
    return CsvText::table(rows);
}

} // namespace tolvex
