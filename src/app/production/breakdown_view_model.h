// The breakdown tab's state that outlives the tab: which scene rows are open and the filter text.
#pragma once

#include "production/scene_breakdown.h"

#include <QObject>
#include <QString>

#include <set>
#include <vector>

namespace tolvex {

/// A scene that passes the filter, with its position in the list that was filtered.
struct FilteredScene
{
    SceneBreakdown breakdown;
    int index = 0;

    friend bool operator==(const FilteredScene &, const FilteredScene &) = default;
};

/// Owned by the document window for its lifetime; the tab is rebuilt freely around it. Rows are
/// remembered by position in the full list, so an insertion above an open row moves the mark to
/// another scene. Setters notify only on a real change; `toggleExpanded` always notifies.
class BreakdownViewModel : public QObject
{
    Q_OBJECT

public:
    explicit BreakdownViewModel(QObject *parent = nullptr);

    /// Starts as {0}: the first scene is open in a new window.
    [[nodiscard]] const std::set<int> &expandedScenes() const { return m_expandedScenes; }
    void setExpandedScenes(const std::set<int> &positions);

    [[nodiscard]] const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter);

    void toggleExpanded(int position);

    /// The scenes whose heading, cast names or element items contain the filter, ignoring case.
    /// A filter that is blank (Unicode spaces and tabs) keeps everything; otherwise the whole
    /// typed text, surrounding spaces included, is the needle.
    [[nodiscard]] std::vector<FilteredScene> filteredScenes(const std::vector<SceneBreakdown> &breakdowns) const;
    /// The positions of the scenes `filteredScenes` keeps.
    [[nodiscard]] std::vector<int> filteredPositions(const std::vector<SceneBreakdown> &breakdowns) const;

signals:
    void expandedScenesChanged();
    void filterChanged();

private:
    std::set<int> m_expandedScenes{0};
    QString m_filter;
};

} // namespace tolvex
