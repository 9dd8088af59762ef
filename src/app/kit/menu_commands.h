// The menu's command vocabulary: every "tolvex." command name, the tabs they show, and the bus
// that carries a command from the menu bar to every window.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tolvex {

namespace Commands {
inline constexpr auto zoomIn = "tolvex.zoomIn";
inline constexpr auto zoomOut = "tolvex.zoomOut";
inline constexpr auto zoomReset = "tolvex.zoomReset";
inline constexpr auto showWelcomeWindow = "tolvex.showWelcomeWindow";
inline constexpr auto exportFountain = "tolvex.exportFountain";
inline constexpr auto exportPDF = "tolvex.exportPDF";
inline constexpr auto exportFDX = "tolvex.exportFDX";
inline constexpr auto exportHighland = "tolvex.exportHighland";
inline constexpr auto exportReviewPDF = "tolvex.exportReviewPDF";
inline constexpr auto importReviewNotes = "tolvex.importReviewNotes";
inline constexpr auto printScreenplay = "tolvex.printScreenplay";
inline constexpr auto addSceneNumbers = "tolvex.addSceneNumbers";
inline constexpr auto removeSceneNumbers = "tolvex.removeSceneNumbers";
inline constexpr auto showWriteTab = "tolvex.showWriteTab";
inline constexpr auto showPreviewTab = "tolvex.showPreviewTab";
inline constexpr auto showTitlePageTab = "tolvex.showTitlePageTab";
inline constexpr auto showCastTab = "tolvex.showCastTab";
inline constexpr auto showBreakdownTab = "tolvex.showBreakdownTab";
inline constexpr auto showStripboardTab = "tolvex.showStripboardTab";
inline constexpr auto showNotesTab = "tolvex.showNotesTab";
inline constexpr auto showScheduleTab = "tolvex.showScheduleTab";
inline constexpr auto showCheckupTab = "tolvex.showCheckupTab";
inline constexpr auto toggleSidebar = "tolvex.toggleSidebar";
inline constexpr auto editTitlePage = "tolvex.editTitlePage";
inline constexpr auto openDocumentSettings = "tolvex.openDocumentSettings";
inline constexpr auto openCoverage = "tolvex.openCoverage";
inline constexpr auto openDeepRead = "tolvex.openDeepRead";
inline constexpr auto openAskTolvex = "tolvex.openAskTolvex";
inline constexpr auto openMusicCues = "tolvex.openMusicCues";
inline constexpr auto openProductionFlags = "tolvex.openProductionFlags";
inline constexpr auto openStructureXray = "tolvex.openStructureXray";
inline constexpr auto openAIReports = "tolvex.openAIReports";
inline constexpr auto toggleReference = "tolvex.toggleReference";
inline constexpr auto exportCastListScoped = "tolvex.exportCastListScoped";
inline constexpr auto exportDODCSV = "tolvex.exportDODCSV";
inline constexpr auto exportLocationListPDF = "tolvex.exportLocationListPDF";
inline constexpr auto exportLocationListCSV = "tolvex.exportLocationListCSV";
inline constexpr auto exportMasterSchedulePDF = "tolvex.exportMasterSchedulePDF";
inline constexpr auto exportCallSheets = "tolvex.exportCallSheets";
inline constexpr auto exportMasterScheduleCSV = "tolvex.exportMasterScheduleCSV";
inline constexpr auto exportShotListPDF = "tolvex.exportShotListPDF";
inline constexpr auto exportShotListCSV = "tolvex.exportShotListCSV";
inline constexpr auto exportSceneBreakdownSheetPDF = "tolvex.exportSceneBreakdownSheetPDF";
inline constexpr auto exportDepartmentPullListsPDF = "tolvex.exportDepartmentPullListsPDF";
inline constexpr auto exportDepartmentPullListsCSV = "tolvex.exportDepartmentPullListsCSV";
inline constexpr auto exportBackgroundReportPDF = "tolvex.exportBackgroundReportPDF";
inline constexpr auto exportBackgroundScanPDF = "tolvex.exportBackgroundScanPDF";
inline constexpr auto exportSceneBreakdownCSV = "tolvex.exportSceneBreakdownCSV";
inline constexpr auto exportCastingBreakdownPDFSubmission = "tolvex.exportCastingBreakdownPDFSubmission";
inline constexpr auto exportCastingPostingForm = "tolvex.exportCastingPostingForm";
inline constexpr auto exportCastingCreativeReport = "tolvex.exportCastingCreativeReport";
inline constexpr auto exportCastingBreakdownPDFProduction = "tolvex.exportCastingBreakdownPDFProduction";
inline constexpr auto formatBold = "tolvex.formatBold";
inline constexpr auto formatItalic = "tolvex.formatItalic";
inline constexpr auto formatUnderline = "tolvex.formatUnderline";
inline constexpr auto formatCenter = "tolvex.formatCenter";
inline constexpr auto formatInsertNote = "tolvex.formatInsertNote";
inline constexpr auto formatInsertBoneyard = "tolvex.formatInsertBoneyard";
inline constexpr auto formatInsertLink = "tolvex.formatInsertLink";
inline constexpr auto formatInsertSynopsis = "tolvex.formatInsertSynopsis";
inline constexpr auto formatInsertSection = "tolvex.formatInsertSection";
inline constexpr auto formatInsertPageBreak = "tolvex.formatInsertPageBreak";
inline constexpr auto readAloudPlay = "tolvex.readAloudPlay";
inline constexpr auto readAloudPauseResume = "tolvex.readAloudPauseResume";
inline constexpr auto readAloudStop = "tolvex.readAloudStop";
inline constexpr auto readAloudPlayFromCurrentScene = "tolvex.readAloudPlayFromCurrentScene";
inline constexpr auto exportReadAloudFile = "tolvex.exportReadAloudFile";
inline constexpr auto readAloudScoped = "tolvex.readAloudScoped";
inline constexpr auto openSelfTapeExport = "tolvex.openSelfTapeExport";

/// All 69 names in declaration order.
[[nodiscard]] const QStringList &all();
} // namespace Commands

/// The document window's tabs in case order.
enum class AppTab { write, preview, titlepage, cast, breakdown, stripboard, notes, schedule, checkup };

[[nodiscard]] const QList<AppTab> &allAppTabs();
/// The menu's name for the tab: "Write", "Preview", "Title Page" …
[[nodiscard]] QString menuName(AppTab tab);
/// "tolvex.show<Tab>Tab".
[[nodiscard]] QString notificationName(AppTab tab);
/// The tab whose name this is; nothing for any other text.
[[nodiscard]] std::optional<AppTab> appTabForNotificationName(const QString &name);

/// Carries menu commands to whoever observes them. A command is its name alone: no document, no
/// arguments. Posting is synchronous: when post() returns every receiver has run.
class CommandBus : public QObject
{
    Q_OBJECT

public:
    [[nodiscard]] static CommandBus &instance();

    void post(const QString &name);
    void postShowTab(AppTab tab) { post(notificationName(tab)); }

    /// Whether `window` was active (as QWidget::isActiveWindow says) as the command being posted
    /// was given: the window it is meant for. A receiver may wait with the window's events
    /// running (a save does), and the keyboard go to another window meanwhile; the receivers
    /// after it still ask about the moment the command was given. False outside a post.
    [[nodiscard]] bool wasGivenIn(const QWidget *window) const;

signals:
    void posted(const QString &name);

private:
    CommandBus() = default;

    QList<QPointer<QWidget>> m_activeWhenGiven;
};

/// Posts `name` on the application's bus.
void postMenuCommand(const QString &name);

} // namespace tolvex
