#include "app/write/script_line_break.h"

#include <QStringList>

#include <algorithm>

namespace tolvex::ScriptLineBreak {

namespace {
bool endsInCarriageReturn(QStringView script, qsizetype newline)
{
    return newline > 0 && script.at(newline - 1) == u'\r';
}

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}
} // namespace

QString at(QStringView script, qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, script.size());
    to = std::clamp<qsizetype>(to, from, script.size());
    const qsizetype after = script.indexOf(u'\n', to);
    if (after >= 0)
        return endsInCarriageReturn(script, after) ? u"\r\n"_qs : u"\n"_qs;
    const qsizetype before = from == 0 ? -1 : script.lastIndexOf(u'\n', from - 1);
    return before >= 0 && endsInCarriageReturn(script, before) ? u"\r\n"_qs : u"\n"_qs;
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
    return rest.startsWith(u'\n') ? 1 : 0;
}

} // namespace tolvex::ScriptLineBreak
