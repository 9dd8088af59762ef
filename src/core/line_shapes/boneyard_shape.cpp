#include "core/line_shapes/boneyard_shape.h"

#include "core/fountain_patterns.h"
#include "core/line_break.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvex::line_shapes {

bool opensWithBoneyardMark(QStringView trimmed)
{
    return detail::startsWithLiteral(trimmed, u"/*") || detail::startsWithLiteral(trimmed, u"*/");
}

namespace {

/// Where the first "/" or "*" at or after `from` stands in the `size` units at `data`, or `size`.
/// A boneyard's marks are made of nothing else, and a script holds few: a boneyard over whole
/// scenes is followed to its end eight units at a time.
qsizetype nextMarkCharacter(const char16_t *data, qsizetype from, qsizetype size)
{
    qsizetype at = from;
#if defined(__SSE2__)
    const __m128i slash = _mm_set1_epi16(short(u'/'));
    const __m128i star = _mm_set1_epi16(short(u'*'));
    for (; at + 8 <= size; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        if (const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, slash), _mm_cmpeq_epi16(units, star))))
            return at + std::countr_zero(unsigned(hits)) / 2;
    }
#endif
    while (at < size && data[at] != u'/' && data[at] != u'*')
        ++at;
    return at;
}

} // namespace

qsizetype nextBoneyardMark(QStringView text, qsizetype from)
{
    const char16_t *data = text.utf16();
    // A mark starts before the text's last unit.
    const qsizetype last = text.size() - 1;
    for (qsizetype at = nextMarkCharacter(data, from, last); at < last; at = nextMarkCharacter(data, at + 1, last)) {
        if ((data[at] == u'/' && data[at + 1] == u'*') || (data[at] == u'*' && data[at + 1] == u'/'))
            return at;
    }
    return -1;
}

qsizetype boneyardEnd(QStringView text, qsizetype from, int &depth)
{
    for (qsizetype at = nextBoneyardMark(text, from); at >= 0; at = nextBoneyardMark(text, at + 2)) {
        if (text[at] == u'/') {
            ++depth;
        } else if (--depth == 0) {
            return at + 2;
        }
    }
    return -1;
}

qsizetype unclosedBoneyardOpening(QStringView line, int &depth)
{
    for (qsizetype open = line.indexOf(u"/*"); open >= 0;) {
        depth = 1;
        const qsizetype end = boneyardEnd(line, open + 2, depth);
        if (end < 0)
            return open;
        open = line.indexOf(u"/*", end);
    }
    depth = 0;
    return -1;
}

QString withoutBoneyardsInLines(QString text)
{
    qsizetype open = text.indexOf(u"/*");
    while (open >= 0) {
        qsizetype lineEnd = open + 2;
        while (lineEnd < text.size() && !isLineBreak(text[lineEnd].unicode()))
            ++lineEnd;
        int depth = 1;
        const qsizetype end = boneyardEnd(QStringView(text).first(lineEnd), open + 2, depth);
        if (end >= 0) {
            text.remove(open, end - open);
            open = text.indexOf(u"/*", open);
        } else {
            open = text.indexOf(u"/*", open + 2);
        }
    }
    return text;
}

} // namespace tolvex::line_shapes
