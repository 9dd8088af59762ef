#include "core/fountain_inline_formatter.h"

#include "core/fountain_notes.h"
#include "core/inline_literals.h"
#include "core/regex.h"
#include "core/text.h"

#include <QTextBoundaryFinder>

#include <array>
#include <limits>

namespace tolvex {

namespace {

const Regex &notePattern()
{
    return FountainNotes::pattern();
}

bool mayHoldNote(QStringView text)
{
    // Looked for one bracket at a time: a search for the pair costs more than the pair is rare.
    for (qsizetype at = text.indexOf(u'['); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'[', at + 1)) {
        if (text[at + 1] == u'[')
            return true;
    }
    return false;
}

bool isMarkerCharacter(QChar c)
{
    return c == u'*' || c == u'_' || c == u'~' || c == u'+';
}

/// Whether the text holds a marker or a backslash that may escape one.
bool mayHoldMarker(QStringView text)
{
    for (const QChar c : text) {
        if (isMarkerCharacter(c) || c == u'\\')
            return true;
    }
    return false;
}

// Below the combining marks, with no "\r\n" pair, every UTF-16 unit is a character of its own.
bool isOneUnitPerCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() >= 0x300)
            return false;
        if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r')
            return false;
    }
    return true;
}

// The text as a sequence of user-perceived characters. The search for the marker that closes a
// pair resumes where the last search for that marker stopped: the scan only moves forward, so a
// text full of unpaired markers still scans in linear time. `literals` were read from the whole
// text, in which this one starts at `base`.
class MarkerScan
{
public:
    MarkerScan(QStringView text, const InlineLiterals &literals, qsizetype base)
        : m_text(text), m_literals(literals), m_base(base)
    {
        m_oneUnitPerCharacter = isOneUnitPerCharacter(text);
        if (m_oneUnitPerCharacter)
            return;
        m_bounds.reserve(text.size() + 1);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
        m_bounds.push_back(0);
        while (finder.toNextBoundary() != -1)
            m_bounds.push_back(finder.position());
        if (m_bounds.back() != text.size())
            m_bounds.push_back(text.size());
    }

    template<typename Report>
    void scan(Report &&report)
    {
        const qsizetype count = characterCount();
        qsizetype p = 0;
        while (p < count) {
            if (isEscapeAt(p)) {
                ++p;   // prints nothing: the character after it prints as itself
                continue;
            }
            if (tryPair(p, 3, u'*', Closer::threeStars, InlineStyle::BoldItalic, report)
                || tryPair(p, 2, u'*', Closer::twoStars, InlineStyle::Bold, report)
                || tryPair(p, 1, u'*', Closer::star, InlineStyle::Italic, report)
                || tryPair(p, 1, u'_', Closer::underscore, InlineStyle::Underline, report)
                || tryPair(p, 2, u'~', Closer::twoTildes, InlineStyle::Strikethrough, report)
                || tryPair(p, 1, u'+', Closer::plus, InlineStyle::Highlight, report))
                continue;
            // No pair opens here: the characters up to the next marker or escape print as they are.
            qsizetype next = p + 1;
            while (next < count && !isMarkerAt(next) && !isEscapeAt(next))
                ++next;
            report(InlineStyle::Plain, span(p, next));
            p = next;
        }
    }

private:
    static constexpr qsizetype kNone = std::numeric_limits<qsizetype>::max();

    enum Closer { threeStars, twoStars, star, underscore, twoTildes, plus, closerCount };

    qsizetype characterCount() const
    {
        return m_oneUnitPerCharacter ? m_text.size() : qsizetype(m_bounds.size()) - 1;
    }

    qsizetype bound(qsizetype index) const { return m_oneUnitPerCharacter ? index : m_bounds[size_t(index)]; }

    bool isLiteralAt(qsizetype index) const { return m_literals.isLiteral(m_base + bound(index)); }

    bool isEscapeAt(qsizetype index) const
    {
        return !m_literals.isEmpty() && bound(index + 1) - bound(index) == 1 && m_literals.isEscape(m_base + bound(index));
    }

    bool is(qsizetype index, char16_t marker) const
    {
        if (index >= characterCount())
            return false;
        return bound(index + 1) - bound(index) == 1 && m_text[bound(index)] == marker && !isLiteralAt(index);
    }

