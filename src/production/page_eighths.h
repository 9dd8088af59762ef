// A scene's length in eighths of a page, measured on the pages as pagination lays them out.
#pragma once

#include "core/fountain_element.h"
#include "production/scene_key.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

struct PaginatedPage;
struct SceneBreakdown;

/// Measures every scene of one parse once and answers length questions from that index.
/// Build one per parse and keep it beside the parse: a lookup is then constant time, so the
/// lengths of every scene of a long script cost one pass over its elements.
///
/// A scene runs from its heading up to, not including, the next heading or the end. Its length is
/// what it occupies on the printed pages: its text and the blank lines pagination sets between
/// blocks, the room a page break leaves below it, never notes, synopses, sections or boneyard.
/// The page is marked in eighths and a scene's start and end each go to the nearest mark, so
/// the lengths of all scenes add up to the pages they fill; every scene counts at least 1.
class PageEighthsCalculator
{
public:
    static constexpr int eighthsPerPage = 8;

    explicit PageEighthsCalculator(const ParsedFountain &script);
    /// The same measure taken on `pages`, what `PaginationEngine::paginate` gives for the script's
    /// elements without notes (a title page among them is passed over): where the pages are at
    /// hand, the script is not paginated again.
    PageEighthsCalculator(const ParsedFountain &script, const std::vector<PaginatedPage> &pages);

    /// Length of the scene whose heading is element `headingIndex`; 0 when the index is out of
    /// range or the element there is not a scene heading.
    [[nodiscard]] int eighthsAt(qsizetype headingIndex) const;

    /// Element index of the scene a key names: the `occurrence`-th heading (from 0) whose text
    /// and scene number equal the key's exactly. None when the script has fewer such headings.
    [[nodiscard]] std::optional<qsizetype> headingIndex(const SceneKey &key) const;

    /// Length of the scene a key names, from its own heading; none when no heading matches.
    [[nodiscard]] std::optional<int> eighthsFor(const SceneKey &key) const;

    /// One length per breakdown, in order, each scene measured from its own heading (scenes
    /// that repeat a heading and number are told apart by their key's occurrence). None for a
    /// breakdown whose heading no longer occurs in the script.
    [[nodiscard]] std::vector<std::optional<int>> eighthsForScenes(const std::vector<SceneBreakdown> &scenes) const;

    /// Number of scene headings in the parse.
    [[nodiscard]] qsizetype sceneCount() const { return m_sceneCount; }

    // One-off questions about a parse that has no calculator at hand.

    /// As `eighthsAt`, measuring only that scene.
    [[nodiscard]] static int eighths(qsizetype headingIndex, const ParsedFountain &script);
    /// Length of the scene a key names; 1 when no heading matches (or the script is empty).
    [[nodiscard]] static int eighthsForScene(const SceneKey &key, const ParsedFountain &script);
    /// Length of the `occurrence`-th scene with this heading text and number; 1 when none.
    [[nodiscard]] static int eighthsForHeading(const QString &heading, const std::optional<QString> &sceneNumber,
                                               const ParsedFountain &script, qint64 occurrence = 0);
    /// Sum of the lengths at the indices; an index that is not a heading adds 0.
    [[nodiscard]] static int totalEighths(const std::vector<qsizetype> &headingIndices, const ParsedFountain &script);

    /// "0/8", "7/8", "1", "1 1/8", "2 4/8": whole pages and the remaining eighths, never reduced.
    /// Negative lengths keep the sign on both parts ("-1 -1/8").
    [[nodiscard]] static QString displayString(int eighths);

    /// The length of a scene that starts at the top of a page and takes `points` of it.
    [[nodiscard]] static int eighthsFromPoints(qint64 points);

private:
    std::vector<int> m_eighthsAt;          ///< per element; 0 where no scene starts
    QHash<SceneKey, qsizetype> m_headings; ///< key of each heading -> its element index
    qsizetype m_sceneCount = 0;
};

} // namespace tolvex
