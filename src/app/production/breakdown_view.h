// The Breakdown tab: every scene's breakdown as expandable, filterable, correctable cards, the
// location consolidation pane, and the menu of breakdown exports.
#pragma once

#include "app/kit/app_theme.h"
#include "app/production/card_column.h"
#include "core/fountain_parser.h"
#include "production/breakdown_override_data.h"
#include "production/consolidation_data.h"
#include "production/deleted_scene_records.h"
#include "production/page_eighths.h"
#include "production/scene_breakdown.h"
#include "production/shot_list.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tolvex {

class BreakdownRowView;
class BreakdownViewModel;
class KeptRecordsSheet;
class LocationConsolidationPane;
class UnmarkedSpeakersNote;

enum class BreakdownPane { scenes, locations };

/// The exports of the tab's menu; the window runs each one.
enum class BreakdownExport {
    sceneBreakdownSheetPDF,
    departmentPullListsPDF,
    departmentPullListsCSV,
    backgroundReportPDF,
    backgroundScanPDF,
    sceneBreakdownCSV,
    shotListPDF,
    shotListCSV,
};

/// Built by the window from its current values each time the tab becomes active; only the view
/// model (open rows, filter) outlives it. The tab writes nothing itself: a card's edited list goes
/// up keyed by the scene's key in the full list (never the filtered one), shot and location edits
/// go up as whole new values, and exports only name themselves.
class BreakdownView : public QWidget
{
    Q_OBJECT

public:
    BreakdownView(std::vector<SceneBreakdown> breakdowns, BreakdownViewModel *viewModel, const ShotList &shotList,
                  const ParsedFountain &parsed, const ConsolidationData &consolidation,
                  AppTheme theme = AppTheme::system, QWidget *parent = nullptr);
    /// With the parse and its scenes' lengths shared with the window's caches.
    BreakdownView(std::vector<SceneBreakdown> breakdowns, BreakdownViewModel *viewModel, const ShotList &shotList,
                  std::shared_ptr<const ParsedFountain> parse, std::shared_ptr<const PageEighthsCalculator> lengths,
                  const ConsolidationData &consolidation, AppTheme theme = AppTheme::system,
                  QWidget *parent = nullptr);

    /// New values from the window after a document change; the view model's state is kept.
    void setBreakdowns(std::vector<SceneBreakdown> breakdowns);
    void setShotList(const ShotList &shotList);
    /// A new parse with its scenes' lengths, shared with the window's caches, never copied.
    void setParsed(std::shared_ptr<const ParsedFountain> parse, std::shared_ptr<const PageEighthsCalculator> lengths);
    [[nodiscard]] const ParsedFountain &parsed() const { return *m_parse; }
    void setConsolidation(const ConsolidationData &consolidation);
    /// What is kept for deleted scenes (`DeletedSceneRecords::kept`): the note under the title
    /// names them, with a button that opens the sheet to look at them, reattach or discard them;
    /// both are hidden when nothing is kept. An open sheet follows the new records.
    void setDeletedSceneRecords(std::vector<DeletedSceneRecords::Kept> records);
    [[nodiscard]] QString deletedScenesText() const;
    [[nodiscard]] QPushButton *reviewKeptButton() const { return m_reviewKept; }
    /// Opens the sheet of kept records (or raises the open one).
    void openKeptRecords();
    [[nodiscard]] KeptRecordsSheet *keptRecordsSheet() const;

    [[nodiscard]] BreakdownPane pane() const { return m_pane; }
    void setPane(BreakdownPane pane);

    /// The document's stored corrections, which the cards show as what the writer added and
    /// took out.
    void setCorrections(const BreakdownOverrides &corrections);
    /// The breakdowns as the script alone gives them, which the cards mark the corrections against.
    void setScripted(std::vector<SceneBreakdown> scripted);

    /// "N scenes · auto-tagged · review and correct as needed", N counting every scene.
    [[nodiscard]] QString subtitleText() const;
    /// The cards shown, in order, keyed by their position in the full list.
    /// Only the cards in view (or nearly) are made: a card scrolled to is made then.
    [[nodiscard]] QMap<int, BreakdownRowView *> rows() const;
    [[nodiscard]] QLineEdit *filterField() const { return m_filterField; }
    [[nodiscard]] QPushButton *expandButton() const { return m_expandButton; }
    [[nodiscard]] QToolButton *exportButton() const { return m_exportButton; }
    [[nodiscard]] LocationConsolidationPane *locationsPane() const { return m_locationsPane; }
    /// Says why nobody is in the cast of a script without capitals whose names are unmarked.
    [[nodiscard]] UnmarkedSpeakersNote *unmarkedSpeakersNote() const { return m_unmarkedSpeakers; }

signals:
    /// The writer made the list under `category` ("cast" for the cast) of the scene `key` read
    /// `items`.
    void listEdited(const SceneKey &key, const QString &category, const QStringList &items);
    void shotListEdited(const ShotList &shotList);
    void consolidationEdited(const ConsolidationData &consolidation);
    void exportRequested(BreakdownExport which);
    /// What the deleted scene `deleted` keeps is to go to the scene `scene` of the script.
    void keptRecordsReattached(const SceneKey &deleted, const SceneKey &scene);
    void keptRecordsDiscarded(const SceneKey &deleted);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QWidget *buildHeader();
    void showCorrections();
    [[nodiscard]] SceneBreakdown scriptedScene(int index) const;
    void rebuildRows();
    void refilterRows();
    void refreshExpansion();
    /// Makes the cards that are on screen (or nearly), open ones filled in; with `keep` given,
    /// that card stays where it lay in the view.
    void buildCardsInView(const CardAnchor &keep = {});
    /// Makes the list as tall as its cards now.
    void fitListToCards();
    void refreshExpandButton();
    [[nodiscard]] bool allScenesExpanded() const;
    void toggleAll();
    [[nodiscard]] BreakdownRowView *makeRow(int index);
    /// Every scene of the script as the kept-records sheet offers it.
    [[nodiscard]] QList<std::pair<SceneKey, QString>> sceneChoices() const;

    std::vector<SceneBreakdown> m_breakdowns;
    QList<SceneKey> m_keys;
    QList<qint64> m_sameHeading;   ///< per scene, the scenes that share its heading and number
    QPointer<BreakdownViewModel> m_viewModel;
    ShotList m_shotList;
    BreakdownOverrides m_corrections;
    std::vector<SceneBreakdown> m_scripted;
    std::shared_ptr<const ParsedFountain> m_parse;
    std::shared_ptr<const PageEighthsCalculator> m_lengths;
    ConsolidationData m_consolidation;
    AppTheme m_theme;
    BreakdownPane m_pane = BreakdownPane::scenes;

    QStackedWidget *m_stack = nullptr;
    QPushButton *m_scenesSegment = nullptr;
    QPushButton *m_locationsSegment = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_deletedScenes = nullptr;
    QPushButton *m_reviewKept = nullptr;
    UnmarkedSpeakersNote *m_unmarkedSpeakers = nullptr;
    std::vector<DeletedSceneRecords::Kept> m_kept;
    QPointer<KeptRecordsSheet> m_keptSheet;
    QLineEdit *m_filterField = nullptr;
    QPushButton *m_expandButton = nullptr;
    QToolButton *m_exportButton = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    CardColumn *m_column = nullptr;   ///< the cards, made as they come into view
    QScrollArea *m_scroll = nullptr;
    LocationConsolidationPane *m_locationsPane = nullptr;
};

} // namespace tolvex
