/*
 * Maps tabs to command names and back, and sends each posted command through one signal on a
 * single shared bus. Posting first notes which windows are active, then emits, so a receiver can
 * ask during delivery whether the command was given in its window. Tab command names are built
 * from the menu labels, and the reverse lookup builds them again to compare.
 */
#include "app/kit/menu_commands.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>

namespace tolvex {

const QStringList &Commands::all()
{
    // Kept by hand beside the constants: a new command is missing here until it is added.
    static const QStringList names{
        zoomIn, zoomOut, zoomReset, showWelcomeWindow, exportFountain, exportPDF, exportFDX,
        exportHighland, exportReviewPDF, importReviewNotes, printScreenplay, addSceneNumbers,
        removeSceneNumbers, showWriteTab, showPreviewTab, showTitlePageTab, showCastTab,
        showBreakdownTab, showStripboardTab, showNotesTab, showScheduleTab, showCheckupTab,
        toggleSidebar, editTitlePage, openDocumentSettings, openCoverage, openDeepRead,
        openAskTolvex, openMusicCues, openProductionFlags, openStructureXray, openAIReports,
        toggleReference, exportCastListScoped, exportDODCSV, exportLocationListPDF,
        exportLocationListCSV, exportMasterSchedulePDF, exportCallSheets, exportMasterScheduleCSV,
        exportShotListPDF, exportShotListCSV, exportSceneBreakdownSheetPDF,
        exportDepartmentPullListsPDF, exportDepartmentPullListsCSV, exportBackgroundReportPDF,
        exportBackgroundScanPDF, exportSceneBreakdownCSV, exportCastingBreakdownPDFSubmission,
        exportCastingPostingForm, exportCastingCreativeReport, exportCastingBreakdownPDFProduction,
        formatBold, formatItalic, formatUnderline, formatCenter, formatInsertNote,
        formatInsertBoneyard, formatInsertLink, formatInsertSynopsis, formatInsertSection,
        formatInsertPageBreak, readAloudPlay, readAloudPauseResume, readAloudStop,
        readAloudPlayFromCurrentScene, exportReadAloudFile, readAloudScoped, openSelfTapeExport,
    };
    return names;
}

const QList<AppTab> &allAppTabs()
{
    static const QList<AppTab> tabs{AppTab::write,     AppTab::preview,    AppTab::titlepage,
                                    AppTab::cast,      AppTab::breakdown,  AppTab::stripboard,
                                    AppTab::notes,     AppTab::schedule,   AppTab::checkup};
    return tabs;
}

QString menuName(AppTab tab)
{
    switch (tab) {
    case AppTab::write: return QStringLiteral("Write");
    case AppTab::preview: return QStringLiteral("Preview");
    case AppTab::titlepage: return QStringLiteral("Title Page");
    case AppTab::cast: return QStringLiteral("Cast");
    case AppTab::breakdown: return QStringLiteral("Breakdown");
    case AppTab::stripboard: return QStringLiteral("Stripboard");
    case AppTab::notes: return QStringLiteral("Notes");
    case AppTab::schedule: return QStringLiteral("Schedule");
    case AppTab::checkup: return QStringLiteral("Checkup");
    }
    // Reached only by a value outside the enumerators, which gets an empty name.
    return {};
}

QString notificationName(AppTab tab)
{
    QString word = menuName(tab);
    // "Title Page" becomes "TitlePage", giving "tolvex.showTitlePageTab". The result must equal
    // the constant in Commands, so rewording or translating a label in menuName() would break the
    // match.
    word.remove(QLatin1Char(' '));
    return QStringLiteral("tolvex.show") + word + QStringLiteral("Tab");
}

std::optional<AppTab> appTabForNotificationName(const QString &name)
{
    // The match is exact and case-sensitive: "tolvex.showWelcomeWindow" fits no tab and gives
    // nothing.
    for (AppTab tab : allAppTabs()) {
        if (notificationName(tab) == name)
            return tab;
    }
    return std::nullopt;
}

CommandBus &CommandBus::instance()
{
    static CommandBus *bus = new CommandBus;   // lives as long as the application
    return *bus;
}

void CommandBus::post(const QString &name)
{
    // Which window the command is for is settled as it is given. Asked at each receiver, a Ctrl+S
    // whose save waited while the writer clicked into another window went on to save that one
    // too, or to put up its Save As panel.
    QList<QPointer<QWidget>> active;
    // Qt can report several top-level windows active at once, such as a tool window beside the
    // main one, hence a list.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isActiveWindow())
            active << window;
    }
    // A receiver may post another command while this one is delivered: the inner post has its own
    // list, and this one is back when it returns. After the outermost post the list is empty
    // again.
    const QScopedValueRollback given(m_activeWhenGiven, active);
    emit posted(name);
}

bool CommandBus::wasGivenIn(const QWidget *window) const
{
    if (!window)
        return false;
    // Any widget inside a window will do, as its top-level window is what is compared.
    const QWidget *given = window->window();
    // A window destroyed during delivery leaves a null pointer in the list, which matches nothing
    // because `given` is never null here.
    return std::any_of(m_activeWhenGiven.cbegin(), m_activeWhenGiven.cend(),
                       [given](const QPointer<QWidget> &active) { return active.data() == given; });
}

void postMenuCommand(const QString &name)
{
    CommandBus::instance().post(name);
}

} // namespace tolvex
