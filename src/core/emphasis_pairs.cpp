#include "core/emphasis_pairs.h"

#include "core/inline_literals.h"
#include "core/markup_characters.h"
#include "core/text.h"

#include <algorithm>
#include <array>

namespace tolvex {

namespace {

enum class Around : quint8 { space, punctuation, noSpaceScript, word };

Around classOfAscii(char16_t c)
{
    if (c == u' ' || (c >= u'\t' && c <= u'\r'))
        return Around::space;
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return Around::word;
    return c < 0x20 || c == 0x7F ? Around::word : Around::punctuation;
}

bool isNotePlaceholder(char32_t c)
{
    return c == EmphasisPairs::notePlaceholder.unicode();
}

Around classOf(char32_t c)
{
    // Most characters of most scripts are ASCII: read without asking the Unicode tables.
    if (c < 0x80)
        return classOfAscii(char16_t(c));
    // A note taken out prints nothing, so a marker beside it leans on whatever stands on its
    // other side, as it does beside punctuation: "**Stop [[louder?]]**" and "*Go.*[[cut?]]" pair.
    if (isNotePlaceholder(c))
        return Around::punctuation;
    // A no-break space is typed to hold its width, as a line to sign on ("_   _"): it is text.
    if (c == 0x00A0 || c == 0x2007 || c == 0x202F)
        return Around::word;
    if (QChar::isSpace(c))
        return Around::space;
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return Around::punctuation;
    default:
        break;
    }
    return text::isOfScriptWithoutSpaces(c) ? Around::noSpaceScript : Around::word;
}

char32_t codePointBefore(QStringView text, qsizetype index)
{
    const QChar last = text[index - 1];
    if (last.isLowSurrogate() && index >= 2 && text[index - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[index - 2], last);
    return last.unicode();
}

char32_t codePointAt(QStringView text, qsizetype index)
{
    const QChar first = text[index];
    if (first.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[index + 1]);
    return first.unicode();
}

/// Where a word's edge is, seen from a marker: a space, the text's end, or a character of a
/// script without spaces lets a word start or end there; a letter or digit does not, and
/// punctuation is looked past. An apostrophe, a dash or a slash joins words of prose
/// ("_Steel_'s", "l'_amour_", "_no_--said", "_this_/_that_"), so a word may end or start at one;
/// the dots and signs of a file name or an address ("shot._V1_AL_.jpg") do not.
enum class Edge : quint8 { open, closed, unchanged };

Edge edgeOf(char32_t c)
{
    // A note taken out stands between words as a blank does, and a slash parts alternatives
    // ("_this_/_that_", "and/or") as a dash parts the words it joins.
    if (c == u'\'' || c == u'-' || c == u'/' || c == 0x2019 || c == 0x02BC
        || (c >= 0x80 && (QChar::category(c) == QChar::Punctuation_Dash || isNotePlaceholder(c))))
        return Edge::open;
    switch (classOf(c)) {
    case Around::space:
    case Around::noSpaceScript:
        return Edge::open;
    case Around::word:
        return Edge::closed;
    case Around::punctuation:
        break;
    }
    return Edge::unchanged;
}

/// A run of one marker character that may open or close pairs.
struct Delimiter
{
    char16_t marker = u'*';
    qsizetype start = 0;      ///< where its unused characters start
    qsizetype length = 0;     ///< how many are left unused
    qsizetype original = 0;   ///< the run's length as written
    bool canOpen = false;
    bool canClose = false;
    int previous = -1;
    int next = -1;
};

int markerIndex(char16_t marker)
{
    switch (marker) {
    case u'*': return 0;
    case u'_': return 1;
    case u'+': return 2;
    default: return 3;
    }
}

/// "_" and "+" belong to the edges of words; "*" and "~~" may stand inside one.
bool keepsToWordEdges(char16_t marker)
{
    return marker == u'_' || marker == u'+';
}

/// The runs of marker characters, with what each may do where it stands.
class DelimiterReader
{
public:
    DelimiterReader(QStringView text, const InlineLiterals &literals)
        : m_text(text), m_literals(literals)
    {
    }

    std::vector<Delimiter> read() const
    {
        struct Found
        {
            qsizetype start;
            qsizetype length;
            bool wordEdgeBefore = true;   ///< a word may start after it: only punctuation back to a space
            bool wordEdgeAfter = true;    ///< and end before it
        };
        std::vector<Found> found;
        const qsizetype count = m_text.size();
        for (qsizetype i = nextMarkerCharacter(m_text, 0); i < count; i = nextMarkerCharacter(m_text, i + 1)) {
            if (!isMarkerAt(i))
                continue;
            qsizetype end = i + 1;
            while (end < count && m_text[end] == m_text[i] && isMarkerAt(end))
                ++end;
            found.push_back({i, end - i});
            i = end - 1;
        }
        // Each looks past the punctuation beside it; a run of markers on the way is punctuation
        // too, so the answer found for it carries on.
        for (size_t k = 0; k < found.size(); ++k) {
            const qsizetype previousEnd = k > 0 ? found[k - 1].start + found[k - 1].length : -1;
            bool edge = true;
            for (qsizetype i = found[k].start; i > 0;) {
                if (i == previousEnd) {
                    edge = found[k - 1].wordEdgeBefore;
                    break;
                }
                const char32_t c = codePointBefore(m_text, i);
                if (const Edge e = edgeOf(c); e != Edge::unchanged) {
                    edge = e == Edge::open;
                    break;
                }
                i -= QChar::requiresSurrogates(c) ? 2 : 1;
            }
            found[k].wordEdgeBefore = edge;
        }
        for (size_t k = found.size(); k-- > 0;) {
            const qsizetype nextStart = k + 1 < found.size() ? found[k + 1].start : -1;
            bool edge = true;
            for (qsizetype i = found[k].start + found[k].length; i < count;) {
                if (i == nextStart) {
                    edge = found[k + 1].wordEdgeAfter;
                    break;
                }
                const char32_t c = codePointAt(m_text, i);
                if (const Edge e = edgeOf(c); e != Edge::unchanged) {
                    edge = e == Edge::open;
                    break;
                }
                i += QChar::requiresSurrogates(c) ? 2 : 1;
            }
            found[k].wordEdgeAfter = edge;
        }

        std::vector<Delimiter> delimiters;
        delimiters.reserve(found.size());
        for (size_t k = 0; k < found.size(); ++k) {
            const Found &run = found[k];
            const char16_t marker = m_text[run.start].unicode();
            if (marker == u'~' && run.length != 2)
                continue;   // only "~~" strikes through
            Delimiter delimiter = flanking(run.start, run.length);
            if (keepsToWordEdges(marker)) {
                delimiter.canOpen = delimiter.canOpen && run.wordEdgeBefore;
                delimiter.canClose = delimiter.canClose && run.wordEdgeAfter;
            }
            if (delimiter.canOpen || delimiter.canClose)
                delimiters.push_back(delimiter);
        }
        return delimiters;
    }

private:
    bool isMarkerAt(qsizetype index) const
    {
        // A combining mark on a marker character makes it another character.
        return EmphasisPairs::isMarkerCharacter(m_text[index]) && !m_literals.isLiteral(index)
               && !(index + 1 < m_text.size() && m_text[index + 1].isMark());
    }

    Delimiter flanking(qsizetype start, qsizetype length) const
    {
        const char16_t marker = m_text[start].unicode();
        const qsizetype end = start + length;
        const char32_t before = start > 0 ? codePointBefore(m_text, start) : U' ';
        const char32_t after = end < m_text.size() ? codePointAt(m_text, end) : U' ';
        const Around was = classOf(before);
        const Around next = classOf(after);
        const bool left = next != Around::space && (next != Around::punctuation || was == Around::space || was == Around::punctuation);
        const bool right = was != Around::space && (was != Around::punctuation || next == Around::space || next == Around::punctuation);

        Delimiter delimiter;
        delimiter.marker = marker;
        delimiter.start = start;
        delimiter.length = length;
        delimiter.original = length;
        if (!keepsToWordEdges(marker)) {
            // A "*" between two letters or digits is part of what is written: a censored word
            // ("f*ck", "f**k") or a product ("2*3*4", "a*b").
            if (marker == u'*' && was == Around::word && next == Around::word)
                return delimiter;
            delimiter.canOpen = left;
            delimiter.canClose = right;
            return delimiter;
        }
        // Between two punctuation marks ("^_^", "-_-", "[_]") it is a face or a blank to fill,
        // not a marker; beside another marker it is one of a nest ("**_x_**"). Only a quotation
        // mark or bracket that leans it onto a word makes it one: "(_"quote"_)" underlines the
        // quotation.
        const auto isOtherMark = [](char32_t c) {
            return c > 0xFFFF || !EmphasisPairs::isMarkerCharacter(QChar(char16_t(c)));
        };
        if (was == Around::punctuation && next == Around::punctuation && isOtherMark(before) && isOtherMark(after)) {
            delimiter.canOpen = opensQuotation(end);
            delimiter.canClose = closesQuotation(start);
            return delimiter;
        }
        delimiter.canOpen = left && (!right || was == Around::punctuation || was == Around::noSpaceScript);
        delimiter.canClose = right && (!left || next == Around::punctuation || next == Around::noSpaceScript);
        return delimiter;
    }

    /// Whether the text at `index` opens a quotation or bracket ("\"", "\u201C", "(") right on a
    /// word: the character after it is a letter, a digit or one of a script without spaces.
    bool opensQuotation(qsizetype index) const
    {
        if (index + 1 >= m_text.size())
            return false;
        const char32_t mark = codePointAt(m_text, index);
        const qsizetype next = index + (QChar::requiresSurrogates(mark) ? 2 : 1);
        const QChar::Category category = QChar::category(mark);
        const bool opening = mark == u'"' || mark == u'\'' || category == QChar::Punctuation_Open
                             || category == QChar::Punctuation_InitialQuote;
        return opening && next < m_text.size() && leansOnWord(codePointAt(m_text, next));
    }

    /// Whether the text just before `index` closes a quotation or bracket right after a word.
    bool closesQuotation(qsizetype index) const
    {
        if (index < 2)
            return false;
        const char32_t mark = codePointBefore(m_text, index);
        const qsizetype before = index - (QChar::requiresSurrogates(mark) ? 2 : 1);
        const QChar::Category category = QChar::category(mark);
        const bool closing = mark == u'"' || mark == u'\'' || category == QChar::Punctuation_Close
                             || category == QChar::Punctuation_FinalQuote;
        return closing && before > 0 && leansOnWord(codePointBefore(m_text, before));
    }

    static bool leansOnWord(char32_t c)
    {
        const Around around = classOf(c);
        return around == Around::word || around == Around::noSpaceScript;
    }

    QStringView m_text;
    const InlineLiterals &m_literals;
};

InlineStyle styleOf(char16_t marker, qsizetype width)
{
    switch (marker) {
    case u'*': return width >= 2 ? InlineStyle::Bold : InlineStyle::Italic;
    case u'_': return InlineStyle::Underline;
    case u'+': return InlineStyle::Highlight;
    default: return InlineStyle::Strikethrough;
    }
}

/// A run that may both open and close pairs with another only when their lengths do not add up
/// to a multiple of three, unless both are: "*a**b*" is one italic, not an italic and a stray bold.
bool pairsByLength(const Delimiter &opener, const Delimiter &closer)
{
    if (!opener.canClose && !closer.canOpen)
        return true;
    if ((opener.original + closer.original) % 3 != 0)
        return true;
    return opener.original % 3 == 0 && closer.original % 3 == 0;
}

/// Pairs the delimiters `from` to `to` of `list`, the markers of one line, adding what pairs to
/// `pairs`.
void pairLine(std::vector<Delimiter> &list, int from, int to, std::vector<EmphasisPair> &pairs)
{
    if (to - from < 2)
        return;
    for (int k = from; k < to; ++k) {
        list[size_t(k)].previous = k > from ? k - 1 : -1;
        list[size_t(k)].next = k + 1 < to ? k + 1 : -1;
    }
    int first = from;
    const auto unlink = [&](int k) {
        Delimiter &d = list[size_t(k)];
        if (d.previous >= 0)
            list[size_t(d.previous)].next = d.next;
        else
            first = d.next;
        if (d.next >= 0)
            list[size_t(d.next)].previous = d.previous;
    };
    // Where the search for an opener may stop, by marker, by whether the closer may open and by
    // its length modulo three: below it no opener was found for such a closer, so none will be.
    std::array<qsizetype, 4 * 2 * 3> bottom;
    bottom.fill(-1);

    for (int closer = first; closer >= 0;) {
        Delimiter &close = list[size_t(closer)];
        if (!close.canClose) {
            closer = close.next;
            continue;
        }
        const size_t key = size_t(markerIndex(close.marker) * 6 + (close.canOpen ? 3 : 0) + close.original % 3);
        int opener = close.previous;
        while (opener >= 0 && list[size_t(opener)].start > bottom[key]) {
            const Delimiter &open = list[size_t(opener)];
            if (open.marker == close.marker && open.canOpen && pairsByLength(open, close))
                break;
            opener = open.previous;
        }
        if (opener < 0 || list[size_t(opener)].start <= bottom[key]) {
            bottom[key] = close.previous >= 0 ? list[size_t(close.previous)].start : -1;
            const int next = close.next;
            if (!close.canOpen)
                unlink(closer);
            closer = next;
            continue;
        }
        Delimiter &open = list[size_t(opener)];
        qsizetype width = 1;
        if (close.marker == u'~')
            width = 2;
        else if (close.marker == u'*' && open.length >= 2 && close.length >= 2)
            width = 2;
        pairs.push_back({styleOf(close.marker, width), open.start + open.length - width, close.start, width});
        open.length -= width;
        close.start += width;
        close.length -= width;
        // What stood between them can pair with nothing outside them.
        for (int between = open.next; between != closer;) {
            const int next = list[size_t(between)].next;
            unlink(between);
            between = next;
        }
        if (open.length == 0)
            unlink(opener);
        if (close.length == 0) {
            const int next = close.next;
            unlink(closer);
            closer = next;
        }
    }
}

/// Whether a line ends in `text` between `from` and `to`.
bool lineEndsWithin(QStringView text, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (EmphasisPairs::endsLine(text[i]))
            return true;
    }
    return false;
}

} // namespace

