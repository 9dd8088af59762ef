// The content of the window's own tabs: Title, Breakdown, Stripboard, Notes and Schedule. Each view is built from the window's caches and the document when its tab is shown
// and kept current while it stays shown; its edits go to the document as single undo steps.
#pragma once

#include "app/kit/menu_commands.h"
#include "app/production/breakdown_view.h"
#include "app/production/schedule_view.h"
#include "app/workspace/derived_data.h"
#include "document/shown_scenes.h"

#include "core/fountain_element.h"
#include "production/consolidation_data.h"
#include "production/schedule.h"
#include "production/shot_list.h"
#include "scriptci/consistency_finding.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace tolvex {

class BreakdownViewModel;
class DocumentWindow;
struct DerivedData;
class PopupHold;
class ProductionEdits;
class TitlePageActions;

class TabContent : public QObject
{
    Q_OBJECT

public:
    /// Hosts its tabs in `window`; `titlePage` opens the title-page editor for the Title tab.
    TabContent(DocumentWindow *window, TitlePageActions *titlePage);

    /// The breakdown tab's open rows and filter, kept for the window's lifetime.
    [[nodiscard]] BreakdownViewModel *breakdownViewModel() const { return m_breakdownViewModel; }
    [[nodiscard]] ProductionEdits *edits() const { return m_edits; }

    /// The Checkup tab's jump to a finding, by the first of these it has: its range in the
    /// script (Write tab, range brought into view), its character (Cast tab, filter cleared,
    /// character selected), or the raw name of a tab. Anything else is ignored.
    void navigateToFinding(const ConsistencyFinding &finding);

    /// The menu command each tab export runs: the same as the menu's.
    [[nodiscard]] static QString command(BreakdownExport which);
    [[nodiscard]] static QString command(ScheduleExport which);

    /// Brings the shown view up to the caches and the document.
    void refresh();

private:
    [[nodiscard]] QWidget *makeTitle();
    [[nodiscard]] QWidget *makeBreakdown();
    [[nodiscard]] QWidget *makeStripboard();
    [[nodiscard]] QWidget *makeNotes();
    [[nodiscard]] QWidget *makeSchedule();
    /// The writer made the list under `category` of the Breakdown tab's row for `shownKey` read
    /// `wanted`.
    void editBreakdownList(const SceneKey &shownKey, const QString &category, const QStringList &wanted);
    /// Runs a tab's export as its menu command would.
    void runExport(const QString &command);
    /// Disables the entries of an export menu whose command the window does not carry out.
    void disableUnavailableExports(QWidget *exportButton, const std::function<QString(int)> &commandOf) const;

    /// What the shown production view was last given, so a change elsewhere in the document
    /// does not make it rebuild its rows from equal values.
    struct Shown
    {
        std::vector<SceneBreakdown> breakdowns;
        /// Shared with the caches it came from, never copied: a long script's parse is megabytes.
        std::shared_ptr<const ParsedFountain> parse;
        /// The body `parse` was read from.
        QString script;
        ShotList shotList;
        ConsolidationData consolidation;
        QHash<QString, QString> canonicalNames;
        /// The schedule's days as the Schedule tab shows them, named by the scenes shown.
        QList<ShootDay> days;

        /// Takes the parse of `derived` and the body it was read from.
        void takeScriptOf(const DerivedData &derived);
        /// The scenes of the script the breakdowns were made from: what a row picked names.
        /// Listed when a pick asks for them rather than at each rebuild: a long script has
        /// thousands.
        [[nodiscard]] ShownScenes scenes() const { return parse ? ShownScenes::of(*parse, script) : ShownScenes{}; }
    };

    DocumentWindow *m_window = nullptr;
    Shown m_shown;
    TitlePageActions *m_titlePage = nullptr;
    ProductionEdits *m_edits = nullptr;
    BreakdownViewModel *m_breakdownViewModel = nullptr;
    PopupHold *m_popupHold = nullptr;
};

} // namespace tolvex
