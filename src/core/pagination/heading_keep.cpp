#include "core/pagination/heading_keep.h"

#include "core/pagination/page_lines.h"
#include "core/pagination/speech.h"

#include <optional>

namespace tolvex::pagination {

namespace {

using Type = FountainElementType;

/// The height a block needs below a heading: the speech with its cue, the taller column of a
/// dual block, or an element with the blank line before it.
int blockHeight(const std::vector<const FountainElement *> &elements, size_t p, const MeasuresAhead &measures)
{
    switch (elements[p]->type) {
    case Type::character: {
        int height = checkedSum(lineHeight, measures.heightOf(p));
        for (size_t k = p + 1; k < elements.size() && isSpeechPart(elements[k]->type); ++k)
            height = checkedSum(height, measures.heightOf(k));
        return height;
    }
    case Type::dualDialogue:
    case Type::sceneHeading:
    case Type::action:
    case Type::transition:
    case Type::centered:
        return checkedSum(lineHeight, measures.heightOf(p));
    default:
        return measures.heightOf(p);
    }
}

/// The next element after `p` that takes place on the page, up to a page break.
std::optional<size_t> nextPlaced(const std::vector<const FountainElement *> &elements, size_t p,
                                 const MeasuresAhead &measures, bool includeNotes)
{
    for (size_t k = p + 1; k < elements.size(); ++k) {
        const FountainElement &element = *elements[k];
        if (element.type == Type::pageBreak)
            return std::nullopt;
        if (isPlaced(element, includeNotes) && !measures.takesNoPlace(k))
            return k;
    }
    return std::nullopt;
}

} // namespace

bool headingGoesOn(const OpenPage &page, const std::vector<const FountainElement *> &elements, size_t heading,
                   const MeasuresAhead &measures, bool includeNotes)
{
    if (page.isEmpty())
        return false;
    const std::optional<size_t> next = nextPlaced(elements, heading, measures, includeNotes);
    if (!next)
        return false;
    const int following = blockHeight(elements, *next, measures);
    return following >= lineHeight && page.y() + lineHeight + measures.heightOf(heading) + following > bodyHeight;
}

} // namespace tolvex::pagination
