#include "core/pagination_engine.h"

#include "core/column_line_breaks.h"
#include "core/fountain_inline_formatter.h"
#include "core/character_cells.h"
#include "core/markup_characters.h"
#include "core/printed_text.h"
#include "core/text.h"
#include "core/uuid_sequence.h"

#include <QTextBoundaryFinder>
#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

namespace tolvex {

namespace {

using Type = FountainElementType;

constexpr int kBody = PaginationEngine::bodyHeight;
constexpr int kLine = PaginationEngine::lineHeight;
/// Below this much room a speech is never split: "(MORE)" and one line would not fit.
constexpr int kMinimumSplitRoom = 60;
constexpr size_t kItemsPerPageGuess = 48;

int checkedSum(int a, int b)
{
    int sum = 0;
    if (qAddOverflow(a, b, &sum))
        qFatal("PaginationEngine: height overflows");
    return sum;
}

bool isHyphen(char16_t c)
{
    return c == u'-' || c == u'\u2010';
}

// ---- line counting ----------------------------------------------------------------------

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

/// How the one-pass line counter reads a text.
struct PlainReading
{
    /// Whether a note's bracket or an emphasis marker sends the text to the general path.
    bool markupIsUnusual = false;
    /// Whether only ASCII takes the fast path (capitals of other letters may take more cells).
    bool asciiOnly = false;
};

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

/// What a text is to the fast path of the line counter.
enum class Plainness { mixed, oneParagraph, paragraphs };

/// Printable ASCII, tabs and line breaks but no markup character: what the scalar test accepts.
constexpr std::array<bool, 0x80> kPlainAsciiUnits = [] {
    std::array<bool, 0x80> plain{};
    for (char16_t c = 0x20; c < 0x7f; ++c)
        plain[c] = c != u'[' && c != u'*' && c != u'_' && c != u'~' && c != u'+';
    plain[u'\t'] = plain[u'\n'] = true;
    return plain;
}();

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

int checkedLines(qint64 lines)
{
    if (lines > std::numeric_limits<int>::max())
        qFatal("PaginationEngine: height overflows");
    return int(lines);
}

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

/// Lines of printed text at `width` points.
int printedLineCount(const PrintedText &text, int width)
{
    const QStringView all(text.text);
    if (all.isEmpty())
        return 0;
    const int columns = PaginationEngine::charactersPerLine(width);
    int lines = 0;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        int count = 1;
        if (end > start) {
            const auto simple = plainLines(all.mid(start, end - start), columns, PlainReading{});
            count = simple ? *simple : ColumnLineBreaks::paragraphLineCount(text, start, end, width);
        }
        lines = checkedSum(lines, count);
        start = end + 1;
    }
    return lines;
}

/// 12 points for each of `lines` lines.
int heightOfLines(int lines)
{
    int height = 0;
    if (qMulOverflow(lines, kLine, &height))
        qFatal("PaginationEngine: height overflows");
    return height;
}

int printedHeight(const PrintedText &text, int width)
{
    return heightOfLines(printedLineCount(text, width));
}

/// The height of the first `length` code units of `text`; a prefix in characters of one cell each
/// is counted where it stands. `plainness` is that of the whole text: every prefix of a plain
/// text is plain too, which spares testing prefix after prefix of a long speech.
int printedPrefixHeight(const PrintedText &text, qsizetype length, int width, Plainness plainness)
{
    const QStringView prefix = QStringView(text.text).left(length);
    const int columns = PaginationEngine::charactersPerLine(width);
    const std::optional<int> lines = plainness == Plainness::mixed ? plainLines(prefix, columns, PlainReading{})
                                                                   : plainLines(prefix, columns, PlainReading{}, plainness);
    if (!lines)
        return printedHeight(text.left(length), width);
    return heightOfLines(*lines);
}

// ---- elements -----------------------------------------------------------------------------

bool isSpeechPart(Type type)
{
    return type == Type::dialogue || type == Type::parenthetical || type == Type::lyrics;
}

bool isSkippedAlways(Type type)
{
    return type == Type::section || type == Type::synopsis || type == Type::boneyard;
}

FountainElement madeElement(Type type, QString text)
{
    return FountainElement(type, std::move(text));
}

/// The cue that heads the page a speech goes on to. A cue the writer already marked as continued,
/// in any of the ways writers spell it, keeps its text, so it never reads "(CONT) (CONT'D)".
FountainElement continuationCue(const FountainElement &cue)
{
    const QStringView text = text::trimmedView(cue.text);
    static const QString marks[] = {QStringLiteral("(CONT'D)"), QStringLiteral("(CONT\u2019D)"),
                                    QStringLiteral("(CONTD)"),  QStringLiteral("(CONT)"),
                                    QStringLiteral("(CONT.)"),  QStringLiteral("(CONTINUED)")};
    for (const QString &mark : marks) {
        if (text.endsWith(mark, Qt::CaseInsensitive))
            return madeElement(Type::character, cue.text);
    }
    return madeElement(Type::character, cue.text + QStringLiteral(" (CONT'D)"));
}

bool isSentenceMark(QChar c)
{
    return c == u'.' || c == u'?' || c == u'!';
}

/// Where the first ".", "?" or "!" of data[from, count) is, or `count`. The speech cut at a page's
/// end is searched sentence by sentence, eight code units at a time where the processor allows.
qsizetype nextSentenceMark(const char16_t *data, qsizetype from, qsizetype count)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i stop = _mm_set1_epi16(u'.');
    const __m128i question = _mm_set1_epi16(u'?');
    const __m128i exclamation = _mm_set1_epi16(u'!');
    for (; i + 8 <= count; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi16(units, stop),
                                           _mm_or_si128(_mm_cmpeq_epi16(units, question),
                                                        _mm_cmpeq_epi16(units, exclamation)));
        if (const int hits = _mm_movemask_epi8(marks))
            return i + std::countr_zero(unsigned(hits)) / 2;
    }
#endif
    while (i < count && !isSentenceMark(QChar(data[i])))
        ++i;
    return i;
}

/// The white space a sentence takes after its marks: the Unicode White_Space property, as the
/// pattern's "\\s" reads it (QChar::isSpace is exactly that property; every such character lies
/// in the Basic Multilingual Plane).
bool isSentenceSpace(QChar c)
{
    return c.isSpace();
}

/// The height of an element's text as setTextHeight gives it, and whether the text holds no
/// markup character at all (so no note either), which the measure finds out on the way.
struct SetTextMeasure
{
    int height = 0;
    bool unmarked = false;
};

