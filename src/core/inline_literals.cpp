#include "core/inline_literals.h"

#include "core/text.h"

namespace tolvex {

namespace {

/// A letter, a digit or a mark on one: what an underscore inside a word stands between. Scripts
/// written without spaces run their words together, so a character of theirs is no such letter:
/// "他说_非常_重要" underlines.
bool isWordCharacter(char32_t c)
{
    return (QChar::isLetterOrNumber(c) || QChar::isMark(c)) && !text::isOfScriptWithoutSpaces(c);
}

char32_t codePointEndingBefore(QStringView text, qsizetype index)
{
    const QChar last = text[index - 1];
    if (last.isLowSurrogate() && index >= 2 && text[index - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[index - 2], last);
    return last.unicode();
}

char32_t codePointStartingAt(QStringView text, qsizetype index)
{
    const QChar first = text[index];
    if (first.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[index + 1]);
    return first.unicode();
}

/// Whether the underscore at `index` stands between two word characters.
bool isInWord(QStringView text, qsizetype index)
{
    return index > 0 && index + 1 < text.size() && isWordCharacter(codePointEndingBefore(text, index))
           && isWordCharacter(codePointStartingAt(text, index + 1));
}

/// A character a backslash escapes, without a combining mark on it (which makes it another
/// character, never a marker).
bool isMarkerCharacterAt(QStringView text, qsizetype index)
{
    return index < text.size() && InlineLiterals::isEscapable(text[index])
           && !(index + 1 < text.size() && text[index + 1].isMark());
}

/// Whether the character at `index`, meant as itself, would be read as markup where it stands.
bool readsAsMarkup(QStringView text, qsizetype index)
{
    if (!isMarkerCharacterAt(text, index))
        return false;
    const auto isAt = [&](qsizetype at, QChar c) { return at >= 0 && at < text.size() && text[at] == c; };
    switch (text[index].unicode()) {
    case u'*':
    case u'+':
        return true;
    case u'_':
        return !isInWord(text, index);
    case u'~':
        return isAt(index - 1, u'~') || isAt(index + 1, u'~');
    case u'[':
        return isAt(index - 1, u'[');
    default:
        return false;
    }
}

} // namespace

bool InlineLiterals::isEscapable(QChar c)
{
    return c == u'*' || c == u'_' || c == u'~' || c == u'+' || c == u'[';
}

InlineLiterals::InlineLiterals(QStringView text)
{
    if (!text.contains(u'\\') && !text.contains(u'_'))
        return;
    const auto mark = [&](qsizetype index, Role role) {
        if (m_roles.empty())
            m_roles.assign(size_t(text.size()), Role::plain);
        m_roles[size_t(index)] = role;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            qsizetype end = i;
            while (end < text.size() && text[end] == u'\\')
                ++end;
            if (isMarkerCharacterAt(text, end)) {
                // Read in twos: the first of each two escapes the second.
                for (qsizetype k = i; k < end; k += 2)
                    mark(k, Role::escape);
                if ((end - i) % 2 == 1)
                    mark(end, Role::literal);
                i = end;   // the character after the run is never inside a word
            } else {
                i = end - 1;
            }
            continue;
        }
        if (text[i] == u'_' && isInWord(text, i))
            mark(i, Role::literal);
    }
}

QString InlineLiterals::escaped(QStringView text, const std::vector<bool> &markers)
{
    const auto isMarker = [&](qsizetype index) { return !markers.empty() && markers[size_t(index)]; };
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            qsizetype end = i;
            while (end < text.size() && text[end] == u'\\')
                ++end;
            // Before a marker character the run is read in twos, so each backslash is written twice.
            const qsizetype run = end - i;
            const bool doubled = isMarkerCharacterAt(text, end);
            result.append(QString(doubled ? 2 * run : run, u'\\'));
            i = end - 1;
            continue;
        }
        if (!isMarker(i) && readsAsMarkup(text, i))
            result.append(u'\\');
        result.append(c);
    }
    return result;
}

} // namespace tolvex
