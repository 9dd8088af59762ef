#include "core/pagination/speech_break.h"

#include "core/pagination/continued_cue.h"
#include "core/pagination/element_lines.h"
#include "core/pagination/line_cut.h"
#include "core/pagination/sentence_cut.h"
#include "core/pagination/takes_no_place.h"
#include "core/text.h"

#include <algorithm>

namespace tolvex::pagination {

using Type = FountainElementType;

void SpeechBreak::placeWhole(const Speech &speech, int space)
{
    int total = 0;
    for (const FountainElement *part : speech.parts) {
        const Remainder *windowed = remainderOf(part);
        if (!windowed) {
            placePart(part);
            continue;
        }
        // Only where no cut could be made: the whole of what is left goes down, over the page.
        FountainElement whole = *part;
        whole.text = wholeRest(part->text, *windowed);
        total = checkedSum(total, measuredHeight(whole) - measuredHeight(*part));
        m_page.append(std::move(whole));
    }
    m_page.advance(checkedSum(space, checkedSum(speech.total(), total)));
}

/// Puts a part down as it is. The page refers to the script's own elements; one made here is
/// copied, as it goes once the speech moves on.
void SpeechBreak::placePart(const FountainElement *part)
{
    // Nothing made means every part is the script's, as in nearly every speech: no search.
    const bool made = !m_made.empty()
                      && std::any_of(m_made.begin(), m_made.end(), [part](const FountainElement &m) { return &m == part; });
    if (made)
        m_page.append(*part);
    else
        m_page.place(*part);
}

/// What is left beyond `part` when it is a window. Only speeches cut over many pages have
/// windows; the others are not looked up, which would hash each of their parts.
const Remainder *SpeechBreak::remainderOf(const FountainElement *part) const
{
    if (m_remainders.empty())
        return nullptr;
    const auto found = m_remainders.find(part);
    return found == m_remainders.end() ? nullptr : &found->second;
}

void SpeechBreak::placeOnFreshPage(const Speech &speech)
{
    std::optional<Speech> rest;   // what goes on to the next page once the speech is split
    for (const Speech *left = &speech;;) {
        releaseSpent(*left);
        if (left->total() <= bodyHeight) {
            placeWhole(*left, 0);
            return;
        }
        std::optional<Speech> continued;
        if (left->parts.size() > 1)
            continued = splitAcrossPage(*left, 0, bodyHeight);
        if (!continued)
            continued = splitAtLine(*left);
        if (!continued) {
            placeWhole(*left, 0);
            return;
        }
        rest = std::move(continued);
        left = &*rest;
    }
}

/// Drops the elements made for the pages of a speech already closed: the pages hold copies of
/// them, and what goes on refers only to those made last, at the back. Kept, the remainders
/// of a speech many pages long would add up to the square of its length.
void SpeechBreak::releaseSpent(const Speech &speech)
{
    const auto inUse = [&speech](const FountainElement *element) {
        return std::find(speech.parts.begin(), speech.parts.end(), element) != speech.parts.end();
    };
    while (!m_made.empty() && !inUse(&m_made.front())) {
        m_remainders.erase(&m_made.front());
        m_made.pop_front();
    }
}

std::optional<Speech> SpeechBreak::splitAtLine(const Speech &speech, int space, int room)
{
    const size_t count = speech.parts.size();
    Speech rest;
    auto restPart = [&](FountainElement element, const FountainElement *cutFrom = nullptr, qsizetype consumed = 0) {
        const FountainElement *part = keepRest(cutFrom, std::move(element), consumed);
        rest.parts.push_back(part);
        rest.heights.push_back(measuredHeight(*part));
    };
    auto restFrom = [&](size_t first) {
        for (size_t k = first; k < count; ++k) {
            rest.parts.push_back(speech.parts[k]);
            rest.heights.push_back(speech.heights[k]);
        }
    };

    int used = space + speech.heights[0];
    if (count < 2 || used + 2 * lineHeight > room) {
        if (!m_page.isEmpty())
            return std::nullopt;
        std::optional<LineCut> cut = cutAtLine(*speech.parts[0], room);
        if (!cut)
            return std::nullopt;
        m_page.append(std::move(cut->head));
        m_page.close();
        restPart(std::move(cut->tail), speech.parts[0], cut->printedOffset);
        restFrom(1);
        return rest;
    }

    // The parts that fit whole with room for "(MORE)" below them, then as many lines of the
    // next part as fit.
    size_t breaking = 1;
    while (breaking < count && used + speech.heights[breaking] + lineHeight <= room) {
        used += speech.heights[breaking];
        ++breaking;
    }
    if (breaking >= count)
        return std::nullopt;
    std::optional<LineCut> cut = cutAtLine(*speech.parts[breaking], room - used - lineHeight);
    if (!cut && breaking == 1)
        return std::nullopt;
    // A page never ends on a parenthetical: it goes on with the lines it leads into.
    while (!cut && breaking > 2 && speech.parts[breaking - 1]->type == Type::parenthetical)
        --breaking;
    for (size_t k = 0; k < breaking; ++k)
        placePart(speech.parts[k]);
    if (cut)
        m_page.append(std::move(cut->head));
    m_page.appendMore();
    m_page.close();
    restPart(continuationCue(*speech.parts[0]));
    if (cut) {
        restPart(std::move(cut->tail), speech.parts[breaking], cut->printedOffset);
        restFrom(breaking + 1);
    } else {
        restFrom(breaking);
    }
    return rest;
}

std::optional<Speech> SpeechBreak::splitAcrossPage(const Speech &speech, int space, int room)
{
    const size_t count = speech.parts.size();
    int above = space + speech.heights[0];   // what stands above the part at `breaking`
    size_t breaking = 1;
    while (breaking < count && above + speech.heights[breaking] <= room) {
        above += speech.heights[breaking];
        ++breaking;
    }
    if (breaking >= count)
        return std::nullopt;

    for (size_t part = breaking; part >= 1; --part) {
        if (part < breaking)
            above -= speech.heights[part];
        const Type type = speech.parts[part]->type;
        if (type == Type::parenthetical) {
            if (part == 1)
                return std::nullopt;
            // The "(MORE)" line must fit under what stays, as it must for a dialogue split.
            if (speech.parts[part - 1]->type != Type::parenthetical && above + lineHeight <= room)
                return breakBefore(speech, part);
            continue;
        }
        const bool asideFollows = part + 1 < count && speech.parts[part + 1]->type == Type::parenthetical;
        if (type != Type::dialogue || (part < breaking && !asideFollows))
            return std::nullopt;
        if (auto rest = splitDialogue(speech, part, room - above - lineHeight))
            return rest;
    }
    return std::nullopt;
}

/// The rest of a speech broken before `part`: the continued cue, then `part` and what
/// follows it.
Speech SpeechBreak::restOf(const Speech &speech, size_t part)
{
    Speech rest;
    m_made.push_back(continuationCue(*speech.parts[0]));
    rest.parts.push_back(&m_made.back());
    rest.heights.push_back(measuredHeight(m_made.back()));
    rest.parts.insert(rest.parts.end(), speech.parts.begin() + qsizetype(part), speech.parts.end());
    rest.heights.insert(rest.heights.end(), speech.heights.begin() + qsizetype(part), speech.heights.end());
    return rest;
}

/// Ends the page with the speech's parts before `part` and "(MORE)"; the rest goes on.
Speech SpeechBreak::breakBefore(const Speech &speech, size_t part)
{
    for (size_t k = 0; k < part; ++k)
        placePart(speech.parts[k]);
    m_page.appendMore();
    m_page.close();
    return restOf(speech, part);
}

/// Ends the page with the speech's parts before the dialogue at `part`, the sentences of
/// that dialogue that fit in `firstRoom` and "(MORE)"; the rest of the dialogue goes on under
/// the continued cue. Nothing, and nothing placed, when not one sentence fits.
std::optional<Speech> SpeechBreak::splitDialogue(const Speech &speech, size_t part, int firstRoom)
{
    if (firstRoom < lineHeight)
        return std::nullopt;
    const std::optional<SentenceCut> kept = sentencesThatFit(speech.parts[part]->text, firstRoom);
    if (!kept)
        return std::nullopt;
    const QString firstPart = text::trimmed(kept->split.head);
    if (printsNothing(firstPart))
        return std::nullopt;
    // A window's end is not the end of the speech: only its start is trimmed.
    const QStringView tail = kept->split.tail;
    const QStringView restStart = text::trimmedStartView(tail);
    const QString restText = m_remainders.contains(speech.parts[part]) ? restStart.toString()
                                                                       : text::trimmed(restStart);
    const qsizetype consumed = kept->printedOffset + (tail.size() - restStart.size());

    for (size_t k = 0; k < part; ++k)
        placePart(speech.parts[k]);
    m_page.append(FountainElement(Type::dialogue, firstPart));
    m_page.appendMore();
    m_page.close();
    Speech rest = restOf(speech, part + 1);
    const FountainElement *going = keepRest(speech.parts[part], FountainElement(Type::dialogue, restText), consumed);
    if (!printsNothingLeft(*going)) {
        rest.parts.insert(rest.parts.begin() + 1, going);
        rest.heights.insert(rest.heights.begin() + 1, measuredHeight(*going));
    }
    return rest;
}

/// Puts the rest of a part with what was made: `rest` as a cut of `cutFrom` made it,
/// `consumed` printed characters in (none for a part that was not cut), read on in windows where
/// the part was or the rest is long.
const FountainElement *SpeechBreak::keepRest(const FountainElement *cutFrom, FountainElement rest, qsizetype consumed)
{
    std::optional<Remainder> current;
    if (const auto found = m_remainders.find(cutFrom); found != m_remainders.end())
        current = found->second;
    std::optional<Remainder> remainder =
        current ? followOn(std::move(current), rest, consumed) : (cutFrom ? openWindow(rest) : std::nullopt);
    m_made.push_back(std::move(rest));
    if (remainder)
        m_remainders.insert_or_assign(&m_made.back(), std::move(*remainder));
    return &m_made.back();
}

/// Whether a dialogue prints nothing, the rest of a long one beyond its window included.
bool SpeechBreak::printsNothingLeft(const FountainElement &dialogue) const
{
    if (!printsNothing(dialogue.text))
        return false;
    const auto windowed = m_remainders.find(&dialogue);
    return windowed == m_remainders.end() || printsNothing(wholeRest(dialogue.text, windowed->second));
}

} // namespace tolvex::pagination