SetTextMeasure measuredSetText(Type type, const QString &text, int width)
{
    if (type == Type::note)
        return {printedHeight(PrintedText::of(type, text), width), false};
    // Nearly every element of a script is plain text in characters one cell wide, with no markup
    // to remove: its lines are those of the text as written, whatever its face, and in capitals
    // too when it is ASCII. The whole script is measured on every keystroke, so such text is
    // counted without building what it prints.
    const PlainReading reading{.markupIsUnusual = true, .asciiOnly = isSetUppercased(type)};
    const Plainness plainness = plainnessOf(text);
    const int columns = PaginationEngine::charactersPerLine(width);
    // Text with a markup character is not read as written: the reading below stops at it.
    const bool marked = plainness == Plainness::mixed && holdsMarkupCharacter(text);
    if (!marked) {
        if (const std::optional<int> lines = plainLines(text, columns, reading, plainness))
            return {heightOfLines(*lines), plainness != Plainness::mixed};
    }
    // Every character takes its cells whatever its face, so the rest is counted on the characters
    // it prints (what PrintedText::of prints, its faces left out).
    const QString shown = PrintedText::shown(type, text);
    const QString printed = marked ? FountainInlineFormatter::plainText(shown) : shown;
    if (const std::optional<int> lines = plainLines(printed, columns, PlainReading{}))
        return {heightOfLines(*lines), false};
    return {printedHeight(PrintedText::plain(printed), width), false};
}

int columnElementHeight(const FountainElement &element)
{
    return PaginationEngine::setTextHeight(element.type, element.text, dualDialogueColumnWidth);
}

/// An element cut at a line boundary: its first lines and the rest.
struct LineCut
{
    FountainElement head;
    FountainElement tail;
    qsizetype printedOffset = 0;   ///< where the tail starts in what the element prints
};

/// The element's text cut before the printed character at `printedOffset` into two texts that
/// print the two parts, each with the emphasis it has in the whole (a pair open at the cut is
/// closed in the head and opened again in the tail) and without the notes (inline notes never
/// print). A note element prints bracketed, so its own text is cut. Nothing when the cut has no
/// such pair of texts.
std::optional<InlineSplit> splitPrinted(const FountainElement &element, qsizetype printedOffset)
{
    if (element.type == Type::note) {
        static constexpr qsizetype bracket = 3;   // "[[ "
        const qsizetype at = printedOffset - bracket;
        if (at <= 0 || at >= element.text.size())
            return std::nullopt;
        return InlineSplit{element.text.left(at), element.text.mid(at)};
    }
    return FountainInlineFormatter::split(PrintedText::shown(element.type, element.text), printedOffset);
}

/// The lines at the start of `text` in a column `width` points wide: all of them, or at least
/// `wanted` + 1 when there are more. They are found on a prefix that doubles until it holds
/// enough, so that cutting a page off a paragraph of many pages costs about one page, not the
/// whole paragraph. Only the last line of a prefix can differ from the whole text's (a word cut
/// short at its end may fit where the whole word would not), so one line more is asked for.
std::vector<LineSpan> leadingLines(const PrintedText &text, int width, int wanted)
{
    const qsizetype columns = PaginationEngine::charactersPerLine(width);
    for (qsizetype length = (qsizetype(wanted) + 2) * (columns + 8);; length *= 2) {
        if (length >= text.text.size())
            return ColumnLineBreaks::lines(text, width);
        std::vector<LineSpan> spans = ColumnLineBreaks::lines(text.left(length), width);
        if (qsizetype(spans.size()) > qsizetype(wanted) + 1) {
            spans.pop_back();
            return spans;
        }
    }
}

/// Markup that prints what `text` prints with every character in the bold face, each run keeping
/// its other looks; the text as it is where no such markup is found (a marker printed as a
/// character would pair with the added ones).
QString setInBold(const QString &text)
{
    std::vector<InlineRun> wanted;
    for (InlineRun run : FountainInlineFormatter::runs(text)) {
        run.styles.bold = true;
        if (!wanted.empty() && wanted.back().styles == run.styles)
            wanted.back().text += run.text;
        else
            wanted.push_back(std::move(run));
    }
    // A bold pair around each line, the other looks inside it. Markers lean on words, so the
    // blanks at the ends of a run stay outside its markers.
    QString inner;
    for (const InlineRun &run : wanted) {
        QString open;
        if (run.styles.italic)
            open += u'*';
        if (run.styles.underline)
            open += u'_';
        if (run.styles.strikethrough)
            open += QStringLiteral("~~");
        if (run.styles.highlight)
            open += u'+';
        QString close = open;
        std::reverse(close.begin(), close.end());
        qsizetype from = 0;
        qsizetype to = run.text.size();
        while (from < to && run.text[from].isSpace())
            ++from;
        while (to > from && run.text[to - 1].isSpace())
            --to;
        if (open.isEmpty() || from == to)
            inner += run.text;
        else
            inner += run.text.left(from) + open + run.text.mid(from, to - from) + close + run.text.mid(to);
    }
    // Markers pair within a line, so each line gets a bold pair of its own.
    QString bold;
    bold.reserve(inner.size() + 16);
    bool anyWords = false;
    bool firstLine = true;
    for (const QStringView line : QStringView(inner).split(u'\n')) {
        if (!firstLine)
            bold += u'\n';
        firstLine = false;
        qsizetype from = 0;
        qsizetype to = line.size();
        while (from < to && line[from].isSpace())
            ++from;
        while (to > from && line[to - 1].isSpace())
            --to;
        if (from == to) {
            bold += line;
            continue;
        }
        anyWords = true;
        bold += line.first(from);
        bold += QStringLiteral("**");
        bold += line.sliced(from, to - from);
        bold += QStringLiteral("**");
        bold += line.sliced(to);
    }
    if (!anyWords)
        return text;
    return FountainInlineFormatter::printsAlike(FountainInlineFormatter::runs(bold), wanted) ? bold : text;
}

/// Cuts `element` after as many of its printed lines at `width` as fit in `room` by `height`
/// (the measure the element is placed by), so that the head fits and head and tail together
/// print the whole text. Both keep the element's identity and fields; the tail leaves the scene
/// number to the head, and a heading's tail is set as capitalised action in bold, so that it
/// prints as the heading does and is not counted as a scene of its own. Nothing when not even
/// one line fits or the text has no second line.
template<typename Height>
std::optional<LineCut> cutAtLine(const FountainElement &element, int width, int room, Height height)
{
    const std::vector<LineSpan> spans =
        leadingLines(PrintedText::of(element.type, element.text), width, qMax(room / kLine, 0) + 1);
    int lines = qMin(room / kLine, int(spans.size()) - 1);
    for (; lines > 0; --lines) {
        const std::optional<InlineSplit> split = splitPrinted(element, spans[size_t(lines)].start);
        if (!split)
            continue;
        FountainElement head = element;
        head.text = split->head;
        if (height(head) > room)
            continue;
        FountainElement tail = element;
        tail.text = split->tail;
        tail.sceneNumber.reset();
        if (tail.type == Type::sceneHeading) {
            tail.type = Type::action;
            tail.text = setInBold(text::uppercased(tail.text));
        }
        return LineCut{std::move(head), std::move(tail), spans[size_t(lines)].start};
    }
    return std::nullopt;
}

std::optional<LineCut> cutAtLine(const FountainElement &element, int room)
{
    return cutAtLine(element, columnWidth(element.type), room,
                     [](const FountainElement &e) { return PaginationEngine::measuredHeight(e); });
}

int columnHeight(const BoxedOptional<std::vector<FountainElement>> &column)
{
    int height = 0;
    if (!column)
        return height;
    for (const FountainElement &element : *column)
        height = checkedSum(height, columnElementHeight(element));
    return height;
}