    bool isMarkerAt(qsizetype index) const
    {
        return bound(index + 1) - bound(index) == 1 && isMarkerCharacter(m_text[bound(index)]) && !isLiteralAt(index);
    }

    bool isRun(qsizetype index, qsizetype width, char16_t marker) const
    {
        for (qsizetype k = 0; k < width; ++k) {
            if (!is(index + k, marker))
                return false;
        }
        return true;
    }

    QStringView span(qsizetype from, qsizetype to) const
    {
        return m_text.mid(bound(from), bound(to) - bound(from));
    }

    // The first run of `width` copies of `marker` at or after `from`. Each closer is only ever
    // asked for at the same or a later position, so a search starts where the last one ended.
    qsizetype nextRun(Closer closer, qsizetype from, qsizetype width, char16_t marker)
    {
        qsizetype &found = m_found[closer];
        if (from <= found)
            return found;
        const qsizetype count = characterCount();
        for (qsizetype i = from; i < count; ++i) {
            if (isRun(i, width, marker))
                return found = i;
        }
        return found = kNone;
    }

    // A marker of `width` copies of `marker` at p pairs with the next such marker at or after the
    // end of the opening one.
    template<typename Report>
    bool tryPair(qsizetype &p, qsizetype width, char16_t marker, Closer closer, InlineStyle style, Report &report)
    {
        if (!isRun(p, width, marker))
            return false;
        const qsizetype close = nextRun(closer, p + width, width, marker);
        if (close == kNone)
            return false;
        report(style, span(p + width, close));
        p = close + width;
        return true;
    }

    QStringView m_text;
    const InlineLiterals &m_literals;
    qsizetype m_base = 0;
    bool m_oneUnitPerCharacter = true;
    std::vector<qsizetype> m_bounds;
    std::array<qsizetype, closerCount> m_found{-1, -1, -1, -1, -1, -1};
};

} // namespace

