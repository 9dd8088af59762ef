// The script's slug locations, each with its scenes, their lengths and the cast seen there.
#pragma once

#include "core/fountain_element.h"
#include "production/scene_breakdown.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex {

class PageEighthsCalculator;

struct LocationListScene
{
    std::optional<QString> sceneNumber;
    QString heading;     ///< as the breakdown carries it, untrimmed
    QString intExt;
    QString timeOfDay;
    int eighths = 1;
    /// Which of the script's scenes with this heading and number it is (from 0), and how many
    /// there are.
    qint64 occurrence = 0;
    qint64 sameHeadingCount = 1;

    /// The heading, with " (2 of 3)" when other scenes repeat its heading and number.
    [[nodiscard]] QString distinctHeading() const;

    friend bool operator==(const LocationListScene &, const LocationListScene &) = default;
};

struct LocationListEntry
{
    /// The location as first written, trimmed; "Unknown / Unspecified" for scenes without one.
    QString name;
    std::vector<LocationListScene> scenes;   ///< script order; never empty in a built list
    QStringList characters;                  ///< distinct cast names, in name order

    [[nodiscard]] qsizetype sceneCount() const { return qsizetype(scenes.size()); }
    /// The plain sum of the scenes' eighths.
    [[nodiscard]] int totalEighths() const;
    [[nodiscard]] QString totalEighthsDisplay() const;

    friend bool operator==(const LocationListEntry &, const LocationListEntry &) = default;
};

/// Derived from the breakdowns on demand; never stored.
struct LocationList
{
    std::vector<LocationListEntry> entries;   ///< order of first appearance in the script

    [[nodiscard]] static const LocationList &empty();
    [[nodiscard]] bool isEmpty() const { return entries.empty(); }

    friend bool operator==(const LocationList &, const LocationList &) = default;
};

namespace LocationListBuilder {

/// The name of the entry of scenes without a location, and the label other views give them.
[[nodiscard]] QString unknownLocationName();

/// One entry per distinct location (white space and line breaks trimmed, matched upper-cased),
/// in order of first appearance, named as first written; then, when any scene has a blank
/// location, a last "Unknown / Unspecified" entry. Each scene is measured from its own heading
/// (repeated headings are told apart by their scene key); a scene whose heading the script no
/// longer holds counts 1 eighth.
[[nodiscard]] LocationList build(const std::vector<SceneBreakdown> &breakdowns, const ParsedFountain &parsed);
/// The same with the lengths from a calculator already built for the script.
[[nodiscard]] LocationList build(const std::vector<SceneBreakdown> &breakdowns, const PageEighthsCalculator &lengths);

} // namespace LocationListBuilder

} // namespace tolvex