/// Replaces each pair of speeches in a row whose cues are both marked dual by one dual-dialogue
/// block holding both. A speech marked dual but not followed by its partner stays as it is, so a
/// pair is never made of a speech and the first half of the next pair.
std::vector<const FountainElement *> groupedDualDialogue(const std::vector<FountainElement> &elements,
                                                         std::deque<FountainElement> &made)
{
    std::vector<const FountainElement *> grouped;
    grouped.reserve(elements.size());
    const size_t count = elements.size();
    auto speechEnd = [&](size_t cue) {
        size_t end = cue + 1;
        while (end < count && isSpeechPart(elements[end].type))
            ++end;
        return end;
    };
    size_t i = 0;
    while (i < count) {
        if (elements[i].type != Type::character) {
            grouped.push_back(&elements[i]);
            ++i;
            continue;
        }
        const size_t firstEnd = speechEnd(i);
        if (elements[i].dual && firstEnd < count && elements[firstEnd].type == Type::character
            && elements[firstEnd].dual) {
            const size_t secondEnd = speechEnd(firstEnd);
            FountainElement block(Type::dualDialogue, QString());
            block.left = std::vector<FountainElement>(elements.begin() + qsizetype(i),
                                                      elements.begin() + qsizetype(firstEnd));
            block.right = std::vector<FountainElement>(elements.begin() + qsizetype(firstEnd),
                                                       elements.begin() + qsizetype(secondEnd));
            made.push_back(std::move(block));
            grouped.push_back(&made.back());
            i = secondEnd;
            continue;
        }
        for (; i < firstEnd; ++i)
            grouped.push_back(&elements[i]);
    }
    return grouped;
}

/// Whether printed text holds nothing but spaces, tabs and line breaks.
bool printsOnlyBlanks(QStringView printed)
{
    return std::all_of(printed.begin(), printed.end(), [](QChar c) { return text::isSpaceOrTab(c) || c == u'\n'; });
}

/// Whether a dialogue text prints no more than blank lines: only spaces, tabs and line breaks
/// once its markup is gone. A line of no-break spaces prints: it keeps its width on the page.
bool printsNothing(const QString &dialogue)
{
    return printsOnlyBlanks(PrintedText::of(Type::dialogue, dialogue).text);
}

/// A dialogue cut between two sentences, and where its tail starts in what it prints.
struct SentenceCut
{
    InlineSplit split;
    qsizetype printedOffset = 0;
};

/// The dialogue cut after the most sentences, counted from its start, whose printed lines fit
/// in `room`: the head prints those sentences and the tail the rest, each with the emphasis it
/// has in the whole. Nothing when not even the first sentence fits.
std::optional<SentenceCut> sentencesThatFit(const QString &dialogue, int room)
{
    const PrintedText printed = PrintedText::of(Type::dialogue, dialogue);
    std::vector<qsizetype> fitting;
    const Plainness plainness = plainnessOf(printed.text);
    qsizetype end = 0;
    while (const auto next = PaginationEngine::sentenceEnd(printed.text, end)) {
        if (printedPrefixHeight(printed, *next, columnWidth(Type::dialogue), plainness) > room)
            break;
        end = *next;
        fitting.push_back(end);
    }
    for (auto at = fitting.rbegin(); at != fitting.rend(); ++at) {
        if (*at >= printed.text.size())
            return SentenceCut{InlineSplit{dialogue, QString()}, printed.text.size()};
        if (auto split = FountainInlineFormatter::split(dialogue, *at))
            return SentenceCut{std::move(*split), *at};
    }
    return std::nullopt;
}

/// Whether what is left of an element cut over pages can be read a window at a time: a kind
/// that prints its text as written, capitals and brackets aside, whose rest stays that kind.
bool isReadInWindows(Type type)
{
    return type != Type::note && type != Type::sceneHeading && !isSetUppercased(type);
}

/// Elements longer than this are read in windows once they go on over pages.
constexpr qsizetype kWindowedLength = 32 * 1024;

/// What is left of an element cut over many pages. The steps that cut a page read only the lines
/// at the start of what they are given, so they are given a window: text that prints the first
/// few pages of what is left, exactly as the whole would print them (the markup pairs open at
/// its end are closed there). Handing them the whole at every page would cost the square of the
/// element's length, minutes for a speech of a few megabytes.
struct Remainder
{
    QString text;           ///< what was left when the window was made
    QString beyond;         ///< what `text` prints after the window
    qsizetype placed = 0;   ///< printed characters of `text` placed on pages since
};

/// Taller than this, a window holds the next page and the lines that decide its end.
constexpr int kWindowHeight = kBody + 3 * kLine;

/// Puts the start of `rest.text` in `rest.text` and keeps the whole in the returned remainder;
/// nothing, and `rest` unchanged, when the whole is short enough to be read as it is. The window
/// grows with the element (about the square root of its length in pages), so that the windows
/// remade and the pages read in each cost about the same.
std::optional<Remainder> openWindow(FountainElement &rest)
{
    if (rest.text.size() <= kWindowedLength || !isReadInWindows(rest.type))
        return std::nullopt;
    const qsizetype pageCharacters =
        qsizetype(kWindowHeight / kLine + 1) * (PaginationEngine::charactersPerLine(columnWidth(rest.type)) + 8);
    qsizetype length = 4 * pageCharacters;
    while (length * length < rest.text.size() * pageCharacters)
        length *= 2;
    for (;; length *= 2) {
        if (length >= rest.text.size())
            return std::nullopt;
        std::optional<InlineSplit> split = FountainInlineFormatter::split(rest.text, length);
        if (!split)
            return std::nullopt;   // no faithful cut there: read as it is, slowly
        FountainElement window = rest;
        window.text = split->head;
        if (PaginationEngine::measuredHeight(window) > kWindowHeight) {
            Remainder remainder{std::move(rest.text), std::move(split->tail), 0};
            rest.text = std::move(window.text);
            return remainder;
        }
    }
}

/// The whole of what is left, `window` being the rest of a window of `remainder` after its cuts.
QString wholeRest(const QString &window, const Remainder &remainder)
{
    if (remainder.placed <= 0)
        return remainder.text;
    if (std::optional<InlineSplit> left = FountainInlineFormatter::split(remainder.text, remainder.placed))
        return std::move(left->tail);
    // No faithful cut of the whole where the window was cut: its parts are joined as they are,
    // so that every character still prints.
    return window + remainder.beyond;
}

/// Goes on after a window was cut `consumed` printed characters in, leaving `rest`: the same
/// window while it still holds a page and something to print, else a new one made from what is
/// left of the whole.
std::optional<Remainder> followOn(std::optional<Remainder> current, FountainElement &rest, qsizetype consumed)
{
    if (!current)
        return openWindow(rest);
    current->placed += consumed;
    if (PaginationEngine::measuredHeight(rest) > kWindowHeight
        && !printsOnlyBlanks(PrintedText::of(rest.type, rest.text).text))
        return current;
    rest.text = wholeRest(rest.text, *current);
    return openWindow(rest);
}

