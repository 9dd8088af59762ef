/*
 * Turns an export selection into scene indices and a page count. Scene headings cut the element
 * list into ranges, and a scene index is a position in that list of ranges, so the numbering holds
 * only while the same elements are passed along. resolve counts the ranges, picks the indices,
 * gathers the elements of those scenes and has them paginated; the whole script goes to the
 * paginator ungathered. Nothing is kept between calls.
 */
#include "production/export_scope.h"

#include "core/cast_alias_resolver.h"
#include "core/page_geometry.h"
#include "core/pagination_engine.h"

#include <algorithm>

namespace tolvex {

namespace {

// Joins several lambdas into one callable, so that std::visit picks the branch by the type the
// variant holds. A variant alternative that no branch accepts fails to compile.
template <class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang before 17, used for fuzzing).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Maps the cast names through the resolver before comparing, so a scene that lists only an alias
// still matches. The wanted name is not mapped, so it must already be in the form the resolver
// returns.
bool castHolds(const SceneBreakdown &breakdown, const QString &canonicalName, const CastAliasResolver &aliases)
{
    return std::any_of(breakdown.cast.cbegin(), breakdown.cast.cend(), [&](const QString &name) {
        return aliases.canonicalName(name) == canonicalName;
    });
}

} // namespace

std::vector<ElementRange> PDFExportScope::sceneElementRanges(const std::vector<FountainElement> &elements)
{
    std::vector<ElementRange> ranges;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].type != FountainElementType::sceneHeading)
            continue;
        // A new heading closes the range before it. Headings at elements 2 and 5 of 9 give {2, 9}
        // first, then {2, 5} and {5, 9}.
        if (!ranges.empty())
            ranges.back().second = qsizetype(i);
        ranges.push_back({qsizetype(i), qsizetype(elements.size())});
    }
    return ranges;
}

std::vector<int> PDFExportScope::sceneIndices(const ExportSelection &selection, int sceneCount,
                                              const std::vector<SceneBreakdown> &breakdowns,
                                              const CastAliasResolver &aliases)
{
    std::vector<int> indices;
    // A negative count must stop here: in the character branch it would become a huge size_t and
    // let all breakdowns through.
    if (sceneCount <= 0)
        return indices;
    std::visit(Overloaded{
                   [&](const ExportSelection::SceneRange &range) {
                       // From 7 to 2 in a script of 5 scenes gives low 2 and high 4, so scenes 2,
                       // 3 and 4. From 8 to 9 gives low 8 above high 4, and the loop adds nothing.
                       const int low = std::max(std::min(range.from, range.to), 0);
                       const int high = std::min(std::max(range.from, range.to), sceneCount - 1);
                       for (int i = low; i <= high; ++i)
                           indices.push_back(i);
                   },
                   [&](const ExportSelection::Individual &chosen) {
                       for (int i : chosen.scenes) {
                           if (i >= 0 && i < sceneCount)
                               indices.push_back(i);
                       }
                       // A QSet iterates in no fixed order, so the ascending order has to be made
                       // here.
                       std::sort(indices.begin(), indices.end());
                   },
                   [&](const ExportSelection::ByCharacter &character) {
                       // Breakdown i is taken as that of scene i. The smaller size bounds the
                       // loop, so scenes past the last breakdown are not matched.
                       const int covered = int(std::min<size_t>(size_t(sceneCount), breakdowns.size()));
                       for (int i = 0; i < covered; ++i) {
                           if (castHolds(breakdowns[size_t(i)], character.canonicalName, aliases))
                               indices.push_back(i);
                       }
                   },
                   [&](const ExportSelection::WholeScript &) {
                       for (int i = 0; i < sceneCount; ++i)
                           indices.push_back(i);
                   },
               },
               selection.value);
    return indices;
}

std::vector<FountainElement> PDFExportScope::selectedElements(const std::vector<int> &sceneIndices,
                                                              const std::vector<FountainElement> &elements)
{
    const std::vector<ElementRange> ranges = sceneElementRanges(elements);
    std::vector<FountainElement> selected;
    for (int index : sceneIndices) {
        // Skips an index without a range. Otherwise the given order is kept, and an index listed
        // twice copies its scene twice.
        if (index < 0 || size_t(index) >= ranges.size())
            continue;
        const auto [first, end] = ranges[size_t(index)];
        selected.insert(selected.end(), elements.begin() + first, elements.begin() + end);
    }
    return selected;
}

ExportScopeResult PDFExportScope::resolve(const ExportSelection &selection, const std::vector<FountainElement> &elements,
                                          const std::vector<SceneBreakdown> &breakdowns,
                                          const CastAliasResolver &aliases, int titlePageSheets)
{
    const int sceneCount = int(sceneElementRanges(elements).size());
    ExportScopeResult result;
    result.sceneIndices = sceneIndices(selection, sceneCount, breakdowns, aliases);
    // The whole script prints every element, the lines before its first heading too, and a
    // script without headings is printed all the same: its count is of what goes on paper.
    const bool wholeScript = std::holds_alternative<ExportSelection::WholeScript>(selection.value);
    // The whole script stops here only with neither elements nor title sheets, another selection
    // as soon as no scene is left. Its page count then stays 0, even with title sheets.
    if (wholeScript ? elements.empty() && titlePageSheets == 0 : result.sceneIndices.empty())
        return result;
    const std::vector<PaginatedPage> pages =
        PaginationEngine::paginate(wholeScript ? elements : selectedElements(result.sceneIndices, elements),
                                   std::nullopt, PageGeometry::standard(), false);
    // Three laid-out pages and one title sheet make 4; a negative sheet count adds nothing.
    result.pageCount = int(pages.size()) + std::max(titlePageSheets, 0);
    return result;
}

} // namespace tolvex
