// The scene breakdown report: per-scene sheets, department pull lists and the background report,
// the one value every scene-breakdown export is written from.
#pragma once

#include "core/fountain_element.h"
#include "production/scene_breakdown.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex {

/// One non-empty department of one scene.
struct SceneBreakdownCategoryItems
{
    QString id;
    QString label;
    QStringList items;   ///< the non-blank items, exactly as stored

    friend bool operator==(const SceneBreakdownCategoryItems &, const SceneBreakdownCategoryItems &) = default;
};

struct SceneBreakdownEntry
{
    QString ref;          ///< trimmed scene number, or the 1-based position when there is none
    QString heading;
    QString intExt;
    QString timeOfDay;
    QString location;
    std::optional<int> eighths;   ///< none when the script no longer has the scene's heading
    QStringList cast;
    std::vector<SceneBreakdownCategoryItems> categories;   ///< category-table order, "cast" excepted
    /// Which of the script's scenes with this heading and number it is (from 0), and how many
    /// there are: scenes that repeat both share a ref, and are told apart by this.
    qint64 occurrence = 0;
    qint64 sameHeadingCount = 1;

    friend bool operator==(const SceneBreakdownEntry &, const SceneBreakdownEntry &) = default;
};

/// An item gathered across the script with the scenes that need it.
struct DepartmentPullItem
{
    QString name;             ///< as first written, trimmed of spaces and tabs
    QStringList sceneRefs;    ///< script order, each ref once

    friend bool operator==(const DepartmentPullItem &, const DepartmentPullItem &) = default;
};

struct DepartmentPullList
{
    QString id;
    QString label;
    std::vector<DepartmentPullItem> items;

    friend bool operator==(const DepartmentPullList &, const DepartmentPullList &) = default;
};

struct BackgroundSceneEntry
{
    QString ref;
    QString heading;
    QString intExt;
    QString timeOfDay;
    QStringList items;   ///< the non-blank "extras" items, exactly as stored
    /// As for a breakdown entry: which of the scenes repeating this heading and number it is.
    qint64 occurrence = 0;
    qint64 sameHeadingCount = 1;

    friend bool operator==(const BackgroundSceneEntry &, const BackgroundSceneEntry &) = default;
};

struct BackgroundReport
{
    std::vector<BackgroundSceneEntry> scenes;
    std::vector<DepartmentPullItem> types;

    friend bool operator==(const BackgroundReport &, const BackgroundReport &) = default;
};

struct SceneBreakdownReport
{
    std::vector<SceneBreakdownEntry> scenes;         ///< one per breakdown, script order
    std::vector<DepartmentPullList> departments;     ///< only departments with items
    BackgroundReport background;

    friend bool operator==(const SceneBreakdownReport &, const SceneBreakdownReport &) = default;
};

class PageEighthsCalculator;

namespace SceneBreakdownReportBuilder {

/// The report of the breakdowns (overrides applied) of `script`. Each scene's length is measured
/// from its own heading: scenes that repeat a heading and number are told apart by their
/// `SceneKey` occurrence.
[[nodiscard]] SceneBreakdownReport build(const std::vector<SceneBreakdown> &breakdowns, const ParsedFountain &script);
/// The same with the lengths taken from a calculator already built for `script`.
[[nodiscard]] SceneBreakdownReport build(const std::vector<SceneBreakdown> &breakdowns,
                                         const PageEighthsCalculator &lengths);

/// The scene refs: the scene number trimmed of spaces and tabs, or the 1-based position.
[[nodiscard]] QStringList refs(const std::vector<SceneBreakdown> &breakdowns);

/// The items of one category across the script. Items that differ only in letter case or
/// surrounding spaces and tabs are one item, named as first met; blank items are skipped.
[[nodiscard]] std::vector<DepartmentPullItem> pullItems(const std::vector<SceneBreakdown> &breakdowns,
                                                        const QStringList &refs, const QString &categoryId);

[[nodiscard]] BackgroundReport backgroundReport(const std::vector<SceneBreakdown> &breakdowns, const QStringList &refs);

} // namespace SceneBreakdownReportBuilder

} // namespace tolvex