class PageCutter
{
public:
    PageCutter(const std::vector<const FountainElement *> &elements, bool includeNotes,
               std::vector<PaginatedPage> &pages)
        : m_elements(elements), m_includeNotes(includeNotes), m_pages(pages)
    {
        // Measured when first needed: the text is read while it is being placed, which keeps a
        // long script's pass over memory to one.
        m_measures = std::vector<std::atomic<qint64>>(elements.size());   // zero: none measured yet
        m_items.reserve(kItemsPerPageGuess);
    }

    /// Has helper threads measure the elements ahead of the placing, which takes each measure
    /// they have made and makes the others itself: what an element measures depends on its own
    /// text alone, while where it goes depends on everything above it. The first few elements
    /// are left to the placing, which reaches them first; from there on the helpers take equal
    /// pieces, and the placing measures only what they have not reached.
    void run(const ParallelSplit &split)
    {
        const size_t count = m_elements.size();
        const size_t pieceCount = parallelPieceCount(count, split);
        if (pieceCount < 2) {
            run();
            return;
        }
        const size_t first = std::min(count / pieceCount, kPlacingMeasuresFirst);
        // Where helper piece `piece` (1 to pieceCount - 1) starts; the last ends at `count`.
        const auto pieceStart = [count, pieceCount, first](size_t piece) {
            return first + (count - first) * (piece - 1) / (pieceCount - 1);
        };
        PiecesAhead ahead(pieceCount - 1, [this, pieceStart](size_t k) {
            const size_t piece = k + 1;
            const size_t end = pieceStart(piece + 1);
            // What the placing went past it has measured itself: a helper woken late skips it.
            for (size_t i = pieceStart(piece); i < end; ++i) {
                if (i % kPlacingRead == 0)
                    i = std::max(i, m_placing.load(std::memory_order_relaxed));
                if (i < end)
                    (void)measureOf(i);
            }
        });
        run();
        // The helpers leave their pieces within a few elements once the placing is done.
        ahead.finish();
    }

    void run()
    {
        const size_t count = m_elements.size();
        size_t i = 0;
        while (i < count) {
            if (i % kPlacingShown == 0)
                m_placing.store(i, std::memory_order_relaxed);
            const FountainElement &element = *m_elements[i];
            switch (element.type) {
            case Type::section:
            case Type::synopsis:
            case Type::boneyard:
                ++i;
                break;
            case Type::note:
                if (m_includeNotes)
                    placeOrdinary(element, heightOf(i));
                ++i;
                break;
            case Type::pageBreak:
                closePage();
                ++i;
                break;
            case Type::sceneHeading:
                placeHeading(i);
                ++i;
                break;
            case Type::character:
                i = placeSpeech(i);
                break;
            case Type::dualDialogue:
                placeDualDialogue(element, heightOf(i));
                ++i;
                break;
            default:
                if (!takesNoPlace(i))
                    placeOrdinary(element, heightOf(i));
                ++i;
                break;
            }
        }
        closePage();
        m_placing.store(count, std::memory_order_relaxed);
    }

private:
    /// How often the placing shows how far it is: each store takes the line from the helpers
    /// reading it.
    static constexpr size_t kPlacingShown = 64;
    /// How often a helper looks where the placing is.
    static constexpr size_t kPlacingRead = 8;
    /// The elements the placing measures before the helpers' pieces start: about what it places
    /// in the time a helper takes to start.
    static constexpr size_t kPlacingMeasuresFirst = 16;

    bool isPlaced(const FountainElement &element) const
    {
        if (isSkippedAlways(element.type) || element.type == Type::pageBreak)
            return false;
        return element.type != Type::note || m_includeNotes;
    }

    /// Whether element `i`, outside a speech, takes no place on the page (printsNoPlace).
    bool takesNoPlace(size_t i) const { return measureOf(i).takesNoPlace; }

    /// What an element's text alone decides of its place: its height, and whether it takes no
    /// place at all (see printsNoPlace). Found ahead of the placing on the helpers.
    struct Measure
    {
        int height = 0;
        bool takesNoPlace = false;
    };

    /// A measure as one number, so that the placing and the helpers measuring ahead of it can
    /// share it without a lock: never 0, which stands for none yet.
    static qint64 encoded(Measure measure)
    {
        return qint64(measure.height) * 2 + (measure.takesNoPlace ? 1 : 0) + 1;
    }

    Measure measureOf(size_t i) const
    {
        qint64 code = m_measures[i].load(std::memory_order_relaxed);
        if (code == 0) [[unlikely]]
            code = measureNow(i);
        --code;
        return {int(code / 2), (code & 1) != 0};
    }

    Q_NEVER_INLINE qint64 measureNow(size_t i) const
    {
        const qint64 code = encoded(placedMeasure(*m_elements[i]));
        m_measures[i].store(code, std::memory_order_relaxed);
        return code;
    }

    int heightOf(size_t i) const { return measureOf(i).height; }

    Measure placedMeasure(const FountainElement &element) const
    {
        if (!isPlaced(element))
            return {0, false};
        if (element.type == Type::dualDialogue)
            return {PaginationEngine::dualDialogueHeight(element), false};
        const SetTextMeasure measured = measuredSetText(element.type, element.text, columnWidth(element.type));
        return {measured.height, printsNoPlace(element, measured)};
    }

    /// Whether an element placed outside a speech prints nothing, or nothing but the blanks
    /// between notes (a paragraph of notes over several lines): it takes no place on the page,
    /// not even the blank line before it. A paragraph the writer made of spaces keeps its line.
    static bool printsNoPlace(const FountainElement &element, const SetTextMeasure &measured)
    {
        switch (element.type) {
        case Type::sceneHeading:
        case Type::character:
        case Type::dualDialogue:
        case Type::note:
        case Type::pageBreak:
            return false;
        default:
            break;
        }
        if (measured.height == 0)
            return true;
        // Text without a single markup character holds no note, and nearly every element is such.
        if (measured.unmarked)
            return false;
        return FountainInlineFormatter::holdsNote(element.text)
               && printsOnlyBlanks(PrintedText::of(element.type, element.text).text);
    }

    int spacing(Type type) const
    {
        return m_items.empty() ? 0 : kLine * blankLinesBefore(type);
    }

    void closePage()
    {
        if (m_items.empty())
            return;
        PaginatedPage page;
        page.items = std::move(m_items);
        m_pages.push_back(std::move(page));
        m_items = {};
        // A full page holds a few dozen items; growing to that one at a time would move each
        // item several times.
        m_items.reserve(kItemsPerPageGuess);
        m_y = 0;
    }

    void append(const FountainElement &element, std::optional<int> sceneIndex = std::nullopt)
    {
        // Built in one go where it stays: a default item would draw an id for an element it then
        // discards.
        m_items.emplace_back(m_itemIds.next(), element, sceneIndex);
    }

    void append(FountainElement &&element, std::optional<int> sceneIndex = std::nullopt)
    {
        m_items.emplace_back(m_itemIds.next(), std::move(element), sceneIndex);
    }

