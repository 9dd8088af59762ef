// The Schedule tab: the shooting schedule as day cards with their scenes, kept in step with the
// script, edited through day and scene menus, with the schedule exports.
#pragma once

#include "app/kit/app_theme.h"
#include "app/production/day_details_sheet.h"
#include "app/production/schedule_day_card.h"
#include "core/fountain_element.h"
#include "production/scene_breakdown.h"
#include "production/scene_key.h"
#include "production/schedule.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QScrollArea;

namespace tolvex {

class CardColumn;
class PageEighthsCalculator;

class UnmarkedSpeakersNote;

enum class ScheduleExport { dayOutOfDaysCSV, masterSchedulePDF, masterScheduleCSV };

/// A day offered by the "Move to" and "Merge into…" menus.
struct ScheduleMenuTarget
{
    QUuid dayId;
    QString label;   ///< "Day N", then " — " and the trimmed label when it has one

    friend bool operator==(const ScheduleMenuTarget &, const ScheduleMenuTarget &) = default;
};

/// Built by the window each time the tab becomes active. Every gesture applies one schedule
/// editing function to the days as they stand and sends the whole result up, also when it came
/// back unchanged; the window stores it and may hand newer days back.
class ScheduleView : public QWidget
{
    Q_OBJECT

public:
    ScheduleView(const QList<ShootDay> &days, std::vector<SceneBreakdown> breakdowns,
                 AppTheme theme = AppTheme::system, QWidget *parent = nullptr);

    /// The window's days after a document change (an undo, another window's edit).
    void setDays(const QList<ShootDay> &days);
    /// New breakdowns after a script edit: a changed scene count may generate the default
    /// schedule, changed headings refresh the stored references.
    void setBreakdowns(std::vector<SceneBreakdown> breakdowns);
    /// The current parse, from which each scene's length in eighths is measured.
    void setParsed(const ParsedFountain &parsed);
    /// The current parse with its scenes' lengths measured already (on the pages at hand). Shared
    /// with the window's caches: the note over unmarked speakers reads a long one on the pool,
    /// and the cards read the lengths of the scenes they show, never every scene's.
    void setParsed(std::shared_ptr<const ParsedFountain> parsed, std::shared_ptr<const PageEighthsCalculator> lengths);
    /// Cast name -> the character it is an alias of, as the call sheets fold the cast; a name
    /// without an entry stands for itself.
    void setCanonicalNames(const QHash<QString, QString> &canonicalNames);
    [[nodiscard]] const QList<ShootDay> &days() const { return m_days; }

    void addMissingScenes();
    void openDayDetails(const QUuid &dayId);
    [[nodiscard]] DayDetailsSheet *dayDetailsSheet() const { return m_detailsSheet; }

    /// "N day(s) · M scene(s)", or the empty-schedule texts. A slot counts as a scene only when
    /// `isInScript` holds for it (every slot when none is given): one whose scene was cut is
    /// nothing to shoot.
    [[nodiscard]] static QString summaryLine(const QList<ShootDay> &days, bool hasScenes,
                                             const std::function<bool(const SceneKey &)> &isInScript = {});
    /// "Unscheduled", the trimmed label, or "Day N".
    [[nodiscard]] static QString dayTitle(const ShootDay &day, int dayNumber);
    /// The day's number as the call sheets, master schedule and day-out-of-days print it: its
    /// place among the shooting days, the Unscheduled day not counted.
    [[nodiscard]] static int shootingDayNumber(const QList<ShootDay> &days, int index);
    /// The stored scene number, or "." and the 1-based position in the day.
    [[nodiscard]] static QString sceneNumberLabel(const SceneKey &ref, int position);
    [[nodiscard]] static QList<ScheduleMenuTarget> menuTargets(const QList<ShootDay> &days, const QUuid &dayId);
    [[nodiscard]] static bool canMoveLater(const QList<ShootDay> &days, int index);
    /// Save of the day details: the label through the rename rule, then the four details set on
    /// the first day with the id, each absent when empty (notes as typed).
    [[nodiscard]] static QList<ShootDay> applyDayDetails(const QList<ShootDay> &days, const QUuid &dayId,
                                                         const std::optional<QString> &label, const QString &date,
                                                         const QString &callTime, const QString &address,
                                                         const QString &notes);

