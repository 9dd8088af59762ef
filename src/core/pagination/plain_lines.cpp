#include "core/pagination/plain_lines.h"

#include "core/character_cells.h"
#include "core/pagination/page_lines.h"

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>

namespace tolvex::pagination {

namespace {

bool isHyphen(char16_t c)
{
    return c == u'-' || c == u'\u2010';
}

/// What a code unit is to the one-pass line counter.
enum class Unit : quint8 {
    letter,      ///< drawn one cell wide, part of a word
    space,       ///< a space or tab: ends a word and hangs at a line's end
    hyphen,      ///< a letter after which a word may break
    lineBreak,   ///< ends a paragraph
    markup,      ///< may open a note or an emphasis pair
    unusual,     ///< anything else: looked at one by one
};

constexpr std::array<Unit, 0x80> kAsciiUnits = [] {
    std::array<Unit, 0x80> units{};
    for (char16_t c = 0; c < 0x80; ++c) {
        Unit unit = Unit::letter;
        if (c == u' ' || c == u'\t')
            unit = Unit::space;
        else if (c == u'-')
            unit = Unit::hyphen;
        else if (c == u'\n')
            unit = Unit::lineBreak;
        else if (c == u'[' || c == u'*' || c == u'_' || c == u'~' || c == u'+')
            unit = Unit::markup;
        else if (c < 0x20 || c == 0x7f)
            unit = Unit::unusual;
        units[c] = unit;
    }
    return units;
}();

/// What `c` is to the counter; nullopt when it needs the general path.
inline std::optional<Unit> unitOf(char16_t c, PlainReading reading)
{
    Unit unit = c < 0x80 ? kAsciiUnits[c] : Unit::unusual;
    if (unit == Unit::markup)
        return reading.markupIsUnusual ? std::nullopt : std::optional<Unit>(Unit::letter);
    if (unit != Unit::unusual)
        return unit;
    if (reading.asciiOnly || !CharacterCells::isOneCell(c))
        return std::nullopt;
    return isHyphen(c) ? Unit::hyphen : Unit::letter;
}

/// Printable ASCII, tabs and line breaks but no markup character: what the scalar test accepts.
constexpr std::array<bool, 0x80> kPlainAsciiUnits = [] {
    std::array<bool, 0x80> plain{};
    for (char16_t c = 0x20; c < 0x7f; ++c)
        plain[c] = c != u'[' && c != u'*' && c != u'_' && c != u'~' && c != u'+';
    plain[u'\t'] = plain[u'\n'] = true;
    return plain;
}();

} // namespace

/// Whether every code unit of `text` is printable ASCII, a tab or a line break, and no markup
/// character (one cell wide whatever the reading), and whether a line break is among them. Every
/// element is tested on every keystroke, sixteen code units at a time where the processor allows.
Plainness plainnessOf(QStringView text)
{
    const char16_t *data = text.utf16();
    const qsizetype count = text.size();
    bool hasBreak = false;
#if defined(__SSE2__)
    if (count >= 8) {
        // Two blocks of eight units narrowed to one of sixteen bytes: saturation turns every unit
        // above 0xff into 0xff and every one from 0x8000 into 0, both outside the printable range
        // as the units were, so the bytes are judged as the units would be.
        const __m128i last = _mm_set1_epi8(0x7d);   // above it: the tilde, a marker, and DEL
        const __m128i first = _mm_set1_epi8(0x20);
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i lineBreak = _mm_set1_epi8('\n');
        const __m128i bracket = _mm_set1_epi8('[');
        const __m128i underscore = _mm_set1_epi8('_');
        const __m128i lowBit = _mm_set1_epi8(1);
        const __m128i plus = _mm_set1_epi8('+');   // "*" is "+" without its low bit
        __m128i unusual = _mm_setzero_si128();
        __m128i breaks = _mm_setzero_si128();
        const auto test = [&](const char16_t *low, const char16_t *high) {
            const __m128i units = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(low)),
                                                   _mm_loadu_si128(reinterpret_cast<const __m128i *>(high)));
            const __m128i isBreak = _mm_cmpeq_epi8(units, lineBreak);
            const __m128i outside = _mm_or_si128(_mm_subs_epu8(units, last), _mm_subs_epu8(first, units));
            const __m128i markers = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(units, bracket), _mm_cmpeq_epi8(units, underscore)),
                _mm_cmpeq_epi8(_mm_or_si128(units, lowBit), plus));
            unusual = _mm_or_si128(unusual, _mm_or_si128(markers, _mm_andnot_si128(
                                                                      _mm_or_si128(_mm_cmpeq_epi8(units, tab), isBreak),
                                                                      outside)));
            breaks = _mm_or_si128(breaks, isBreak);
        };
        qsizetype i = 0;
        for (; i + 16 <= count; i += 16)
            test(data + i, data + i + 8);
        // The last blocks overlap those before them rather than leaving a tail.
        if (i < count)
            test(data + std::max<qsizetype>(count - 16, 0), data + count - 8);
        const __m128i zero = _mm_setzero_si128();
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(unusual, zero)) != 0xffff)
            return Plainness::mixed;
        return _mm_movemask_epi8(_mm_cmpeq_epi8(breaks, zero)) != 0xffff ? Plainness::paragraphs
                                                                          : Plainness::oneParagraph;
    }