    void placeOrdinary(const FountainElement &element, int height,
                       std::optional<int> sceneIndex = std::nullopt)
    {
        int space = spacing(element.type);
        if (height > kBody) {
            placeContinued(element, sceneIndex);
            return;
        }
        if (!m_items.empty() && m_y + space + height > kBody) {
            closePage();
            space = 0;
        }
        append(element, sceneIndex);
        m_y = checkedSum(m_y, checkedSum(space, height));
    }

    /// An element taller than a page, which no page can hold whole: it starts where it stands,
    /// so that it stays under the heading above it, and each page takes as many of its lines as
    /// fit, the rest going on to the next.
    void placeContinued(const FountainElement &element, std::optional<int> sceneIndex)
    {
        if (placeContinuedPlain(element, sceneIndex))
            return;
        FountainElement rest = element;
        std::optional<Remainder> remainder = openWindow(rest);
        for (;;) {
            const int space = spacing(rest.type);
            const int room = kBody - m_y - space;
            const int height = PaginationEngine::measuredHeight(rest);
            if (height <= room) {
                append(rest, sceneIndex);
                m_y = checkedSum(m_y, checkedSum(space, height));
                return;
            }
            std::optional<LineCut> cut = cutAtLine(rest, room);
            if (!cut) {
                if (m_items.empty()) {
                    // Not even one line can be cut off (a single line cannot be taller than a
                    // page); placed as it is.
                    if (remainder)
                        rest.text = wholeRest(rest.text, *remainder);
                    append(rest, sceneIndex);
                    m_y = PaginationEngine::measuredHeight(rest);
                    return;
                }
                closePage();
                continue;
            }
            append(cut->head, sceneIndex);
            closePage();
            rest = std::move(cut->tail);
            remainder = followOn(std::move(remainder), rest, cut->printedOffset);
            sceneIndex.reset();
        }
    }

    /// placeContinued for an element without inline markup, whose pages are cut straight from
    /// its text: its lines are found once, and each page costs only the lines it takes. Cutting
    /// what is left of a paragraph of many pages again and again would cost the square of its
    /// length. A line break found for the whole text is one the rest would find too, since a line
    /// is filled from its start alone. False, and nothing placed, for an element this does not
    /// serve (a note prints bracketed; the rest of a heading goes on as action).
    bool placeContinuedPlain(const FountainElement &element, std::optional<int> sceneIndex)
    {
        if (element.type == Type::note || element.type == Type::sceneHeading)
            return false;
        const PrintedText printed = PrintedText::of(element.type, element.text);
        if (printed.text != PrintedText::shown(element.type, element.text))
            return false;   // inline markup or notes change what prints
        const QString &shown = printed.text;
        const std::vector<LineSpan> spans = ColumnLineBreaks::lines(printed, columnWidth(element.type));
        const auto piece = [&](qsizetype from, qsizetype to) {
            FountainElement part = element;
            part.text = shown.mid(from, to - from);
            if (from > 0)
                part.sceneNumber.reset();   // the number goes with the first page's part
            return part;
        };
        size_t line = 0;        // the first line of what is left
        qsizetype start = 0;    // and where it starts in the text
        for (;;) {
            const int space = spacing(element.type);
            const int room = kBody - m_y - space;
            const size_t left = spans.size() - line;
            if (left <= size_t(qMax(room / kLine, 0))) {
                FountainElement rest = piece(start, shown.size());
                const int height = PaginationEngine::measuredHeight(rest);
                if (height <= room) {
                    append(rest, sceneIndex);
                    m_y = checkedSum(m_y, checkedSum(space, height));
                    return true;
                }
            }
            // As many lines as fit, fewer if the head measures taller than its lines.
            size_t lines = qMin(size_t(qMax(room / kLine, 0)), left - 1);
            std::optional<FountainElement> head;
            for (; lines > 0; --lines) {
                FountainElement candidate = piece(start, spans[line + lines].start);
                if (PaginationEngine::measuredHeight(candidate) <= room) {
                    head = std::move(candidate);
                    break;
                }
            }
            if (!head) {
                if (m_items.empty()) {
                    // Not even one line fits on an empty page; what is left is placed as it is.
                    FountainElement rest = piece(start, shown.size());
                    m_y = PaginationEngine::measuredHeight(rest);
                    append(rest, sceneIndex);
                    return true;
                }
                closePage();
                continue;
            }
            append(*head, sceneIndex);
            closePage();
            start = spans[line + lines].start;
            line += lines;
            sceneIndex.reset();
        }
    }

    /// The height a block needs below a heading: the speech with its cue, the taller column of
    /// a dual block, or an element with the blank line before it.
    int blockHeight(size_t p) const
    {
        const FountainElement &element = *m_elements[p];
        switch (element.type) {
        case Type::character: {
            int height = checkedSum(kLine, heightOf(p));
            for (size_t k = p + 1; k < m_elements.size() && isSpeechPart(m_elements[k]->type); ++k)
                height = checkedSum(height, heightOf(k));
            return height;
        }
        case Type::dualDialogue:
        case Type::sceneHeading:
        case Type::action:
        case Type::transition:
        case Type::centered:
            return checkedSum(kLine, heightOf(p));
        default:
            return heightOf(p);
        }
    }

    std::optional<size_t> nextPlaced(size_t p) const
    {
        for (size_t k = p + 1; k < m_elements.size(); ++k) {
            const FountainElement &element = *m_elements[k];
            if (element.type == Type::pageBreak)
                return std::nullopt;
            if (isPlaced(element) && !takesNoPlace(k))
                return k;
        }
        return std::nullopt;
    }

    void placeHeading(size_t p)
    {
        ++m_sceneCounter;
        if (!m_items.empty()) {
            if (const auto next = nextPlaced(p)) {
                const int following = blockHeight(*next);
                if (following >= kLine && m_y + kLine + heightOf(p) + following > kBody)
                    closePage();
            }
        }
        placeOrdinary(*m_elements[p], heightOf(p), m_sceneCounter);
    }

    void placeDualDialogue(const FountainElement &element, int height)
    {
        int space = m_items.empty() ? 0 : kLine;
        if (height > kBody) {
            // A block taller than a page starts where it stands and goes on to the next pages.
            // Each page takes of every column the lines that fit, and a column that goes on ends
            // with "(MORE)" and picks up under its cue marked "(CONT'D)", as a speech does.
            FountainElement rest = element;
            std::map<QUuid, Remainder> windows;   // of the column parts read in windows, by id
            forEachColumnPart(rest, [&windows](FountainElement &part) {
                if (std::optional<Remainder> window = openWindow(part))
                    windows.emplace(part.id, std::move(*window));
            });
            while (PaginationEngine::dualDialogueHeight(rest) > kBody - m_y - space) {
                std::vector<ColumnCut> cuts;
                std::optional<FountainElement> head = cutDualDialogue(rest, kBody - m_y - space, &cuts);
                if (head) {
                    append(*head);
                    followOnInColumns(rest, cuts, windows);
                } else if (m_items.empty()) {
                    break;   // not even a cue and two lines fit on an empty page: placed as it is
                }
                closePage();
                space = 0;
            }
            forEachColumnPart(rest, [&windows](FountainElement &part) {
                if (const auto window = windows.find(part.id); window != windows.end())
                    part.text = wholeRest(part.text, window->second);
            });
            append(rest);
            m_y = checkedSum(m_y, checkedSum(space, PaginationEngine::dualDialogueHeight(rest)));
            return;
        }
        if (!m_items.empty() && m_y + space + height > kBody) {
            closePage();
            space = 0;
        }
        append(element);
        m_y = checkedSum(m_y, checkedSum(space, height));
    }

