// The lines of a script's text: where each starts and ends, found many units at a time and, in a
// long text, on several cores.
#include "core/fountain_parser.h"

#include "core/line_break.h"
#include "core/parallel_pieces.h"

#include <algorithm>
#include <bit>
#include <new>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvex {

namespace {

#if defined(__SSE2__)
/// Each of the eight units that is a line break, as a lane of all ones.
__m128i lineBreaksIn(const char16_t *units)
{
    // Unsigned "u - 0x0A < 4" becomes a signed compare once the top bit is flipped.
    const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
    const __m128i offset = _mm_xor_si128(_mm_sub_epi16(loaded, _mm_set1_epi16(0x0A)), _mm_set1_epi16(short(0x8000)));
    __m128i hits = _mm_cmplt_epi16(offset, _mm_set1_epi16(short(0x8000 + 4)));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi16(loaded, _mm_set1_epi16(0x85)));
    return _mm_or_si128(hits, _mm_cmpeq_epi16(_mm_or_si128(loaded, _mm_set1_epi16(1)), _mm_set1_epi16(0x2029)));
}
#endif

/// Where the scripts without letter case begin: only a line holding a unit from here on can name
/// a caseless character.
constexpr char16_t kFirstCaselessUnit = 0x0590;

/// Bit k is set when unit k of the `count` (at most 64) units is a line break. `caseless` is set
/// when one of the units is kFirstCaselessUnit or beyond.
quint64 lineBreakMask(const char16_t *units, qsizetype count, bool &caseless)
{
#if defined(__SSE2__)
    if (count == 64) {
        quint64 mask = 0;
        __m128i beyond = _mm_setzero_si128();
        const __m128i bound = _mm_set1_epi16(short(kFirstCaselessUnit - 1));
        for (int k = 0; k < 4; ++k) {
            const char16_t *at = units + 16 * k;
            const __m128i hits = _mm_packs_epi16(lineBreaksIn(at), lineBreaksIn(at + 8));
            mask |= quint64(unsigned(_mm_movemask_epi8(hits))) << (16 * k);
            // A saturating subtraction leaves a unit under the bound at zero.
            beyond = _mm_or_si128(beyond, _mm_subs_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)), bound));
            beyond = _mm_or_si128(beyond, _mm_subs_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 8)), bound));
        }
        caseless = _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF;
        return mask;
    }
#endif
    quint64 mask = 0;
    caseless = false;
    for (qsizetype k = 0; k < count; ++k) {
        mask |= quint64(isLineBreak(units[k])) << k;
        caseless = caseless || units[k] >= kFirstCaselessUnit;
    }
    return mask;
}

/// A text of some two thousand lines or more has its lines found on several cores, in pieces of
/// at least some eight thousand units: fewer would not pay for handing them over.
constexpr ParallelSplit kSplitInPieces{64 * 1024, 8 * 1024, 0, 3};

/// Calls `atBreak(at)` for each line break of units [from, to) of `data`, in order;
/// the "\n" of a "\r\n" is part of the break before it. Calls `atCaseless(block)` for each block
/// of 64 units from `from` on that holds a caseless unit.
template<typename AtBreak, typename AtCaseless>
void forEachBreak(const char16_t *data, qsizetype from, qsizetype to, AtBreak &&atBreak,
                  AtCaseless &&atCaseless)
{
    static_assert(FountainLineSplit::kCaselessBlockUnits == 64);
    for (qsizetype block = from; block < to; block += 64) {
        bool caseless = false;
        quint64 breaks = lineBreakMask(data + block, std::min<qsizetype>(64, to - block), caseless);
        if (caseless)
            atCaseless(block);
        while (breaks != 0) {
            const qsizetype at = block + std::countr_zero(breaks);
            breaks &= breaks - 1;
            if (data[at] == u'\n' && at > 0 && data[at - 1] == u'\r')
                continue;
            atBreak(at);
        }
    }
}

/// Where the line after the break at `at` starts.
qsizetype afterBreak(const char16_t *data, qsizetype size, qsizetype at)
{
    return data[at] == u'\r' && at + 1 < size && data[at + 1] == u'\n' ? at + 2 : at + 1;
}

