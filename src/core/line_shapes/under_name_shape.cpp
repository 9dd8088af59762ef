#include "core/line_shapes/under_name_shape.h"

#include "core/fountain_patterns.h"
#include "core/line_shapes/parenthetical_shape.h"
#include "core/text.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tolvex::line_shapes {

namespace {

template <std::size_t N>
bool isOneOf(QStringView word, const QStringView (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list),
                       [word](QStringView item) { return word.compare(item, Qt::CaseInsensitive) == 0; });
}

// Words only a speaker says of the people in the scene. The camera's "we" ("We see the house.")
// is the action's own, and left out.
constexpr QStringView personWords[] = {
    u"I",       u"I'M",  u"I'LL",   u"I'VE",    u"I'D",      u"ME",     u"MY",      u"MINE",   u"MYSELF",
    u"WE'RE",   u"WE'LL", u"WE'VE", u"WE'D",    u"US",       u"OUR",    u"OURS",    u"YOU",    u"YOU'RE",
    u"YOU'LL",  u"YOU'VE", u"YOU'D", u"YOUR",   u"YOURS",    u"YOURSELF", u"LET'S",
};
// Words a speaker opens with and sets off by a stop or a comma ("Hello.", "Yes, sir.").
constexpr QStringView greetings[] = {
    u"HELLO", u"HI", u"HEY", u"YES", u"YEAH", u"NO", u"NOPE", u"OKAY", u"OK", u"OH", u"PLEASE",
    u"THANKS", u"SORRY", u"GOODBYE", u"BYE", u"WELL",
};
// The subject a line of action opens with: an article, or a person or thing in the third person.
constexpr QStringView actionSubjects[] = {
    u"The", u"A",   u"An",       u"He",        u"She",      u"It",      u"They",    u"His",
    u"Her", u"Its", u"Their",    u"Someone",   u"Somebody", u"Something", u"Nobody", u"Nothing",
};

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == u'\u2019';
}

bool isWordCharacter(QChar c)
{
    return c.isLetter() || isApostrophe(c);
}

/// The words of the line in order, apostrophes typed either way read as the plain one.
template <typename Visit>
bool anyWord(QStringView line, Visit visit)
{
    QString word;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && isWordCharacter(line[i])) {
            word += isApostrophe(line[i]) ? u'\'' : line[i];
            continue;
        }
        if (!word.isEmpty() && visit(QStringView(word), i))
            return true;
        word.clear();
    }
    return false;
}

bool holdsSpeechMarks(QStringView line)
{
    static constexpr char16_t marks[] = {u'?', u'!', u'\uFF1F', u'\uFF01', u'\u00BF', u'\u00A1', u'\u203D'};
    if (std::any_of(line.begin(), line.end(), [](QChar c) { return std::find(std::begin(marks), std::end(marks), c.unicode()) != std::end(marks); }))
        return true;
    // The first and second person of the scripts without letter case a speaker's name may be
    // written in ("我", "你", "您", "私", "僕", "俺").
    static constexpr char16_t persons[] = {u'\u6211', u'\u4F60', u'\u60A8', u'\u79C1', u'\u50D5', u'\u4FFA'};
    if (std::any_of(line.begin(), line.end(), [](QChar c) { return std::find(std::begin(persons), std::end(persons), c.unicode()) != std::end(persons); }))
        return true;
    bool first = true;
    return anyWord(line, [&](QStringView word, qsizetype end) {
        if (isOneOf(word, personWords))
            return true;
        const bool opening = std::exchange(first, false);
        if (!opening || !isOneOf(word, greetings))
            return false;
        return end == line.size() || line[end] == u',' || line[end] == u'.' || line[end] == u'\u2026';
    });
}

QChar firstLetter(QStringView line)
{
    const auto found = std::find_if(line.begin(), line.end(), [](QChar c) { return c.isLetter(); });
    return found == line.end() ? QChar() : *found;
}

QStringView firstWord(QStringView line)
{
    qsizetype end = 0;
    while (end < line.size() && isWordCharacter(line[end]))
        ++end;
    return line.first(end);
}

} // namespace

UnderName readUnderName(QStringView below)
{
    const QStringView b = text::trimmedView(below);
    if (b.isEmpty())
        return UnderName::other;
    if (detail::isOpeningBracket(b.front()) && !opensWithSpokenBracket(b))
        return UnderName::direction;
    if (firstLetter(b).isLower())
        return UnderName::runsOn;
    if (holdsSpeechMarks(b))
        return UnderName::speech;
    if (const QStringView word = firstWord(b); std::find(std::begin(actionSubjects), std::end(actionSubjects), word) != std::end(actionSubjects))
        return UnderName::action;
    qsizetype at = 0;
    while (at < b.size() && (b[at] == u'"' || b[at] == u'\u201C'))
        ++at;
    if (at < b.size() && (b[at].isUpper() || b[at].isTitleCase()) && std::any_of(b.begin() + at, b.end(), [](QChar c) { return c.isLower(); }))
        return UnderName::sentence;
    return UnderName::other;
}

} // namespace tolvex::line_shapes