    /// The part of a dual-dialogue block that fits in `room`; `block` keeps the rest. Nothing,
    /// and `block` unchanged, when a column that goes on cannot keep its cue with at least two
    /// lines of its speech above "(MORE)".
    /// A part of a dual-dialogue column cut across a page: its id, which its rest keeps, and
    /// where its rest starts in what it prints.
    struct ColumnCut
    {
        QUuid id;
        qsizetype printedOffset = 0;
    };

    template<typename Visit>
    static void forEachColumnPart(FountainElement &block, const Visit &visit)
    {
        for (auto column : {&FountainElement::left, &FountainElement::right}) {
            if (block.*column) {
                for (FountainElement &part : *(block.*column))
                    visit(part);
            }
        }
    }

    /// Goes on with the windows of the column parts that `cuts` cut, in `block`'s columns.
    static void followOnInColumns(FountainElement &block, const std::vector<ColumnCut> &cuts,
                                  std::map<QUuid, Remainder> &windows)
    {
        for (const ColumnCut &cut : cuts) {
            const auto window = windows.find(cut.id);
            if (window == windows.end())
                continue;
            std::optional<Remainder> next = std::move(window->second);
            forEachColumnPart(block, [&](FountainElement &part) {
                if (part.id == cut.id && next)
                    next = followOn(std::move(next), part, cut.printedOffset);
            });
            if (next)
                window->second = std::move(*next);
            else
                windows.erase(window);
        }
    }

    static std::optional<FountainElement> cutDualDialogue(FountainElement &block, int room,
                                                          std::vector<ColumnCut> *cuts = nullptr)
    {
        std::vector<ColumnCut> made;
        FountainElement head = block;
        FountainElement rest = block;
        rest.id = freshUuid();
        for (auto column : {&FountainElement::left, &FountainElement::right}) {
            if (!(block.*column) || columnHeight(block.*column) <= room) {
                rest.*column = std::vector<FountainElement>();   // all of it stays on this page
                continue;
            }
            std::optional<std::pair<std::vector<FountainElement>, std::vector<FountainElement>>> cut =
                cutColumn(*(block.*column), room, &made);
            if (!cut)
                return std::nullopt;
            head.*column = std::move(cut->first);
            rest.*column = std::move(cut->second);
        }
        block = std::move(rest);
        if (cuts)
            *cuts = std::move(made);
        return head;
    }

    /// A dual-dialogue column cut so that its first part, with "(MORE)" below it, fits in
    /// `room`: the cue, the parts that fit whole and the lines of the next part that fit. The
    /// rest starts with the cue marked "(CONT'D)". Nothing when fewer than two lines of the
    /// speech would stay with the cue.
    static std::optional<std::pair<std::vector<FountainElement>, std::vector<FountainElement>>>
    cutColumn(const std::vector<FountainElement> &column, int room, std::vector<ColumnCut> *cuts = nullptr)
    {
        if (column.empty())
            return std::nullopt;
        const bool hasCue = column.front().type == Type::character;
        const int cue = hasCue ? columnElementHeight(column.front()) : 0;
        std::vector<FountainElement> head;
        std::vector<FountainElement> tail;
        if (hasCue) {
            head.push_back(column.front());
            tail.push_back(continuationCue(column.front()));
        }
        const int speechRoom = room - cue - kLine;   // below the cue, above "(MORE)"
        int used = 0;
        size_t k = hasCue ? 1 : 0;
        for (; k < column.size(); ++k) {
            const int height = columnElementHeight(column[k]);
            if (used + height > speechRoom)
                break;
            used += height;
            head.push_back(column[k]);
        }
        if (k < column.size()) {
            if (auto cut = cutAtLine(column[k], dualDialogueColumnWidth, speechRoom - used, columnElementHeight)) {
                used += columnElementHeight(cut->head);
                if (cuts)
                    cuts->push_back({cut->tail.id, cut->printedOffset});
                head.push_back(std::move(cut->head));
                tail.push_back(std::move(cut->tail));
            } else {
                tail.push_back(column[k]);
            }
            ++k;
        }
        for (; k < column.size(); ++k)
            tail.push_back(column[k]);
        if (used < 2 * kLine)
            return std::nullopt;
        head.push_back(madeElement(Type::more, QStringLiteral("(MORE)")));
        return std::make_pair(std::move(head), std::move(tail));
    }

    /// A speech as it is placed: its cue first, then its parts, each with its height.
    struct Speech
    {
        std::vector<const FountainElement *> parts;
        std::vector<int> heights;

        int total() const
        {
            int sum = 0;
            for (const int height : heights)
                sum = checkedSum(sum, height);
            return sum;
        }
    };

    /// Places the speech whose cue is at `cue` and returns the position after it.
    size_t placeSpeech(size_t cue)
    {
        size_t end = cue + 1;
        while (end < m_elements.size() && isSpeechPart(m_elements[end]->type))
            ++end;
        // Holds the cues and dialogue made for continued pages; the speech points into it. One
        // store serves every speech, as most speeches make nothing and a store costs an allocation.
        std::deque<FountainElement> &made = m_made;
        // Emptied only when used: clearing an empty store still walks it.
        if (!made.empty())
            made.clear();
        if (!m_remainders.empty())
            m_remainders.clear();
        if (placedBelow(cue, end))
            return end;
        // The lists are kept from one speech to the next: lists of its own would cost a speech
        // that is split two allocations.
        Speech &speech = m_speech;
        speech.parts.clear();
        speech.heights.clear();
        for (size_t k = cue; k < end; ++k) {
            speech.parts.push_back(m_elements[k]);
            speech.heights.push_back(heightOf(k));
        }
        if (m_items.empty()) {
            placeOnFreshPage(speech, made);
            return end;
        }
        // A speech that fits below what the page holds went down whole in placedBelow.
        const int space = kLine;
        const int room = kBody - m_y;
        std::optional<Speech> continued;
        if (room >= kMinimumSplitRoom && speech.parts.size() > 1) {
            continued = splitAcrossPage(speech, space, room, made);
            // A speech taller than a page is cut on every page it fills; where no split rule
            // allows a cut (no sentence end, lyrics) it is cut where this page runs out, as an
            // overlong action is, rather than leaving this page short.
            if (!continued && speech.total() > kBody)
                continued = splitAtLine(speech, made, space, room);
        }
        if (!continued) {
            closePage();
            placeOnFreshPage(speech, made);
            return end;
        }
        placeOnFreshPage(*continued, made);
        return end;
    }

