#include "app/write/script_line_break.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace tolvex::ScriptLineBreak {

namespace {
bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

/// The line end that starts at `at` of `script`, spelled as the script spells it; a break of the
/// page (U+2028, U+2029) is typed as a Unix line end.
QString lineEndAt(QStringView script, qsizetype at)
{
    if (script.at(at) != u'\r')
        return u"\n"_qs;
    return at + 1 < script.size() && script.at(at + 1) == u'\n' ? u"\r\n"_qs : u"\r"_qs;
}
} // namespace

QString at(QStringView script, qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, script.size());
    to = std::clamp<qsizetype>(to, from, script.size());
    const auto after = std::find_if(script.begin() + to, script.end(), isLineEnd);
    if (after != script.end())
        return lineEndAt(script, after - script.begin());
    // The last line has no line end of its own: the one above it tells how the script ends its lines.
    const auto before = std::find_if(std::make_reverse_iterator(script.begin() + from), script.rend(), isLineEnd);
    if (before == script.rend())
        return u"\n"_qs;
    qsizetype end = script.rend() - before - 1;
    if (script.at(end) == u'\n' && end > 0 && script.at(end - 1) == u'\r')
        --end;
    return lineEndAt(script, end);
}

QString withLineEnds(QStringView text, const QString &lineBreak)
{
    QString lines;
    lines.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;   // the "\n" after it is the line end
        if (isLineEnd(c))
            lines += lineBreak;
        else
            lines += c;
    }
    return lines;
}

QString withLineEndsOf(QStringView text, QStringView replaced, const QString &otherwise)
{
    QStringList ends;
    for (qsizetype i = 0; i < replaced.size(); ++i) {
        const QChar c = replaced.at(i);
        if (c == u'\r' && i + 1 < replaced.size() && replaced.at(i + 1) == u'\n') {
            ends << QStringLiteral("\r\n");
            ++i;
        } else if (isLineEnd(c)) {
            ends << QString(c);
        }
    }
    QString lines;
    lines.reserve(text.size());
    qsizetype taken = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;   // the "\n" after it is the line end
        if (isLineEnd(c))
            lines += taken < ends.size() ? ends.at(taken++) : otherwise;
        else
            lines += c;
    }
    return lines;
}

bool holdsLineEnd(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isLineEnd);
}

qsizetype lengthAt(QStringView script, qsizetype at)
{
    const QStringView rest = script.sliced(std::clamp<qsizetype>(at, 0, script.size()));
    if (rest.startsWith(u"\r\n"))
        return 2;
    return rest.startsWith(u'\n') || rest.startsWith(u'\r') ? 1 : 0;
}

} // namespace tolvex::ScriptLineBreak