#endif
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = data[i];
        if (c >= 0x80 || !kPlainAsciiUnits[c])
            return Plainness::mixed;
        hasBreak |= c == u'\n';
    }
    return hasBreak ? Plainness::paragraphs : Plainness::oneParagraph;
}

namespace {

bool isAsciiSpace(char16_t c)
{
    return c == u' ' || c == u'\t';
}

/// Whether a line may break before data[j], a letter of the paragraph that starts at `from`
/// (j > from): after a space, or after a hyphen that does not itself start a word part when no
/// hyphen or digit follows. A word part starts at the paragraph's start, after a space or after
/// such a break, and no break comes right before a hyphen, so whether the hyphen starts one shows
/// in the code unit before it.
bool breaksBefore(const char16_t *data, qsizetype from, qsizetype j)
{
    const char16_t previous = data[j - 1];
    if (isAsciiSpace(previous))
        return true;
    return previous == u'-' && j - 1 > from && !isAsciiSpace(data[j - 2]) && data[j] != u'-'
           && !(data[j] >= u'0' && data[j] <= u'9');
}

/// The lines of the paragraph data[from, to) (not empty, plain ASCII) filled greedily as
/// ColumnLineBreaks fills them. Every character takes one cell, so a line that starts at p ends
/// at the last break at or before p + columns: only the code units around each line's end are
/// looked at, not every word.
qint64 plainAsciiLines(const char16_t *data, qsizetype from, qsizetype to, qsizetype columns)
{
    qint64 lines = 1;
    qsizetype start = from;
    for (;;) {
        const qsizetype limit = start + columns;
        if (limit >= to)
            return lines;
        if (isAsciiSpace(data[limit])) {
            // Spaces hang at the line's end; the next line starts at the word after them.
            qsizetype next = limit + 1;
            while (next < to && isAsciiSpace(data[next]))
                ++next;
            if (next == to)
                return lines;
            ++lines;
            start = next;
            continue;
        }
        qsizetype wordStart = limit;
        while (wordStart > start && !breaksBefore(data, from, wordStart))
            --wordStart;
        if (wordStart > start) {
            ++lines;
            start = wordStart;
            continue;
        }
        // The word part that starts the line is longer than a line: it fills whole lines
        // character by character and its last piece starts the next.
        qsizetype wordEnd = limit + 1;
        while (wordEnd < to && !isAsciiSpace(data[wordEnd]) && !breaksBefore(data, from, wordEnd))
            ++wordEnd;
        const qint64 fullLines = (wordEnd - start - 1) / columns;
        lines += fullLines;
        start += fullLines * columns;
    }
}

/// Where the paragraph of data[from, count) that starts at `from` ends: at its "\n", or at
/// `count`. A paragraph is a line or two long, so the search is made here, eight code units at a
/// time, where a library call would cost more to set up than to run.
qsizetype paragraphEnd(const char16_t *data, qsizetype from, qsizetype count)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i lineBreak = _mm_set1_epi16(u'\n');
    for (; i + 8 <= count; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(units, lineBreak)))
            return i + std::countr_zero(unsigned(hits)) / 2;
    }
