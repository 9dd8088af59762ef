#include "core/fountain_inline_formatter.h"

#include "core/emphasis_pairs.h"
#include "core/fountain_notes.h"
#include "core/inline_literals.h"
#include "core/markup_characters.h"
#include "core/regex.h"
#include "core/text.h"

#include <algorithm>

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
    for (qsizetype open = FountainNotes::nextOpening(text, 0); open >= 0;) {
        qsizetype at = open + 2;
        while (at < count && !isPair(at, u']') && !isPair(at, u'[') && !FountainNotes::startsBlankLine(text, at))
            ++at;
        if (isPair(at, u']')) {
            spans.emplace_back(open, at + 2);
            open = FountainNotes::nextOpening(text, at + 2);
        } else {
            open = FountainNotes::nextOpening(text, open + 1);
        }
    }
    return spans;
}

/// The text as it prints: every note removed, and with it the line it stood on when the note
/// (or a run of notes, with nothing but blanks between them: "[[a]] [[b]]") filled its lines
/// alone, so that notes of their own lines leave no blank line behind. A note inside a line
/// leaves the line's other words as they were, and a placeholder that prints nothing where it
/// stood: "**Stop [[louder?]]**" stays bold.
QString printedWithoutNotes(const QString &text)
{
    if (!mayHoldNote(text))
        return text;
    const std::vector<std::pair<qsizetype, qsizetype>> notes = noteSpans(text);
    if (notes.empty())
        return text;
    const auto onlyBlanksBetween = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            if (!FountainNotes::isBlankBetweenNotes(text[k]))
                return false;
        }
        return true;
    };
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;   // text before this is in the result (or dropped)
    size_t runEnd = 0;      // the notes before this were looked at as part of a run
    for (size_t n = 0; n < notes.size(); ++n) {
        const auto [start, end] = notes[n];
        // The notes that follow this one with only blanks between them; a note inside a run
        // that did not fill its line is taken on its own, each run being looked along once.
        size_t last = n;
        if (n >= runEnd) {
            while (last + 1 < notes.size() && onlyBlanksBetween(notes[last].second, notes[last + 1].first))
                ++last;
            runEnd = last + 1;
        }
        qsizetype from = start;
        qsizetype to = notes[last].second;
        // Widen to the whole line when only blanks stand beside the notes on their first and
        // last lines; the line's break goes with it.
        qsizetype lineStart = from;
        while (lineStart > copied && isBlankOrTab(text[lineStart - 1]))
            --lineStart;
        qsizetype lineEnd = to;
        while (lineEnd < text.size() && isBlankOrTab(text[lineEnd]))
            ++lineEnd;
        const bool startsLine = lineStart == 0 || text[lineStart - 1] == u'\n';
        const bool endsLine = lineEnd == text.size() || text[lineEnd] == u'\n';
        const bool ownLines = startsLine && endsLine && lineStart >= copied;
        if (ownLines) {
            if (lineEnd < text.size()) {
                from = lineStart;
                to = lineEnd + 1;
            } else if (lineStart > 0) {
                from = lineStart - 1;   // the last line: the break before it goes instead
                to = lineEnd;
            }
            n = last;
        } else {
            to = end;
        }
        if (from < copied)
            from = copied;
        result.append(QStringView(text).mid(copied, from - copied));
        // Inside a line the note still stands between the markers around it.
        if (!ownLines)
            result.append(EmphasisPairs::notePlaceholder);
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

/// Hands `visit` every printed stretch of `text` (a text without notes) in order: where it
/// starts, its length, its looks and the kinds of the pairs around it, outermost first. The
/// markers of matched pairs and the backslashes that escape a character print nothing.
///
/// The marks of `sung` lines print nothing, and their words print in italics besides the looks
/// of the pairs around them (no pair runs over a line's end, so none runs into or out of one).
template<typename Visit>
void walkPrinted(QStringView text, const InlineLiterals &literals, Visit &visit, const std::vector<SungLine> &sung = {})
{
    std::vector<InlineStyle> open;
    InlineStyles styles;
    if (text.isEmpty())
        return;
    if (sung.empty() && !holdsMarkerOrEscape(text)) {
        visit(0, text.size(), styles, open);
        return;
    }
    const std::vector<EmphasisPair> pairs = EmphasisPairs::find(text, literals);
    // The markers in text order; pairs nest, so each closing marker closes the pair opened last.
    struct Marker
    {
        qsizetype at;
        qsizetype width;
        const EmphasisPair *opens;   ///< nothing for a closing marker
    };
    std::vector<Marker> markers;
    markers.reserve(2 * pairs.size());
    for (const EmphasisPair &pair : pairs) {
        markers.push_back({pair.open, pair.width, &pair});
        markers.push_back({pair.close, pair.width, nullptr});
    }
    std::sort(markers.begin(), markers.end(), [](const Marker &a, const Marker &b) { return a.at < b.at; });

    std::vector<InlineStyles> outer;
    // An escaping backslash and a note's placeholder print nothing; the character after an
    // escape prints as itself.
    const auto printPlainUpTo = [&](qsizetype from, qsizetype to) {
        qsizetype start = from;
        for (qsizetype i = from; i < to; ++i) {
            if (!literals.isEscape(i) && !EmphasisPairs::isNotePlaceholder(text[i]))
                continue;
            if (i > start)
                visit(start, i - start, styles, open);
            start = i + 1;
        }
        if (to > start)
            visit(start, to - start, styles, open);
    };
    // The same, with the sung lines' marks hidden and their words in italics. The stretches
    // are asked for in text order, so one pass along the sung lines serves them all.
    size_t line = 0;
    enum class Reading { asWritten, hidden, sungWords };
    const auto readingAt = [&](qsizetype i) {
        while (line < sung.size() && sung[line].end <= i)
            ++line;
        if (line == sung.size() || i < sung[line].mark)
            return Reading::asWritten;
        return i < sung[line].words ? Reading::hidden : Reading::sungWords;
    };
    const auto printUpTo = [&](qsizetype from, qsizetype to) {
        if (sung.empty()) {
            printPlainUpTo(from, to);
            return;
        }
        qsizetype start = from;
        bool italic = false;
        const auto flush = [&](qsizetype end) {
            if (end > start)
                visit(start, end - start, italic ? styles.with(InlineStyle::Italic) : styles, open);
        };
        for (qsizetype i = from; i < to; ++i) {
            const Reading reading = readingAt(i);
            if (reading == Reading::hidden || literals.isEscape(i) || EmphasisPairs::isNotePlaceholder(text[i])) {
                flush(i);
                start = i + 1;
                continue;
            }
            const bool sungWords = reading == Reading::sungWords;
            if (i == start) {
                italic = sungWords;
            } else if (sungWords != italic) {
                flush(i);
                start = i;
                italic = sungWords;
            }
        }
        flush(to);
    };
    qsizetype printed = 0;
    for (const Marker &marker : markers) {
        printUpTo(printed, marker.at);
        printed = marker.at + marker.width;
        if (marker.opens) {
            outer.push_back(styles);
            styles = styles.with(marker.opens->kind);
            open.push_back(marker.opens->kind);
        } else {
            styles = outer.back();
            outer.pop_back();
            open.pop_back();
        }
    }
    printUpTo(printed, text.size());
}

/// The runs of a text without notes: stretches of one set of looks, neighbours merged.
std::vector<InlineRun> runsOf(const QString &withoutNotes, const std::vector<SungLine> &sung)
{
    std::vector<InlineRun> result;
    auto visit = [&](qsizetype start, qsizetype length, InlineStyles styles, const std::vector<InlineStyle> &) {
        const QStringView piece = QStringView(withoutNotes).mid(start, length);
        // Pieces cut at an escape join the run before them.
        if (!result.empty() && result.back().styles == styles) {
            result.back().text.append(piece);
            return;
        }
        result.push_back({styles, piece.toString()});
    };
    walkPrinted(withoutNotes, InlineLiterals(withoutNotes), visit, sung);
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
    // Held here: the views the split hands out point into it.
    const QString plain = plainText(text);
    QStringList lines;
    for (const QStringView line : QStringView(plain).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed.toString();
    }
    return lines.join(u' ');
}

QString FountainInlineFormatter::plainText(const QString &text, LineMarks marks)
{
    const QString withoutNotes = printedWithoutNotes(text);
    const std::vector<SungLine> sung = sungLines(withoutNotes, marks);
    if (sung.empty() && !holdsMarkerOrEscape(withoutNotes))
        return withoutNotes;
    QString result;
    result.reserve(withoutNotes.size());
    auto visit = [&](qsizetype start, qsizetype length, InlineStyles, const std::vector<InlineStyle> &) {
        result.append(QStringView(withoutNotes).mid(start, length));
    };
    walkPrinted(withoutNotes, InlineLiterals(withoutNotes), visit, sung);
    return result;
}

std::vector<InlineRun> FountainInlineFormatter::runs(const QString &text, LineMarks marks)
{
    const QString withoutNotes = printedWithoutNotes(text);
    if (withoutNotes.isEmpty())
        return {};
    const std::vector<SungLine> sung = sungLines(withoutNotes, marks);
    if (sung.empty() && !holdsMarkerOrEscape(withoutNotes))
        return {{InlineStyles(), withoutNotes}};
    return runsOf(withoutNotes, sung);
}

std::vector<qsizetype> FountainInlineFormatter::sungLineNumbers(const QString &text, LineMarks marks)
{
    std::vector<qsizetype> numbers;
    const QString withoutNotes = printedWithoutNotes(text);
    qsizetype line = 0;
    qsizetype counted = 0;
    // Every line break prints, so a line's number in the printed text is its number here.
    for (const SungLine &sung : sungLines(withoutNotes, marks)) {
        line += QStringView(withoutNotes).sliced(counted, sung.mark - counted).count(u'\n');
        counted = sung.mark;
        numbers.push_back(line);
    }
    return numbers;
}

std::optional<InlineSplit> FountainInlineFormatter::split(const QString &text, qsizetype printedOffset, LineMarks marks)
{
    // Text without markup prints as written and is cut where it is asked to be.
    if (!mayHoldNote(text) && !holdsMarkerOrEscape(text) && sungLines(text, marks).empty()) {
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
    auto visit = [&](qsizetype start, qsizetype length, InlineStyles, const std::vector<InlineStyle> &around) {
        if (!pieces.empty() && pieces.back().start + pieces.back().length == start && pieces.back().open == around) {
            pieces.back().length += length;
        } else {
            pieces.push_back({printed, start, length, around});
        }
        printed += length;
    };
    const InlineLiterals literals(withoutNotes);
    const std::vector<SungLine> sung = sungLines(withoutNotes, marks);
    walkPrinted(withoutNotes, literals, visit, sung);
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
    qsizetype headEnd = within > 0 ? after.start + within : before.start + before.length;
    qsizetype tailStart = after.start + within;
    // A character printed as itself keeps its escape, and the first words of a sung line their mark.
    if (literals.isEscape(tailStart - 1))
        --tailStart;
    for (const SungLine &line : sung) {
        if (line.words == tailStart)
            tailStart = line.mark;
    }

    // A marker closes only after a word and opens only before one, so the markers written again
    // go inside the blanks at the cut; those blanks lose the look, which no reader sees.
    const auto isBlank = [&](qsizetype at) {
        return EmphasisPairs::isNotePlaceholder(withoutNotes[at]) || withoutNotes[at].isSpace();
    };
    qsizetype closeAt = headEnd;
    if (!before.open.empty()) {
        while (closeAt > before.start && isBlank(closeAt - 1))
            --closeAt;
    }
    qsizetype openAt = tailStart;
    if (!after.open.empty()) {
        while (openAt < withoutNotes.size() && openAt < after.start + after.length && isBlank(openAt))
            ++openAt;
    }

    InlineSplit result;
    result.head = withoutNotes.left(closeAt);
    for (auto kind = before.open.rbegin(); kind != before.open.rend(); ++kind)
        result.head += markerOf(*kind);
    result.head += QStringView(withoutNotes).mid(closeAt, headEnd - closeAt);
    result.tail = QStringView(withoutNotes).mid(tailStart, openAt - tailStart).toString();
    for (const InlineStyle kind : after.open)
        result.tail += markerOf(kind);
    result.tail += QStringView(withoutNotes).mid(openAt);
    result.head.remove(EmphasisPairs::notePlaceholder);
    result.tail.remove(EmphasisPairs::notePlaceholder);

    // A marker that finds no partner in the whole may find one among the markers written again;
    // such a cut has no faithful pair of texts.
    const std::vector<InlineRun> whole = runs(withoutNotes, marks);
    if (!printsAlike(runs(result.head, marks), runsCut(whole, printedOffset, true))
        || !printsAlike(runs(result.tail, marks), runsCut(whole, printedOffset, false)))
        return std::nullopt;
    return result;
}

bool FountainInlineFormatter::printsAlike(const std::vector<InlineRun> &a, const std::vector<InlineRun> &b)
{
    if (a == b)
        return true;
    // Character by character: the runs may be cut differently where only blanks differ.
    auto left = a.begin();
    auto right = b.begin();
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        while (left != a.end() && i >= left->text.size()) {
            ++left;
            i = 0;
        }
        while (right != b.end() && j >= right->text.size()) {
            ++right;
            j = 0;
        }
        if (left == a.end() || right == b.end())
            return left == a.end() && right == b.end();
        const QChar c = left->text[i];
        if (c != right->text[j])
            return false;
        if (!c.isSpace() && left->styles != right->styles)
            return false;
        ++i;
        ++j;
    }
}

} // namespace tolvex
