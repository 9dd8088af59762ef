#include "production/page_eighths.h"

#include "core/pagination_engine.h"
#include "production/scene_breakdown.h"

#include <cmath>
#include <limits>

namespace tolvex {

namespace {

bool isHeading(const FountainElement &element)
{
    return element.type == FountainElementType::sceneHeading;
}

/// Points of the scene starting at `start`, through the element before the next heading.
qint64 scenePoints(const std::vector<FountainElement> &elements, size_t start)
{
    qint64 points = PaginationEngine::measuredHeight(elements[start]);
    for (size_t i = start + 1; i < elements.size() && !isHeading(elements[i]); ++i)
        points += PaginationEngine::measuredHeight(elements[i]);
    return points;
}

bool isHeadingIndex(qsizetype index, const ParsedFountain &script)
{
    return index >= 0 && index < qsizetype(script.elements.size()) && isHeading(script.elements[size_t(index)]);
}

} // namespace

PageEighthsCalculator::PageEighthsCalculator(const ParsedFountain &script)
    : m_eighthsAt(script.elements.size(), 0)
{
    const std::vector<FountainElement> &elements = script.elements;
    std::optional<size_t> open;
    qint64 points = 0;
    QHash<SceneKey, qint64> seen;   // occurrence-0 key -> headings met so far
    const auto close = [&] {
        if (open)
            m_eighthsAt[*open] = eighthsFromPoints(points);
    };
    for (size_t i = 0; i < elements.size(); ++i) {
        const FountainElement &element = elements[i];
        if (isHeading(element)) {
            close();
            open = i;
            points = 0;
            SceneKey key{element.text, element.sceneNumber, 0};
            qint64 &count = seen[key];
            key.occurrence = count++;
            m_headings.insert(key, qsizetype(i));
            ++m_sceneCount;
        }
        if (open)
            points += PaginationEngine::measuredHeight(element);
    }
    close();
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
    return eighthsFromPoints(scenePoints(script.elements, size_t(headingIndex)));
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
            return eighthsFromPoints(scenePoints(script.elements, i));
    }
    return 1;
}

int PageEighthsCalculator::totalEighths(const std::vector<qsizetype> &headingIndices, const ParsedFountain &script)
{
    int total = 0;
    for (qsizetype index : headingIndices)
        total += eighths(index, script);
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
