// The shot list laid along the scenes of the current script, the value its exports are written from.
#pragma once

#include "core/fountain_element.h"
#include "production/scene_breakdown.h"
#include "production/scene_key.h"
#include "production/shot_list.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex {

class PageEighthsCalculator;

struct ShotListReportScene
{
    SceneKey sceneRef;
    std::optional<QString> sceneNumber;
    QString heading;
    QString intExt;
    QString timeOfDay;
    QString location;
    QStringList cast;
    int eighths = 1;
    QList<Shot> shots;
    /// Scenes of the script with this heading and number; more than one, and `sceneRef` tells
    /// which of them this is.
    qint64 sameHeadingCount = 1;

    [[nodiscard]] qsizetype shotCount() const { return shots.size(); }
    /// The heading, with " (2 of 3)" when other scenes repeat its heading and number.
    [[nodiscard]] QString distinctHeading() const;
    [[nodiscard]] bool hasShots() const { return !shots.isEmpty(); }
    [[nodiscard]] QString pagesDisplay() const;

    friend bool operator==(const ShotListReportScene &, const ShotListReportScene &) = default;
};

struct ShotListReport
{
    std::vector<ShotListReportScene> scenes;   ///< one per breakdown, script order

    [[nodiscard]] static ShotListReport empty() { return {}; }

    [[nodiscard]] qsizetype totalShotCount() const;
    [[nodiscard]] qsizetype scenesWithShotsCount() const;
    [[nodiscard]] qsizetype scenesWithoutShotsCount() const;
    [[nodiscard]] int totalEighths() const;
    [[nodiscard]] QString totalEighthsDisplay() const;

    friend bool operator==(const ShotListReport &, const ShotListReport &) = default;
};

namespace ShotListBuilder {

/// One scene per breakdown with the shots stored under its key; shots stored under keys the
/// script no longer has are left out. Each scene is measured from its own heading (repeated
/// headings are told apart by their key); a scene whose heading is gone counts 1 eighth.
[[nodiscard]] ShotListReport build(const std::vector<SceneBreakdown> &breakdowns, const ShotList &shotList,
                                   const ParsedFountain &parsed);
/// The same with the lengths from a calculator already built for the script.
[[nodiscard]] ShotListReport build(const std::vector<SceneBreakdown> &breakdowns, const ShotList &shotList,
                                   const PageEighthsCalculator &lengths);

} // namespace ShotListBuilder

} // namespace tolvex