    /// Places the speech of the script's elements [cue, end) whole below what the page holds,
    /// as nearly every speech is, if it fits there: as placeWhole does, without first listing its
    /// parts. False, and nothing placed, otherwise.
    bool placedBelow(size_t cue, size_t end)
    {
        if (m_items.empty())
            return false;
        int total = 0;
        for (size_t k = cue; k < end; ++k)
            total = checkedSum(total, heightOf(k));
        const int space = kLine;
        if (m_y + space + total > kBody)
            return false;
        for (size_t k = cue; k < end; ++k)
            append(*m_elements[k]);
        m_y = checkedSum(m_y, checkedSum(space, total));
        return true;
    }

    void placeWhole(const Speech &speech, int space)
    {
        int total = 0;
        for (const FountainElement *part : speech.parts) {
            const Remainder *windowed = remainderOf(part);
            if (!windowed) {
                append(*part);
                continue;
            }
            // Only where no cut could be made: the whole of what is left goes down, over the page.
            FountainElement whole = *part;
            whole.text = wholeRest(part->text, *windowed);
            append(whole);
            total = checkedSum(total, PaginationEngine::measuredHeight(whole) - PaginationEngine::measuredHeight(*part));
        }
        m_y = checkedSum(m_y, checkedSum(space, checkedSum(speech.total(), total)));
    }

    /// What is left beyond `part` when it is a window. Only speeches cut over many pages have
    /// windows; the others are not looked up, which would hash each of their parts.
    const Remainder *remainderOf(const FountainElement *part) const
    {
        if (m_remainders.empty())
            return nullptr;
        const auto found = m_remainders.find(part);
        return found == m_remainders.end() ? nullptr : &found->second;
    }

    /// Places a speech at the top of an empty page. A speech taller than the page is split again
    /// and again, so no page runs past the body: by the split rules where they allow it, and
    /// where they do not (lyrics, a passage without sentence ends, room that runs out between two
    /// parts) at a line boundary.
    void placeOnFreshPage(const Speech &speech, std::deque<FountainElement> &made)
    {
        std::optional<Speech> rest;   // what goes on to the next page once the speech is split
        for (const Speech *left = &speech;;) {
            releaseSpent(made, *left);
            if (left->total() <= kBody) {
                placeWhole(*left, 0);
                return;
            }
            std::optional<Speech> continued;
            if (left->parts.size() > 1)
                continued = splitAcrossPage(*left, 0, kBody, made);
            if (!continued)
                continued = splitAtLine(*left, made);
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
    void releaseSpent(std::deque<FountainElement> &made, const Speech &speech)
    {
        const auto inUse = [&speech](const FountainElement *element) {
            return std::find(speech.parts.begin(), speech.parts.end(), element) != speech.parts.end();
        };
        while (!made.empty() && !inUse(&made.front())) {
            m_remainders.erase(&made.front());
            made.pop_front();
        }
    }

    /// Fills the current page, below `space`, within `room`, with the start of a speech that no
    /// split rule can break, cut at a line boundary where the room runs out and followed by
    /// "(MORE)", closes the page and returns the rest headed by the continued cue. On an empty
    /// page a cue that alone leaves no room for a line and "(MORE)" is itself continued on the
    /// next page. Nothing, and nothing placed, when not even that is possible.
    std::optional<Speech> splitAtLine(const Speech &speech, std::deque<FountainElement> &made, int space = 0,
                                      int room = kBody)
    {
        const size_t count = speech.parts.size();
        Speech rest;
        auto restPart = [&](FountainElement element, const FountainElement *cutFrom = nullptr, qsizetype consumed = 0) {
            const FountainElement *part = keepRest(made, cutFrom, std::move(element), consumed);
            rest.parts.push_back(part);
            rest.heights.push_back(PaginationEngine::measuredHeight(*part));
        };
        auto restFrom = [&](size_t first) {
            for (size_t k = first; k < count; ++k) {
                rest.parts.push_back(speech.parts[k]);
                rest.heights.push_back(speech.heights[k]);
            }
        };

        int used = space + speech.heights[0];
        if (count < 2 || used + 2 * kLine > room) {
            if (!m_items.empty())
                return std::nullopt;
            std::optional<LineCut> cut = cutAtLine(*speech.parts[0], room);
            if (!cut)
                return std::nullopt;
            append(cut->head);
            closePage();
            restPart(std::move(cut->tail), speech.parts[0], cut->printedOffset);
            restFrom(1);
            return rest;
        }

        // The parts that fit whole with room for "(MORE)" below them, then as many lines of the
        // next part as fit.
        size_t breaking = 1;
        while (breaking < count && used + speech.heights[breaking] + kLine <= room) {
            used += speech.heights[breaking];
            ++breaking;
        }
        if (breaking >= count)
            return std::nullopt;
        std::optional<LineCut> cut = cutAtLine(*speech.parts[breaking], room - used - kLine);
        if (!cut && breaking == 1)
            return std::nullopt;
        // A page never ends on a parenthetical: it goes on with the lines it leads into.
        while (!cut && breaking > 2 && speech.parts[breaking - 1]->type == Type::parenthetical)
            --breaking;
        for (size_t k = 0; k < breaking; ++k)
            append(*speech.parts[k]);
        if (cut)
            append(cut->head);
        append(madeElement(Type::more, QStringLiteral("(MORE)")));
        closePage();
        restPart(continuationCue(*speech.parts[0]));
        if (cut) {
            restPart(std::move(cut->tail), speech.parts[breaking], cut->printedOffset);
            restFrom(breaking + 1);
        } else {
            restFrom(breaking);
        }
        return rest;
    }

    /// Puts on the current page as much of the speech as fits in `room` (below `space`) followed
    /// by "(MORE)", closes the page and returns the rest headed by the continued cue. Gives
    /// nothing, and places nothing, when the rules allow no split here. Elements made for the
    /// rest are kept in `made`.
    ///
    /// The break goes where the first part that does not fit allows it: between two sentences of
    /// that dialogue, or before that parenthetical. Where it allows none, the break goes back
    /// over the parts above it, never past lyrics or a dialogue that another dialogue follows:
    /// before the parenthetical above a dialogue of which no sentence fits, or between the
    /// sentences of a dialogue that leaves no room for "(MORE)" above the parenthetical after it.
    /// A page never ends on a parenthetical, and one right after the cue goes with the cue.
    std::optional<Speech> splitAcrossPage(const Speech &speech, int space, int room,
                                          std::deque<FountainElement> &made)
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
                if (speech.parts[part - 1]->type != Type::parenthetical && above + kLine <= room)
                    return breakBefore(speech, part, made);
                continue;
            }
            const bool asideFollows = part + 1 < count && speech.parts[part + 1]->type == Type::parenthetical;
            if (type != Type::dialogue || (part < breaking && !asideFollows))
                return std::nullopt;
            if (auto rest = splitDialogue(speech, part, room - above - kLine, made))
                return rest;
        }
        return std::nullopt;
    }

    /// The rest of a speech broken before `part`: the continued cue, then `part` and what
    /// follows it.
    static Speech restOf(const Speech &speech, size_t part, std::deque<FountainElement> &made)
    {
        Speech rest;
        made.push_back(continuationCue(*speech.parts[0]));
        rest.parts.push_back(&made.back());
        rest.heights.push_back(PaginationEngine::measuredHeight(made.back()));
        rest.parts.insert(rest.parts.end(), speech.parts.begin() + qsizetype(part), speech.parts.end());
        rest.heights.insert(rest.heights.end(), speech.heights.begin() + qsizetype(part), speech.heights.end());
        return rest;
    }

    /// Ends the page with the speech's parts before `part` and "(MORE)"; the rest goes on.
    Speech breakBefore(const Speech &speech, size_t part, std::deque<FountainElement> &made)
    {
        for (size_t k = 0; k < part; ++k)
            append(*speech.parts[k]);
        append(madeElement(Type::more, QStringLiteral("(MORE)")));
        closePage();
        return restOf(speech, part, made);
    }

    /// Ends the page with the speech's parts before the dialogue at `part`, the sentences of
    /// that dialogue that fit in `firstRoom` and "(MORE)"; the rest of the dialogue goes on under
    /// the continued cue. Nothing, and nothing placed, when not one sentence fits.
    std::optional<Speech> splitDialogue(const Speech &speech, size_t part, int firstRoom,
                                        std::deque<FountainElement> &made)
    {
        if (firstRoom < kLine)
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
            append(*speech.parts[k]);
        append(madeElement(Type::dialogue, firstPart));
        append(madeElement(Type::more, QStringLiteral("(MORE)")));
        closePage();
        Speech rest = restOf(speech, part + 1, made);
        const FountainElement *going = keepRest(made, speech.parts[part], madeElement(Type::dialogue, restText), consumed);
        if (!printsNothingLeft(*going)) {
            rest.parts.insert(rest.parts.begin() + 1, going);
            rest.heights.insert(rest.heights.begin() + 1, PaginationEngine::measuredHeight(*going));
        }
        return rest;
    }

    /// Puts the rest of a part in `made`: `rest` as a cut of `cutFrom` made it, `consumed`
    /// printed characters in (none for a part that was not cut), read on in windows where the
    /// part was or the rest is long.
    const FountainElement *keepRest(std::deque<FountainElement> &made, const FountainElement *cutFrom,
                                    FountainElement rest, qsizetype consumed)
    {
        std::optional<Remainder> current;
        if (const auto found = m_remainders.find(cutFrom); found != m_remainders.end())
            current = found->second;
        std::optional<Remainder> remainder =
            current ? followOn(std::move(current), rest, consumed) : (cutFrom ? openWindow(rest) : std::nullopt);
        made.push_back(std::move(rest));
        if (remainder)
            m_remainders.insert_or_assign(&made.back(), std::move(*remainder));
        return &made.back();
    }

    /// Whether a dialogue prints nothing, the rest of a long one beyond its window included.
    bool printsNothingLeft(const FountainElement &dialogue) const
    {
        if (!printsNothing(dialogue.text))
            return false;
        const auto windowed = m_remainders.find(&dialogue);
        return windowed == m_remainders.end() || printsNothing(wholeRest(dialogue.text, windowed->second));
    }

    const std::vector<const FountainElement *> &m_elements;
    const bool m_includeNotes;
    std::vector<PaginatedPage> &m_pages;
    /// Each element's measure (`encoded`), made by the placing or by a helper ahead of it.
    mutable std::vector<std::atomic<qint64>> m_measures;
    /// About where the placing is, for the helpers measuring ahead of it.
    std::atomic<size_t> m_placing{0};
    std::vector<PaginatedItem> m_items;
    UuidSequence m_itemIds;   ///< every item's; thousands are made on every keystroke
    std::deque<FountainElement> m_made;
    Speech m_speech;   ///< the speech being placed
    /// The windows among the elements in `m_made`, with what is left beyond each.
    std::unordered_map<const FountainElement *, Remainder> m_remainders;
    int m_y = 0;
    int m_sceneCounter = -1;
};

} // namespace

