#include "core/fountain_inline_formatter.h"

#include "core/fountain_notes.h"
#include "core/regex.h"
#include "core/text.h"

#include <QTextBoundaryFinder>

#include <limits>

namespace tolvex {

namespace {

const Regex &notePattern()
{
    return FountainNotes::pattern();
}

bool mayHoldNote(const QString &text)
{
    return text.contains(QLatin1String("[["));
}

bool mayHoldMarker(QStringView text)
{
    for (const QChar c : text) {
        if (c == u'*' || c == u'_' || c == u'~' || c == u'+')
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

// The text as a sequence of user-perceived characters, with a table per marker of where that
// marker next occurs. The tables make every closing search constant-time, so a text full of
// unpaired markers still scans in linear time.
class MarkerScan
{
public:
    explicit MarkerScan(const QString &text)
        : m_text(text)
    {
        m_bounds.reserve(text.size() + 1);
        if (isOneUnitPerCharacter(text)) {
            for (qsizetype i = 0; i <= text.size(); ++i)
                m_bounds.push_back(i);
        } else {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
            m_bounds.push_back(0);
            while (finder.toNextBoundary() != -1)
                m_bounds.push_back(finder.position());
            if (m_bounds.back() != text.size())
                m_bounds.push_back(text.size());
        }
        const qsizetype count = characterCount();
        for (auto *table : {&m_nextStar, &m_nextTwoStars, &m_nextThreeStars, &m_nextUnderscore,
                            &m_nextTwoTildes, &m_nextPlus})
            table->assign(count + 3, kNone);
        for (qsizetype i = count - 1; i >= 0; --i) {
            m_nextStar[i] = is(i, u'*') ? i : m_nextStar[i + 1];
            m_nextTwoStars[i] = is(i, u'*') && is(i + 1, u'*') ? i : m_nextTwoStars[i + 1];
            m_nextThreeStars[i] =
                is(i, u'*') && is(i + 1, u'*') && is(i + 2, u'*') ? i : m_nextThreeStars[i + 1];
            m_nextUnderscore[i] = is(i, u'_') ? i : m_nextUnderscore[i + 1];
            m_nextTwoTildes[i] = is(i, u'~') && is(i + 1, u'~') ? i : m_nextTwoTildes[i + 1];
            m_nextPlus[i] = is(i, u'+') ? i : m_nextPlus[i + 1];
        }
    }

    template<typename Report>
    void scan(Report &&report) const
    {
        const qsizetype count = characterCount();
        qsizetype p = 0;
        while (p < count) {
            if (tryPair(p, 3, u'*', m_nextThreeStars, InlineStyle::BoldItalic, report)
                || tryPair(p, 2, u'*', m_nextTwoStars, InlineStyle::Bold, report)
                || tryPair(p, 1, u'*', m_nextStar, InlineStyle::Italic, report)
                || tryPair(p, 1, u'_', m_nextUnderscore, InlineStyle::Underline, report)
                || tryPair(p, 2, u'~', m_nextTwoTildes, InlineStyle::Strikethrough, report)
                || tryPair(p, 1, u'+', m_nextPlus, InlineStyle::Highlight, report))
                continue;
            report(InlineStyle::Plain, span(p, p + 1));
            ++p;
        }
    }

private:
    static constexpr qsizetype kNone = std::numeric_limits<qsizetype>::max();

    qsizetype characterCount() const { return qsizetype(m_bounds.size()) - 1; }

    bool is(qsizetype index, char16_t marker) const
    {
        if (index >= characterCount())
            return false;
        return m_bounds[index + 1] - m_bounds[index] == 1 && m_text[m_bounds[index]] == marker;
    }

    QStringView span(qsizetype from, qsizetype to) const
    {
        return QStringView(m_text).mid(m_bounds[from], m_bounds[to] - m_bounds[from]);
    }

    // A marker of `width` copies of `marker` at p pairs with the next such marker at or after the
    // end of the opening one.
    template<typename Report>
    bool tryPair(qsizetype &p, qsizetype width, char16_t marker, const std::vector<qsizetype> &next,
                 InlineStyle style, Report &report) const
    {
        for (qsizetype k = 0; k < width; ++k) {
            if (!is(p + k, marker))
                return false;
        }
        const qsizetype close = next[p + width];
        if (close == kNone)
            return false;
        report(style, span(p + width, close));
        p = close + width;
        return true;
    }

    const QString &m_text;
    std::vector<qsizetype> m_bounds;
    std::vector<qsizetype> m_nextStar, m_nextTwoStars, m_nextThreeStars, m_nextUnderscore,
        m_nextTwoTildes, m_nextPlus;
};

} // namespace

QString FountainInlineFormatter::removeNotes(const QString &text)
{
    if (!mayHoldNote(text))
        return text;
    return FountainNotes::removed(text);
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

namespace {

// The content of a matched pair is read again on its own, so a pair inside a pair ("_**A**_")
// loses its markers too. A pair never holds its own marker, so the depth stays below the number
// of marker kinds.
void appendPlain(const QString &text, QString &result)
{
    if (!mayHoldMarker(text)) {
        result.append(text);
        return;
    }
    MarkerScan(text).scan([&](InlineStyle style, QStringView piece) {
        if (style == InlineStyle::Plain || !mayHoldMarker(piece))
            result.append(piece);
        else
            appendPlain(piece.toString(), result);
    });
}

} // namespace

QString FountainInlineFormatter::plainText(const QString &text)
{
    const QString withoutNotes = removeNotes(text);
    QString result;
    result.reserve(withoutNotes.size());
    appendPlain(withoutNotes, result);
    return result;
}

std::vector<InlineRun> FountainInlineFormatter::runs(const QString &text)
{
    const QString withoutNotes = removeNotes(text);
    std::vector<InlineRun> result;
    if (withoutNotes.isEmpty())
        return result;
    if (!mayHoldMarker(withoutNotes)) {
        result.push_back({InlineStyle::Plain, withoutNotes});
        return result;
    }
    MarkerScan(withoutNotes).scan([&](InlineStyle style, QStringView piece) {
        if (piece.isEmpty())
            return;
        // Unpaired characters arrive one at a time; they join the plain run before them.
        if (style == InlineStyle::Plain && !result.empty() && result.back().style == InlineStyle::Plain) {
            result.back().text.append(piece);
            return;
        }
        result.push_back({style, piece.toString()});
    });
    return result;
}

} // namespace tolvex