namespace {

bool isBlankOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

/// Where the notes of `text` stand, "[[" to "]]", in order: what the notes pattern matches, found
/// by hand because every element that may hold a note is read on every keystroke. A note closes
/// at the first "]]" after its "[["; it opens at the "[[" nearest that "]]", as neither another
/// "[[" nor a blank line may stand inside it.
std::vector<std::pair<qsizetype, qsizetype>> noteSpans(QStringView text)
{
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    const qsizetype count = text.size();
    const auto isPair = [&](qsizetype at, QChar c) { return at + 1 < count && text[at] == c && text[at + 1] == c; };
    for (qsizetype open = text.indexOf(u"[["); open >= 0;) {
        qsizetype at = open + 2;
        while (at < count && !isPair(at, u']') && !isPair(at, u'[') && !FountainNotes::startsBlankLine(text, at))
            ++at;
        if (isPair(at, u']')) {
            spans.emplace_back(open, at + 2);
            open = text.indexOf(u"[[", at + 2);
        } else {
            open = text.indexOf(u"[[", open + 1);
        }
    }
    return spans;
}

/// The text as it prints: every note removed, and with it the line it stood on when the note
/// (or a run of notes) filled its lines alone, so that a note of its own lines leaves no blank
/// line behind. A note inside a line leaves the line's other words as they were.
QString printedWithoutNotes(const QString &text)
{
    if (!mayHoldNote(text))
        return text;
    const std::vector<std::pair<qsizetype, qsizetype>> notes = noteSpans(text);
    if (notes.empty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;   // text before this is in the result (or dropped)
    for (const auto &[start, end] : notes) {
        qsizetype from = start;
        qsizetype to = end;
        // Widen to the whole line when only blanks stand beside the note on its first and last
        // lines; the line's break goes with it.
        qsizetype lineStart = from;
        while (lineStart > copied && isBlankOrTab(text[lineStart - 1]))
            --lineStart;
        qsizetype lineEnd = to;
        while (lineEnd < text.size() && isBlankOrTab(text[lineEnd]))
            ++lineEnd;
        const bool startsLine = lineStart == 0 || text[lineStart - 1] == u'\n';
        const bool endsLine = lineEnd == text.size() || text[lineEnd] == u'\n';
        if (startsLine && endsLine && lineStart >= copied) {
            if (lineEnd < text.size()) {
                from = lineStart;
                to = lineEnd + 1;
            } else if (lineStart > 0) {
                from = lineStart - 1;   // the last line: the break before it goes instead
                to = lineEnd;
            }
        }
        if (from < copied)
            from = copied;
        result.append(QStringView(text).mid(copied, from - copied));
        copied = to;
    }
    result.append(QStringView(text).mid(copied));
    return result;
}

} // namespace

QString FountainInlineFormatter::removeNotes(const QString &text)
{
    if (!mayHoldNote(text))
        return text;
    return FountainNotes::removed(text);
}

bool FountainInlineFormatter::holdsNote(QStringView text)
{
    return mayHoldNote(text) && !noteSpans(text).empty();
}

QStringList FountainInlineFormatter::notes(const QString &text)
{
    QStringList result;
    if (!mayHoldNote(text))
        return result;
    for (const auto &match : notePattern().allMatches(text))
        result.append(text::trimmed(match.captured(text, 1)));
    return result;
}

InlineStyles InlineStyles::with(InlineStyle kind) const
{
    InlineStyles styles = *this;
    switch (kind) {
    case InlineStyle::Plain: break;
    case InlineStyle::BoldItalic: styles.bold = styles.italic = true; break;
    case InlineStyle::Bold: styles.bold = true; break;
    case InlineStyle::Italic: styles.italic = true; break;
    case InlineStyle::Underline: styles.underline = true; break;
    case InlineStyle::Strikethrough: styles.strikethrough = true; break;
    case InlineStyle::Highlight: styles.highlight = true; break;
    }
    return styles;
}

namespace {

/// What a pair of `kind` is written with.
QString markerOf(InlineStyle kind)
{
    switch (kind) {
    case InlineStyle::BoldItalic: return QStringLiteral("***");
    case InlineStyle::Bold: return QStringLiteral("**");
    case InlineStyle::Italic: return QStringLiteral("*");
    case InlineStyle::Underline: return QStringLiteral("_");
    case InlineStyle::Strikethrough: return QStringLiteral("~~");
    case InlineStyle::Highlight: return QStringLiteral("+");
    case InlineStyle::Plain: break;
    }
    return {};
}

/// Hands `visit` every printed stretch of `text` (a text without notes that starts at `base` in
/// the text being read) in order: where it starts, its length, its looks and the kinds of the
/// pairs around it, outermost first. The content of a matched pair is read again on its own, so
/// a pair inside a pair ("_**A**_") loses its markers too. A pair never holds its own marker, so
/// the depth stays below the number of marker kinds.
template<typename Visit>
void walkPrinted(QStringView text, qsizetype base, const InlineLiterals &literals, InlineStyles styles,
                 std::vector<InlineStyle> &open, Visit &visit)
{
    if (text.isEmpty())
        return;
    if (!mayHoldMarker(text)) {
        visit(base, text.size(), styles, open);
        return;
    }
    MarkerScan(text, literals, base).scan([&](InlineStyle kind, QStringView piece) {
        if (piece.isEmpty())
            return;
        const qsizetype at = base + (piece.utf16() - text.utf16());
        if (kind == InlineStyle::Plain) {
            visit(at, piece.size(), styles, open);
            return;
        }
        open.push_back(kind);
        walkPrinted(piece, at, literals, styles.with(kind), open, visit);
        open.pop_back();
    });
}

/// The runs of a text without notes: stretches of one set of looks, neighbours merged.
std::vector<InlineRun> runsOf(const QString &withoutNotes)
{
    std::vector<InlineRun> result;
    std::vector<InlineStyle> open;
    auto visit = [&](qsizetype start, qsizetype length, InlineStyles styles, const std::vector<InlineStyle> &) {
        const QStringView piece = QStringView(withoutNotes).mid(start, length);
        // Unpaired characters arrive one at a time; they join the run before them.
        if (!result.empty() && result.back().styles == styles) {
            result.back().text.append(piece);
            return;
        }
        result.push_back({styles, piece.toString()});
    };
    walkPrinted(withoutNotes, 0, InlineLiterals(withoutNotes), InlineStyles(), open, visit);
    return result;
}

/// The runs of `runs` before (`head`) or from (otherwise) the printed offset `at`.
std::vector<InlineRun> runsCut(const std::vector<InlineRun> &runs, qsizetype at, bool head)
{
    std::vector<InlineRun> result;
    qsizetype offset = 0;
    for (const InlineRun &run : runs) {
        const qsizetype end = offset + run.text.size();
        const qsizetype from = head ? offset : qMax(offset, at);
        const qsizetype to = head ? qMin(end, at) : end;
        if (from < to)
            result.push_back({run.styles, run.text.mid(from - offset, to - from)});
        offset = end;
    }
    return result;
}

} // namespace

QString FountainInlineFormatter::plainLine(const QString &text)
{
    QStringList lines;
    for (const QStringView line : QStringView(plainText(text)).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed.toString();
    }
    return lines.join(u' ');
}

QString FountainInlineFormatter::plainText(const QString &text)
{
    const QString withoutNotes = printedWithoutNotes(text);
    if (!mayHoldMarker(withoutNotes))
        return withoutNotes;
    QString result;
    result.reserve(withoutNotes.size());
    std::vector<InlineStyle> open;
    auto visit = [&](qsizetype start, qsizetype length, InlineStyles, const std::vector<InlineStyle> &) {
        result.append(QStringView(withoutNotes).mid(start, length));
    };
    walkPrinted(withoutNotes, 0, InlineLiterals(withoutNotes), InlineStyles(), open, visit);
    return result;
}

std::vector<InlineRun> FountainInlineFormatter::runs(const QString &text)
{
    const QString withoutNotes = printedWithoutNotes(text);
    if (withoutNotes.isEmpty())
        return {};
    if (!mayHoldMarker(withoutNotes))
        return {{InlineStyles(), withoutNotes}};
    return runsOf(withoutNotes);
}

std::optional<InlineSplit> FountainInlineFormatter::split(const QString &text, qsizetype printedOffset)
{
    // Text without markup prints as written and is cut where it is asked to be.
    if (!mayHoldNote(text) && !mayHoldMarker(text)) {
        if (printedOffset <= 0 || printedOffset >= text.size())
            return std::nullopt;
        return InlineSplit{text.left(printedOffset), text.mid(printedOffset)};
    }
    const QString withoutNotes = printedWithoutNotes(text);
    struct Piece
    {
        qsizetype printed = 0;   // where the piece starts in the printed text
        qsizetype start = 0;     // and in the text without notes
        qsizetype length = 0;
        std::vector<InlineStyle> open;
    };
    std::vector<Piece> pieces;
    qsizetype printed = 0;
    std::vector<InlineStyle> open;
    auto visit = [&](qsizetype start, qsizetype length, InlineStyles, const std::vector<InlineStyle> &around) {
        if (!pieces.empty() && pieces.back().start + pieces.back().length == start && pieces.back().open == around) {
            pieces.back().length += length;
        } else {
            pieces.push_back({printed, start, length, around});
        }
        printed += length;
    };
    const InlineLiterals literals(withoutNotes);
    walkPrinted(withoutNotes, 0, literals, InlineStyles(), open, visit);
    if (printedOffset <= 0 || printedOffset >= printed)
        return std::nullopt;

    size_t k = 0;
    while (pieces[k].printed + pieces[k].length <= printedOffset)
        ++k;
    const Piece &after = pieces[k];
    const qsizetype within = printedOffset - after.printed;
    // The head ends after its last printed character and the tail starts at its first one; the
    // markers between them are written again where each piece needs them.
    const Piece &before = within > 0 ? after : pieces[k - 1];
    const qsizetype headEnd = within > 0 ? after.start + within : before.start + before.length;
    qsizetype tailStart = after.start + within;
    // A character printed as itself keeps its escape.
    if (literals.isEscape(tailStart - 1))
        --tailStart;

    InlineSplit result;
    result.head = withoutNotes.left(headEnd);
    for (auto kind = before.open.rbegin(); kind != before.open.rend(); ++kind)
        result.head += markerOf(*kind);
    for (const InlineStyle kind : after.open)
        result.tail += markerOf(kind);
    result.tail += QStringView(withoutNotes).mid(tailStart);

    // A marker that finds no partner in the whole may find one among the markers written again;
    // such a cut has no faithful pair of texts.
    const std::vector<InlineRun> whole = runs(withoutNotes);
    if (runs(result.head) != runsCut(whole, printedOffset, true)
        || runs(result.tail) != runsCut(whole, printedOffset, false))
        return std::nullopt;
    return result;
}

} // namespace tolvex
