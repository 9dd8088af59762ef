// Writing call sheets as Markdown.
#include "production/call_sheet_exporter.h"

#include "core/markdown_literal.h"
#include "core/markdown_page_break.h"
#include "core/text.h"

#include <QStringList>

namespace tolvex {

namespace {

const QString &separator()
{
    static const QString dot = QStringLiteral(" \u00B7 ");
    return dot;
}

const QString &dash()
{
    static const QString emDash = QStringLiteral(" \u2014 ");
    return emDash;
}

bool counts(const QString &value)
{
    return !text::trimmedView(value).isEmpty();
}

bool counts(const std::optional<QString> &value)
{
    return value && counts(*value);
}

/// Whether the label already names the day by its number ("Day 4", "day 4"), so the heading
/// need not say it twice.
bool labelNamesDayNumber(const CallSheetDay &day)
{
    const QString numbered = QStringLiteral("Day ") + QString::number(day.dayNumber);
    return text::trimmedView(day.label).compare(numbered, Qt::CaseInsensitive) == 0;
}

} // namespace

QString CallSheetExporter::tierLabel(CastingTier tier)
{
    switch (tier) {
    case CastingTier::lead: return QStringLiteral("Lead");
    case CastingTier::supporting: return QStringLiteral("Supporting");
    case CastingTier::recurring: return QStringLiteral("Recurring");
    case CastingTier::guest: return QStringLiteral("Guest Star");
    case CastingTier::dayPlayer: return QStringLiteral("Day Player");
    case CastingTier::featured: return QStringLiteral("Featured");
    case CastingTier::background: return QStringLiteral("Background");
    case CastingTier::voice: return QStringLiteral("Voice Only");
    case CastingTier::unassigned: return QStringLiteral("Unassigned");
    }
    return {};
}

QString CallSheetExporter::markdown(const CallSheet &sheet)
{
    QStringList lines;
    lines << (counts(sheet.title) ? QStringLiteral("# Call Sheets") + dash() + sheet.title : QStringLiteral("# Call Sheets"));

    // The company opens its line, so a name that opens like a heading or an item is escaped as
    // the notes are.
    QStringList credit;
    if (counts(sheet.productionCompany))
        credit << MarkdownLiteral::lines(sheet.productionCompany);
    if (counts(sheet.director))
        credit << QStringLiteral("Dir. ") + MarkdownLiteral::inlineText(sheet.director);
    if (!credit.isEmpty())
        lines << credit.join(separator());

    if (sheet.days.empty()) {
        lines << QString() << QStringLiteral("*No shooting days scheduled.*");
        return lines.join(u'\n');
    }
    // Each day is handed out on its own sheet, so every day after the first starts a new page.
    for (std::size_t index = 0; index < sheet.days.size(); ++index) {
        lines << QString();
        if (index > 0)
            lines << MarkdownPageBreak::line();
        lines << dayBlock(sheet.days.at(index));
    }
    return lines.join(u'\n');
}

QString CallSheetExporter::dayBlock(const CallSheetDay &day)
{
    QStringList lines;
    // The label, date, call time and address are typed on the schedule: a mark in them prints.
    lines << QStringLiteral("## ") + MarkdownLiteral::inlineText(dayHeading(day))
                 + (counts(day.date) ? dash() + MarkdownLiteral::inlineText(*day.date) : QString());

    QStringList call;
    if (counts(day.callTime))
        call << QStringLiteral("**Call:** ") + MarkdownLiteral::inlineText(*day.callTime);
    if (counts(day.address))
        call << QStringLiteral("**Location:** ") + MarkdownLiteral::inlineText(*day.address);
    if (!call.isEmpty())
        lines << call.join(separator());

    const qint64 sceneCount = day.sceneCount();
    QString pages = QStringLiteral("**Pages:** ") + day.pageCountDisplay + separator() + QStringLiteral("**")
                  + QString::number(sceneCount) + QStringLiteral("** ")
                  + (sceneCount == 1 ? QStringLiteral("scene") : QStringLiteral("scenes"));
    if (!day.locations.isEmpty())
        pages += separator() + QStringLiteral("**Locations:** ") + day.locations.join(QStringLiteral(", "));
    lines << pages;

    if (!day.scenes.empty()) {
        lines << QString() << QStringLiteral("### Scenes");
        for (const CallSheetScene &scene : day.scenes)
            lines << QStringLiteral("- ") + sceneLine(scene);
    }
    if (!day.castByTier.empty()) {
        lines << QString() << QStringLiteral("### Cast");
        for (const CallSheetCastGroup &group : day.castByTier)
            lines << QStringLiteral("- **") + tierLabel(group.tier) + QStringLiteral(":** ")
                         + MarkdownLiteral::names(group.names);
    }
    // The notes are the writer's own words: a line of them that opens like a heading or an item
    // must still print as typed.
    if (counts(day.notes))
        lines << QString() << QStringLiteral("### Notes") << MarkdownLiteral::lines(*day.notes);
    return lines.join(u'\n');
}

QString CallSheetExporter::dayHeading(const CallSheetDay &day)
{
    // A crew reads the day by its number whatever the day was named.
    if (day.dayNumber <= 0 || labelNamesDayNumber(day))
        return day.label;
    const QString numbered = QStringLiteral("Day ") + QString::number(day.dayNumber);
    return counts(day.label) ? numbered + dash() + day.label : numbered;
}

QString CallSheetExporter::sceneLine(const CallSheetScene &scene)
{
    QStringList parts;
    if (counts(scene.sceneNumber))
        parts << QStringLiteral("**") + *scene.sceneNumber + QStringLiteral("**");

    // The crew reads the heading as the script has it: rebuilt from its parts it would print
    // marks the writer never typed (an em dash for the hyphen before the time of day).
    QString heading = scene.heading;
    if (!counts(heading)) {
        heading = scene.intExt.isEmpty() ? QString() : scene.intExt + u' ';
        heading += scene.location;
        if (!scene.timeOfDay.isEmpty())
            heading += dash() + scene.timeOfDay;
    }
    // Scenes that repeat a heading (and number) would print the same line: say which one it is.
    if (scene.sameHeadingCount > 1)
        heading += QStringLiteral(" (%1 of %2)").arg(scene.occurrence + 1).arg(scene.sameHeadingCount);
    if (!scene.inScript) {
        // The slot stays on its day until someone moves or drops it; the crew must not prepare it.
        parts << heading;
        return QStringLiteral("~~") + parts.join(separator()) + QStringLiteral("~~") + separator() + u'*'
               + MasterScheduleScene::notInScriptText() + u'*';
    }
    parts << heading << scene.pageCountDisplay;
    if (!scene.cast.isEmpty())
        parts << MarkdownLiteral::names(scene.cast);
    return parts.join(separator());
}

} // namespace tolvex