/// The lines of a long text, found in two passes over pieces of it on several cores: the first
/// counts each piece's breaks, so each piece knows where its lines go in the lists, and the
/// second writes them there.
void splitInPieces(const char16_t *data, qsizetype size, qsizetype first, size_t pieceCount, FountainLineSplit &split)
{
    const auto pieceStart = [&](size_t k) { return first + (size - first) * qsizetype(k) / qsizetype(pieceCount); };
    struct Piece
    {
        qsizetype breaks = 0;
        qsizetype lastStart = -1;   ///< where the line after its last break starts, -1 for no break
        qsizetype line = 0;         ///< the index of the first line it ends
        qsizetype lineStart = 0;    ///< where that line starts
        qsizetype emptyLines = 0;   ///< of the lines it ends
        std::vector<qsizetype> caselessBlocks;
    };
    std::vector<Piece> pieces(pieceCount);
    // A piece a helper failed on partway is worked again whole by the caller: each of the two
    // passes starts its piece's own fields afresh rather than add to what the helper left.
    const auto count = [&](size_t k) {
        Piece &piece = pieces[k];
        piece.breaks = 0;
        piece.lastStart = -1;
        forEachBreak(data, pieceStart(k), pieceStart(k + 1), [&](qsizetype at) {
            ++piece.breaks;
            piece.lastStart = at;
        }, [](qsizetype) {});
        if (piece.lastStart >= 0)
            piece.lastStart = afterBreak(data, size, piece.lastStart);
    };
    runInPieces(pieceCount, count);
    qsizetype line = 0;
    qsizetype lineStart = first;
    for (Piece &piece : pieces) {
        piece.line = line;
        piece.lineStart = lineStart;
        line += piece.breaks;
        if (piece.lastStart >= 0)
            lineStart = piece.lastStart;
    }
    // Every break ends a line, and the last line runs to the end of the text. The pieces write
    // the lists in place, made to size and never cleared first: clearing a long script's lists
    // took this thread longer than the helpers take to count the lines.
    const qsizetype lineCount = line + 1;
    // Plain pointers, not structured bindings: the helpers' lambda below captures them, which
    // clang before 16 refuses for bindings.
    QTypedArrayData<QStringView> *linesHeader = nullptr;
    QStringView *lineAt = nullptr;
    std::tie(linesHeader, lineAt) = QTypedArrayData<QStringView>::allocate(lineCount);
    QTypedArrayData<qsizetype> *offsetsHeader = nullptr;
    qsizetype *offsetAt = nullptr;
    std::tie(offsetsHeader, offsetAt) = QTypedArrayData<qsizetype>::allocate(lineCount);
    // Owned from here, holding nothing until the pieces are written.
    QArrayDataPointer<QStringView> lines(linesHeader, lineAt, 0);
    QArrayDataPointer<qsizetype> offsets(offsetsHeader, offsetAt, 0);
    if (!linesHeader || !offsetsHeader)
        throw std::bad_alloc();
    lineAt[line] = QStringView(data + std::min(lineStart, size), size - std::min(lineStart, size));
    offsetAt[line] = std::min(lineStart, size);
    runInPieces(pieceCount, [&](size_t k) {
        Piece &piece = pieces[k];
        qsizetype at = piece.line;
        qsizetype start = piece.lineStart;
        qsizetype empty = 0;
        piece.caselessBlocks.clear();
        forEachBreak(data, pieceStart(k), pieceStart(k + 1), [&](qsizetype end) {
            lineAt[at] = QStringView(data + start, end - start);
            offsetAt[at] = start;
            empty += end == start ? 1 : 0;
            ++at;
            start = afterBreak(data, size, end);
        }, [&](qsizetype block) { piece.caselessBlocks.push_back(block); });
        piece.emptyLines = empty;
    });
    lines.size = lineCount;
    offsets.size = lineCount;
    split.lines = FountainLines(std::move(lines));
    split.offsets = LineOffsets(std::move(offsets));
    split.emptyLines = lineAt[line].isEmpty() ? 1 : 0;
    for (const Piece &piece : pieces) {
        split.emptyLines += piece.emptyLines;
        split.caselessBlocks.insert(split.caselessBlocks.end(), piece.caselessBlocks.begin(), piece.caselessBlocks.end());
    }
}

} // namespace

FountainLineSplit FountainParser::splitLines(const QString &text)
{
    FountainLineSplit split;
    split.totalLength = text.size();
    const QStringView view(text);
    const char16_t *data = view.utf16();
    const qsizetype size = view.size();
    const qsizetype first = (!view.isEmpty() && view[0] == QChar(0xFEFF)) ? 1 : 0;
    if (const size_t pieceCount = parallelPieceCount(size_t(size), kSplitInPieces); pieceCount > 1) {
        splitInPieces(data, size, first, pieceCount, split);
        return split;
    }
    // A script's lines, blank ones included, average some 25 characters. The lists are made for
    // lines of 16 and written through plain pointers, which spares each line the checks of an
    // append; they grow only for a text of shorter lines, and are cut to size at the end.
    qsizetype room = size / 16 + 16;
    split.lines.resize(room);
    split.offsets.resize(size_t(room));
    QStringView *lineAt = split.lines.data();
    qsizetype *offsetAt = split.offsets.data();
    qsizetype count = 0;
    const auto add = [&](qsizetype from, qsizetype to) {
        if (count == room) {
            room *= 2;
            split.lines.resize(room);
            split.offsets.resize(size_t(room));
            lineAt = split.lines.data();
            offsetAt = split.offsets.data();
        }
        lineAt[count] = QStringView(data + from, to - from);
        offsetAt[count] = from;
        split.emptyLines += from == to ? 1 : 0;
        ++count;
    };
    qsizetype start = first;
    forEachBreak(data, first, size, [&](qsizetype at) {
        add(start, at);
        start = afterBreak(data, size, at);
    }, [&](qsizetype block) { split.caselessBlocks.push_back(block); });
    add(std::min(start, size), size);
    split.lines.resize(count);
    split.offsets.resize(size_t(count));
    return split;
}

} // namespace tolvex
