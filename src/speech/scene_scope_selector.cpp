/*
 * Turns the reading's scope into text and back, and changes the range and the picked scenes for
 * the form. The functions keep no state between calls: they work on the rows and the SceneScope
 * passed in, and the mode list is a constant. Presets derive their bounds from lastIndex(), and
 * the from-here preset asks offersFromHerePreset() before it writes. Scene indices double as
 * positions in the row list, so the presets and the from-cursor summary need the full list, not a
 * filtered one.
 */
#include "speech/scene_scope_selector.h"

#include "core/text.h"

namespace tolvex {

QString rawValue(ScopeMode mode)
{
    switch (mode) {
    case ScopeMode::wholeScript: return QStringLiteral("wholeScript");
    case ScopeMode::sceneRange: return QStringLiteral("sceneRange");
    case ScopeMode::individual: return QStringLiteral("individual");
    case ScopeMode::fromCursor: return QStringLiteral("fromCursor");
    }
    return {};
}

std::optional<ScopeMode> scopeModeFromRaw(const QString &raw)
{
    // Compares against rawValue(), so both directions share one spelling; the match is exact and
    // case-sensitive.
    for (ScopeMode mode : allScopeModes()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString segmentTitle(ScopeMode mode)
{
    switch (mode) {
    case ScopeMode::wholeScript: return QStringLiteral("Whole");
    case ScopeMode::sceneRange: return QStringLiteral("Range");
    case ScopeMode::individual: return QStringLiteral("Individual");
    case ScopeMode::fromCursor: return QStringLiteral("From cursor");
    }
    return {};
}

const std::vector<ScopeMode> &allScopeModes()
{
    static const std::vector<ScopeMode> modes{ScopeMode::wholeScript, ScopeMode::sceneRange, ScopeMode::individual,
                                              ScopeMode::fromCursor};
    return modes;
}

namespace SceneScopeSelector {

int lastIndex(const std::vector<SceneRow> &rows)
{
    // The size is cast to int before the subtraction, because an unsigned 0 − 1 would wrap to a
    // huge number instead of giving −1.
    return std::max(static_cast<int>(rows.size()) - 1, 0);
}

QString sceneCountText(const std::vector<SceneRow> &rows)
{
    // An empty script, or one without a scene heading, has no scene to count.
    if (rows.empty())
        return QStringLiteral("No scenes yet");
    if (rows.size() == 1)
        return QStringLiteral("1 scene");
    return QString::number(rows.size()) + QStringLiteral(" scenes");
}

void applyWholeScriptPreset(SceneScope &scope, const std::vector<SceneRow> &rows)
{
    scope.rangeFrom = 0;
    scope.rangeTo = lastIndex(rows);
}

bool offersFromHerePreset(const std::vector<SceneRow> &rows, std::optional<int> currentSceneIndex)
{
    return currentSceneIndex && *currentSceneIndex >= 0 && *currentSceneIndex <= lastIndex(rows);
}

void applyFromHerePreset(SceneScope &scope, const std::vector<SceneRow> &rows, std::optional<int> currentSceneIndex)
{
    if (!offersFromHerePreset(rows, currentSceneIndex))
        return;
    scope.rangeFrom = *currentSceneIndex;
    scope.rangeTo = lastIndex(rows);
}

void applyLastThirdPreset(SceneScope &scope, const std::vector<SceneRow> &rows)
{
    const int last = lastIndex(rows);
    // Multiplying before dividing keeps the rounding small: 9 rows have last = 8, so the range
    // starts at 16 / 3 = 5, where 8 / 3 × 2 would give 4.
    scope.rangeFrom = (2 * last) / 3;
    scope.rangeTo = last;
}

bool showsReversedRangeWarning(const SceneScope &scope)
{
    return scope.rangeTo < scope.rangeFrom;
}

std::vector<SceneRow> filteredRows(const std::vector<SceneRow> &rows, const QString &filter)
{
    const QString needle = text::lowercased(text::trimmed(filter));
    if (needle.isEmpty())
        return rows;
    std::vector<SceneRow> shown;
    for (const SceneRow &row : rows) {
        if (text::lowercased(row.label).contains(needle))
            shown.push_back(row);
    }
    return shown;
}

void setPicked(SceneScope &scope, int index, bool picked)
{
    if (picked)
        scope.individual.insert(index);
    else
        scope.individual.remove(index);
}

void selectAll(SceneScope &scope, const std::vector<SceneRow> &rows)
{
    // Builds a new set, so earlier picks that match no row disappear.
    QSet<int> all;
    for (const SceneRow &row : rows)
        all.insert(row.index);
    scope.individual = all;
}

void clearPicked(SceneScope &scope)
{
    scope.individual.clear();
}

FromCursorSummary fromCursorSummary(const std::vector<SceneRow> &rows, std::optional<int> currentSceneIndex)
{
    // Scene 0 counts as the whole script, since reading from it leaves nothing out; the upper
    // bound also protects the row lookup below.
    const bool readsFromScene =
        currentSceneIndex && *currentSceneIndex >= 1 && *currentSceneIndex < static_cast<int>(rows.size());
    if (!readsFromScene)
        return {QStringLiteral("Reads the whole script"), QStringLiteral("caret's at the top — same as Whole")};
    return {QStringLiteral("Reads from ") + rows[static_cast<size_t>(*currentSceneIndex)].label + QStringLiteral(" → end"),
            QStringLiteral("mirrors the sidebar ▶")};
}

} // namespace SceneScopeSelector

} // namespace tolvex
