// The choice of how much of the script a reading covers, and the presets, filter and picking
// rules of the form that edits it. The form itself only shows what these functions answer.
#pragma once

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

/// Declaration order is the order the mode picker shows by default.
enum class ScopeMode { wholeScript, sceneRange, individual, fromCursor };

/// "wholeScript", "sceneRange", "individual", "fromCursor".
[[nodiscard]] QString rawValue(ScopeMode mode);
/// Exactly the four raw values; any other text gives none.
[[nodiscard]] std::optional<ScopeMode> scopeModeFromRaw(const QString &raw);
/// "Whole", "Range", "Individual", "From cursor".
[[nodiscard]] QString segmentTitle(ScopeMode mode);
[[nodiscard]] const std::vector<ScopeMode> &allScopeModes();

/// One scene as the form lists it; `index` is the scene's 0-based position in the script.
struct SceneRow
{
    int index = 0;
    QString label;

    friend bool operator==(const SceneRow &, const SceneRow &) = default;
};

/// The four values the host keeps and the form edits. Bounds are scene indices, `rangeTo`
/// inclusive; they are never corrected here, so they may be reversed or out of range.
struct SceneScope
{
    ScopeMode mode = ScopeMode::wholeScript;
    int rangeFrom = 0;
    int rangeTo = 0;
    QSet<int> individual;

    friend bool operator==(const SceneScope &, const SceneScope &) = default;
};

/// The two lines of the from-cursor panel.
struct FromCursorSummary
{
    QString title;
    QString note;

    friend bool operator==(const FromCursorSummary &, const FromCursorSummary &) = default;
};

namespace SceneScopeSelector {

inline constexpr char16_t reversedRangeWarning[] = u"Start is after end — nothing will play.";

/// max(row count − 1, 0): 0 for an empty list too.
[[nodiscard]] int lastIndex(const std::vector<SceneRow> &rows);

/// The number of rows with "scene" or "scenes"; "No scenes yet" for none.
[[nodiscard]] QString sceneCountText(const std::vector<SceneRow> &rows);

/// Each preset sets `rangeFrom`, then `rangeTo`, and leaves the mode alone.
void applyWholeScriptPreset(SceneScope &scope, const std::vector<SceneRow> &rows);
/// Offered only for a cursor scene between 0 and the last index, both included.
[[nodiscard]] bool offersFromHerePreset(const std::vector<SceneRow> &rows, std::optional<int> currentSceneIndex);
/// Does nothing when the preset is not offered.
void applyFromHerePreset(SceneScope &scope, const std::vector<SceneRow> &rows, std::optional<int> currentSceneIndex);
/// From (2 × last) / 3, rounded down, to the last index.
void applyLastThirdPreset(SceneScope &scope, const std::vector<SceneRow> &rows);

/// Exactly when the end lies before the start; equal bounds are a one-scene range.
[[nodiscard]] bool showsReversedRangeWarning(const SceneScope &scope);

/// The rows whose label contains the filter, both lower-cased, after trimming spaces and tabs
/// (not line breaks) from the filter; every row for a blank filter. Keeps the rows' order.
[[nodiscard]] std::vector<SceneRow> filteredRows(const std::vector<SceneRow> &rows, const QString &filter);

void setPicked(SceneScope &scope, int index, bool picked);
/// Every row's index, rows hidden by a filter included.
void selectAll(SceneScope &scope, const std::vector<SceneRow> &rows);
void clearPicked(SceneScope &scope);

/// "Reads from <label> → end" for a cursor scene from 1 to the last row; otherwise the reading
/// is the whole script and the summary says so.
[[nodiscard]] FromCursorSummary fromCursorSummary(const std::vector<SceneRow> &rows,
                                                  std::optional<int> currentSceneIndex);

} // namespace SceneScopeSelector

} // namespace tolvex
