// A script's own line end, and Tolvex's text spelled in it.
#include "core/script_line_end.h"

#include "core/line_break.h"

#include <algorithm>

namespace tolvex::ScriptLineEnd {

QString of(QStringView script)
{
    const auto end = std::find_if(script.begin(), script.end(), [](QChar c) { return isLineBreak(c); });
    if (end == script.end() || *end != u'\r')
        return QStringLiteral("\n");
    return end + 1 != script.end() && end[1] == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
}

QString ofEdited(QStringView script, qsizetype from, qsizetype removed, QStringView inserted)
{
    from = std::clamp<qsizetype>(from, 0, script.size());
    removed = std::clamp<qsizetype>(removed, 0, script.size() - from);
    const auto isBreak = [](QChar c) { return isLineBreak(c); };
    const qsizetype firstBreak = std::find_if(script.begin(), script.end(), isBreak) - script.begin();
    // An edit beyond the first line end, and beyond the line feed a carriage return there may
    // take, leaves it as it is.
    if (firstBreak + 1 < from)
        return of(script);
    // Otherwise the first line end is no further than the one after the edit.
    const QStringView tail = script.sliced(from + removed);
    const qsizetype nextBreak = std::find_if(tail.begin(), tail.end(), isBreak) - tail.begin();
    QString head = script.first(from).toString();
    head += inserted;
    head += tail.first(std::min(nextBreak + 2, tail.size()));
    return of(head);
}

QString spelled(QString text, QStringView lineEnd)
{
    if (lineEnd == u"\n")
        return text;
    return text.replace(QStringLiteral("\n"), lineEnd.toString());
}

QString spelledUnix(QString text)
{
    if (!text.contains(u'\r'))
        return text;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

} // namespace tolvex::ScriptLineEnd