#endif
    while (i < count && data[i] != u'\n')
        ++i;
    return i;
}

} // namespace

/// The greedy filling of ColumnLineBreaks for a text whose every code unit is a character of its
/// own taking one cell, in one pass and without looking for where characters end (64-bit
/// counters cannot overflow on a text that fits in memory): every "\n" ends a line, an empty
/// text has no lines and a final "\n" adds none. Nullopt as soon as a character needs the general
/// path. Nearly every element of a script takes this path on every keystroke. `plainness` is
/// plainnessOf(text).
std::optional<int> plainLines(QStringView text, int columns, PlainReading reading, Plainness plainness)
{
    const char16_t *data = text.utf16();
    const qsizetype count = text.size();
    qint64 lines = 0;
    qsizetype i = 0;
    if (plainness == Plainness::oneParagraph)
        return count == 0 ? 0 : checkedLines(plainAsciiLines(data, 0, count, columns));
    if (plainness == Plainness::paragraphs) {
        while (i < count) {
            const qsizetype end = paragraphEnd(data, i, count);
            lines += plainAsciiLines(data, i, end, columns);
            i = end + 1;
        }
        return checkedLines(lines);
    }
    while (i < count) {
        ++lines;
        // A paragraph in plain ASCII, nearly every one, is filled a line at a time.
        const qsizetype end = paragraphEnd(data, i, count);
        if (plainnessOf(text.mid(i, end - i)) != Plainness::mixed) {
            lines += plainAsciiLines(data, i, end, columns) - 1;
            i = end + 1;
            continue;
        }
        qint64 column = 0;
        while (i < count) {
            const std::optional<Unit> unit = unitOf(data[i], reading);
            if (!unit)
                return std::nullopt;
            if (*unit == Unit::lineBreak)
                break;
            if (*unit == Unit::space) {
                ++column;
                ++i;
                continue;
            }
            const qsizetype start = i;
            for (++i; i < count; ++i) {
                // An ASCII letter after anything but a hyphen goes on the word: the common case.
                if (data[i] < 0x80 && kAsciiUnits[data[i]] == Unit::letter && !isHyphen(data[i - 1]))
                    continue;
                const std::optional<Unit> next = unitOf(data[i], reading);
                if (!next)
                    return std::nullopt;
                if (*next == Unit::space || *next == Unit::lineBreak)
                    break;
                // A break after a hyphen (or a run of them) inside a word, but not before a digit.
                if (i - start > 1 && isHyphen(data[i - 1]) && *next != Unit::hyphen
                    && !(data[i] >= u'0' && data[i] <= u'9'))
                    break;
            }
            const qint64 word = i - start;
            if (column + word <= columns) {
                column += word;
                continue;
            }
            if (column > 0) {
                ++lines;
                column = 0;
            }
            if (word <= columns) {
                column = word;
                continue;
            }
            const qint64 fullLines = (word - 1) / columns;
            lines += fullLines;
            column = word - fullLines * columns;
        }
        ++i;   // past the "\n"
    }
    return checkedLines(lines);
}

std::optional<int> plainLines(QStringView text, int columns, PlainReading reading)
{
    return plainLines(text, columns, reading, plainnessOf(text));
}

} // namespace tolvex::pagination
