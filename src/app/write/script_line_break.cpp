#include "app/write/script_line_break.h"

#include <algorithm>

namespace tolvex::ScriptLineBreak {

namespace {
bool endsInCarriageReturn(QStringView script, qsizetype newline)
{
    return newline > 0 && script.at(newline - 1) == u'\r';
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

qsizetype lengthAt(QStringView script, qsizetype at)
{
    const QStringView rest = script.sliced(std::clamp<qsizetype>(at, 0, script.size()));
    if (rest.startsWith(u"\r\n"))
        return 2;
    return rest.startsWith(u'\n') ? 1 : 0;
}

} // namespace tolvex::ScriptLineBreak
