/*
 * Supplies the rows of the quickstart guide: the window's tabs with their shortcuts, the reports,
 * and further tools. Each list is a function-local static, filled on first use and returned by
 * reference, so item ids hold for the life of the program. Tab rows are put together from the tab
 * order, a name and icon per tab and a separate table of descriptions. The access text also steers
 * layout, because the panel looks for an arrow in it.
 */
#include "app/reference/quickstart_content.h"

#include "core/fresh_uuid.h"

namespace tolvex {

namespace {

QuickstartItem item(Symbol icon, const QString &name, const QString &detail, const QString &access)
{
    return {freshUuid(), icon, name, detail, access};
}

struct TabLook
{
    QString name;
    Symbol icon = Symbol::document;
};

// The switch has no default, so compilers that check enum coverage can report a tab added without
// a look here.
TabLook lookOf(AppTab tab)
{
    switch (tab) {
    case AppTab::write:
        return {QStringLiteral("Write"), Symbol::pencil};
    case AppTab::preview:
        return {QStringLiteral("Preview"), Symbol::eye};
    case AppTab::titlepage:
        return {QStringLiteral("Title"), Symbol::textFormat};
    case AppTab::cast:
        return {QStringLiteral("Cast"), Symbol::person};
    case AppTab::breakdown:
        return {QStringLiteral("Breakdown"), Symbol::clipboard};
    case AppTab::stripboard:
        return {QStringLiteral("Stripboard"), Symbol::strips};
    case AppTab::notes:
        return {QStringLiteral("Notes"), Symbol::briefcase};
    case AppTab::schedule:
        return {QStringLiteral("Schedule"), Symbol::calendar};
    case AppTab::checkup:
        return {QStringLiteral("Checkup"), Symbol::checklist};
    }
    // Reached only for a value outside the cases above; it gives an empty name and the document
    // icon.
    return {};
}

} // namespace

const QHash<AppTab, QString> &tabGuideDetails()
{
    static const QHash<AppTab, QString> details{
        {AppTab::write, QStringLiteral("Write your screenplay in Fountain.")},
        {AppTab::preview, QStringLiteral("See the paginated, formatted pages.")},
        {AppTab::titlepage, QStringLiteral("Edit the title page.")},
        {AppTab::cast, QStringLiteral("Characters, tiers, and casting details.")},
        {AppTab::breakdown, QStringLiteral("Tag each scene's elements by department.")},
        {AppTab::stripboard, QStringLiteral("Each scene as a coloured strip: pages and cast.")},
        {AppTab::notes, QStringLiteral("Department notes across the script.")},
        {AppTab::schedule, QStringLiteral("Group scenes into shoot days, in shooting order.")},
        {AppTab::checkup, QStringLiteral("Deterministic + AI craft checks.")},
    };
    return details;
}

const std::vector<QuickstartTabRow> &quickstartTabRows()
{
    static const std::vector<QuickstartTabRow> rows = [] {
        std::vector<QuickstartTabRow> built;
        int position = 0;
        for (AppTab tab : allAppTabs()) {
            // Raised before use so the first tab gets Ctrl+1. The number follows the order of
            // allAppTabs(), so moving a tab there changes its shortcut text as well.
            ++position;
            const TabLook look = lookOf(tab);
            // A tab absent from the details table yields an empty string from value(), and its row
            // is then shown without a description.
            built.push_back({tab, item(look.icon, look.name, tabGuideDetails().value(tab),
                                       QStringLiteral("Ctrl+") + QString::number(position))});
        }
        return built;
    }();
    return rows;
}

const std::vector<QuickstartItem> &quickstartReportItems()
{
    // Each access path here contains an arrow, which makes the panel put it on a line of its own
    // where it can wrap.
    static const std::vector<QuickstartItem> items{
        item(Symbol::documentSearch, QStringLiteral("Script Report"),
             QStringLiteral("On-device coverage \u2014 facts + a premise-level read."),
             QStringLiteral("Reports \u2192 Script Report\u2026")),
        item(Symbol::speechBubbles, QStringLiteral("Reader / Deep Read (AI)"),
             QStringLiteral("Ask about the script, or a development read (your key)."),
             QStringLiteral("Reports \u2192 Reader\u2026")),
        item(Symbol::calendar, QStringLiteral("Call Sheets"),
             QStringLiteral("A per-day call sheet from your schedule."),
             QStringLiteral("Reports \u2192 Scheduling \u2192 Call Sheets\u2026")),
        item(Symbol::table, QStringLiteral("Schedule reports"),
             QStringLiteral("Master schedule + day-out-of-days."), QStringLiteral("Reports \u2192 Scheduling\u2026")),
        item(Symbol::people, QStringLiteral("Casting reports"),
             QStringLiteral("Cast list, breakdown, posting form."), QStringLiteral("Reports \u2192 Casting\u2026")),
    };
    return items;
}

const std::vector<QuickstartItem> &quickstartMoreItems()
{
    // Access texts here mix forms: "toolbar" and the shortcut have no arrow and sit beside the
    // name, while the Read Aloud path goes below it.
    static const std::vector<QuickstartItem> items{
        item(Symbol::photos, QStringLiteral("Supporting Materials"),
             QStringLiteral("Posters, concept art, notes, saved reports \u2014 kept in the doc."),
             QStringLiteral("toolbar")),
        item(Symbol::clock, QStringLiteral("Drafts"),
             QStringLiteral("Version history \u2014 compare and restore."), QStringLiteral("toolbar")),
        item(Symbol::speaker, QStringLiteral("Read Aloud"),
             QStringLiteral("Hear the script in distinct voices."), QStringLiteral("Tools \u2192 Read Aloud\u2026")),
        item(Symbol::sidebarRight, QStringLiteral("Reference"),
             QStringLiteral("Fountain markup + this Quickstart."), referenceShortcutText()),
    };
    return items;
}

QStringList quickstartSectionTitles()
{
    // The panel picks these by index 0, 1 and 2, so their order must match the lists it places
    // under them.
    return {QStringLiteral("Work in the document"), QStringLiteral("Reports & AI"), QStringLiteral("More")};
}

QString referenceShortcutText()
{
    // Used by the Quickstart's Reference item and by the tooltip of the panel's hide button, so
    // both show the same keys.
    return QStringLiteral("Ctrl+Alt+R");
}

} // namespace tolvex
