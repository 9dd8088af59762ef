#include "core/markup_characters.h"

#include "core/emphasis_pairs.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvex {

namespace {

bool isMarkupCharacter(QChar c)
{
    return c == u'[' || EmphasisPairs::isMarkerCharacter(c);
}

bool isMarkerOrEscape(QChar c)
{
    return EmphasisPairs::isMarkerCharacter(c) || c == u'\\' || EmphasisPairs::isNotePlaceholder(c);
}

#if defined(__SSE2__)
/// Where the first block of eight units from `from` in which `lanes` marks a unit starts, or
/// where the units too few for a block start: no unit before it needs a look of its own.
template<typename Lanes>
qsizetype firstMarkedBlock(QStringView text, Lanes lanes, qsizetype from = 0)
{
    const char16_t *data = text.utf16();
    qsizetype i = from;
    for (; i + 8 <= text.size(); i += 8) {
        if (_mm_movemask_epi8(lanes(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i)))) != 0)
            break;
    }
    return i;
}

__m128i lanesOf(__m128i units, char16_t c)
{
    return _mm_cmpeq_epi16(units, _mm_set1_epi16(short(c)));
}

/// Lanes of `c`, an odd unit, and of the unit one below it, which differs from it in its low bit
/// alone.
__m128i lanesOfPair(__m128i units, char16_t c)
{
    return lanesOf(_mm_or_si128(units, _mm_set1_epi16(1)), c);
}

/// Lanes of the emphasis markers "*", "_", "~" and "+".
__m128i markerLanes(__m128i units)
{
    return _mm_or_si128(_mm_or_si128(lanesOf(units, u'_'), lanesOf(units, u'~')), lanesOfPair(units, u'+'));   // "*" and "+"
}
#endif

} // namespace

bool holdsMarkupCharacter(QStringView text)
{
    qsizetype from = 0;
#if defined(__SSE2__)
    from = firstMarkedBlock(text, [](__m128i units) { return _mm_or_si128(markerLanes(units), lanesOf(units, u'[')); });
#endif
    return std::any_of(text.begin() + from, text.end(), isMarkupCharacter);
}

qsizetype nextMarkerCharacter(QStringView text, qsizetype from)
{
#if defined(__SSE2__)
    from = firstMarkedBlock(text, markerLanes, from);
#endif
    return std::find_if(text.begin() + from, text.end(), EmphasisPairs::isMarkerCharacter) - text.begin();
}

bool holdsMarkerOrEscape(QStringView text)
{
    qsizetype from = 0;
#if defined(__SSE2__)
    from = firstMarkedBlock(text, [](__m128i units) {
        return _mm_or_si128(_mm_or_si128(markerLanes(units), lanesOf(units, u'\\')),
                            lanesOf(units, EmphasisPairs::notePlaceholder.unicode()));
    });
#endif
    return std::any_of(text.begin() + from, text.end(), isMarkerOrEscape);
}

} // namespace tolvex
