#include "core/pagination/page_cutter.h"

#include "core/pagination/dual_dialogue_columns.h"
#include "core/pagination/heading_keep.h"
#include "core/pagination/measures_ahead.h"
#include "core/pagination/open_page.h"
#include "core/pagination/overlong_element.h"
#include "core/pagination/page_lines.h"
#include "core/pagination/speech.h"
#include "core/pagination/speech_break.h"

#include <algorithm>
#include <optional>

namespace tolvex::pagination {

namespace {

using Type = FountainElementType;

/// Whether the pages' items are made once the placing is done, on every core: where three cores
/// or more share the work. On fewer the one helper measures ahead while the placing copies each
/// page's elements as it closes it; copied afterwards, the placing would catch up with the helper
/// and wait on it, and then copy alone. A split that shares work on any number of cores (as the
/// tests ask, to cut it as finely as it can be) has them made afterwards on any.
bool itemsMadeAfterwards(size_t count, const ParallelSplit &split)
{
    const int cores = split.cores <= 1 ? split.cores : std::max(split.cores, 3);
    return parallelPieceCount(count, {split.minimum, split.piece, split.pieces, cores}) > 1;
}

class PageCutter
{
public:
    PageCutter(const std::vector<const FountainElement *> &elements, bool includeNotes, const ParallelSplit &split,
               std::vector<PaginatedPage> &pages)
        : m_elements(elements), m_includeNotes(includeNotes), m_measures(elements, includeNotes),
          m_page(pages, itemsMadeAfterwards(elements.size(), split), elements.size()),
          m_speechBreak(m_page)
    {
    }

    void run(const ParallelSplit &split)
    {
        m_measures.run(split, [this] { walk(); });
        m_page.makeItems(split);
    }

private:
    void walk()
    {
        const size_t count = m_elements.size();
        size_t i = 0;
        while (i < count) {
            m_measures.placingAt(i);
            const FountainElement &element = *m_elements[i];
            switch (element.type) {
            case Type::section:
            case Type::synopsis:
            case Type::boneyard:
                ++i;
                break;
            case Type::note:
                if (m_includeNotes)
                    placeOrdinary(element, m_measures.heightOf(i));
                ++i;
                break;
            case Type::pageBreak:
                m_page.close();
                ++i;
                break;
            case Type::sceneHeading:
                ++m_sceneCounter;
                if (headingGoesOn(m_page, m_elements, i, m_measures, m_includeNotes))
                    m_page.close();
                placeOrdinary(element, m_measures.heightOf(i), m_sceneCounter);
                ++i;
                break;
            case Type::character:
                i = placeSpeech(i);
                break;
            case Type::dualDialogue:
                placeDualDialogue(m_page, element, m_measures.heightOf(i));
                ++i;
                break;
            default:
                if (!m_measures.takesNoPlace(i))
                    placeOrdinary(element, m_measures.heightOf(i));
                ++i;
                break;
            }
        }
        m_page.close();
        m_measures.placingDone();
    }

    /// An element outside a speech: below what the page holds, on the next page where it does
    /// not fit, over pages where it is taller than one.
    void placeOrdinary(const FountainElement &element, int height, int sceneIndex = OpenPage::kNoScene)
    {
        int space = m_page.spacing(element.type);
        if (height > bodyHeight) {
            placeOverPages(m_page, element,
                           sceneIndex == OpenPage::kNoScene ? std::nullopt : std::optional<int>(sceneIndex));
            return;
        }
        if (!m_page.isEmpty() && m_page.y() + space + height > bodyHeight) {
            m_page.close();
            space = 0;
        }
        m_page.place(element, sceneIndex);
        m_page.advance(checkedSum(space, height));
    }

    /// Places the speech whose cue is at `cue` and returns the position after it.
    size_t placeSpeech(size_t cue)
    {
        const size_t end = speechEnd(m_elements, cue);
        m_speechBreak.startSpeech();
        if (placedBelow(cue, end))
            return end;
        // The lists are kept from one speech to the next: lists of its own would cost a speech
        // that is split two allocations.
        Speech &speech = m_speech;
        speech.parts.clear();
        speech.heights.clear();
        for (size_t k = cue; k < end; ++k) {
            speech.parts.push_back(m_elements[k]);
            speech.heights.push_back(m_measures.heightOf(k));
        }
        if (m_page.isEmpty()) {
            m_speechBreak.placeOnFreshPage(speech);
            return end;
        }
        // A speech that fits below what the page holds went down whole in placedBelow.
        const int space = lineHeight;
        const int room = m_page.room();
        std::optional<Speech> continued;
        if (room >= minimumSplitRoom && speech.parts.size() > 1) {
            continued = m_speechBreak.splitAcrossPage(speech, space, room);
            // A speech taller than a page is cut on every page it fills; where no split rule
            // allows a cut (no sentence end, lyrics) it is cut where this page runs out, as an
            // overlong action is, rather than leaving this page short.
            if (!continued && speech.total() > bodyHeight)
                continued = m_speechBreak.splitAtLine(speech, space, room);
        }
        if (!continued) {
            m_page.close();
            m_speechBreak.placeOnFreshPage(speech);
            return end;
        }
        m_speechBreak.placeOnFreshPage(*continued);
        return end;
    }

    /// Places the speech of the script's elements [cue, end) whole below what the page holds,
    /// as nearly every speech is, if it fits there, without first listing its parts. False, and
    /// nothing placed, otherwise.
    bool placedBelow(size_t cue, size_t end)
    {
        if (m_page.isEmpty())
            return false;
        int total = 0;
        for (size_t k = cue; k < end; ++k)
            total = checkedSum(total, m_measures.heightOf(k));
        const int space = lineHeight;
        if (m_page.y() + space + total > bodyHeight)
            return false;
        for (size_t k = cue; k < end; ++k)
            m_page.place(*m_elements[k]);
        m_page.advance(checkedSum(space, total));
        return true;
    }

    const std::vector<const FountainElement *> &m_elements;
    const bool m_includeNotes;
    MeasuresAhead m_measures;
    OpenPage m_page;
    SpeechBreak m_speechBreak;
    Speech m_speech;   ///< the speech being placed
    int m_sceneCounter = -1;
};

} // namespace

void cutPages(const std::vector<const FountainElement *> &elements, bool includeNotes, const ParallelSplit &split,
              std::vector<PaginatedPage> &pages)
{
    PageCutter(elements, includeNotes, split, pages).run(split);
}

} // namespace tolvex::pagination
