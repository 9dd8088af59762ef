// How a speech breaks across pages: after a sentence of its dialogue or before an aside, never
// before the aside a page would end on nor right after its cue, with "(MORE)" below what stays
// and the rest under the cue marked "(CONT'D)"; where no such rule allows a break, at a line
// boundary where the page runs out. A speech taller than a page breaks again on every page.
#pragma once

#include "core/fountain_element.h"
#include "core/pagination/open_page.h"
#include "core/pagination/remainder_window.h"
#include "core/pagination/speech.h"

#include <deque>
#include <optional>
#include <unordered_map>

namespace tolvex::pagination {

class SpeechBreak
{
public:
    explicit SpeechBreak(OpenPage &page) : m_page(page) {}

    /// Forgets what the speech before made: a new speech starts.
    void startSpeech()
    {
        // Emptied only when used: clearing an empty store still walks it.
        if (!m_made.empty())
            m_made.clear();
        if (!m_remainders.empty())
            m_remainders.clear();
    }

    /// Puts on the current page as much of the speech as fits in `room` (below `space`) followed
    /// by "(MORE)", closes the page and returns the rest headed by the continued cue. Gives
    /// nothing, and places nothing, when the rules allow no split here. Elements made for the
    /// rest are kept here.
    ///
    /// The break goes where the first part that does not fit allows it: between two sentences of
    /// that dialogue, or before that parenthetical. Where it allows none, the break goes back
    /// over the parts above it, never past lyrics or a dialogue that another dialogue follows:
    /// before the parenthetical above a dialogue of which no sentence fits, or between the
    /// sentences of a dialogue that leaves no room for "(MORE)" above the parenthetical after it.
    /// A page never ends on a parenthetical, and one right after the cue goes with the cue.
    [[nodiscard]] std::optional<Speech> splitAcrossPage(const Speech &speech, int space, int room);
    /// Fills the current page, below `space`, within `room`, with the start of a speech that no
    /// split rule can break, cut at a line boundary where the room runs out and followed by
    /// "(MORE)", closes the page and returns the rest headed by the continued cue. On an empty
    /// page a cue that alone leaves no room for a line and "(MORE)" is itself continued on the
    /// next page. Nothing, and nothing placed, when not even that is possible.
    [[nodiscard]] std::optional<Speech> splitAtLine(const Speech &speech, int space = 0, int room = bodyHeight);
    /// Places a speech at the top of an empty page. A speech taller than the page is split again
    /// and again, so no page runs past the body: by the split rules where they allow it, and
    /// where they do not (lyrics, a passage without sentence ends, room that runs out between two
    /// parts) at a line boundary.
    void placeOnFreshPage(const Speech &speech);

private:
    void placeWhole(const Speech &speech, int space);
    void placePart(const FountainElement *part);
    const Remainder *remainderOf(const FountainElement *part) const;
    void releaseSpent(const Speech &speech);
    Speech restOf(const Speech &speech, size_t part);
    Speech breakBefore(const Speech &speech, size_t part);
    std::optional<Speech> splitDialogue(const Speech &speech, size_t part, int firstRoom);
    const FountainElement *keepRest(const FountainElement *cutFrom, FountainElement rest, qsizetype consumed);
    bool printsNothingLeft(const FountainElement &dialogue) const;

    OpenPage &m_page;
    /// The cues and dialogue made for continued pages; the speech points into it. One store
    /// serves every speech, as most speeches make nothing and a store costs an allocation.
    std::deque<FountainElement> m_made;
    /// The windows among the elements in `m_made`, with what is left beyond each.
    std::unordered_map<const FountainElement *, Remainder> m_remainders;
};

} // namespace tolvex::pagination
