#include "core/fountain_notes.h"

#include "core/fountain_patterns.h"
#include "core/regex.h"

#include <algorithm>

namespace tolvex::FountainNotes {

const Regex &pattern()
{
    // Lazy to the first "]]"; each step checks that neither "[[" nor a blank line starts there.
    static const Regex note(u"\\[\\[((?:(?!\\[\\[|\\n[ \\t\\r]*\\n)[\\s\\S])*?)\\]\\]");
    return note;
}

bool startsBlankLine(QStringView text, qsizetype index)
{
    if (text[index] != u'\n')
        return false;
    for (qsizetype i = index + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n')
            return true;
        if (c != u' ' && c != u'\t' && c != u'\r')
            return false;
    }
    return false;
}

bool closes(QStringView text, qsizetype contentStart)
{
    for (qsizetype i = std::max<qsizetype>(0, contentStart); i < text.size(); ++i) {
        const QChar c = text[i];
        const bool pairs = i + 1 < text.size() && text[i + 1] == c;
        if (c == u']' && pairs)
            return true;
        if (c == u'[' && pairs)
            return false;
        if (startsBlankLine(text, i))
            return false;
    }
    return false;
}

bool isWholeNote(QStringView line)
{
    if (!detail::startsWithLiteral(line, u"[[") || !detail::endsWithLiteral(line, u"]]"))
        return false;
    // On one line (no blank line can come between the brackets) the note is the whole line
    // exactly when no other "[[" opens inside it; the closing "]]" may repeat.
    const QStringView content = line.sliced(2, line.size() - 4);
    if (!content.contains(u'\n'))
        return !content.contains(u"[[");
    return pattern().matchesWhole(line);
}

QString removed(const QString &text)
{
    if (!text.contains(QLatin1String("[[")))
        return text;
    return pattern().replaceAll(text, u"");
}

} // namespace tolvex::FountainNotes
