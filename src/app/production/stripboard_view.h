// The Stripboard tab: every scene as a production strip coloured by interior/exterior and
// day/night, with its length and cast size, a filter and a colour legend. It only reads.
#pragma once

#include "app/kit/app_theme.h"
#include "app/kit/measured_elsewhere.h"
#include "core/fountain_parser.h"
#include "production/page_eighths.h"
#include "production/scene_breakdown.h"
#include "production/strip_classifier.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace tolvex {

class StripListModel;

/// The fixed strip colours; they do not follow the app theme.
[[nodiscard]] QColor stripFillColor(StripColorType type);
[[nodiscard]] QColor stripBorderColor(StripColorType type);
[[nodiscard]] QColor stripTextColor(StripColorType type);

struct StripItem
{
    SceneBreakdown breakdown;
    int index = 0;   ///< position in the full list; also the strip's number when the scene has none
    StripColorType stripType = StripColorType::other;
    int eighths = 1;
    /// Which of the scenes with its heading and number it is, and how many there are: the strip
    /// reads "(2 of 3)" after its heading, as the Schedule tab and the papers do.
    qint64 occurrence = 0;
    qint64 sameHeadingCount = 1;
};

class StripLegendView : public QWidget
{
    Q_OBJECT

public:
    explicit StripLegendView(QWidget *parent = nullptr);
};

/// Built by the window with its current breakdowns and parse; the filter and the legend switch
/// start afresh with each build. Lengths and classes are measured once per change of the inputs,
/// never while typing in the filter; with the scenes of a long script they are measured on a pool
/// thread, the strips of the inputs before staying in sight meanwhile. The strips are painted
/// rows of one list, so thousands of them cost no more to show than the few in view.
class StripboardView : public PendingView
{
    Q_OBJECT

public:
    StripboardView(std::vector<SceneBreakdown> breakdowns, const ParsedFountain &parsed,
                   AppTheme theme = AppTheme::system, QWidget *parent = nullptr);
    /// With the scenes' lengths measured already, shared with the window's caches.
    StripboardView(std::vector<SceneBreakdown> breakdowns, std::shared_ptr<const PageEighthsCalculator> lengths,
                   AppTheme theme = AppTheme::system, QWidget *parent = nullptr);

    /// New inputs from the window; a change re-measures the strips. Lengths are told apart by
    /// their address: the caches make new ones only for a script that reads otherwise.
    void setInputs(std::vector<SceneBreakdown> breakdowns, std::shared_ptr<const PageEighthsCalculator> lengths);

    /// Every scene's strip, in script order; reads no widget, so runs on any thread.
    [[nodiscard]] static std::vector<StripItem> measure(const std::vector<SceneBreakdown> &breakdowns,
                                                        const PageEighthsCalculator &lengths);
    /// The lengths the strips are measured with.
    [[nodiscard]] const std::shared_ptr<const PageEighthsCalculator> &lengths() const { return m_lengths; }
    /// A strip's cell texts in order: number, heading, INT/EXT, time, length, cast count.
    [[nodiscard]] static QStringList cellTexts(const StripItem &strip);

    [[nodiscard]] const std::vector<StripItem> &measured() const { return m_measured; }
    /// The strips whose heading, cast names or location contain the filter, ignoring case. A
    /// filter blank of spaces and tabs keeps all; otherwise its typed blanks stay in the query.
    [[nodiscard]] std::vector<StripItem> filteredStrips(const std::vector<StripItem> &strips) const;

    /// "N scenes · L pages" for the strips shown.
    [[nodiscard]] QString subtitleText() const;
    /// The strips shown, in order.
    [[nodiscard]] std::vector<StripItem> shownStrips() const;
    [[nodiscard]] QListView *stripList() const { return m_list; }
    [[nodiscard]] QLineEdit *filterField() const { return m_filterField; }
    [[nodiscard]] QPushButton *legendButton() const { return m_legendButton; }
    [[nodiscard]] StripLegendView *legend() const { return m_legend; }
    [[nodiscard]] QColor columnHeaderColor() const;

private:
    /// Measures the inputs here, or on a pool thread when they are many.
    void remeasure();
    void takeMeasured(std::vector<StripItem> measured);
    /// Shows the strips the filter keeps; typing in the filter measures nothing.
    void refreshRows();

    std::shared_ptr<const std::vector<SceneBreakdown>> m_breakdowns;
    std::shared_ptr<const PageEighthsCalculator> m_lengths;
    AppTheme m_theme;
    std::vector<StripItem> m_measured;
    /// Counts the measures started: a measure's strips are taken only while it is the last.
    quint64 m_measureCount = 0;

    QLabel *m_subtitle = nullptr;
    QLineEdit *m_filterField = nullptr;
    QPushButton *m_legendButton = nullptr;
    StripLegendView *m_legend = nullptr;
    QWidget *m_columnHeader = nullptr;
    QListView *m_list = nullptr;
    StripListModel *m_model = nullptr;
};

} // namespace tolvex