std::optional<qsizetype> PaginationEngine::sentenceEnd(QStringView text, qsizetype from)
{
    // A sentence is at least one character and then the first run of marks after it. Scanning
    // for it directly keeps a long speech without marks linear, where a lazy pattern retried at
    // every starting point would take quadratic time.
    qsizetype i = nextSentenceMark(text.utf16(), std::min(from + 1, text.size()), text.size());
    if (i >= text.size())
        return std::nullopt;
    while (i < text.size() && isSentenceMark(text[i]))
        ++i;
    while (i < text.size() && isSentenceSpace(text[i]))
        ++i;
    return i;
}

int PaginationEngine::charactersPerLine(int width)
{
    // 0.6 em of a 12-point font is 7.2 points, so width / 7.2 = width * 5 / 36 whole characters.
    return qMax(1, int(qint64(width) * 5 / 36));
}

int PaginationEngine::lineCount(QStringView text, int width)
{
    return printedLineCount(PrintedText::plain(text.toString()), width);
}

int PaginationEngine::textHeight(QStringView text, int width)
{
    return printedHeight(PrintedText::plain(text.toString()), width);
}

int PaginationEngine::measuredHeight(const FountainElement &element)
{
    return setTextHeight(element.type, element.text, columnWidth(element.type));
}

bool PaginationEngine::isSetUppercased(FountainElementType type)
{
    return tolvex::isSetUppercased(type);
}

int PaginationEngine::setTextHeight(FountainElementType type, const QString &text, int width)
{
    return measuredSetText(type, text, width).height;
}

int PaginationEngine::printedHeight(const PrintedText &text, int width)
{
    return tolvex::printedHeight(text, width);
}

int PaginationEngine::dualDialogueHeight(const FountainElement &element)
{
    return qMax(columnHeight(element.left), columnHeight(element.right));
}

int PaginationEngine::bodyPageCount(const std::vector<PaginatedPage> &pages)
{
    int count = 0;
    for (const PaginatedPage &page : pages) {
        if (!page.titlePage)
            ++count;
    }
    return count;
}

std::vector<PaginatedPage> PaginationEngine::paginate(const std::vector<FountainElement> &elements,
                                                      const std::optional<TitlePageInfo> &titlePage,
                                                      const PageGeometry &geometry, bool includeNotes)
{
    // Below a few hundred elements measuring takes less than handing the pieces to other threads.
    return paginate(elements, titlePage, geometry, includeNotes, ParallelSplit{400, 64, 0, 2});
}

std::vector<PaginatedPage> PaginationEngine::paginate(const std::vector<FountainElement> &elements,
                                                      const std::optional<TitlePageInfo> &titlePage,
                                                      const PageGeometry &geometry, bool includeNotes,
                                                      const ParallelSplit &split)
{
    Q_UNUSED(geometry);
    std::vector<PaginatedPage> pages;
    if (titlePage && !titlePage->isEmpty()) {
        PaginatedPage page;
        page.titlePage = *titlePage;
        pages.push_back(std::move(page));
    }
    std::deque<FountainElement> made;
    const auto grouped = groupedDualDialogue(elements, made);
    PageCutter(grouped, includeNotes, pages).run(split);
    return pages;
}

} // namespace tolvex
