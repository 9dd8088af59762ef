// Which scenes an export or a reading covers, their element ranges and the pages they make.
#pragma once

#include "core/fountain_element.h"
#include "production/scene_breakdown.h"

#include <QSet>
#include <QString>

#include <utility>
#include <variant>
#include <vector>

namespace tolvex {

class CastAliasResolver;

/// The scope the user chose. Scene indices count scene headings from 0 in script order.
struct ExportSelection
{
    struct SceneRange
    {
        int from = 0;   ///< either end may be the larger; both are included
        int to = 0;
        friend bool operator==(const SceneRange &, const SceneRange &) = default;
    };
    struct Individual
    {
        QSet<int> scenes;
        friend bool operator==(const Individual &, const Individual &) = default;
    };
    struct ByCharacter
    {
        QString canonicalName;
        friend bool operator==(const ByCharacter &, const ByCharacter &) = default;
    };
    struct WholeScript
    {
        friend bool operator==(const WholeScript &, const WholeScript &) = default;
    };

    std::variant<SceneRange, Individual, ByCharacter, WholeScript> value = WholeScript{};

    [[nodiscard]] static ExportSelection sceneRange(int from, int to) { return {SceneRange{from, to}}; }
    [[nodiscard]] static ExportSelection individual(QSet<int> scenes) { return {Individual{std::move(scenes)}}; }
    [[nodiscard]] static ExportSelection byCharacter(QString name) { return {ByCharacter{std::move(name)}}; }
    [[nodiscard]] static ExportSelection wholeScript() { return {WholeScript{}}; }

    friend bool operator==(const ExportSelection &, const ExportSelection &) = default;
};

struct ExportScopeResult
{
    std::vector<int> sceneIndices;   ///< ascending
    int pageCount = 0;

    friend bool operator==(const ExportScopeResult &, const ExportScopeResult &) = default;
};

/// Half-open range [first, second) of element indices.
using ElementRange = std::pair<qsizetype, qsizetype>;

namespace PDFExportScope {

/// One range per scene heading, covering the heading up to the next heading or the end.
/// Elements before the first heading belong to no scene.
[[nodiscard]] std::vector<ElementRange> sceneElementRanges(const std::vector<FountainElement> &elements);

/// The ascending scene indices a selection covers in a script of `sceneCount` scenes. Indices
/// out of range are dropped; a character's scenes are those whose breakdown cast holds a name
/// the resolver maps to exactly `canonicalName`.
[[nodiscard]] std::vector<int> sceneIndices(const ExportSelection &selection, int sceneCount,
                                            const std::vector<SceneBreakdown> &breakdowns,
                                            const CastAliasResolver &aliases);

/// The selected scenes and the pages they make laid out alone on standard pages from a fresh
/// first page (no notes), plus the `titlePageSheets` sheets of paper a title page printed ahead
/// of them takes (0 without one; a title page too tall for its paper takes several). No scene
/// gives no pages at all, except for the whole script, which counts every page it prints,
/// headings or not.
[[nodiscard]] ExportScopeResult resolve(const ExportSelection &selection, const std::vector<FountainElement> &elements,
                                        const std::vector<SceneBreakdown> &breakdowns,
                                        const CastAliasResolver &aliases, int titlePageSheets);

/// The elements of the given scenes, one scene after the other.
[[nodiscard]] std::vector<FountainElement> selectedElements(const std::vector<int> &sceneIndices,
                                                            const std::vector<FountainElement> &elements);

} // namespace PDFExportScope

} // namespace tolvex
