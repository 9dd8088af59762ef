#include "spelling/spelling_words.h"

#include "core/text.h"

#include <QChar>

namespace tolvex::SpellingWords {

namespace {

using text::codePointAt;

bool isApostrophe(char32_t c)
{
    return c == u'\'' || c == 0x2019;
}

bool isJoiner(char32_t c)
{
    return c == u'@' || c == u'/' || c == u'\\';
}

/// The code point that ends just before `index`.
char32_t codePointBefore(QStringView line, qsizetype index)
{
    if (index <= 0)
        return 0;
    const QChar last = line.at(index - 1);
    if (last.isLowSurrogate() && index >= 2 && line.at(index - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(line.at(index - 2), last);
    return last.unicode();
}

bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

/// A full stop joined to a word character on its other side: "example.com", "v1.2".
bool isJoiningFullStop(QStringView line, qsizetype stop, bool lookForward)
{
    if (stop < 0 || stop >= line.size() || line.at(stop) != u'.')
        return false;
    if (lookForward)
        return stop + 1 < line.size() && isWordCharacter(codePointAt(line, stop + 1).first);
    return isWordCharacter(codePointBefore(line, stop));
}

bool isJoinedToOthers(QStringView line, const WordSpan &span)
{
    const char32_t before = codePointBefore(line, span.start);
    const char32_t after = span.end() < line.size() ? codePointAt(line, span.end()).first : 0;
    return isJoiner(before) || isJoiner(after) || isJoiningFullStop(line, span.start - 1, false)
        || isJoiningFullStop(line, span.end(), true);
}

} // namespace

std::vector<WordSpan> words(QStringView line)
{
    std::vector<WordSpan> found;
    qsizetype index = 0;
    while (index < line.size()) {
        const auto [c, width] = codePointAt(line, index);
        if (!QChar::isLetter(c)) {
            index += width;
            continue;
        }
        const qsizetype start = index;
        int letters = 0;
        bool hasDigit = QChar::isNumber(codePointBefore(line, start));   // "3rd"
        bool unspaced = false;

        while (index < line.size()) {
            const auto [next, nextWidth] = codePointAt(line, index);
            if (QChar::isLetter(next)) {
                ++letters;
                unspaced = unspaced || text::isOfScriptWithoutSpaces(next);
            } else if (QChar::isNumber(next)) {
                hasDigit = true;
            } else if (QChar::isMark(next)) {
                // a combining accent belongs to its letter
            } else if (isApostrophe(next) && index + 1 < line.size()
                       && QChar::isLetter(codePointAt(line, index + 1).first)) {
                // inside the word: "don't"
            } else {
                break;
            }
            index += nextWidth;
        }
        const WordSpan span{start, index - start};
        if (letters >= 2 && !hasDigit && !unspaced && !isJoinedToOthers(line, span))
            found.push_back(span);
    }
    return found;
}

bool beginsSentence(QStringView line, const WordSpan &span)
{
    for (qsizetype index = span.start - 1; index >= 0; --index) {
        const char16_t c = line.at(index).unicode();
        switch (c) {
        case u' ': case u'\t': case u'"': case u'\'': case u'(': case u'[': case u'*': case u'_':
        case 0x201C: case 0x2018: case 0x00A0:
            continue;
        case u'.': case u'!': case u'?': case u':': case 0x2026:
            return true;
        default:
            return false;
        }
    }
    return true;
}

} // namespace tolvex::SpellingWords
