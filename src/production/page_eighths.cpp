#include "production/page_eighths.h"

#include "core/page_geometry.h"
#include "core/pagination_engine.h"
#include "production/scene_breakdown.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvex {

namespace {

bool isHeading(const FountainElement &element)
{
    return element.type == FountainElementType::sceneHeading;
}

bool isHeadingIndex(qsizetype index, const ParsedFountain &script)
{
    return index >= 0 && index < qsizetype(script.elements.size()) && isHeading(script.elements[size_t(index)]);
}

/// The height an item takes on its page, as the page is drawn.
int itemHeight(const FountainElement &element)
{
    if (element.type == FountainElementType::dualDialogue)
        return PaginationEngine::dualDialogueHeight(element);
    return PaginationEngine::measuredHeight(element);
}

/// The blank lines above an item that is not first on its page: a dual-dialogue block keeps the
/// one its first cue would have.
int gapBefore(FountainElementType type)
{
    const int lines = type == FountainElementType::dualDialogue ? 1 : blankLinesBefore(type);
    return lines * PaginationEngine::lineHeight;
}

/// Where each scene starts and where the printed body ends, in points down the run of body
/// pages (page p's top is at p * 648). A scene starts where whatever came before it ends, so
/// the blank lines above its heading are its own; the room a page break leaves at the foot of a
/// page belongs to the scene that runs there. The end is the foot of the last page's text.
struct SceneExtents
{
    std::vector<qint64> starts;   ///< by scene number, in script order
    qint64 end = 0;
};

SceneExtents sceneExtents(const std::vector<PaginatedPage> &pages)
{
    SceneExtents extents;
    qint64 pageTop = 0;
    for (const PaginatedPage &page : pages) {
        if (page.titlePage)
            continue;
        qint64 y = 0;
        for (size_t i = 0; i < page.items.size(); ++i) {
            const PaginatedItem &item = page.items[i];
            if (item.sceneIndex && size_t(*item.sceneIndex) == extents.starts.size())
                extents.starts.push_back(pageTop + y);
            y += (i == 0 ? 0 : gapBefore(item.element.type)) + itemHeight(item.element);
        }
        extents.end = pageTop + y;
        pageTop += PaginationEngine::bodyHeight;
    }
    return extents;
}

/// The nearest eighth-of-a-page mark to a point down the body, halves going down the page.
qint64 nearestEighthMark(qint64 points)
{
    return qint64(std::llround(double(points) * PageEighthsCalculator::eighthsPerPage / PaginationEngine::bodyHeight));
}

} // namespace

PageEighthsCalculator::PageEighthsCalculator(const ParsedFountain &script)
    : PageEighthsCalculator(script,
                            PaginationEngine::paginate(script.elements, std::nullopt, PageGeometry::standard(), false))
{
}

PageEighthsCalculator::PageEighthsCalculator(const ParsedFountain &script, const std::vector<PaginatedPage> &pages)
    : m_eighthsAt(script.elements.size(), 0)
{
    // Each scene is measured on the pages as pagination lays them out: from the eighth mark
    // nearest its start to the one nearest the next scene's start. Marking the page this way
    // makes the lengths of all scenes add up to the pages they fill; a scene shorter than an
    // eighth still counts one.
    const SceneExtents extents = sceneExtents(pages);
    const std::vector<FountainElement> &elements = script.elements;
    QHash<SceneKey, qint64> seen;   // occurrence-0 key -> headings met so far
    for (size_t i = 0; i < elements.size(); ++i) {
        const FountainElement &element = elements[i];
        if (!isHeading(element))
            continue;
        const size_t scene = size_t(m_sceneCount);
        if (scene < extents.starts.size()) {
            const qint64 end = scene + 1 < extents.starts.size() ? extents.starts[scene + 1] : extents.end;
            const qint64 marks = nearestEighthMark(end) - nearestEighthMark(extents.starts[scene]);
            m_eighthsAt[i] = int(std::clamp<qint64>(marks, 1, std::numeric_limits<int>::max()));
        } else {
            m_eighthsAt[i] = 1;
        }
        SceneKey key{element.text, element.sceneNumber, 0};
        qint64 &count = seen[key];
        key.occurrence = count++;
        m_headings.insert(key, qsizetype(i));
        ++m_sceneCount;
    }
}

int PageEighthsCalculator::eighthsAt(qsizetype headingIndex) const
{
    if (headingIndex < 0 || headingIndex >= qsizetype(m_eighthsAt.size()))
        return 0;
    return m_eighthsAt[size_t(headingIndex)];
}

std::optional<qsizetype> PageEighthsCalculator::headingIndex(const SceneKey &key) const
{
    const auto found = m_headings.constFind(key);
    if (found == m_headings.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<int> PageEighthsCalculator::eighthsFor(const SceneKey &key) const
{
    if (const auto index = headingIndex(key))
        return eighthsAt(*index);
    return std::nullopt;
}

std::vector<std::optional<int>> PageEighthsCalculator::eighthsForScenes(const std::vector<SceneBreakdown> &scenes) const
{
    const QList<SceneKey> keys = SceneKey::keysForScenes(scenes);
    std::vector<std::optional<int>> lengths;
    lengths.reserve(size_t(keys.size()));
    for (const SceneKey &key : keys)
        lengths.push_back(eighthsFor(key));
    return lengths;
}

int PageEighthsCalculator::eighths(qsizetype headingIndex, const ParsedFountain &script)
{
    if (!isHeadingIndex(headingIndex, script))
        return 0;
    return PageEighthsCalculator(script).eighthsAt(headingIndex);
}

int PageEighthsCalculator::eighthsForScene(const SceneKey &key, const ParsedFountain &script)
{
    return eighthsForHeading(key.heading, key.sceneNumber, script, key.occurrence);
}

int PageEighthsCalculator::eighthsForHeading(const QString &heading, const std::optional<QString> &sceneNumber,
                                             const ParsedFountain &script, qint64 occurrence)
{
    qint64 remaining = occurrence;
    for (size_t i = 0; i < script.elements.size(); ++i) {
        const FountainElement &element = script.elements[i];
        if (!isHeading(element) || element.text != heading || element.sceneNumber != sceneNumber)
            continue;
        if (remaining-- == 0)
            return PageEighthsCalculator(script).eighthsAt(qsizetype(i));
    }
    return 1;
}

int PageEighthsCalculator::totalEighths(const std::vector<qsizetype> &headingIndices, const ParsedFountain &script)
{
    const PageEighthsCalculator lengths(script);
    int total = 0;
    for (qsizetype index : headingIndices)
        total += lengths.eighthsAt(index);
    return total;
}

QString PageEighthsCalculator::displayString(int eighths)
{
    const int pages = eighths / eighthsPerPage;
    const int rest = eighths % eighthsPerPage;
    if (pages == 0)
        return QString::number(rest) + QStringLiteral("/8");
    if (rest == 0)
        return QString::number(pages);
    return QString::number(pages) + u' ' + QString::number(rest) + QStringLiteral("/8");
}

int PageEighthsCalculator::eighthsFromPoints(qint64 points)
{
    const double pages = double(points) / double(PaginationEngine::bodyHeight);
    const double rounded = std::round(pages * eighthsPerPage);
    if (rounded < 2)
        return 1;
    if (rounded > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(rounded);
}

} // namespace tolvex