    [[nodiscard]] QLabel *summaryLabel() const { return m_summary; }
    /// Says why nobody is called in a script without capitals whose names are unmarked.
    [[nodiscard]] UnmarkedSpeakersNote *unmarkedSpeakersNote() const { return m_unmarkedSpeakers; }
    [[nodiscard]] QPushButton *addMissingButton() const { return m_addMissingButton; }
    [[nodiscard]] QToolButton *exportButton() const { return m_exportButton; }
    /// The empty-state texts while there are no days; empty otherwise.
    [[nodiscard]] QStringList emptyStateTexts() const;
    /// The day menu of the card at that index; none for the Unscheduled day. Menus are filled
    /// each time they are about to show. A day whose card is not made yet (out of view) gets a
    /// menu of its own that acts on it all the same.
    [[nodiscard]] QMenu *dayMenu(int dayIndex) const;
    [[nodiscard]] QMenu *sceneMenu(int dayIndex, int position) const;
    /// Per card: badge, title and scene count texts.
    [[nodiscard]] QStringList cardHeaderTexts(int dayIndex) const;
    /// Per card: the day's pages and the number of cast members it calls ("2 4/8 pages · 3 cast").
    [[nodiscard]] QString cardTotalsText(int dayIndex) const;

    /// Per card: the scene rows' heading texts, scenes that repeat a heading told apart as the
    /// call sheets tell them ("INT. HALL - DAY (2 of 3)").
    [[nodiscard]] QStringList sceneHeadingTexts(int dayIndex) const;
    /// Whether the scene a day's slot names is still in the script.
    [[nodiscard]] bool isInScript(const SceneKey &ref) const;

signals:
    /// An edit of the user's.
    void daysEdited(const QList<ShootDay> &days);
    /// Days the tab worked out on its own: the default schedule, references brought in step
    /// with the script. Nobody edited anything, so they must not make a document need saving.
    void daysFilledIn(const QList<ShootDay> &days);
    void exportRequested(ScheduleExport which);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void write(const QList<ShootDay> &days);
    void fillIn(const QList<ShootDay> &days);
    void generateDefaultIfNeeded();
    /// The schedule emptied while the tab is shown (the writer's last slot taken off, an Undo,
    /// another window) is made again as the tab's next showing would make it.
    void generateDefaultOnceEmptied();
    void refreshReferences();
    void rebuild();
    /// Makes again the cards that would read otherwise now (lengths or cast changed); the days
    /// and their scenes are as they were.
    void refreshCards();
    /// Makes the cards of the days in view (a window's height of them while the tab is hidden).
    void placeCardsInView();
    void fitContentToCards();
    [[nodiscard]] ScheduleDayCard::Content dayContent(int index, QStringList *headingTexts = nullptr) const;
    [[nodiscard]] QWidget *dayCard(int index);
    [[nodiscard]] QMenu *detachedMenu(int dayIndex, int position) const;
    [[nodiscard]] QWidget *madeCard(int dayIndex) const;
    /// Keeps each card made that reads, or needs only a new header to read, as its day would be
    /// made now, at its day's place; deletes the others, to be made again in view.
    void keepCardsThatStillRead();
    void fillDayMenu(QMenu *menu, const QUuid &dayId);
    void fillSceneMenu(QMenu *menu, const QUuid &dayId, int position);
    [[nodiscard]] int dayIndex(const QUuid &dayId) const;
    [[nodiscard]] QColor themeCardColor(const QPalette &palette) const;
    [[nodiscard]] std::optional<int> sceneEighths(const SceneKey &ref) const;
    [[nodiscard]] QStringList sceneCast(const SceneKey &ref) const;
    [[nodiscard]] QString dayTotals(const ShootDay &day) const;

    QList<ShootDay> m_days;
    std::vector<SceneBreakdown> m_breakdowns;
    QList<SceneKey> m_keys;                     ///< of m_breakdowns, in script order
    QHash<SceneKey, qsizetype> m_sceneIndex;   ///< current scene key -> its breakdown
    std::shared_ptr<const PageEighthsCalculator> m_lengths;   ///< of the current parse
    QHash<SceneKey, qint64> m_sameHeading;     ///< heading and number (occurrence 0) -> scenes
    QHash<QString, QString> m_canonicalNames;
    AppTheme m_theme;
    bool m_shown = false;
    bool m_defaultQueued = false;

    QLabel *m_summary = nullptr;
    UnmarkedSpeakersNote *m_unmarkedSpeakers = nullptr;
    QPushButton *m_addMissingButton = nullptr;
    QToolButton *m_exportButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyText = nullptr;
    QScrollArea *m_scroll = nullptr;
    CardColumn *m_column = nullptr;
    /// Menus of days whose cards are not made, by day index and scene position (-1: the day's).
    mutable QHash<std::pair<int, int>, QMenu *> m_detachedMenus;
    QPointer<DayDetailsSheet> m_detailsSheet;
};

} // namespace tolvex