std::vector<EmphasisPair> EmphasisPairs::find(QStringView text, const InlineLiterals &literals)
{
    std::vector<Delimiter> list = DelimiterReader(text, literals).read();
    std::vector<EmphasisPair> pairs;
    if (list.size() < 2)
        return pairs;
    // A marker is read from the characters beside it, and a line's end stands beside it as a
    // blank or a word's edge does, so reading the whole text at once reads each line as it is;
    // only the pairing stops at each line's end.
    const int count = int(list.size());
    int lineStart = 0;
    for (int k = 1; k <= count; ++k) {
        if (k < count) {
            const Delimiter &before = list[size_t(k - 1)];
            if (!lineEndsWithin(text, before.start + before.length, list[size_t(k)].start))
                continue;
        }
        pairLine(list, lineStart, k, pairs);
        lineStart = k;
    }

    std::sort(pairs.begin(), pairs.end(), [](const EmphasisPair &a, const EmphasisPair &b) { return a.open < b.open; });
    // An italic pair right around a bold one is the bold italic of "***".
    std::vector<EmphasisPair> merged;
    merged.reserve(pairs.size());
    for (size_t k = 0; k < pairs.size(); ++k) {
        const EmphasisPair &pair = pairs[k];
        if (pair.kind == InlineStyle::Italic && k + 1 < pairs.size()) {
            const EmphasisPair &inner = pairs[k + 1];
            if (inner.kind == InlineStyle::Bold && inner.open == pair.open + 1 && inner.end() == pair.close) {
                merged.push_back({InlineStyle::BoldItalic, pair.open, inner.close, 3});
                ++k;
                continue;
            }
        }
        merged.push_back(pair);
    }
    return merged;
}

} // namespace tolvex
